#pragma once
// A spy sitting in an office and slowing it down. Until spies come to the tower, none is ever
// active, and catching one changes nothing.
#include "engine/core/object.h"

namespace game {

class SpyBehaviour : public engine::Component {
  public:
    /// The player tapped the office the spy sits in.
    virtual void FoundSpy() {}
};

}  // namespace game
