#pragma once
// Marketing staff: earn money in proportion to what the programmers at work earn.
#include "simulation/employees/employee_behaviour.h"

namespace game {

class MarketingBehaviour : public EmployeeBehaviour {
  public:
    void Awake() override;
};

}  // namespace game
