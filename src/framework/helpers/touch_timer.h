#pragma once
// How long the current touch has lasted, kept by the interface's touch service and read below it
// (the button sound, the tower's taps) to tell a tap from a drag.

namespace game {

struct TouchTimer {
    /// Seconds of game time the current touch has lasted (0 while nothing touches).
    static inline float Seconds = 0;
};

}  // namespace game
