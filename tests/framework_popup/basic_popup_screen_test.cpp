/*
 * Draws a message popup over a small scene with a headless backend and judges the result by
 * reading pixels back from the rendered frame. The backend is installed first because its size
 * fixes the window; then come the scene, the popup module and the popup, and 30 frames pass before
 * the picture is taken. Sample points are worked out from the window's centre and the panel's
 * size, so a change to the popup's layout means new points here. The second test repeats the
 * header check in a window twice as large.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/gfx/camera.h"
#include "engine/gfx/frame_renderer.h"
#include "engine/gfx/renderer.h"
#include "engine/sdl/backends.h"
#include "engine/ui/factory.h"
#include "framework/popup/popup_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/module_manager.h"
#include "support/engine_fixture.h"

namespace {

// Compares red, green and blue separately and ignores alpha. The default tolerance is about 10
// steps of a 0 to 255 channel.
bool Near(engine::Color a, engine::Color b, float tol = 0.04f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

/// The warm colour of a popup's header picture.
bool Orange(engine::Color c) { return c.r > c.g + 0.1f && c.g > c.b + 0.05f; }

class BasicPopupScreenTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ModuleManager::ResetForTests();
    }
    void TearDown() override {
        // The registry is emptied before the engine is torn down, because the registered module
        // lives in the scene.
        game::ModuleManager::ResetForTests();
        EngineTest::TearDown();
    }
    /// A plain scene: sky-blue background and a few coloured blocks standing in for the tower.
    void BuildScene() {
        auto* camGo = engine::GameObject::Create("Main Camera");
        camGo->set_tag("MainCamera");
        // The blocks stand at z = 0, so the camera is moved back to have them in front of it.
        camGo->transform()->set_position({0, 0, -10});
        auto* cam = camGo->AddComponent<engine::Camera>();
        cam->backgroundColor = engine::Color{0.55f, 0.78f, 0.93f, 1};
        const engine::Color floors[] = {{0.85f, 0.55f, 0.35f, 1}, {0.55f, 0.70f, 0.40f, 1}, {0.60f, 0.50f, 0.75f, 1}};
        for (int i = 0; i < 3; ++i) {
            auto* go = engine::GameObject::Create("Floor" + std::to_string(i));
            // The blocks are centred at y = -3.5, -2 and -0.5. With a height of 1.4 that leaves a
            // gap of 0.1 between neighbours.
            go->transform()->set_position({0, -3.5f + i * 1.5f, 0});
            auto* sr = go->AddComponent<engine::SpriteRenderer>();
            sr->sprite = engine::Sprites::Load("Graphics/Rooms/Default/office_0");
            sr->drawMode = engine::SpriteDrawMode::Tiled;
            sr->size = {4.5f, 1.4f};
            sr->color = floors[i];
        }
    }
};

TEST_F(BasicPopupScreenTest, TheMessagePopupIsDrawnReadablyOverTheScene) {
    engine::sdl::InstallHeadlessBackend(540, 960);
    BuildScene();
    auto* module = game::PopupModule::CreateInScene();
    game::ModuleManager::RegisterModule<game::IPopupModule>(module);
    auto data = std::make_shared<game::UIBasicPopupData>();
    data->HeadText = "Not enough money";
    data->BodyText = "You need 1.250 A more money to hire this programmer. Your staff earn it while you wait.";
    data->ButtonText = "OK";
    auto* popup = dynamic_cast<game::UIBasicPopup*>(
        module->OpenPopup(game::UIBasicPopup::LoadTemplate(), data, game::popup_layer::kMessage));
    ASSERT_NE(popup, nullptr);
    RunFrames(30);

    const engine::gfx::Bitmap& frame = engine::gfx::FrameRenderer::RenderNow();
    ASSERT_EQ(frame.width(), 540);
    // Screen points, origin bottom left: the panel is 472 x 452 around the centre.
    engine::Color header = engine::gfx::FrameRenderer::ReadPixel(270 - 150, 480 + 226 - 20);
    // The panel's left edge is at 270 - 236 = 34, so x = 50 is 16 points inside it, and y = 420 is
    // below the header.
    engine::Color face = engine::gfx::FrameRenderer::ReadPixel(50, 480 - 60);
    // The panel's bottom edge is at 480 - 226 = 254, which puts this point at (150, 302), left of
    // the button's centred label.
    engine::Color button = engine::gfx::FrameRenderer::ReadPixel(270 - 120, 480 - 226 + 6 + 32 + 10);
    // A point left of the panel and below it, where the dimmed scene shows. Its channel sum has to
    // stay under 2.26 - 0.6 = 1.66.
    engine::Color dimmed = engine::gfx::FrameRenderer::ReadPixel(20, 20);
    // The framed look of the kit's popups: an orange header, a cream face, a green button.
    EXPECT_TRUE(Orange(header)) << header.r << " " << header.g << " " << header.b;
    EXPECT_TRUE(Near(face, {0.98f, 0.95f, 0.88f, 1})) << face.r << " " << face.g << " " << face.b;
    // Asks for green to lead both other channels by a margin instead of matching one shade, so
    // shading on the button doesn't matter.
    EXPECT_TRUE(button.g > button.r + 0.1f && button.g > button.b + 0.1f)
        << button.r << " " << button.g << " " << button.b;
    // The blocker dims the scene behind the popup.
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, 0.55f + 0.78f + 0.93f - 0.6f);

    // Some dark ink (the body text) lies in the body area.
    int ink = 0;
    // Every second point in both directions is sampled, 90 rows of 200. The cream face sums to
    // about 2.81, far above the limit of 1.2, so it isn't counted as ink.
    for (int y = 480 - 80; y < 480 + 100; y += 2)
        for (int x = 70; x < 470; x += 2) {
            engine::Color c = engine::gfx::FrameRenderer::ReadPixel(x, y);
            if (c.r + c.g + c.b < 1.2f) ++ink;
        }
    // 200 of 18,000 samples is a little over one percent, enough to rule out a few stray dark
    // pixels.
    EXPECT_GT(ink, 200);

    const std::filesystem::path file = dataDir() / "basic-popup.png";
    std::string error;
    ASSERT_TRUE(engine::gfx::FrameRenderer::SaveScreenshot(file, &error)) << error;
    // A lower bound on the size catches an empty or cut-off file that was still reported as saved.
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

// With the window doubled in both directions, the header point's offset from the centre doubles
// from (-150, 206) to (-300, 412).
TEST_F(BasicPopupScreenTest, ThePopupScalesWithTheWindow) {
    engine::sdl::InstallHeadlessBackend(1080, 1920);
    BuildScene();
    auto* module = game::PopupModule::CreateInScene();
    game::ModuleManager::RegisterModule<game::IPopupModule>(module);
    auto data = std::make_shared<game::UIBasicPopupData>();
    data->HeadText = "Head";
    data->BodyText = "Body";
    data->ButtonText = "OK";
    module->OpenPopup(game::UIBasicPopup::LoadTemplate(), data, game::popup_layer::kMessage);
    RunFrames(30);
    engine::gfx::FrameRenderer::RenderNow();
    // Twice the window: the header sits twice as far from the centre.
    engine::Color header = engine::gfx::FrameRenderer::ReadPixel(540 - 300, 960 + 2 * 226 - 40);
    EXPECT_TRUE(Orange(header)) << header.r << " " << header.g << " " << header.b;
    // The enlarged panel ends at y = 960 + 452 = 1412. This point is 30 above it and must not be
    // orange, so a popup that grew too much fails as well.
    engine::Color outside = engine::gfx::FrameRenderer::ReadPixel(540 - 300, 960 + 2 * 226 + 30);
    EXPECT_FALSE(Orange(outside));
}

}  // namespace
