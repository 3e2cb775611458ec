// The camera under the finger: drags, the slide after a drag, the wheel, the limits and the
// look-at, with the mouse standing in for the first touch.
#include <cmath>
#include <ostream>

#include "engine/input/input.h"
#include "engine/ui/factory.h"
#include "framework/registry/service_manager.h"
#include "simulation/factory_service.h"
#include "simulation/rooms/investor_room_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "ui/kit/widgets.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using engine::Vector2;

class CameraTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        AddOffices(30);
        Middle();
    }
    float Y() const { return camera->transform()->position().y; }
    /// The camera halfway up the tower, at rest.
    void Middle() {
        controller->velocityY = 0;
        controller->SnapTo((controller->LowerLimit + controller->TopLimit()) / 2);
        ui.Frames(1);
    }
    /// Runs frames until the slide has ended.
    void Settle() {
        ASSERT_TRUE(ui.Until([&] { return controller->velocityY == 0; }, 2000));
    }
};

TEST_F(CameraTest, ADragMovesTheCameraWithTheFingerAndTheLimitsHoldIt) {
    ASSERT_GT(controller->TopLimit() - controller->LowerLimit, 20.f);
    const float start = Y();
    // 200 pixels up, held: the camera goes down 0.005 units a pixel.
    ui.Drag({270, 400}, {270, 600}, 10, false);
    EXPECT_NEAR(Y(), start - 1.f, 1e-3f);
    ui.Release();
    Settle();
    EXPECT_LT(Y(), start - 1.f) << "a lifted finger leaves the camera sliding";

    struct Case {
        const char* what;
        Vector2 from, to;
        float expected;
    };
    const Case cases[] = {
        {"up to the street", {270, 100}, {270, 900}, controller->LowerLimit},
        {"down to the top", {270, 900}, {270, 100}, controller->ScrollTopLimit()},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 12; ++i) ui.Drag(c.from, c.to, 4);
        Settle();
        EXPECT_FLOAT_EQ(Y(), c.expected) << c.what;
        EXPECT_FLOAT_EQ(camera->transform()->position().x, controller->HomeX) << c.what;
        EXPECT_FLOAT_EQ(camera->transform()->position().z, -10.f) << c.what;
    }
    // The moon stops the camera below a taller tower's top; a top below the street wins.
    controller->MoonTop = controller->TowerTop - 3;
    ui.Drag({270, 900}, {270, 100}, 4);
    Settle();
    EXPECT_FLOAT_EQ(Y(), controller->TowerTop - 3);
    controller->TowerTop = controller->MoonTop = controller->LowerLimit - 1;
    ui.Frames(1);
    EXPECT_FLOAT_EQ(Y(), controller->LowerLimit - 1);
}

TEST_F(CameraTest, ThePlayerScrollsUpToTheFloorLimitsPanelOverALowerTowerWhileTheViewRestsAtItsTop) {
    auto* tower = game::ServiceManager::GetService<game::FactoryService>();
    const float size = camera->orthographicSize;
    // The floor limit's panel is half a unit high, centred on the limit's height; the top bar
    // with the floor counter takes a quarter of the screen.
    auto panelShowsWhole = [&] {
        return game::FactoryBehaviour::FloorY(tower->MaxLevels()) + 0.5f <= Y() + 0.5f * size;
    };
    // At the limit the panel takes the next floor's place, in the view at rest; far above, the
    // player would scroll through empty sky to it.
    struct Case {
        int above;
        bool reached;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{3, true}, Case{12, false}}) {
        const int above = c.above;
        SCOPED_TRACE(above);
        tower->set_MaxLevels(tower->CurrentLevels() + above);
        controller->SnapTo(controller->TopLimit());
        ui.Frames(1);
        const float rest = Y();
        // (Beside the panel: a press on its button does not scroll.)
        for (int i = 0; i < 12; ++i) ui.Drag({60, 700}, {60, 100}, 4);
        Settle();
        EXPECT_FLOAT_EQ(Y(), std::fmax(rest, controller->ScrollTopLimit()));
        EXPECT_EQ(Y() > rest, c.reached);
        if (c.reached) {
            EXPECT_TRUE(panelShowsWhole());
        }
        controller->SnapTo(1e4f);
        EXPECT_FLOAT_EQ(Y(), rest) << "a snap to the top rests at the tower's top";
    }
}

TEST_F(CameraTest, APressBegunOverTheInterfaceNeverMovesTheCamera) {
    engine::ui::Image* bar = engine::ui::NewImage("BottomBar", HudCanvas());
    kit::Place(bar->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 200});
    const float start = Y();
    ui.Drag({270, 100}, {270, 700}, 10);
    ui.Frames(30);
    EXPECT_FLOAT_EQ(Y(), start);
    // The same drag begun above the bar moves it.
    ui.Drag({270, 300}, {270, 700}, 10);
    EXPECT_LT(Y(), start - 1.f);
}

