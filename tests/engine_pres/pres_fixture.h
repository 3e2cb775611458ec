#pragma once
#include <gtest/gtest.h>

#include "engine/gfx/backend.h"
#include "engine/gfx/frame_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/input/input.h"
#include "engine/sdl/backends.h"
#include "engine/ui/factory.h"
#include "engine/ui/ui.h"
#include "support/engine_fixture.h"

namespace pres_test {

/// A fresh world drawn by the headless backend at 540 x 960.
class PresTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::sdl::InstallHeadlessBackend(540, 960);
        engine::Input::ResetInputAxes();
        engine::Sprites::ClearCache();
    }
    void TearDown() override {
        engine::Input::ResetInputAxes();
        EngineTest::TearDown();
    }
    static engine::Color Pixel(int x, int y) { return engine::gfx::FrameRenderer::ReadPixel(x, y); }
    /// Taps (press, then release a frame later) at a screen point and runs the frames.
    void Tap(engine::Vector2 p) {
        engine::Input::InjectMouseButton(0, true, p);
        RunFrames(1);
        engine::Input::InjectMouseButton(0, false, p);
        RunFrames(1);
    }
};

inline bool Near(engine::Color a, engine::Color b, float tol = 0.03f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

}  // namespace pres_test
