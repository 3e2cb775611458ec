#pragma once
// An employee's stop at the vending machine beside a need room: one second at the machine, one
// charge used and the machine's buff given.
#include "engine/core/object.h"
#include "simulation/tasks/task_idle.h"

namespace game {

class VendingMachineRoomBehaviour;

class Task_Vending : public Task_Idle {
  public:
    Task_Vending(EmployeeBehaviour* employee, float time, VendingMachineRoomBehaviour* machine);

    engine::Ref<VendingMachineRoomBehaviour> vendingMachine;

    void PickUp() override;
    void FinishIdle() override;
};

}  // namespace game
