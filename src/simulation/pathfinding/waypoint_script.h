#pragma once
// One point of the walking graph: desk, need-room, dirt and shaft points of the rooms and the two
// street points. Links are undirected and always added in pairs.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/object.h"
#include "simulation/pathfinding/connection_status.h"
#include "simulation/pathfinding/neighbor_direction.h"

namespace game {

class WaypointRoom;

class WaypointScript : public engine::Component {
  public:
    /// Every waypoint that has started and not been destroyed, in start order.
    static inline std::vector<WaypointScript*> AllWaypoints;

    /// Linked waypoints; a pair linked twice is listed twice.
    std::vector<engine::Ref<WaypointScript>> Neighbors;
    /// The four sides, rebuilt from Left, Right, Up and Down by Setup.
    std::map<NeighborDirection, game::ConnectionStatus> ConnectionStatus;
    /// Template settings: whether the waypoint may be linked on that side.
    game::ConnectionStatus Left = game::ConnectionStatus::Open;
    game::ConnectionStatus Right = game::ConnectionStatus::Open;
    game::ConnectionStatus Up = game::ConnectionStatus::Open;
    game::ConnectionStatus Down = game::ConnectionStatus::Open;
    /// Search scratch: the waypoint from which the last search first reached this one.
    WaypointScript* previous = nullptr;
    /// The room the waypoint belongs to (none for the street points).
    WaypointRoom* ParentRoom = nullptr;
    /// A transport boarding point: walking stops here and the transport carries the employee.
    bool Autowalk = false;
    /// Search scratch: straight-line distance to the goal of the last search.
    float Range = -1.f;
    /// The floor, set by the room.
    std::int32_t Level = 0;

    /// Clears ConnectionStatus and enters the four side settings.
    void Setup();
    /// Whether the side is Open (after Setup; a side never set up reads as Open from its field).
    bool IsOpen(NeighborDirection side) const;
    /// Links two waypoints both ways.
    static void Link(WaypointScript* a, WaypointScript* b);

    void Start() override;
    void OnDestroy() override;

    // Per-search bookkeeping of PathfindingService (which search last saw this waypoint).
    std::uint64_t searchStamp = 0;
    std::uint8_t searchState = 0;

  private:
    bool listed_ = false;
};

}  // namespace game
