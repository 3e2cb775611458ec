#pragma once
// The marketing work cycle: money in proportion to what the programmers at work earn.
#include "engine/core/event.h"
#include "simulation/tasks/task_idle.h"

namespace game {

class FactoryService;

class Task_MarketingWork : public Task_Idle {
  public:
    Task_MarketingWork(EmployeeBehaviour* employee, float idleTime);

    /// Every paid marketing cycle: the owner's Id and the share of programmers at work.
    static inline engine::Event<int, float> OnTaskFinished;

    FactoryService* factoryService = nullptr;

    void PickUp() override;
    void DoTask() override;
    virtual void FinishedTask();
};

}  // namespace game
