#pragma once
// Walking-speed factor of a floor: the higher above the start floors of the configured slowdown
// effects, the slower the staff walk there.
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "framework/registry/i_service.h"

namespace game {

class SlowdownService : public IService {
  public:
    /// 1 minus, for every slowdown row starting below the floor, 0.9 x (1 - e^(-0.1 d)) with d the
    /// floors above its start; clamped to 0.1 .. 1000.
    float GetSpeedMultiplier(int workingLevel) const {
        // Every walker asks for its floor's factor every frame; the rows are checked once a frame.
        const engine::World* world = engine::World::TryGet();
        const auto at = static_cast<std::size_t>(static_cast<unsigned>(workingLevel));
        if (world && world == checkedWorld_ && world->frameCount() == checkedFrame_ && at < knownFactor_.size()) {
            const float factor = knownFactor_[at];
            if (factor >= 0) return factor;
        }
        return WorkOutSpeedMultiplier(workingLevel);
    }

    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnInitializedAll() override {}

  private:
    float WorkOutSpeedMultiplier(int workingLevel) const;

    // Each floor's factor is kept while the rows' start floors (all the factor reads of them) stay
    // those it was worked out from. The rows change only when the configuration loads, between
    // frames, so they are compared with the kept ones on the first ask of a frame.
    mutable std::vector<int> knownStarts_;
    mutable std::vector<float> knownFactor_;  // by floor; below 0 when not worked out yet
    mutable const engine::World* checkedWorld_ = nullptr;
    mutable std::uint64_t checkedFrame_ = 0;
    static constexpr int kKnownFloors = 4096;
};

}  // namespace game
