/*
 * Sends an employee off by queueing a walk to the home waypoint and then the vanishing, while the
 * task itself does no more than end on its first DoTask.
 */
#include "simulation/tasks/task_work_end.h"

#include "simulation/employees/employee_behaviour.h"
#include "simulation/tasks/task_helpers.h"
#include "simulation/tasks/task_vanish.h"
#include "simulation/tasks/task_walk_to.h"

namespace game {

Task_WorkEnd::Task_WorkEnd(EmployeeBehaviour* employee) : Task_WorkEnd(employee, employee->GetTasks()) {}

Task_WorkEnd::Task_WorkEnd(EmployeeBehaviour* employee, TaskQueue& queue) : Task(employee), tasks(&queue) {
    WorkState = EmployeeState::Home;
    setState = true;
    AnimationName = "walk";
}

void Task_WorkEnd::PickUp() {
    // Without a live employee nothing is queued, but the base PickUp still runs.
    if (auto* e = Employee.get()) {
        task_detail::Enqueue(tasks, std::make_shared<Task_WalkTo>(e, e->HomeWaypoint.get()));
        task_detail::Enqueue(tasks, std::make_shared<Task_Vanish>(e, *tasks));
    }
    Task::PickUp();
}

void Task_WorkEnd::DoTask() { Finished = true; }

}  // namespace game
