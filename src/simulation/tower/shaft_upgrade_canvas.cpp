#include "simulation/tower/shaft_upgrade_canvas.h"

#include "simulation/tower/factory_behaviour.h"

namespace game {

void ShaftUpgradeCanvas::ShaftSizeChanged(int) {}
void ShaftUpgradeCanvas::OnShaftClicked() {}
void ShaftUpgradeCanvas::Awake() {}
void ShaftUpgradeCanvas::Start() {}
void ShaftUpgradeCanvas::OnDestroy() {}

}  // namespace game
