#include "simulation/tasks/task_marketing_work.h"

namespace game {

Task_MarketingWork::Task_MarketingWork(EmployeeBehaviour* employee, float idleTime) : Task_Idle(employee, idleTime) {
    WorkState = EmployeeState::Work;
    setState = true;
}

void Task_MarketingWork::PickUp() { Task_Idle::PickUp(); }

void Task_MarketingWork::DoTask() {
    Task_Idle::DoTask();
    if (Finished) FinishedTask();
}

void Task_MarketingWork::FinishedTask() {}

}  // namespace game
