#pragma once
// A spy sitting in an office, slowing its work. Spies come and go with the player's progress;
// the office holds the one it has, and tapping the office finds it.
#include "engine/core/object.h"

namespace game {

class OfficeSpy : public engine::Component {
  public:
    /// The player caught the spy: it leaves and its reward is paid (once).
    virtual void FoundSpy() = 0;
};

}  // namespace game
