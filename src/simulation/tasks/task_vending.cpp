/*
 * Keeps an employee at a vending machine for a fixed time: PickUp starts the interaction, and
 * FinishIdle uses the charge.
 */
#include "simulation/tasks/task_vending.h"

#include "simulation/employees/employee_behaviour.h"
#include "simulation/rooms/vending_machine_room_behaviour.h"

namespace game {

Task_Vending::Task_Vending(EmployeeBehaviour* employee, float time, VendingMachineRoomBehaviour* machine)
    : Task_Idle(employee, time), vendingMachine(machine) {
    WorkState = EmployeeState::Needs;
    AnimationName = "work_designer-programmer";
    parking = Parking::None;  // its end uses the machine
}

void Task_Vending::PickUp() {
    Task_Idle::PickUp();
    // One second at the machine, whatever the work-time multiplier.
    IdleTime = 1;
    if (auto* machine = vendingMachine.get()) machine->InteractMachine();
}

void Task_Vending::FinishIdle() {
    auto* e = Employee.get();
    // A locked employee postpones the end: no charge is used and Finished stays unset until a
    // later call finds it unlocked.
    if (e && e->Locked) return;
    if (auto* machine = vendingMachine.get()) machine->UseCharge(e);
    Finished = true;
}

}  // namespace game
