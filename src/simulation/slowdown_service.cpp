/*
 * Sums the slowdown rows into a floor's factor and caches it in mutable members that the inline
 * getter also reads. Start levels are compared before the frame is stamped, because the getter
 * skips that comparison once the stamp matches.
 */
#include "simulation/slowdown_service.h"

#include <algorithm>
#include <cmath>

#include "config/load_parts_of_config.h"

namespace game {

float SlowdownService::WorkOutSpeedMultiplier(int workingLevel) const {
    const auto& rows = LoadPartsOfConfig::AllSlowdownEffects;
    bool same = rows.size() == knownStarts_.size();
    for (std::size_t i = 0; same && i < rows.size(); ++i) same = rows[i].StartLevel == knownStarts_[i];
    if (!same) {
        knownStarts_.clear();
        for (const auto& row : rows) knownStarts_.push_back(row.StartLevel);
        knownFactor_.clear();
    }
    if (const engine::World* world = engine::World::TryGet()) {
        checkedWorld_ = world;
        checkedFrame_ = world->frameCount();
    }
    // Floors outside the cached range are worked out on every call, which bounds the vector's
    // size.
    const bool keep = workingLevel >= 0 && workingLevel < kKnownFloors;
    const auto at = static_cast<std::size_t>(keep ? workingLevel : 0);
    if (keep && at < knownFactor_.size() && knownFactor_[at] >= 0) return knownFactor_[at];
    float sum = 0;
    for (const auto& row : rows) {
        if (row.StartLevel >= workingLevel) continue;
        const float d = static_cast<float>(workingLevel - row.StartLevel);
        // One row starting 10 floors below adds about 0.57, giving a factor near 0.43; two such
        // rows would go negative, so the clamp returns 0.1.
        sum += 1.f - (0.9f * std::exp(-0.1f * d) + 0.1f);
    }
    const float factor = std::clamp(1.f - sum, 0.1f, 1000.f);
    if (keep) {
        if (at >= knownFactor_.size()) knownFactor_.resize(at + 1, -1.f);
        knownFactor_[at] = factor;
    }
    return factor;
}

}  // namespace game
