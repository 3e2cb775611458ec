#pragma once
// The limited-time premium offer. A scene component of the boot scene.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class TimedOfferService : public engine::Component, public IService {
  public:
};

}  // namespace game
