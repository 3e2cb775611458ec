/*
 * Runs one marketing cycle at a desk and pays money for it. The constructor picks the animation,
 * PickUp starts the timer and the desk cycle, and DoTask steps the timer until Finished is set and
 * then hands over to FinishedTask for the payout.
 */
#include "simulation/tasks/task_marketing_work.h"

#include "engine/core/world.h"
#include "framework/hexa/amount_text.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_skeleton_controller.h"
#include "simulation/factory_service.h"
#include "simulation/money_service.h"
#include "simulation/tasks/task_helpers.h"

namespace game {

Task_MarketingWork::Task_MarketingWork(EmployeeBehaviour* employee, float idleTime)
    : Task_Idle(employee, idleTime), factoryService(ServiceManager::TryGetService<FactoryService>()) {
    // A null employee is accepted here and gets the plain marketing animation.
    const auto subType = employee ? employee->SubType : EmployeeSubType::Basis_Marketing;
    AnimationName = subType == EmployeeSubType::Marketing_Online   ? "work_online_marketing"
                    : subType == EmployeeSubType::Marketing_Social ? "work_trainer"
                                                                   : "work_marketing";
    WorkState = EmployeeState::Work;
    setState = true;
}

void Task_MarketingWork::PickUp() {
    Task_Idle::PickUp();
    // If the desk cycle can't start, the next DoTask already finds Finished set and calls
    // FinishedTask, whose own desk check decides about the pay.
    if (!task_detail::StartDeskCycle(Employee.get())) Finished = true;
}

void Task_MarketingWork::DoTask() {
    Task_Idle::DoTask();
    if (Finished) FinishedTask();
}

void Task_MarketingWork::FinishedTask() {
    auto* e = Employee.get();
    if (!task_detail::DeskOk(e)) return;
    // Without a MoneyService this stays 0, and the event at the end is still raised with it.
    float share = 0;
    HexavigesimalNumber money;
    if (auto* moneyService = ServiceManager::TryGetService<MoneyService>())
        money = moneyService->GetMarketingMoney(e->RoomLevel, share);
    if (task_detail::RollCrit(Employee::Marketing)) {
        // Doubled before it is added, so the balance and the floating text use the same amount.
        money = money * 2.0;
        task_detail::ShowCritical(e);
    }
    // Straight onto the tower's balance: marketing money raises no currency-added event.
    if (!factoryService) factoryService = ServiceManager::TryGetService<FactoryService>();
    if (factoryService) factoryService->AddMoney(money);
    task_detail::ShowText(e, FloatingTextPresets::MarketingMoney, AmountText(money));
    e->GenerateBubble();
    PlayJobSound();
    OnTaskFinished.Invoke(e->Id, share);
}

}  // namespace game
