#pragma once
// A short wait that fills a gap: a searching role that found nothing, a broken computer.
#include <string>

#include "simulation/tasks/task_idle.h"

namespace game {

class Task_WaitForWork : public Task_Idle {
  public:
    Task_WaitForWork(EmployeeBehaviour* employee, float idleTime, std::string animationName, EmployeeState newState);

    /// The idle pick-up, then one project bubble unless the owner's desk is broken.
    void PickUp() override;
};

}  // namespace game
