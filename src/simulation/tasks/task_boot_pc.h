#pragma once
// Switches an arriving employee to work at its desk; done in its first frame.
#include "simulation/tasks/task.h"

namespace game {

class Task_BootPc : public Task {
  public:
    explicit Task_BootPc(EmployeeBehaviour* employee);

    void DoTask() override;
};

}  // namespace game
