/*
 * Ends at its first DoTask; the lasting effect is the Work state set by the inherited PickUp.
 */
#include "simulation/tasks/task_boot_pc.h"

namespace game {

Task_BootPc::Task_BootPc(EmployeeBehaviour* employee) : Task(employee) {
    WorkState = EmployeeState::Work;
    setState = true;
    AnimationName = "walk";
}

void Task_BootPc::DoTask() { Finished = true; }

}  // namespace game
