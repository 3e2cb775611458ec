#pragma once
// The support work cycle: happiness for the whole tower.
#include "simulation/tasks/task_idle.h"

namespace game {

class MoneyService;
class HappinessService;

class Task_SupportWork : public Task_Idle {
  public:
    Task_SupportWork(EmployeeBehaviour* employee, float idleTime);

    MoneyService* moneyService = nullptr;
    HappinessService* happinessService = nullptr;

    void PickUp() override;
    void DoTask() override;
    virtual void FinishedTask();
};

}  // namespace game
