#pragma once
// The game's event logging to the save-game server.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class LoggingService : public IService {
  public:
};

}  // namespace game
