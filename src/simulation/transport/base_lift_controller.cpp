#include "simulation/transport/base_lift_controller.h"

namespace game {

void BaseLiftController::RegisterEmployee(EmployeeBehaviour*) {}

void BaseLiftController::SetSize(int newSize) {
    Heigth = newSize;
    for (int floor = 0; floor <= newSize; ++floor) {
        WaitingForUp.try_emplace(floor);
        WaitingForDown.try_emplace(floor);
    }
}

int BaseLiftController::WaitingAt(int level) const {
    int n = 0;
    if (auto it = WaitingForUp.find(level); it != WaitingForUp.end()) n += static_cast<int>(it->second.size());
    if (auto it = WaitingForDown.find(level); it != WaitingForDown.end()) n += static_cast<int>(it->second.size());
    return n;
}

}  // namespace game
