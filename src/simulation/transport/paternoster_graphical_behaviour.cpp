#include "simulation/transport/paternoster_graphical_behaviour.h"

namespace game {

void PaternosterGraphicalBehaviour::SetSize(int newSize) {
    HeigthLevel = newSize + 1;
    Resize();
}
void PaternosterGraphicalBehaviour::Start() { Resize(); }
void PaternosterGraphicalBehaviour::Update() {}
void PaternosterGraphicalBehaviour::Resize() {}

}  // namespace game
