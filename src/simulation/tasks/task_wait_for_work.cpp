/*
 * Waits on the Task_Idle timer with an animation and employee state chosen by the caller; the
 * technician's planner, for example, passes "still" and WaitingForWork when it finds no desk to
 * repair.
 */
#include "simulation/tasks/task_wait_for_work.h"

#include "simulation/employees/employee_behaviour.h"
#include "simulation/tasks/task_helpers.h"

namespace game {

Task_WaitForWork::Task_WaitForWork(EmployeeBehaviour* employee, float idleTime, std::string animationName,
                                   EmployeeState newState)
    : Task_Idle(employee, idleTime) {
    AnimationName = std::move(animationName);
    WorkState = newState;
    setState = true;
}

void Task_WaitForWork::PickUp() {
    Task_Idle::PickUp();
    auto* e = Employee.get();
    if (e && !task_detail::DeskBroken(e)) e->GenerateBubble();
}

}  // namespace game
