#include "simulation/transport/hypertube_controller.h"

namespace game {

void HypertubeController::RegisterEmployee(EmployeeBehaviour*) {}
engine::Routine HypertubeController::EmployeeHopIn(engine::Vector3, engine::Vector3, engine::Ref<EmployeeBehaviour>,
                                                   engine::Ref<HypertubeCapsule>, bool) {
    co_return;
}
engine::Routine HypertubeController::EmployeeHopOut(engine::Ref<EmployeeBehaviour>, engine::Ref<WaypointScript>,
                                                    engine::Ref<engine::GameObject>) {
    co_return;
}
void HypertubeController::Update() {}
void HypertubeController::OnEnable() {}

}  // namespace game
