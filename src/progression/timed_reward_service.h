#pragma once
// The free gift box with its cooldown. A scene component of the boot scene.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class TimedRewardService : public engine::Component, public IService {
  public:
};

}  // namespace game
