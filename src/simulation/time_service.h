#pragma once
// The in-game clock. A scene component of the boot scene.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class TimeService : public engine::Component, public IService {
  public:
};

}  // namespace game
