#pragma once
// The trainer work cycle: science points, which buy further employee slots.
#include "engine/core/event.h"
#include "simulation/tasks/task_idle.h"

namespace game {

class Task_TrainerWork : public Task_Idle {
  public:
    Task_TrainerWork(EmployeeBehaviour* employee, float idleTime);

    /// Every paid trainer cycle: the owner's Id.
    static inline engine::Event<int> OnTaskFinished;

    void PickUp() override;
    void DoTask() override;
    virtual void FinishedTask();
};

}  // namespace game
