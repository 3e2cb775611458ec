#pragma once
// Touch timing. A scene component of the boot scene.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class TouchService : public engine::Component, public IService {
  public:
    /// Seconds of game time the current touch has lasted (0 while nothing touches). Taps on the
    /// tower compare it with their thresholds to tell a tap from a drag.
    static inline float TouchTime = 0;

    /// After every other update of the frame: a touch (or the held mouse button on the desktop)
    /// grows the timer by the scaled frame time.
    void LateUpdate() override;
    void OnDestroy() override { TouchTime = 0; }
};

}  // namespace game
