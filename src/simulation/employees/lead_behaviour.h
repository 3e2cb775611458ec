#pragma once
// Leads: end the idle breaks of the staff; waiting leads are called by an employee going idle.
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/waiting_list.h"

namespace game {

class WorkTimeService;

class LeadBehaviour : public EmployeeBehaviour {
  public:
    /// Leads in state WaitingForWork, each at most once; destroyed leads leave it.
    static WaitingList<LeadBehaviour> WaitingLeads;

    WorkTimeService* workTimeService = nullptr;

    EmployeeState currentState() const override { return _currentState; }
    void set_currentState(EmployeeState state) override;

    /// True when the lead's current task is exactly a wait for work.
    bool LeadReady() const;
    /// Locks the target and plans the wake-up errand: walk to its desk, wake it, walk back.
    void GetCalled(EmployeeBehaviour* target);
    /// Queues a 1.5 s wait for work.
    void EmptyCallback();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
