#include "simulation/factory_service.h"

namespace game {

void FactoryService::set_CurrentEmployees(int value) {
    EventCurrentEmployeesChanged.Invoke(value);
    _CurrentEmployees = value;
}
void FactoryService::set_MaxEmployees(int value) {
    EventMaxEmployeesChanged.Invoke(value);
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
void FactoryService::set_currentMoney(const HexavigesimalNumber& value) {
    _currentMoney = value;
    EventMoneyChanged.Invoke(value);
}
void FactoryService::set_currentPoints(const HexavigesimalNumber& value) {
    _currentPoints = value;
    EventPointsChanged.Invoke(value);
}

void FactoryService::SetMoney(const HexavigesimalNumber& value) { set_currentMoney(value); }
void FactoryService::AddMoney(const HexavigesimalNumber& value) { set_currentMoney(_currentMoney + value); }
void FactoryService::UseMoney(const HexavigesimalNumber& value) { set_currentMoney(_currentMoney - value); }
void FactoryService::AddSciencePoints(const HexavigesimalNumber& value) { set_currentPoints(_currentPoints + value); }
void FactoryService::UseSciencePoints(float value) { set_currentPoints(_currentPoints - static_cast<double>(value)); }
void FactoryService::ResetScience() {}
HexavigesimalNumber FactoryService::GetNewEmployeeCost() const { return HexavigesimalNumber(0); }
int FactoryService::CountEmployeeType(Employee) const { return 0; }
int FactoryService::CountEmployeeSubType(EmployeeSubType) const { return 0; }
int FactoryService::GetNumberBrokenComputer() const { return 0; }
int FactoryService::GetNumberOfDirt() const { return 0; }
void FactoryService::NewDay() {}
EmployeeBehaviour* FactoryService::ForceEmployeeHungry(bool) { return nullptr; }
void FactoryService::OnInitializedAll() {}

}  // namespace game
