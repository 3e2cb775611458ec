#pragma once
// Support staff: raise the tower's happiness each work cycle.
#include "simulation/employees/employee_behaviour.h"

namespace game {

class SupportBehaviour : public EmployeeBehaviour {
  public:
    void Awake() override;
};

}  // namespace game
