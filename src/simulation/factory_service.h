#pragma once
// The run's economy counters and the link to the current tower: money, science points, employees
// hired and slots, floors built and the floor limit, and the day counter. Every counter is a
// property whose setter raises a change event; science points turn into employee slots as soon as
// they exceed the price of the next slot.
//
// Setter order matters to listeners: CurrentEmployees and MaxEmployees raise before storing (a
// handler reading the property sees the old value), CurrentLevels raises only on a change, all
// others store first and then raise, also for an unchanged value.
#include "config/enviroment_setting.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/registry/i_service.h"
#include "framework/types/employee.h"

namespace game {

class FactoryBehaviour;
class EmployeeBehaviour;
class TowerBonuses;
class UserService;
class StaffBuffs;
class TimeService;

class FactoryService : public IService {
  public:
    /// Not used by the service.
    int ChosenSetting = 0;
    /// The current tower; the tower sets it when it is created.
    engine::Ref<FactoryBehaviour> CurrentFactory;
    /// The run's town.
    EnviromentSetting Setting;
    TowerBonuses* ticketService = nullptr;
    UserService* userService = nullptr;
    StaffBuffs* buffService = nullptr;
    TimeService* timeService = nullptr;

    /// Floors built changed (the new count).
    engine::Event<int> EventCurrentLevelsChanged;
    /// The floor limit was assigned (also with an unchanged value).
    engine::Event<> EventMaxLevelsChanged;
    /// Declared for listeners; the service never raises it.
    engine::Event<float> EventHappynessChanged;
    engine::Event<HexavigesimalNumber> EventMoneyChanged;
    engine::Event<HexavigesimalNumber> EventPointsChanged;
    engine::Event<int> EventMaxEmployeesChanged;
    /// The employee slots grew.
    engine::Event<> EventMaxEmployeeGained;
    engine::Event<int> EventCurrentEmployeesChanged;
    engine::Event<int> EventDayChanged;

    /// Reset at each new day; nothing else reads them.
    float generatedHappiness = 0, usedHappiness = 0;
    /// The floor-limit line of the scene; the tower draws it, the service only holds it.
    engine::Ref<engine::GameObject> maxLevelLine;

    // Properties.
    int CurrentEmployees() const { return _CurrentEmployees; }
    void set_CurrentEmployees(int value);
    int MaxEmployees() const { return _MaxEmployees; }
    void set_MaxEmployees(int value);
    int CurrentLevels() const { return _CurrentLevels; }
    void set_CurrentLevels(int value);
    int MaxLevels() const { return _MaxLevels; }
    void set_MaxLevels(int value);
    int currentDay() const { return _currentDay; }
    void set_currentDay(int value);
    const HexavigesimalNumber& currentMoney() const { return _currentMoney; }
    void set_currentMoney(const HexavigesimalNumber& value);
    const HexavigesimalNumber& currentPoints() const { return _currentPoints; }
    void set_currentPoints(const HexavigesimalNumber& value);

    // Money and science points (no balance checks: callers test affordability first).
    HexavigesimalNumber GetCurrentMoney() const { return _currentMoney; }
    void SetMoney(const HexavigesimalNumber& value);
    void AddMoney(const HexavigesimalNumber& value);
    void UseMoney(const HexavigesimalNumber& value);
    HexavigesimalNumber GetSciencePoints() const { return _currentPoints; }
    /// Adds, then buys employee slots while the balance is strictly above the next slot's price.
    void AddSciencePoints(const HexavigesimalNumber& value);
    void UseSciencePoints(float value);
    /// Employees hired 0, science points 0, slots back to the configured start.
    void ResetScience();
    /// Science-point price of the next employee slot: (slots / 4) to the power e.
    HexavigesimalNumber GetNewEmployeeCost() const;
    /// The science-point price of the next slot with the given number of slots.
    static HexavigesimalNumber SlotPrice(int slots);
    bool CanBuyEmployee() const { return _CurrentEmployees < _MaxEmployees; }

    // Counts over the current tower (0 without a tower).
    int CountEmployeeType(Employee type) const;
    int CountEmployeeSubType(EmployeeSubType subType) const;
    int GetNumberBrokenComputer() const;
    int GetNumberOfDirt() const;

    /// The clock's new-day handler: counts the day and may bring an investor.
    void NewDay();
    /// The clock's hour handler; nothing to do each hour.
    void OnHourChanged() {}
    /// Sends an employee to the kitchen ahead of its queue and returns it; none without employees.
    EmployeeBehaviour* ForceEmployeeHungry(bool tutorial);

    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnInitializedAll() override;

  private:
    int _CurrentEmployees = 0;
    int _MaxEmployees = 20;
    int _CurrentLevels = 0;
    int _MaxLevels = 8;
    int _currentDay = 0;
    HexavigesimalNumber _currentMoney = HexavigesimalNumber(3000);
    HexavigesimalNumber _currentPoints{};
};

}  // namespace game
