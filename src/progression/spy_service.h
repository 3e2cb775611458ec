#pragma once
// Spies that slow an office down until tapped. A scene component of the boot scene.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class SpyService : public engine::Component, public IService {
  public:
};

}  // namespace game
