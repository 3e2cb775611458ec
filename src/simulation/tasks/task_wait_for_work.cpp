#include "simulation/tasks/task_wait_for_work.h"

namespace game {

Task_WaitForWork::Task_WaitForWork(EmployeeBehaviour* employee, float idleTime, std::string animationName,
                                   EmployeeState newState)
    : Task_Idle(employee, idleTime) {
    AnimationName = std::move(animationName);
    WorkState = newState;
    setState = true;
}

void Task_WaitForWork::PickUp() { Task_Idle::PickUp(); }

}  // namespace game
