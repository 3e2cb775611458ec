/*
 * Hides the employee by tinting its skeleton to 0 on pick-up, then clears the queue and unlocks
 * the employee in its first frame.
 */
#include "simulation/tasks/task_vanish.h"

#include "engine/anim/skeleton.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/tasks/task_helpers.h"

namespace game {

// Needs a non-null employee, since its queue is fetched before the other constructor runs.
Task_Vanish::Task_Vanish(EmployeeBehaviour* employee) : Task_Vanish(employee, employee->GetTasks()) {}

Task_Vanish::Task_Vanish(EmployeeBehaviour* employee, TaskQueue& queue)
    : Task(employee), skeleton(task_detail::SkeletonOf(employee)), tasks(&queue) {
    setState = false;
}

void Task_Vanish::PickUp() {
    if (!skeleton) skeleton = task_detail::SkeletonOf(Employee.get());
    task_detail::TintSkeleton(skeleton.get(), 0);
    Task::PickUp();
    if (auto* s = skeleton.get()) {
        s->loop = false;
        if (auto* entry = s->state().GetCurrent(0)) entry->loop = false;
    }
}

void Task_Vanish::DoTask() {
    Finished = true;
    auto* e = Employee.get();
    if (!e) return;
    // The queue may hold this very task, so after the clear only the local e is used.
    if (tasks) tasks->clear();
    e->Unlock();
}

}  // namespace game
