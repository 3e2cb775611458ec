#pragma once
// Trainers: earn science points each work cycle.
#include "simulation/employees/employee_behaviour.h"

namespace game {

class TrainerBehaviour : public EmployeeBehaviour {
  public:
    void Awake() override;
};

}  // namespace game
