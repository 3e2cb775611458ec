#include "simulation/tasks/task_trainer_work.h"

namespace game {

Task_TrainerWork::Task_TrainerWork(EmployeeBehaviour* employee, float idleTime) : Task_Idle(employee, idleTime) {
    WorkState = EmployeeState::Work;
    setState = true;
}

void Task_TrainerWork::PickUp() { Task_Idle::PickUp(); }

void Task_TrainerWork::DoTask() {
    Task_Idle::DoTask();
    if (Finished) FinishedTask();
}

void Task_TrainerWork::FinishedTask() {}

}  // namespace game
