#pragma once
// Freezes of the game's clock that nest: the first freeze remembers the running time scale and
// sets 0, the last one to end puts back the scale the game runs at then. A scale set while a
// freeze holds (a developer's speed, the command line's) waits until the last freeze ends, so a
// freeze that ends before another never thaws the game, and one that ends after never leaves it
// frozen for good.
//
//   TimeFreeze::Freeze();   ...   TimeFreeze::Thaw();
#include <string>

namespace game {

class TimeFreeze {
  public:
    /// Stops the game's clock until every freeze taken is thawed.
    static void Freeze();
    /// Ends one freeze; the last puts the running scale back. Without a freeze it does nothing.
    static void Thaw();
    static bool Frozen() { return count_ > 0; }
    static int count() { return count_; }
    /// The scale the game runs at when no freeze holds: applied at once, or kept for the thaw.
    static void SetRunningScale(float scale);
    /// The scale the game runs at when no freeze holds.
    static float RunningScale();
    /// Drops every freeze without touching the engine's scale (a new world in tests).
    static void ResetForTests();

  private:
    static inline int count_ = 0;
    static inline float runningScale_ = 1;
};

}  // namespace game
