#pragma once
// Touch timing, and where the current touch began. A scene component of the boot scene.
#include "engine/core/object.h"
#include "framework/helpers/touch_timer.h"
#include "framework/registry/i_service.h"

namespace game {

class TouchService : public engine::Component, public IService {
  public:
    /// Elements of the interface with this tag do not count as the interface for the pointer tests.
    static constexpr const char* kIgnoreTag = "ignore";

    /// Seconds of game time the current touch has lasted (0 while nothing touches). Taps on the
    /// tower compare it with their thresholds to tell a tap from a drag.
    static inline float& TouchTime = TouchTimer::Seconds;

    /// Whether the current (or the last) touch began over an element of the interface not tagged
    /// "ignore", as the screen showed it at the press. Such a touch is never a tap on the tower nor
    /// a drag of the camera, whatever its release hides or shows.
    static bool PressBeganOverUi();

    /// After every other update of the frame: a touch (or the held mouse button on the desktop)
    /// grows the timer by the scaled frame time.
    void LateUpdate() override;
    void OnDestroy() override { TouchTime = 0; }
};

}  // namespace game
