/*
 * Runs one trainer cycle at a desk and credits science points for it. PickUp starts the timer and
 * the desk cycle, and DoTask calls FinishedTask once Finished is set.
 */
#include "simulation/tasks/task_trainer_work.h"

#include "engine/core/world.h"
#include "framework/hexa/amount_text.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_skeleton_controller.h"
#include "simulation/factory_service.h"
#include "simulation/money_service.h"
#include "simulation/tasks/task_helpers.h"

namespace game {

Task_TrainerWork::Task_TrainerWork(EmployeeBehaviour* employee, float idleTime) : Task_Idle(employee, idleTime) {
    AnimationName = "work_trainer";
    WorkState = EmployeeState::Work;
    setState = true;
}

void Task_TrainerWork::PickUp() {
    Task_Idle::PickUp();
    // Finished set here makes the next DoTask go on to FinishedTask, where the desk is checked
    // again.
    if (!task_detail::StartDeskCycle(Employee.get())) Finished = true;
}

void Task_TrainerWork::DoTask() {
    Task_Idle::DoTask();
    if (Finished) FinishedTask();
}

void Task_TrainerWork::FinishedTask() {
    auto* e = Employee.get();
    // Leaving here also skips the event, so listeners don't hear of a cycle without pay.
    if (!task_detail::DeskOk(e)) return;
    HexavigesimalNumber points;
    if (auto* moneyService = ServiceManager::TryGetService<MoneyService>())
        points = moneyService->GetTrainerPoints(e->RoomLevel);
    if (task_detail::RollCrit(Employee::Trainer)) {
        // Doubled before crediting, so the text matches the points added.
        points = points * 2.0;
        task_detail::ShowCritical(e);
    }
    if (auto* factoryService = ServiceManager::TryGetService<FactoryService>())
        factoryService->AddSciencePoints(points);
    task_detail::ShowText(e, FloatingTextPresets::TrainerPoints, AmountText(points));
    // Trainers emit no project bubble.
    PlayJobSound();
    OnTaskFinished.Invoke(e->Id);
}

}  // namespace game
