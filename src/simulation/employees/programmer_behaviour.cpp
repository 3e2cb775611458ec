/*
 * Sets up a programmer's work cycle and runs its temporary buff. One task object serves as both
 * baseTask and noUrgentTask. Income depends on the Buffed flag and the room level; multiplier is
 * not passed to MoneyService.
 */
#include "simulation/employees/programmer_behaviour.h"

#include <memory>

#include "config/load_parts_of_config.h"
#include "framework/registry/service_manager.h"
#include "simulation/money_service.h"
#include "simulation/tasks/task_programmer_work.h"
#include "simulation/time_service.h"

namespace game {

void ProgrammerBehaviour::Awake() {
    EmployeeBehaviour::Awake();
    baseTask = std::make_shared<Task_ProgrammerWork>(
        this, TimeService::GetTimeForMinutes(LoadPartsOfConfig::GeneralEmployee.ProgrammerTime));
    noUrgentTask = baseTask;
    moneyService = ServiceManager::TryGetService<MoneyService>();
}

void ProgrammerBehaviour::BuffProgrammer(float time, float mutliplier) {
    buffTime = time;
    Buffed = true;
    multiplier = mutliplier;
    // The end of an earlier buff must not cut this one short.
    if (IsRoutineRunning(buffRoutine_)) StopRoutine(buffRoutine_);
    // The time counts afresh: a 10 s buff given 6 s into another ends at 16 s, not at 10 s.
    buffRoutine_ = StartRoutine(BuffRoutine(time));
}

engine::Routine ProgrammerBehaviour::BuffRoutine(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    // Only the flag and multiplier are reset; buffTime keeps the last length.
    Buffed = false;
    multiplier = 1;
}

HexavigesimalNumber ProgrammerBehaviour::GetGeneratedMoney() const {
    return moneyService ? moneyService->GetProgrammerMoney(RoomLevel, Buffed) : HexavigesimalNumber();
}

}  // namespace game
