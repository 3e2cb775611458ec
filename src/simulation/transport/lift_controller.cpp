#include "simulation/transport/lift_controller.h"

namespace game {

void LiftController::RegisterEmployee(EmployeeBehaviour*) {}
void LiftController::SetSize(int newSize) { BaseLiftController::SetSize(newSize); }
LiftCabinBehaviour* LiftController::AddCabin() { return nullptr; }
bool LiftController::IdleCall(LiftCabinBehaviour*, int) { return false; }
void LiftController::IdleMessage(LiftCabinBehaviour*) {}
void LiftController::Start() {}
void LiftController::Update() {}
void LiftController::OnEnable() {}
int LiftController::OnTheWay(int level) const {
    auto it = cabinsOnTheWay.find(level);
    return it == cabinsOnTheWay.end() ? 0 : it->second;
}

}  // namespace game
