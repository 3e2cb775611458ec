#include "simulation/transport/new_paternoster_controller.h"

namespace game {

void NewPaternosterController::SetSize(int newSize) { BaseLiftController::SetSize(newSize); }
void NewPaternosterController::AddCabin(float, bool) {}
void NewPaternosterController::RemoveCabin() {}
void NewPaternosterController::Checkpoint(PaternosterCabinBehaviour*, int, bool) {}
void NewPaternosterController::Update() {}

}  // namespace game
