/*
 * Freeze and Thaw count, and write the engine's scale just on the steps from 0 to 1 and from 1 to
 * 0.
 */
#include "framework/utilities/time_freeze.h"

#include "engine/core/time.h"

namespace game {

void TimeFreeze::Freeze() {
    if (count_++ == 0) {
        runningScale_ = engine::Time::timeScale();
        engine::Time::SetTimeScale(0);
    }
}

void TimeFreeze::Thaw() {
    if (count_ == 0) return;
    if (--count_ == 0) engine::Time::SetTimeScale(runningScale_);
}

void TimeFreeze::SetRunningScale(float scale) {
    runningScale_ = scale;
    if (count_ == 0) engine::Time::SetTimeScale(scale);
}

// During a freeze the engine's own scale reads 0, so the remembered one is given.
float TimeFreeze::RunningScale() { return count_ > 0 ? runningScale_ : engine::Time::timeScale(); }

void TimeFreeze::ResetForTests() {
    count_ = 0;
    runningScale_ = 1;
}

}  // namespace game
