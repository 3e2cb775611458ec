#include "simulation/transport/paternoster_cabin_behaviour.h"

namespace game {

void PaternosterCabinBehaviour::RegisterPassanger(EmployeeBehaviour*) {}
void PaternosterCabinBehaviour::RemovePassanger() {}
void PaternosterCabinBehaviour::Checkpoint(int) {}
engine::Routine PaternosterCabinBehaviour::EmployeeHopIn(engine::Vector3) { co_return; }
engine::Routine PaternosterCabinBehaviour::EmployeeHopOut() { co_return; }
void PaternosterCabinBehaviour::SetDownAndClear() {}
void PaternosterCabinBehaviour::OnEnable() {}
float PaternosterCabinBehaviour::Height() const { return transform()->localPosition().y; }
void PaternosterCabinBehaviour::SetHeight(float height) {
    auto p = transform()->localPosition();
    p.y = height;
    transform()->set_localPosition(p);
}

}  // namespace game
