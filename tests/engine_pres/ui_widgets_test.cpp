// Canvases drawn through a camera, toggles in groups and sliders.
#include "engine/gfx/camera.h"
#include "pres_fixture.h"

using namespace engine;
using namespace engine::ui;
using pres_test::PresTest;

TEST_F(PresTest, CameraCanvasMapsElementsOntoTheScreenAndTakesTaps) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    camGo->transform()->set_position({0, 5, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 4.8f;
    Canvas* canvas = NewCanvas("Popups", RenderMode::ScreenSpaceCamera, {1080, 1920});
    canvas->worldCamera = cam;
    Canvas::ForceUpdateCanvases();
    // A button 100 canvas units right of the centre: 50 screen pixels, whatever the camera's place.
    Button* b = NewButton("Close", canvas->transform(), "X");
    auto* rt = static_cast<RectTransform*>(b->transform());
    rt->set_anchoredPosition({100, 0});
    // The button moved after the first update, so the canvas is updated again before the world
    // position is read.
    Canvas::ForceUpdateCanvases();
    // The button's world position is taken back through the camera to a share of the screen. The
    // 1080-wide reference on 540 px gives a scale of 0.5, so the button lies at 320 / 540 across
    // and halfway up.
    Vector3 vp = cam->WorldToViewportPoint(rt->position());
    EXPECT_NEAR(vp.x, (270.f + 50) / 540, 1e-4f);
    EXPECT_NEAR(vp.y, 0.5f, 1e-4f);
    Rect canvasRect = canvas->rectTransform()->rect();
    EXPECT_NEAR(canvasRect.width, 1080, 0.01f);
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    Tap({320, 480});
    EXPECT_EQ(clicks, 1);
    // Moving the camera carries the canvas along.
    camGo->transform()->set_position({0, 50, -10});
    // The frame lets the canvas catch up with the camera before the tap; the same pixel must then
    // hit the button again.
    RunFrames(1);
    Tap({320, 480});
    EXPECT_EQ(clicks, 2);
}

TEST_F(PresTest, TogglesOfAGroupKeepOneOnAndSlidersClamp) {
    Canvas* canvas = NewCanvas("Canvas");
    auto* groupGo = NewUiObject("Group", canvas->transform());
    auto* group = groupGo->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        Image* img = NewImage("Toggle", groupGo->transform());
        // The toggles stand at x 120, 270 and 420 on screen, so the taps at 270 + 150 land on the
        // last.
        static_cast<RectTransform*>(img->transform())->set_anchoredPosition({-150.f + 150 * i, 0});
        auto* t = img->gameObject()->AddComponent<Toggle>();
        t->group = group;
        t->SetIsOnWithoutNotify(i == 0);
        toggles.push_back(t);
    }
    std::vector<int> changes;
    toggles[0]->onValueChanged.Add([&](bool on) { changes.push_back(on ? 1 : 0); });
    Tap({270 + 150, 480});  // the third
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    // Turning the third on switches the first off through the group, and the first's listener
    // hears of it once, as 0.
    EXPECT_EQ(changes, (std::vector<int>{0}));
    Tap({270 + 150, 480});  // the only one on stays on
    EXPECT_TRUE(toggles[2]->isOn());

    Image* bar = NewImage("Slider", canvas->transform());
    auto* brt = static_cast<RectTransform*>(bar->transform());
    brt->set_sizeDelta({200, 20});
    brt->set_anchoredPosition({0, -300});
    auto* slider = bar->gameObject()->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    std::vector<float> values;
    slider->onValueChanged.Add([&](float v) { values.push_back(v); });
    slider->set_value(42);
    EXPECT_EQ(slider->value(), 10);
    slider->set_value(3.4f);
    EXPECT_EQ(slider->value(), 3);
    // The slider spans x 170 to 370 at y 480 - 300 = 180. The tap at 320 is 150 / 200 = 0.75
    // along, or 7.5 of 10, which whole numbers round to 8.
    Tap({270 + 50, 180});  // three quarters along
    EXPECT_NEAR(slider->value(), 8, 0.01f);
    // Listeners get the value after clamping and rounding, not 42 or 3.4.
    EXPECT_EQ(values, (std::vector<float>{10, 3, 8}));
}
