#pragma once
// The waypoint set of one room: collects the room's waypoints and links them to the waypoints of
// the rooms in the cells around it when the room starts.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "simulation/pathfinding/connection_status.h"
#include "simulation/pathfinding/neighbor_direction.h"
#include "simulation/pathfinding/waypoint_script.h"

namespace game {

class RoomBehaviour;

class WaypointRoom : public engine::Component {
  public:
    using NeighborDirection = game::NeighborDirection;

    /// The room (a template link).
    engine::Ref<game::RoomBehaviour> RoomBehaviour;
    /// The room's waypoints, in order; empty until Setup.
    std::vector<WaypointScript*> allWaypoints;
    /// False until the room's waypoints are linked.
    bool ReadyToUse = false;

    /// Collects the waypoints of the room object and its active children and sets their ParentRoom.
    void Setup();
    /// Links every waypoint open on side `direction` to every waypoint of `neighbor` open on the
    /// opposite side, both ways.
    void SetNeighbor(WaypointRoom* neighbor, NeighborDirection direction);
    /// Links every waypoint open on side `direction` to `waypoint` when its opposite side is open.
    void SetSingleNeighbor(WaypointScript* waypoint, NeighborDirection direction);
    /// Left <-> Right, Up <-> Down; any other value logs an error and gives Left.
    static NeighborDirection GetOpposite(NeighborDirection direction);
    /// Removes each waypoint of the room from its neighbours' lists (their own lists stay).
    void UnregisterNeighbors();
    const std::vector<WaypointScript*>& GetAllWaypoints() const { return allWaypoints; }
    /// Does nothing.
    void Refresh() {}

    /// The room occupying a cell (column, floor), or none.
    using RoomLookup = std::function<WaypointRoom*(int column, int floor)>;
    /// The linking pass for a room whose lowest-left cell is (column, floor) and whose size is
    /// (width, height) cells: numbers the waypoints with the floor, links to each room found in the
    /// ring of cells around the rectangle once, and sets ReadyToUse.
    void LinkWithRoomsAround(int column, int floor, int width, int height, const RoomLookup& lookup);

    void Awake() override;
    void Start() override;
};

}  // namespace game
