#include "simulation/tower/tower_templates.h"

namespace game {

void RegisterTowerTemplates() {}

}  // namespace game
