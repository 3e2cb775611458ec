#pragma once
// Runs the frame loop without a window, with a fixed frame time (tests, benchmarks, --headless).
#include <functional>

namespace engine {

class HeadlessDriver {
  public:
    explicit HeadlessDriver(double frameSeconds = 1.0 / 60.0) : frame_(frameSeconds) {}
    /// Runs n frames (fewer when the application asks to quit).
    int RunFrames(int n);
    /// Runs frames until pred holds (checked after each frame) or maxFrames pass; true when it held.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames);
    /// Runs frames until the scaled or real clock has advanced by seconds.
    int RunSeconds(double seconds);
    double frameSeconds() const { return frame_; }
    void SetFrameSeconds(double s) { frame_ = s; }

  private:
    double frame_;
};

}  // namespace engine
