#include "simulation/transport/lift_cabin_behaviour.h"

namespace game {

void LiftCabinBehaviour::SetState(LiftStates state) { _state = state; }
void LiftCabinBehaviour::RegisterPassanger(EmployeeBehaviour*) {}
void LiftCabinBehaviour::Checkpoint(int level) { LastCheckedLevel = level; }
void LiftCabinBehaviour::RemovePassanger(const CabinPassanger&) {}
void LiftCabinBehaviour::ResetAllPassangers() { exitPoints.clear(); }
engine::Routine LiftCabinBehaviour::EmployeeHopIn(engine::Vector3, engine::Ref<EmployeeBehaviour>) { co_return; }
engine::Routine LiftCabinBehaviour::EmployeeHopOut(engine::Ref<EmployeeBehaviour>, engine::Ref<WaypointScript>) {
    co_return;
}
float LiftCabinBehaviour::Height() const { return transform()->localPosition().y; }
void LiftCabinBehaviour::SetHeight(float height) {
    auto p = transform()->localPosition();
    p.y = height;
    transform()->set_localPosition(p);
}

}  // namespace game
