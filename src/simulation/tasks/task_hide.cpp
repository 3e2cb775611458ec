#include "simulation/tasks/task_hide.h"

#include "simulation/employees/employee_behaviour.h"

namespace game {

Task_Hide::Task_Hide(EmployeeBehaviour* employee, NeedRoomBehaviour* unregisterTarget, float time)
    : Task(employee) {
    (void)unregisterTarget;
    setState = false;
    AnimationName = "walk";
    hideTime = employee->WorkTimeMultiplier() * time;
}

Task_Hide::~Task_Hide() = default;

void Task_Hide::PickUp() { Task::PickUp(); }

void Task_Hide::DoTask() { Finished = true; }

void Task_Hide::ChangeViewDirection() {}

}  // namespace game
