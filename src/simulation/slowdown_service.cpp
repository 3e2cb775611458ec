#include "simulation/slowdown_service.h"

namespace game {

float SlowdownService::GetSpeedMultiplier(int) const { return 1.f; }

}  // namespace game
