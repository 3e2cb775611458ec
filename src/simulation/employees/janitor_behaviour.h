#pragma once
// Janitors: clean the dirt spots of the tower; waiting janitors are called by a new dirt spot.
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/waiting_list.h"

namespace game {

class DirtBehaviour;
class WorkTimeService;

class JanitorBehaviour : public EmployeeBehaviour {
  public:
    /// Janitors in state WaitingForWork, each at most once; destroyed janitors leave it.
    static WaitingList<JanitorBehaviour> WaitingJanitors;

    WorkTimeService* workTimeService = nullptr;

    EmployeeState currentState() const override { return _currentState; }
    void set_currentState(EmployeeState state) override;

    /// Plans a cleaning errand: walk to the spot, clean it, walk back to the desk. A janitor
    /// already on an errand finishes it first; each spot is cleaned where it lies.
    void GetCalled(DirtBehaviour* dirt);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
