#pragma once
// Timed and until-reset premium buffs. Registered as a component on "SERVICES".
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class BuffService : public engine::Component, public IService {
  public:
    /// Speed factor of every walk and work cycle (1 without a running buff).
    static inline float SpeedModifier = 1.f;
};

}  // namespace game
