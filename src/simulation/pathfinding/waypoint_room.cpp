/*
 * Builds the links between the waypoints of neighbouring rooms. Awake collects the room's own
 * waypoints, and Start then looks through the tower's RoomMap for the rooms around it and joins
 * waypoints whose facing sides are both open. The collecting must come first, because linking
 * walks the allWaypoints lists of both rooms. ReadyToUse turns true at the end of Start, with or
 * without neighbours.
 */
#include "simulation/pathfinding/waypoint_room.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/room_behaviour.h"

namespace game {

void WaypointRoom::Awake() { Setup(); }

void WaypointRoom::Start() {
    // The type is written with its namespace because the member of the same name hides it inside
    // the class.
    game::RoomBehaviour* room = RoomBehaviour.get();
    if (!room) {
        room = GetComponentInParent<game::RoomBehaviour>(true);
        RoomBehaviour = room;
    }
    // Without a room there is no cell to search from, so the waypoints are released for use
    // without links to other rooms.
    if (!room) {
        ReadyToUse = true;
        return;
    }
    FactoryBehaviour* tower = room->Factory.get();
    const Vector2Int cell = room->Position();
    const Vector2Int size = room->Size;
    // A missing tower, an empty cell and a vanished room all give null, which the linking pass
    // skips.
    LinkWithRoomsAround(cell.x, cell.y, size.x, size.y, [tower](int column, int floor) -> WaypointRoom* {
        if (!tower) return nullptr;
        auto it = tower->RoomMap.find(Vector2Int{column, floor});
        if (it == tower->RoomMap.end()) return nullptr;
        game::RoomBehaviour* other = it->second.get();
        return other ? other->WaypointRoom.get() : nullptr;
    });
}

void WaypointRoom::Setup() {
    allWaypoints = GetComponentsInChildren<WaypointScript>(false);
    for (WaypointScript* w : allWaypoints) w->ParentRoom = this;
}

NeighborDirection WaypointRoom::GetOpposite(NeighborDirection direction) {
    switch (direction) {
        case NeighborDirection::Left:
            return NeighborDirection::Right;
        case NeighborDirection::Right:
            return NeighborDirection::Left;
        case NeighborDirection::Up:
            return NeighborDirection::Down;
        case NeighborDirection::Down:
            return NeighborDirection::Up;
    }
    // Reached only by a value outside the four enumerators, such as a cast integer.
    engine::Log::Error("Couldnt find opposite Direction: " + EnumToString(direction));
    return NeighborDirection::Left;
}

void WaypointRoom::SetNeighbor(WaypointRoom* neighbor, NeighborDirection direction) {
    if (!neighbor) return;
    NeighborDirection opposite = GetOpposite(direction);
    for (WaypointScript* w : allWaypoints) {
        // Refreshes the side table from the waypoint's fields, so that IsOpen judges their present
        // state.
        w->Setup();
        if (!w->IsOpen(direction)) continue;
        for (WaypointScript* n : neighbor->allWaypoints) {
            n->Setup();
            if (n->IsOpen(opposite)) WaypointScript::Link(w, n);
        }
    }
}

void WaypointRoom::SetSingleNeighbor(WaypointScript* waypoint, NeighborDirection direction) {
    if (!waypoint) return;
    NeighborDirection opposite = GetOpposite(direction);
    for (WaypointScript* w : allWaypoints) {
        w->Setup();
        if (!w->IsOpen(direction)) continue;
        waypoint->Setup();
        if (waypoint->IsOpen(opposite)) WaypointScript::Link(w, waypoint);
    }
}

// std::erase removes all entries equal to w, so a waypoint linked more than once disappears
// completely from the other list.
void WaypointRoom::UnregisterNeighbors() {
    for (WaypointScript* w : allWaypoints)
        for (auto& n : w->Neighbors)
            if (WaypointScript* other = n.get()) std::erase(other->Neighbors, w);
}

void WaypointRoom::LinkWithRoomsAround(int column, int floor, int width, int height, const RoomLookup& lookup) {
    for (WaypointScript* w : allWaypoints) w->Level = floor;
    // Starting with this room keeps it from linking to itself; a neighbour spanning several ring
    // cells is linked at the first one only.
    std::vector<WaypointRoom*> linked{this};
    if (lookup) {
        // The loops cover the rectangle plus a border of one cell. A 2 by 1 room at column 3,
        // floor 5 asks for (2,5) on the left, (5,5) on the right, (3,4) and (4,4) below, and (3,6)
        // and (4,6) above.
        for (int i = -1; i <= width; ++i) {
            for (int j = -1; j <= height; ++j) {
                bool sideColumn = i == -1 || i == width;
                bool sideRow = j == -1 || j == height;
                if (sideColumn == sideRow) continue;  // a corner cell or a cell of the room itself
                NeighborDirection direction = i == -1      ? NeighborDirection::Left
                                              : i == width ? NeighborDirection::Right
                                              : j == -1    ? NeighborDirection::Down
                                                           : NeighborDirection::Up;
                WaypointRoom* other = lookup(column + i, floor + j);
                if (!other || std::find(linked.begin(), linked.end(), other) != linked.end()) continue;
                linked.push_back(other);
                SetNeighbor(other, direction);
            }
        }
    }
    ReadyToUse = true;
}

}  // namespace game
