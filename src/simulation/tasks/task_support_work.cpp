/*
 * Runs one support cycle at a desk and adds its yield to the tower's happiness. PickUp starts the
 * timer and the desk cycle, DoTask steps it, and FinishedTask pays out once Finished is set.
 */
#include "simulation/tasks/task_support_work.h"

#include "engine/core/world.h"
#include "engine/io/culture.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_skeleton_controller.h"
#include "simulation/happiness_service.h"
#include "simulation/money_service.h"
#include "simulation/tasks/task_helpers.h"

namespace game {

Task_SupportWork::Task_SupportWork(EmployeeBehaviour* employee, float idleTime)
    : Task_Idle(employee, idleTime),
      moneyService(ServiceManager::TryGetService<MoneyService>()),
      happinessService(ServiceManager::TryGetService<HappinessService>()) {
    // Without an employee the basic support type applies, which leads to "work_support".
    const auto subType = employee ? employee->SubType : EmployeeSubType::Basis_Support;
    AnimationName = subType == EmployeeSubType::Support_Admin ? "work_server_admin"
                    : subType == EmployeeSubType::Support_QA  ? "work_designer-programmer"
                                                              : "work_support";
    WorkState = EmployeeState::Work;
    setState = true;
}

void Task_SupportWork::PickUp() {
    Task_Idle::PickUp();
    // A cycle that can't start is marked as finished, so DoTask moves on to FinishedTask without
    // waiting for the timer.
    if (!task_detail::StartDeskCycle(Employee.get())) Finished = true;
}

void Task_SupportWork::DoTask() {
    Task_Idle::DoTask();
    if (Finished) FinishedTask();
}

void Task_SupportWork::FinishedTask() {
    auto* e = Employee.get();
    // No yield, text, sound or bubble unless the desk is still Ok at the end of the cycle.
    if (!task_detail::DeskOk(e)) return;
    if (!moneyService) moneyService = ServiceManager::TryGetService<MoneyService>();
    if (!happinessService) happinessService = ServiceManager::TryGetService<HappinessService>();
    float amount = moneyService ? moneyService->GetSupportHappiness(e->RoomLevel) : 0.f;
    if (task_detail::RollCrit(Employee::Support)) {
        // A critical cycle counts twice, so 1.5 becomes 3, both in the happiness added and in the
        // text.
        amount = amount + amount;
        task_detail::ShowCritical(e);
    }
    if (happinessService) happinessService->AddHappiness(amount);
    task_detail::ShowText(e, FloatingTextPresets::ArtistHappiness, engine::culture::FormatGeneral(amount));
    PlayJobSound();
    e->GenerateBubble();
}

}  // namespace game
