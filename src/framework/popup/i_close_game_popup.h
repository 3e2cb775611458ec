#pragma once
#include "engine/core/event.h"
#include "framework/popup/i_popup.h"

namespace game {

/// The quit confirmation: raises EventCloseGame when the player confirms quitting.
class ICloseGamePopup {
  public:
    virtual ~ICloseGamePopup() = default;
    virtual engine::Event<IPopup*>& EventCloseGame() = 0;
};

}  // namespace game
