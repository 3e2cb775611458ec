#pragma once
// What the bottom menu hears of the olympia games: when a minigame has been left, so that it
// checks its marker again. The olympia service (minigames/olympia_service.h) implements it and is
// provided under it.
#include "engine/core/event.h"

namespace game {

class IOlympiaGames {
  public:
    virtual ~IOlympiaGames() = default;

    /// Raised when a minigame has been left.
    virtual engine::Event<>& GameDone() = 0;
};

}  // namespace game
