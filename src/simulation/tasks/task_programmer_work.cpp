/*
 * Runs the desk cycles of programmers, who earn soft currency, and of artists, who add happiness.
 * Both share the timer, the start at the desk and the choice of animation in the programmer class.
 * They part at FinishedTask, which DoTask calls through the virtual override once the timer has
 * run out, and at the artist's shortened idle time. Services that were missing at construction are
 * looked up again when needed.
 */
#include "simulation/tasks/task_programmer_work.h"

#include "engine/core/world.h"
#include "engine/io/culture.h"
#include "framework/hexa/amount_text.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_skeleton_controller.h"
#include "simulation/employees/programmer_behaviour.h"
#include "simulation/happiness_service.h"
#include "simulation/money_service.h"
#include "simulation/progress_effects.h"
#include "simulation/tasks/task_helpers.h"
#include "simulation/user_service.h"

namespace game {

namespace {

// Artists are handled here too, because their task is built through the programmer's constructor.
// A null employee gets the default animation.
std::string CycleAnimation(const EmployeeBehaviour* e) {
    if (!e) return "work_designer-programmer";
    if (e->Type == Employee::Artist) {
        if (e->SubType == EmployeeSubType::Artist_3D) return "work_designer-programmer";
        if (e->SubType == EmployeeSubType::Artist_Sound) return "work_sounddesigner";
        return "work_artist";
    }
    return e->SubType == EmployeeSubType::Programmer_Backend ? "work_backend_developer" : "work_designer-programmer";
}

}  // namespace

Task_ProgrammerWork::Task_ProgrammerWork(EmployeeBehaviour* employee, float idleTime) : Task_Idle(employee, idleTime) {
    WorkState = EmployeeState::Work;
    setState = true;
    AnimationName = CycleAnimation(employee);
}

void Task_ProgrammerWork::PickUp() {
    Task_Idle::PickUp();
    if (!task_detail::StartDeskCycle(Employee.get())) Finished = true;
}

// The payout runs on a call that leaves Finished set, so the task must not be stepped again after
// that.
void Task_ProgrammerWork::DoTask() {
    Task_Idle::DoTask();
    if (Finished) FinishedTask();
}

void Task_ProgrammerWork::FinishedTask() {
    auto* e = Employee.get();
    if (!task_detail::DeskOk(e)) return;
    auto* programmer = dynamic_cast<ProgrammerBehaviour*>(e);
    // Read before the money is generated, so the text and the event report the buff as it was
    // before that call.
    const bool buffed = programmer && programmer->Buffed;
    HexavigesimalNumber money;
    if (programmer) {
        money = programmer->GetGeneratedMoney();
    } else if (auto* moneyService = ServiceManager::TryGetService<MoneyService>()) {
        // Reached when the owner is not a ProgrammerBehaviour; such an owner counts as not buffed.
        money = moneyService->GetProgrammerMoney(e->RoomLevel, false);
    }
    if (task_detail::RollCrit(Employee::Programmer)) {
        // The critical doubling comes before the currency is added, so the text shows what was
        // paid.
        money = money * 2.0;
        task_detail::ShowCritical(e);
    }
    if (auto* userService = ServiceManager::TryGetService<UserService>())
        userService->AddCurrency(money, OfferType::SoftCurrencyOffer);
    task_detail::ShowText(e, buffed ? FloatingTextPresets::BuffedProgrammerMoney : FloatingTextPresets::ProgrammerMoney,
                          AmountText(money));
    e->GenerateBubble();
    PlayJobSound();
    OnTaskFinished.Invoke(e->Id, buffed);
}

Task_ArtistWork::Task_ArtistWork(EmployeeBehaviour* employee, float idleTime)
    : Task_ProgrammerWork(employee, idleTime),
      moneyService(ServiceManager::TryGetService<MoneyService>()),
      ticketService(ServiceManager::TryGetService<TowerBonuses>()) {}

void Task_ArtistWork::PickUp() {
    Task_ProgrammerWork::PickUp();
    if (!ticketService) ticketService = ServiceManager::TryGetService<TowerBonuses>();
    // The bonus is a fraction taken off the time: 10 seconds with a bonus of 0.2 become 8.
    if (ticketService) IdleTime *= 1.f - ticketService->GetWorkMulti(Employee::Artist);
}

void Task_ArtistWork::FinishedTask() {
    auto* e = Employee.get();
    if (!task_detail::DeskOk(e)) return;
    if (!moneyService) moneyService = ServiceManager::TryGetService<MoneyService>();
    // Without a MoneyService the cycle yields 0, but the text, bubble and sound still follow.
    float amount = moneyService ? moneyService->GetArtistHappiness(e->RoomLevel) : 0.f;
    if (task_detail::RollCrit(Employee::Artist)) {
        amount = 2 * amount;
        task_detail::ShowCritical(e);
    }
    if (auto* happiness = ServiceManager::TryGetService<HappinessService>()) happiness->AddHappiness(amount);
    task_detail::ShowText(e, FloatingTextPresets::ArtistHappiness, engine::culture::FormatGeneral(amount));
    e->GenerateBubble();
    PlayJobSound();
}

}  // namespace game
