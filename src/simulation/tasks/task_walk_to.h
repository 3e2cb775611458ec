#pragma once
// Walking along the waypoint graph to a target waypoint: on foot along corridors and stairs, and
// across the shaft by handing the employee to the tower's transport.
#include <vector>

#include "engine/core/object.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/tasks/task.h"

namespace game {

class PathfindingService;
class TowerBonuses;
class FactoryService;

class Task_WalkTo : public Task {
  public:
    Task_WalkTo(EmployeeBehaviour* employee, WaypointScript* destination);

    /// Destination, given on construction.
    engine::Ref<WaypointScript> TargetWaypoint;
    /// The path, computed on pick-up. Outside the walk's own searches, only append to it: the walk
    /// keeps a copy of the entry at the current index and takes it again when the index, the
    /// list's length or its storage changes, not when an entry is overwritten in place.
    std::vector<engine::Ref<WaypointScript>> waypoints;
    /// Index of the waypoint being walked to.
    int waypointId = 0;
    PathfindingService* pathfinder = nullptr;
    /// Arrival distance at a waypoint (x and y only).
    float distanceToFinish = 0.05f;
    bool foundPath = true;
    TowerBonuses* ticketService = nullptr;
    FactoryService* factoryService = nullptr;
    /// The employee stands out of breath.
    bool idle = false;
    float idleTimer = 0;

    void DoTask() override;
    void PickUp() override;

    /// The waypoint at the current index, or none.
    WaypointScript* GetCurrentwaypoint() const;
    /// A new list of the waypoints from the current index to the end.
    std::vector<WaypointScript*> GetNextWaypoints() const;
    /// Called by a transport on drop-off: moves the index to the first waypoint at or after it that
    /// is not a boarding waypoint and plays "walk"; with none, nothing changes.
    void SetNextWalkPoint();
    /// Faces the employee towards the waypoint (equal x faces right).
    void LookToDirection(WaypointScript* waypoint);
    /// Hands the employee to the tower's transport and lets it stand still while it waits.
    void RegisterToElevator();
    /// Searches the path again (or finishes when the employee stands at the target).
    void GetWay();

    /// The walk stands at a boarding waypoint, handed to the transport, or rides it: its frames
    /// do nothing until the transport or the owner moves it on. Asked after every walking frame.
    bool WaitsForTransport() const {
        if (!foundPath || Finished || !registered_) return false;
        if (waypointId < 0 || waypointId >= static_cast<int>(waypoints.size())) return false;
        // The cached next waypoint is the one DoTask would look at.
        if (waypoints.data() + waypointId != nextSlot_ || waypoints.size() != nextListSize_) return false;
        const WaypointScript* next = next_.get();
        return next && next->Autowalk;
    }

    /// Seconds between two searches while no way is found.
    static constexpr float kRetryInterval = 0.5f;

  private:
    /// The waypoint at waypointId. Most frames only check it (an employee waiting for the
    /// transport), so it is kept here to spare a look into the list on every frame.
    WaypointScript* NextWaypoint();
    void WakeOwner();
    const engine::Ref<WaypointScript>* nextSlot_ = nullptr;
    std::size_t nextListSize_ = 0;
    engine::Ref<WaypointScript> next_;
    float retryTimer_ = 0;
    bool loggedNoWay_ = false;
    /// Handed to the transport for the boarding waypoints ahead.
    bool registered_ = false;
};

}  // namespace game
