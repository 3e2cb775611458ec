/*
 * Runs a task that lasts a set time: pick-up works out the effective duration, each frame adds
 * game time, and FinishIdle ends the task once the time is up or the owner is fired. Timed work
 * derives from it and can replace the ending. While the timer is listed with an employee, the
 * elapsed time is read from there and not from the task's own counter.
 */
#include "simulation/tasks/task_idle.h"

#include <typeinfo>

#include "config/enviroment_setting.h"
#include "engine/core/world.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"

namespace game {

namespace {
bool IdlesLikeADesigner(EmployeeSubType subType) {
    switch (subType) {
        case EmployeeSubType::Marketing_Social:
        case EmployeeSubType::Designer_Writer:
        case EmployeeSubType::Designer_Level:
        case EmployeeSubType::Artist_3D:
        case EmployeeSubType::Programmer_Backend:
        case EmployeeSubType::Support_Admin:
        case EmployeeSubType::Basis_Support:
            return true;
        default:
            return false;
    }
}
}  // namespace

Task_Idle::Task_Idle(EmployeeBehaviour* employee, float time) : Task(employee), idleTime(time) {
    WorkState = EmployeeState::Idle;
    setState = true;
    // Kinds whose frame does more than count (or that end otherwise) say so in their constructor.
    parking = Parking::Timer;
    AnimationName = employee && IdlesLikeADesigner(employee->SubType) ? "idle_designer-technician-trainer" : "idle";
}

void Task_Idle::PickUp() {
    // Starts from the requested time at each pick-up, so the factors never pile up: 10 with a
    // multiplier of 0.5 and an idle factor of 2 gives 10 every time.
    IdleTime = idleTime;
    if (auto* e = Employee.get()) IdleTime *= e->WorkTimeMultiplier();
    // Only a plain break follows the town's idle factor; timed work built on it does not.
    if (kind_ == Kind::Unknown) kind_ = typeid(*this) == typeid(Task_Idle) ? Kind::PlainBreak : Kind::TimedWork;
    // The kind is settled at pick-up because inside the base constructor typeid would name
    // Task_Idle for derived tasks too.
    if (kind_ == Kind::PlainBreak)
        if (auto* factory = ServiceManager::TryGetService<FactoryService>())
            IdleTime *= factory->Setting.GetSettingValue(SettingAttribute::IdleTime);
    currentIdleTime = 0;
    Finished = false;
    if (auto* e = Employee.get()) e->set_FacingRight(true);
    Task::PickUp();
}

float Task_Idle::ElapsedIdleTime() const {
    return timerListedBy ? EmployeeBehaviour::ListedIdleTime(*this) : currentIdleTime;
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
