#pragma once
// The component of an investor: a visitor without desk that plays at the playgrounds.
#include "simulation/employees/employee_behaviour.h"

namespace game {

class InvestorBehaviour : public EmployeeBehaviour {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Factory/Employees/Investor";

    /// Queues the next playground search.
    bool CheckNextTask() override;

    void Awake() override;
    void OnDestroy() override;
};

/// Registers the investor template (again: replaces it).
void RegisterInvestorTemplate();

}  // namespace game
