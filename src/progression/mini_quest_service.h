#pragma once
// Short scripted and random goals. A scene component of the boot scene.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class MiniQuestService : public engine::Component, public IService {
  public:
};

}  // namespace game
