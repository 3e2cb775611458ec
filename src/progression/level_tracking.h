#pragma once
// What the boss shop reports to the attribution tracking (services/tracking_service.h provides it).
#include <cstdint>

namespace game {

class LevelTracking {
  public:
    virtual ~LevelTracking() = default;
    /// A floor bought with boss points; level is the floor limit before the purchase.
    virtual void TrackLevelEvent(std::int32_t level) = 0;
};

}  // namespace game
