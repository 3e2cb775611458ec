/*
 * Keeps each waypoint's links and open sides, and its place in the shared AllWaypoints list. Start
 * enters it there and fills the side table, Link joins two waypoints in both directions, and
 * OnDestroy undoes the listing and the links others hold to it.
 */
#include "simulation/pathfinding/waypoint_script.h"

#include <algorithm>

#include "simulation/employees/employee_behaviour.h"

namespace game {

void WaypointScript::Setup() {
    // The table is a copy: a side field changed later shows in IsOpen only after another Setup.
    ConnectionStatus.clear();
    ConnectionStatus[NeighborDirection::Left] = Left;
    ConnectionStatus[NeighborDirection::Right] = Right;
    ConnectionStatus[NeighborDirection::Up] = Up;
    ConnectionStatus[NeighborDirection::Down] = Down;
}

bool WaypointScript::IsOpen(NeighborDirection side) const {
    auto it = ConnectionStatus.find(side);
    // Before the first Setup the table is empty, and the answer comes from the fields instead.
    if (it != ConnectionStatus.end()) return it->second == game::ConnectionStatus::Open;
    switch (side) {
        case NeighborDirection::Left:
            return Left == game::ConnectionStatus::Open;
        case NeighborDirection::Right:
            return Right == game::ConnectionStatus::Open;
        case NeighborDirection::Up:
            return Up == game::ConnectionStatus::Open;
        case NeighborDirection::Down:
            return Down == game::ConnectionStatus::Open;
    }
    return false;
}

// Does not look for an existing link, so linking the same pair twice gives each list two entries.
void WaypointScript::Link(WaypointScript* a, WaypointScript* b) {
    if (!a || !b) return;
    a->Neighbors.emplace_back(b);
    b->Neighbors.emplace_back(a);
}

void WaypointScript::Start() {
    if (!listed_) {
        AllWaypoints.push_back(this);
        listed_ = true;
    }
    Setup();
}

void WaypointScript::OnDestroy() {
    // A walk waiting at the shaft may lead over this waypoint: it looks at its way again.
    EmployeeBehaviour::WakeAll();
    if (listed_) {
        std::erase(AllWaypoints, this);
        listed_ = false;
    }
    // A destroyed waypoint must not stay reachable from the rest of the graph.
    for (auto& n : Neighbors)
        if (WaypointScript* other = n.get(); other && other != this) std::erase(other->Neighbors, this);
}

}  // namespace game