TEST_F(CameraTest, TheWheelScrollsTheTowerOrTheListUnderThePointer) {
    const float start = Y();
    ui.Wheel({270, 500}, 2);
    EXPECT_FLOAT_EQ(Y(), start + 2 * controller->WheelStep);

    kit::CardGrid* grid = kit::NewCardGrid(HudCanvas(), "Cards", {120, 120}, 3);
    kit::Place(static_cast<engine::RectTransform*>(grid->transform()), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 300});
    for (int i = 0; i < 12; ++i) grid->AddCard("Card" + std::to_string(i));
    ui.Frames(2);
    const float before = grid->content->anchoredPosition().y;
    ui.Wheel({270, 150}, -2);
    ui.Frames(1);
    EXPECT_GT(grid->content->anchoredPosition().y, before) << "the list scrolls on";
    EXPECT_FLOAT_EQ(Y(), start + 2 * controller->WheelStep) << "the tower stays";
}

struct FrameRate {
    const char* name;
    int perSecond;
    friend void PrintTo(const FrameRate& f, std::ostream* os) { *os << f.name; }
};

class SlideTest : public CameraTest, public ::testing::WithParamInterface<FrameRate> {};

TEST_P(SlideTest, ASlideIsEquallyLongAtAnyFrameRate) {
    const double dt = 1.0 / GetParam().perSecond;
    testing_support::UiDriver at(dt);
    // A sixth of a second at 1200 pixels a second, then the finger is lifted.
    const int frames = GetParam().perSecond / 6;
    at.Drag({270, 400}, {270, 600}, frames, false);
    const float lifted = Y();
    at.Release();
    ASSERT_TRUE(at.Until([&] { return controller->velocityY == 0; }, 20 * GetParam().perSecond));
    // 6 units a second, losing a tenth every 0.02 s: 6 / (50 ln(10/9)) units in all.
    const float expected = 6.f / (50.f * std::log(10.f / 9.f));
    EXPECT_NEAR(lifted - Y(), expected, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Camera, SlideTest,
                         ::testing::Values(FrameRate{"At30", 30}, FrameRate{"At60", 60}, FrameRate{"At144", 144}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, AGameThatStandsStillEndsTheSlide) {
    ui.Drag({270, 400}, {270, 600}, 5);
    ASSERT_NE(controller->velocityY, 0.f);
    engine::Time::SetTimeScale(0);
    ui.Frames(1);
    const float frozen = Y();
    ui.Frames(120);
    EXPECT_FLOAT_EQ(Y(), frozen);
    EXPECT_EQ(controller->velocityY, 0.f);
}

TEST_F(CameraTest, ALookAtTakesAThirdOfASecondAlsoWhileTheGameStandsStill) {
    engine::Time::SetTimeScale(0);
    const float target = controller->LowerLimit + 4;
    int moves = 0;
    engine::Vector3 total{};
    const engine::Vector3 from = camera->transform()->position();
    controller->EventCameraMoved.Add([&](engine::Vector3 d) {
        ++moves;
        total += d;
    });
    controller->ForceToLookAt(target);
    ui.Frames(9);  // 0.15 s
    EXPECT_TRUE(controller->lockCamera);
    EXPECT_NEAR(Y(), (from.y + target) / 2, 0.1f);
    ui.Frames(12);
    EXPECT_FLOAT_EQ(Y(), target);
    EXPECT_FALSE(controller->lockCamera);
    EXPECT_GT(moves, 10);
    EXPECT_NEAR(total.y, from.y - target, 1e-3f) << "the moves add up to the whole way";

    struct Clamp {
        float asked, expected;
    };
    for (const Clamp c : {Clamp{1e4f, controller->TowerTop}, Clamp{-100.f, controller->LowerLimit}}) {
        controller->ForceToLookAt(c.asked);
        ui.Frames(25);
        EXPECT_FLOAT_EQ(Y(), c.expected) << "asked for " << c.asked;
    }
}

TEST_F(CameraTest, APlaygroundThePlayerPlacesBringsTheCameraToItsFloorARestoredOneDoesNot) {
    // The tower asks for the height, its view moves the camera.
    const float start = Y();
    ASSERT_NE(tower->PlaceInvestorRoom({game::FactoryBehaviour::kSideColumn, 20}, game::InvestorType::Golf, true),
              nullptr);
    ui.Frames(25);
    EXPECT_FLOAT_EQ(Y(), start) << "a restored room leaves the camera where it is";
    auto* placed = tower->PlaceInvestorRoom({game::FactoryBehaviour::kSideColumn, 10}, game::InvestorType::Golf, false);
    ASSERT_NE(placed, nullptr);
    ui.Frames(25);
    EXPECT_NEAR(Y(), placed->transform()->position().y, 1e-3f);
}

TEST_F(CameraTest, FollowingTracksTheTargetSidewaysUntilItIsGone) {
    engine::GameObject* target = engine::GameObject::Create("Chair");
    target->transform()->set_position({12, 0, 0});
    controller->FollowSceneObject(target);
    ui.Frames(1);
    EXPECT_FLOAT_EQ(camera->transform()->position().x, 12.f);
    engine::Object::Destroy(target);
    ui.Frames(2);
    EXPECT_FALSE(controller->followObject);
    // Locked, a reset puts it where the minigames' worlds stand; free again, it stands over the
    // tower's column.
    controller->SetLockCamera(true);
    controller->ResetCameraPosition();
    ui.Frames(1);
    EXPECT_EQ(camera->transform()->position(), (engine::Vector3{0, 2.8f, -10}));
    controller->SetLockCamera(false);
    ui.Frames(1);
    EXPECT_FLOAT_EQ(camera->transform()->position().x, controller->HomeX);
}

}  // namespace
}  // namespace ui_test
