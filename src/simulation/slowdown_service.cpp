#include "simulation/slowdown_service.h"

#include <algorithm>
#include <cmath>

#include "config/load_parts_of_config.h"

namespace game {

float SlowdownService::GetSpeedMultiplier(int workingLevel) const {
    float sum = 0;
    for (const auto& row : LoadPartsOfConfig::AllSlowdownEffects) {
        if (row.StartLevel >= workingLevel) continue;
        const float d = static_cast<float>(workingLevel - row.StartLevel);
        sum += 1.f - (0.9f * std::exp(-0.1f * d) + 0.1f);
    }
    return std::clamp(1.f - sum, 0.1f, 1000.f);
}

}  // namespace game
