#include "simulation/tasks/task_support_work.h"

namespace game {

Task_SupportWork::Task_SupportWork(EmployeeBehaviour* employee, float idleTime) : Task_Idle(employee, idleTime) {
    WorkState = EmployeeState::Work;
    setState = true;
}

void Task_SupportWork::PickUp() { Task_Idle::PickUp(); }

void Task_SupportWork::DoTask() {
    Task_Idle::DoTask();
    if (Finished) FinishedTask();
}

void Task_SupportWork::FinishedTask() {}

}  // namespace game
