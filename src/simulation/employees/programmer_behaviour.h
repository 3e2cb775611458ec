#pragma once
// Programmers: earn money each work cycle; designers buff them for a while.
#include "framework/hexa/hexavigesimal_number.h"
#include "simulation/employees/employee_behaviour.h"

namespace game {

class MoneyService;

class ProgrammerBehaviour : public EmployeeBehaviour {
  public:
    bool Buffed = false;
    /// Game seconds of the running buff.
    float buffTime = 0;
    float multiplier = 1;
    /// The work cycle (also the default task).
    TaskPtr baseTask;
    MoneyService* moneyService = nullptr;

    /// Starts a buff of buffTime game seconds; a new buff replaces a running one.
    void BuffProgrammer(float buffTime, float mutliplier);
    /// The money of one work cycle at this office level, buffed or not.
    HexavigesimalNumber GetGeneratedMoney() const;

    void Awake() override;

  private:
    engine::Routine BuffRoutine(float seconds);
    engine::RoutineHandle buffRoutine_{};
};

}  // namespace game
