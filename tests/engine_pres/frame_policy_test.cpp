// Frames drawn only when asked (headless runs), no hover without a pointer, and canvases laid out
// on demand where no display lays them out every frame.
#include "pres_fixture.h"

#include "engine/gfx/camera.h"
#include "engine/gfx/renderer.h"
#include "ui/script/ui_script.h"

#include <unistd.h>
#include <filesystem>

using namespace engine;
using namespace engine::ui;
using engine::gfx::FrameRenderer;
using pres_test::PresTest;

namespace {

class FramePolicyTest : public PresTest {
  protected:
    void TearDown() override {
        FrameRenderer::SetDrawOnlyWhenAsked(false);
        PresTest::TearDown();
    }
};

TEST_F(FramePolicyTest, WithoutAWindowAFrameIsDrawnOnlyWhenItIsDue) {
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color{0, 0, 1, 1};
    RunFrames(1);
    const uint64_t drawnBefore = FrameRenderer::framesDrawn();
    FrameRenderer::SetDrawOnlyWhenAsked(true);
    // Changing frames, nobody asked: nothing is drawn, the last picture stays.
    for (float blue : {0.2f, 0.4f, 0.6f}) {
        cam->backgroundColor = Color{0, 0, blue, 1};
        RunFrames(1);
    }
    EXPECT_EQ(FrameRenderer::framesDrawn(), drawnBefore);
    EXPECT_NEAR(Pixel(10, 10).b, 1.f, 0.01f);
    // A frame asked for is drawn once, with what the frame shows.
    cam->backgroundColor = Color{1, 0, 0, 1};
    FrameRenderer::RequestFrame();
    RunFrames(3);
    EXPECT_EQ(FrameRenderer::framesDrawn(), drawnBefore + 1);
    EXPECT_NEAR(Pixel(10, 10).r, 1.f, 0.01f);
    // Drawing every frame again.
    FrameRenderer::SetDrawOnlyWhenAsked(false);
    cam->backgroundColor = Color{0, 1, 0, 1};
    RunFrames(1);
    EXPECT_EQ(FrameRenderer::framesDrawn(), drawnBefore + 2);
}

TEST_F(FramePolicyTest, AScriptedScreenshotShowsTheFrameBeforeItWhenFramesAreDrawnOnlyWhenAsked) {
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color{0, 0, 1, 1};
    RunFrames(1);
    FrameRenderer::SetDrawOnlyWhenAsked(true);
    const auto dir = std::filesystem::temp_directory_path() / ("hm-shot-" + std::to_string(::getpid()));
    std::string why;
    auto script = game::UiScript::Parse("wait 3\nscreenshot " + (dir / "shot.png").string() + "\n", &why);
    ASSERT_TRUE(script) << why;
    cam->backgroundColor = Color{1, 0, 0, 1};
    while (script->BeforeFrame()) RunFrames(1);
    EXPECT_FALSE(script->failed()) << script->error();
    EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));
    // The picture saved is the red frame, not the blue one drawn before frames were asked for.
    EXPECT_NEAR(Pixel(10, 10).r, 1.f, 0.01f);
    EXPECT_NEAR(Pixel(10, 10).b, 0.f, 0.01f);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST_F(FramePolicyTest, NothingIsHoveredUntilAPointerShowsItself) {
    Canvas* canvas = NewCanvas("Canvas");
    // A panel over the screen's corner, where a pointer that never moved would sit.
    Image* corner = NewImage("Corner", canvas->transform());
    static_cast<RectTransform*>(corner->transform())->StretchToParent();
    auto* trigger = corner->gameObject()->AddComponent<EventTrigger>();
    int enters = 0;
    trigger->AddListener(EventTriggerType::PointerEnter, [&](BaseEventData*) { ++enters; });
    RunFrames(3);
    EXPECT_EQ(enters, 0);
    EXPECT_FALSE(Input::mousePresent());
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
    Input::InjectMouseMove({270, 480});
    RunFrames(1);
    EXPECT_TRUE(Input::mousePresent());
    EXPECT_EQ(enters, 1);
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
}

TEST_F(FramePolicyTest, WithoutADisplayAPointerStillHitsWhereTheLayoutPutsAButton) {
    gfx::Backends::SetDisplay(nullptr);
    Canvas* canvas = NewCanvas("Canvas");
    // A column from the top of the screen: the button is its only entry, then a panel comes first.
    auto* column = NewRect("Column", canvas->transform(), {0, 0}, {1, 1}, {}, {});
    auto* group = column->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->childControlWidth = group->childControlHeight = false;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    Button* b = NewButton("Button", column, "OK");
    static_cast<RectTransform*>(b->transform())->set_sizeDelta({100, 100});
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    RunFrames(2);
    RectTransform* panel = NewRect("Panel", column, {}, {}, {}, {100, 400});
    panel->SetAsFirstSibling();
    RunFrames(1);
    // Only the layout knows that the button moved 400 down.
    Tap({50, 910});
    EXPECT_EQ(clicks, 0);
    Tap({50, 510});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
