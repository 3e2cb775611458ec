#include "simulation/tasks/task_vanish.h"

#include "simulation/employees/employee_behaviour.h"

namespace game {

Task_Vanish::Task_Vanish(EmployeeBehaviour* employee) : Task_Vanish(employee, employee->GetTasks()) {}

Task_Vanish::Task_Vanish(EmployeeBehaviour* employee, TaskQueue& queue) : Task(employee), tasks(&queue) {
    setState = false;
}

void Task_Vanish::PickUp() { Task::PickUp(); }

void Task_Vanish::DoTask() { Finished = true; }

}  // namespace game
