#pragma once
// Frame time of the current world. Scaled time stops at time scale 0; unscaled and real time go on.
#include <cstdint>

namespace engine {

class Time {
  public:
    /// Scaled frame time (inside FixedUpdate: the fixed step).
    static float deltaTime();
    static float unscaledDeltaTime();
    /// Scaled seconds since start.
    static float time();
    static double timeAsDouble();
    /// Unscaled seconds since start.
    static float unscaledTime();
    /// Real seconds since the world started, also while the time scale is 0.
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    /// 0 while a freeze holds, else the base scale.
    static float timeScale();
    /// Sets the base scale (see World::SetTimeScale).
    static void SetTimeScale(float scale);
    static float baseTimeScale();
    /// Holds game time at 0 for an owner (a popup that pauses the game); freezes nest.
    static void FreezeTimeScale(const void* owner);
    static void ReleaseTimeScale(const void* owner);
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    static float fixedTime();
    /// Longest scaled frame time; longer frames are cut to it (default 1/3 s).
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float max);
    static int frameCount();
    static bool inFixedTimeStep();
};

}  // namespace engine
