/*
 * Advances the world in fixed time steps, ending early once a quit is requested.
 */
#include "engine/core/driver.h"

#include "engine/core/application.h"
#include "engine/core/world.h"

namespace engine {

int HeadlessDriver::RunFrames(int n) {
    int i = 0;
    for (; i < n && !Application::quitRequested(); ++i) World::Get().Advance(frame_);
    return i;
}

bool HeadlessDriver::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    if (pred()) return true;
    for (int i = 0; i < maxFrames && !Application::quitRequested(); ++i) {
        World::Get().Advance(frame_);
        if (pred()) return true;
    }
    return false;
}

int HeadlessDriver::RunSeconds(double seconds) {
    // Rounds a partial frame up: at 1/60 s per frame, 1.01 s is 60.6 frames, and 61.599999 is cut
    // to 61.
    int frames = static_cast<int>(seconds / frame_ + 0.999999);
    return RunFrames(frames);
}

}  // namespace engine
