/*
 * Keeps the waiting lines of a shaft: RegisterEmployee sorts a walker into the up or down queue of
 * the floor it boards at, SetSize makes sure those queues exist, and WaitingAt counts both
 * directions.
 */
#include "simulation/transport/base_lift_controller.h"

#include "engine/core/log.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/transport/transport_helpers.h"

namespace game {

void BaseLiftController::RegisterEmployee(EmployeeBehaviour* target) {
    auto* walk = target && target->currentTask ? dynamic_cast<Task_WalkTo*>(target->currentTask.get()) : nullptr;
    if (!walk) return;
    WaypointScript* boarding = walk->GetCurrentwaypoint();
    WaypointScript* destination = walk->TargetWaypoint.get();
    if (!boarding || !destination) return;
    // A walk from floor 1 to 3 joins WaitingForUp[1]; one from 3 to 1 joins WaitingForDown[3].
    const int from = boarding->Level, to = destination->Level;
    if (from == to) {
        engine::Log::Error("Pathfinding Error in Paternoster Controller!");
        transport::WalkOnWithoutBoarding(target);
        return;
    }
    (from < to ? WaitingForUp : WaitingForDown)[from].emplace_back(target);
}

void BaseLiftController::SetSize(int newSize) {
    Heigth = newSize;
    // Inclusive, since newSize is a floor index: 4 gives five floors. try_emplace leaves an
    // existing queue and its people alone, and a smaller size removes no queue.
    for (int floor = 0; floor <= newSize; ++floor) {
        WaitingForUp.try_emplace(floor);
        WaitingForDown.try_emplace(floor);
    }
}

int BaseLiftController::WaitingAt(int level) const {
    int n = 0;
    if (auto it = WaitingForUp.find(level); it != WaitingForUp.end()) n += static_cast<int>(it->second.size());
    if (auto it = WaitingForDown.find(level); it != WaitingForDown.end()) n += static_cast<int>(it->second.size());
    return n;
}

}  // namespace game
