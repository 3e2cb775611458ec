#pragma once
// Technicians: repair broken computers; waiting technicians are called by a breaking desk.
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/waiting_list.h"

namespace game {

class DeskBehaviour;
class WorkTimeService;

class TechnicianBehaviour : public EmployeeBehaviour {
  public:
    /// Technicians in state WaitingForWork, each at most once; destroyed technicians leave it.
    static WaitingList<TechnicianBehaviour> WaitingTechnicians;

    WorkTimeService* workTimeService = nullptr;

    EmployeeState currentState() const override { return _currentState; }
    void set_currentState(EmployeeState state) override;

    /// Sends the technician to repair the desk (nothing when a repair is on the way already).
    void GetCalled(DeskBehaviour* desk);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
