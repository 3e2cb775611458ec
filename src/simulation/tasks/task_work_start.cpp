#include "simulation/tasks/task_work_start.h"

#include "simulation/employees/employee_behaviour.h"

namespace game {

Task_WorkStart::Task_WorkStart(EmployeeBehaviour* employee)
    : Task_WorkStart(employee, employee->GetTasks()) {}

Task_WorkStart::Task_WorkStart(EmployeeBehaviour* employee, TaskQueue& queue) : Task(employee), tasks(&queue) {
    WorkState = EmployeeState::Home;
    setState = true;
    AnimationName = "walk";
}

void Task_WorkStart::PickUp() { Task::PickUp(); }

void Task_WorkStart::DoTask() { Finished = true; }

}  // namespace game
