#pragma once
// Walking-speed factor of a floor: the higher above the start floors of the configured slowdown
// effects, the slower the staff walk there.
#include <vector>

#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class SlowdownService : public IService {
  public:
    /// 1 minus, for every slowdown row starting below the floor, 0.9 x (1 - e^(-0.1 d)) with d the
    /// floors above its start; clamped to 0.1 .. 1000.
    float GetSpeedMultiplier(int workingLevel) const;

    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnInitializedAll() override {}

  private:
    // Every walker asks for its floor's factor every frame: each floor's is kept while the rows'
    // start floors (all the factor reads of them) stay those it was worked out from.
    mutable std::vector<int> knownStarts_;
    mutable std::vector<float> knownFactor_;  // by floor
    mutable std::vector<bool> known_;
    static constexpr int kKnownFloors = 4096;
};

}  // namespace game
