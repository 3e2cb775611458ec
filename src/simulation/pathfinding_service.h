#pragma once
// Waypoint paths between floors, and ending running walks when the shaft's transport is replaced.
#include <vector>

#include "engine/core/object.h"
#include "framework/registry/i_service.h"
#include "framework/types/room_type.h"
#include "simulation/pathfinding/waypoint_script.h"

namespace game {

class EmployeeBehaviour;

class PathfindingService : public IService {
  public:
    /// The waypoints after start up to and including end; empty when end cannot be reached (also
    /// from a start without neighbours, and from a waypoint to itself). A greedy best-first search
    /// by straight-line distance to the goal, without path costs.
    std::vector<WaypointScript*> FindWay(WaypointScript* start, WaypointScript* end);
    /// waypoint's Range = straight-line distance (3D) between the two positions.
    void SetRange(WaypointScript* waypoint, WaypointScript* goal);
    /// Puts every investor of the tower whose current task is a walk on the walk's target and
    /// finishes the walk.
    void SetInvestorsAway();
    /// The same for the given employees, each also put under its desk's object.
    void SetAwayFromStairs(const std::vector<EmployeeBehaviour*>& employees, ElevatorType newType);
    void SetAwayFromStairs(const std::vector<engine::Ref<EmployeeBehaviour>>& employees, ElevatorType newType);

    void OnRegister() override;

  private:
    std::uint64_t search_ = 0;
};

}  // namespace game
