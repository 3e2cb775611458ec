#include "simulation/tasks/task_walk_to.h"

#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/employees/employee_behaviour.h"

namespace game {

Task_WalkTo::Task_WalkTo(EmployeeBehaviour* employee, WaypointScript* destination)
    : Task(employee), TargetWaypoint(destination) {
    setState = false;
    AnimationName = "walk";
}

void Task_WalkTo::DoTask() { Finished = true; }
void Task_WalkTo::PickUp() { Task::PickUp(); }
WaypointScript* Task_WalkTo::GetCurrentwaypoint() const {
    if (waypointId < 0 || waypointId >= static_cast<int>(waypoints.size())) return nullptr;
    return waypoints[static_cast<std::size_t>(waypointId)].get();
}
std::vector<WaypointScript*> Task_WalkTo::GetNextWaypoints() const {
    std::vector<WaypointScript*> out;
    for (std::size_t i = static_cast<std::size_t>(std::max(waypointId, 0)); i < waypoints.size(); ++i)
        out.push_back(waypoints[i].get());
    return out;
}
void Task_WalkTo::SetNextWalkPoint() {}
void Task_WalkTo::LookToDirection(WaypointScript*) {}
void Task_WalkTo::RegisterToElevator() {}
void Task_WalkTo::GetWay() {}

}  // namespace game
