/*
 * Sends a dismissed employee out of the tower and removes it. Picking up the first task gives up
 * the need room, applies the happiness loss and appends a walk to the home waypoint, followed by
 * the removal task. Removal has to come last in the queue because it destroys the owner that the
 * walk still needs.
 */
#include "simulation/tasks/task_get_fired.h"

#include "config/load_parts_of_config.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/happiness_service.h"
#include "simulation/tasks/task_helpers.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tower/factory_behaviour.h"

namespace game {

Task_GetFired::Task_GetFired(EmployeeBehaviour* employee, TaskQueue& allTasks)
    : Task(employee), employeeTasks(&allTasks) {
    WorkState = EmployeeState::Home;
    setState = true;
    AnimationName = "walk";
}

void Task_GetFired::PickUp() {
    if (auto* e = Employee.get()) {
        e->ClearNeedRoom();
        auto* happiness = ServiceManager::TryGetService<HappinessService>();
        if (happiness) happiness->ConsumeHappiness(e, LoadPartsOfConfig::Happiness.DecreaseFired);
        task_detail::Enqueue(employeeTasks, std::make_shared<Task_WalkTo>(e, e->HomeWaypoint.get()));
        task_detail::Enqueue(employeeTasks, std::make_shared<Task_KillSelf>(e));
    }
    Task::PickUp();
    // Has to follow Task::PickUp, which clears the flag; the task thus counts as finished before
    // its first DoTask.
    Finished = true;
}

void Task_GetFired::DoTask() { Finished = true; }

Task_KillSelf::Task_KillSelf(EmployeeBehaviour* employee) : Task(employee) {}

void Task_KillSelf::PickUp() {
    Task::PickUp();
    auto* e = Employee.get();
    if (!e) return;
    if (auto* tower = task_detail::CurrentTower()) {
        tower->KillEmployee(e);
    } else {
        // Without a tower there is no list to leave; the employee goes all the same.
        engine::Object::Destroy(e->gameObject());
    }
}

}  // namespace game
