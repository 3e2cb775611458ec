#include "simulation/tasks/task_work_end.h"

#include "simulation/employees/employee_behaviour.h"

namespace game {

Task_WorkEnd::Task_WorkEnd(EmployeeBehaviour* employee) : Task_WorkEnd(employee, employee->GetTasks()) {}

Task_WorkEnd::Task_WorkEnd(EmployeeBehaviour* employee, TaskQueue& queue) : Task(employee), tasks(&queue) {
    WorkState = EmployeeState::Home;
    setState = true;
    AnimationName = "walk";
}

void Task_WorkEnd::PickUp() { Task::PickUp(); }

void Task_WorkEnd::DoTask() { Finished = true; }

}  // namespace game
