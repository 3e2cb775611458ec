/*
 * Money and science points pass through two setters that drop a non-finite value, and the methods
 * that add, spend or reset them are built on those setters. Adding points can cascade into slot
 * purchases, and each purchase raises the price of the next. OnInitializedAll has to run before
 * the clock can drive anything here: it applies the configured start values, finds the other
 * services and subscribes NewDay, which advances the day and may send an investor to the tower.
 * The tower is read through CurrentFactory at each use, so the counts and actions cope with there
 * being none.
 */
#include "simulation/factory_service.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/progress_effects.h"
#include "simulation/tasks/task_need_room.h"
#include "simulation/time_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/dirt_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/user_service.h"

namespace game {

// The employee setters raise before storing: listeners compare the argument with the old value.
void FactoryService::set_CurrentEmployees(int value) {
    EventCurrentEmployeesChanged.Invoke(value);
    _CurrentEmployees = value;
}

void FactoryService::set_MaxEmployees(int value) {
    EventMaxEmployeesChanged.Invoke(value);
    // Needs the old value, so it must stay ahead of the assignment: 20 to 21 raises both events,
    // 21 to 20 only the first.
    if (_MaxEmployees < value) EventMaxEmployeeGained.Invoke();
    _MaxEmployees = value;
}

void FactoryService::set_CurrentLevels(int value) {
    if (value == _CurrentLevels) return;
    _CurrentLevels = value;
    EventCurrentLevelsChanged.Invoke(value);
}

void FactoryService::set_MaxLevels(int value) {
    _MaxLevels = value;
    EventMaxLevelsChanged.Invoke();
}

void FactoryService::set_currentDay(int value) {
    _currentDay = value;
    EventDayChanged.Invoke(value);
}

namespace {
// A balance that is not a number would be saved as nothing at all: it keeps its last value.
bool RefuseNotANumber(const HexavigesimalNumber& value, const char* balance) {
    // Infinity is refused along with NaN. Only Number is tested, not the exponent.
    if (std::isfinite(value.Number)) return false;
    engine::Log::Error(std::string("A ") + balance + " balance that is not a number was refused");
    return true;
}
}  // namespace

void FactoryService::set_currentMoney(const HexavigesimalNumber& value) {
    // Leaves before the event too, so listeners hear nothing of a refused value.
    if (RefuseNotANumber(value, "money")) return;
    _currentMoney = value;
    EventMoneyChanged.Invoke(value);
}

void FactoryService::set_currentPoints(const HexavigesimalNumber& value) {
    if (RefuseNotANumber(value, "science-point")) return;
    _currentPoints = value;
    EventPointsChanged.Invoke(value);
}

void FactoryService::SetMoney(const HexavigesimalNumber& value) { set_currentMoney(value); }
void FactoryService::AddMoney(const HexavigesimalNumber& value) { set_currentMoney(_currentMoney + value); }
void FactoryService::UseMoney(const HexavigesimalNumber& value) { set_currentMoney(_currentMoney - value); }

void FactoryService::AddSciencePoints(const HexavigesimalNumber& value) {
    // Listeners first see the full new balance, then one further points event for each slot bought
    // below.
    set_currentPoints(_currentPoints + value);
    // The price rises with every slot bought, so it is taken again each round.
    for (HexavigesimalNumber price = GetNewEmployeeCost(); _currentPoints > price; price = GetNewEmployeeCost()) {
        // Paid before the slot is added, so a points listener asking for the price still gets the
        // one just paid. From 20 slots and 180 points: about 79.4 is paid, leaving 100.6, then
        // about 90.7, leaving 9.9, and the loop stops at 22 slots.
        set_currentPoints(_currentPoints - price);
        set_MaxEmployees(_MaxEmployees + 1);
    }
}

void FactoryService::UseSciencePoints(float value) { set_currentPoints(_currentPoints - static_cast<double>(value)); }

void FactoryService::ResetScience() {
    set_CurrentEmployees(0);
    // Uses the plain setter rather than AddSciencePoints, so the reset cannot buy a slot.
    set_currentPoints(HexavigesimalNumber(0));
    set_MaxEmployees(LoadPartsOfConfig::GeneralFactory.StartMaxEmployees);
}

HexavigesimalNumber FactoryService::GetNewEmployeeCost() const { return SlotPrice(_MaxEmployees); }

HexavigesimalNumber FactoryService::SlotPrice(int slots) {
    // Works from the count passed in, not from the current slots: 20 gives 5 to the power e, about
    // 79.4, and 40 gives 10 to the power e, about 523.
    HexavigesimalNumber quarter(static_cast<double>(slots) * 0.25, true);
    quarter.Apply();
    return HexaMath::Pow(quarter, HexaMath::E);
}

int FactoryService::CountEmployeeType(Employee type) const {
    FactoryBehaviour* factory = CurrentFactory.get();
    if (!factory) return 0;
    // The list may hold empty references, so each entry is tested before it is read and an empty
    // one is not counted.
    return static_cast<int>(std::count_if(factory->AllEmployees.begin(), factory->AllEmployees.end(),
                                          [&](const auto& e) { return e && e->Type == type; }));
}

int FactoryService::CountEmployeeSubType(EmployeeSubType subType) const {
    FactoryBehaviour* factory = CurrentFactory.get();
    if (!factory) return 0;
    return static_cast<int>(std::count_if(factory->AllEmployees.begin(), factory->AllEmployees.end(),
                                          [&](const auto& e) { return e && e->SubType == subType; }));
}

int FactoryService::GetNumberBrokenComputer() const {
    FactoryBehaviour* factory = CurrentFactory.get();
    if (!factory) return 0;
    // Walks the employees, not the desks: a broken desk that no employee refers to is not counted.
    return static_cast<int>(
        std::count_if(factory->AllEmployees.begin(), factory->AllEmployees.end(),
                      [](const auto& e) { return e && e->Desk && e->Desk->State == DeskState::Broken; }));
}

int FactoryService::GetNumberOfDirt() const {
    FactoryBehaviour* factory = CurrentFactory.get();
    return factory ? static_cast<int>(factory->AllDirt.size()) : 0;
}

void FactoryService::NewDay() {
    set_currentDay(_currentDay + 1);
    generatedHappiness = 0;
    usedHappiness = 0;
    const float r = engine::Random::value();
    float chance = LoadPartsOfConfig::GeneralFactory.InvestorChance;
    if (ticketService) chance += ticketService->GetInvestorBonus(501);
    // A zero chance never brings an investor, even on a draw of exactly 0. The cooldown is asked
    // only after the chance has passed, as asking starts the next one.
    if (chance <= 0 || r > chance) return;
    // Without the user service there is no cooldown to ask, so no investor comes.
    if (!userService || !userService->GetInvestorReadyAndStart()) return;
    if (FactoryBehaviour* factory = CurrentFactory.get()) factory->HireInvestor();
}

EmployeeBehaviour* FactoryService::ForceEmployeeHungry(bool tutorial) {
    FactoryBehaviour* factory = CurrentFactory.get();
    if (!factory) return nullptr;
    // Gathers only the live references, so the index chosen below cannot land on an empty one.
    std::vector<EmployeeBehaviour*> employees;
    for (const auto& e : factory->AllEmployees)
        if (EmployeeBehaviour* p = e.get()) employees.push_back(p);
    if (employees.empty()) return nullptr;
    // The tutorial's office holds sixteen employees; a smaller tower sends its last one.
    constexpr std::size_t kTutorialIndex = 15;
    // With 16 or more employees the tutorial takes index 15, with 10 it takes index 9. The empty
    // list has already returned, so size() - 1 cannot wrap around.
    EmployeeBehaviour* employee =
        tutorial ? employees[std::min(kTutorialIndex, employees.size() - 1)]
                 : employees[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(employees.size())))];
    employee->ForceTask(
        std::make_shared<Task_NeedRoom>(employee, employee->tasks, RoomType::Diner, std::function<void()>{}, 1000));
    return employee;
}

void FactoryService::OnInitializedAll() {
    // Text that does not parse leaves the member's initial amount in place. Money and slots are
    // written straight to their fields here, so neither raises an event.
    if (auto parsed = HexavigesimalNumber::TryParse(LoadPartsOfConfig::GeneralFactory.StartMoney)) {
        _currentMoney = *parsed;
    }
    _MaxEmployees = LoadPartsOfConfig::GeneralFactory.StartMaxEmployees;
    timeService = ServiceManager::TryGetService<TimeService>();
    if (timeService) {
        // Removing first keeps a repeated initialisation from subscribing twice, which would count
        // two days for each new one.
        timeService->EventNewDay.RemoveThenAdd(this, &FactoryService::NewDay);
        timeService->EventHourChanged.RemoveThenAdd(this, &FactoryService::OnHourChanged);
    }
    buffService = ServiceManager::TryGetService<StaffBuffs>();
    // Sets the day without going through NewDay: listeners are told of day 1, but no investor is
    // drawn for it.
    set_currentDay(1);
    ticketService = ServiceManager::TryGetService<TowerBonuses>();
    userService = ServiceManager::TryGetService<UserService>();
}

}  // namespace game
