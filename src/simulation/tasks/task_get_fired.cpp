#include "simulation/tasks/task_get_fired.h"

namespace game {

Task_GetFired::Task_GetFired(EmployeeBehaviour* employee, TaskQueue& allTasks)
    : Task(employee), employeeTasks(&allTasks) {
    WorkState = EmployeeState::Home;
    setState = true;
    AnimationName = "walk";
}

void Task_GetFired::PickUp() {
    Task::PickUp();
    Finished = true;
}

void Task_GetFired::DoTask() { Finished = true; }

Task_KillSelf::Task_KillSelf(EmployeeBehaviour* employee) : Task(employee) {}

void Task_KillSelf::PickUp() { Task::PickUp(); }

}  // namespace game
