#include "simulation/tasks/task_idle.h"

#include <typeinfo>

#include "engine/core/world.h"
#include "simulation/employees/employee_behaviour.h"

namespace game {

Task_Idle::Task_Idle(EmployeeBehaviour* employee, float time) : Task(employee), idleTime(time) {
    WorkState = EmployeeState::Idle;
    setState = true;
}

void Task_Idle::PickUp() {
    IdleTime = idleTime;
    if (auto* e = Employee.get()) IdleTime *= e->WorkTimeMultiplier();
    currentIdleTime = 0;
    Finished = false;
    if (auto* e = Employee.get()) e->set_FacingRight(true);
    Task::PickUp();
}

void Task_Idle::DoTask() {
    currentIdleTime += static_cast<float>(engine::World::Get().deltaTime());
    auto* e = Employee.get();
    if (IdleTime <= currentIdleTime || (e && e->Fired)) FinishIdle();
}

void Task_Idle::FinishIdle() {
    auto* e = Employee.get();
    if (!e || !e->Locked) Finished = true;
}

}  // namespace game
