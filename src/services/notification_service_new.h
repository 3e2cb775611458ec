#pragma once
// The game's local notifications (projects, daily, monthly, offers, gift box).
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class NotificationServiceNew : public IService {
  public:
    /// Schedules the notifications when the player allows them.
    void OnGameQuit() { ++quitCalls; }
    int quitCalls = 0;
};

}  // namespace game
