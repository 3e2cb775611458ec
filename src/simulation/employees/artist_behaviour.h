#pragma once
// Artists: raise the tower's happiness each work cycle.
#include "simulation/employees/employee_behaviour.h"

namespace game {

class MoneyService;

class ArtistBehaviour : public EmployeeBehaviour {
  public:
    MoneyService* moneyService = nullptr;
    /// The happiness of one artist cycle at this office level.
    float GetGeneratedHappiness() const;
    void Awake() override;
};

}  // namespace game
