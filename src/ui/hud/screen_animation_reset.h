#pragma once
// The prestige reset sequence (the big effect "Reset"); raises EventAnimationDone when it is over.
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace game {

class ScreenAnimationReset : public engine::Component {
  public:
    engine::Event<> EventAnimationDone;
    /// Called when the sequence has finished (by its animation).
    void AnimationDone() { EventAnimationDone.Invoke(); }
};

}  // namespace game
