#pragma once
// Designers: walk over to programmers and buff them.
#include "simulation/employees/employee_behaviour.h"

namespace game {

class DesignerBehaviour : public EmployeeBehaviour {
  public:
    /// The designer's working-day plan: no idle break and no leading work end.
    void GenerateDailyTasks() override;
    /// Queues a 1.5 s wait for work.
    void EmptyCallback();
    void Awake() override;
};

}  // namespace game
