#pragma once
// The two minigames. A scene component of the boot scene.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class OlympiaService : public engine::Component, public IService {
  public:
};

}  // namespace game
