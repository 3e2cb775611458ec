// Day and night around the tower: the sun on its curve through the daytime window, the backdrop's
// shadow copies and the night sprites fading at dawn and dusk, the look after a jump of the clock,
// the shadows' drawing order and the moon marker; and each town's backdrop as the tower makes it.
#include <ostream>
#include <string>
#include <vector>

#include "ambience_fixture.h"
#include "engine/core/templates.h"
#include "engine/sdl/backends.h"
#include "engine/ui/graphic.h"
#include "framework/helpers/math_helper.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "simulation/tower/factory_behaviour.h"
#include "ui/ambience/background_time_controller.h"

namespace ambience_test {
namespace {

using game::BackgroundTimeController;

// Control points of the sun's curve. A curve of this kind starts and ends at the outer points but
// is merely pulled towards the middle one: halfway along, the sun is at (0, 3, 0) and not at
// height 6.
constexpr engine::Vector3 kStart{-3, 0, 0}, kHelp{0, 6, 0}, kEnd{3, 0, 0};

/// The day fraction at a share of the default daytime window.
float DayFractionAt(float a) { return 0.106f + a * (0.744f - 0.106f); }

// A small town made by hand, with two backdrop pictures, two night sprites and a sun. One picture
// has a negative drawing order and the other a positive one, because their shadow copies are
// ordered by different rules.
class DayNightTest : public AmbienceTest {
  protected:
    void SetUp() override {
        AmbienceTest::SetUp();
        root = engine::GameObject::Create("Town");
        sun = engine::GameObject::Create("Sun", root->transform());
        skyline = SpriteAt("Skyline", {1, 2, 3}, -3, root->transform());
        street = SpriteAt("Street", {0, -1, 0}, 5, root->transform());
        stars = SpriteAt("Stars", {0, 4, 0}, -9, root->transform());
        lights = SpriteAt("Lights", {1, 2, 2}, -2, root->transform());
        // The fields are filled after the component has been added, which works because the shadow
        // copies are not made until a frame runs. Tests must therefore run at least one frame
        // before they look at backgroundShadows.
        controller = root->AddComponent<BackgroundTimeController>();
        controller->Sun = engine::Ref<engine::Transform>(sun->transform());
        controller->StartPosition = kStart;
        controller->HelpVector = kHelp;
        controller->EndPosition = kEnd;
        controller->BackgroundElements = {engine::Ref<engine::SpriteRenderer>(skyline),
                                          engine::Ref<engine::SpriteRenderer>(street)};
        controller->NightSprites = {engine::Ref<engine::SpriteRenderer>(stars),
                                    engine::Ref<engine::SpriteRenderer>(lights)};
    }

    // Checks both groups against the expected alphas. Only alpha may change with the time of day:
    // the copies stay black (red 0) and the night sprites white (red 1). A failed ASSERT leaves
    // this helper but not the calling test.
    void ExpectLook(float shadow, float night) {
        ASSERT_EQ(controller->backgroundShadows.size(), 2u);
        // Fully transparent sprites are switched off, the others on.
        for (auto& s : controller->backgroundShadows) {
            EXPECT_NEAR(s->color.a, shadow, 1e-4) << s->gameObject()->name();
            EXPECT_EQ(s->color.r, 0.f);
            EXPECT_EQ(s->enabled(), shadow > 0) << s->gameObject()->name();
        }
        for (auto* n : {stars, lights}) {
            EXPECT_NEAR(n->color.a, night, 1e-4) << n->gameObject()->name();
            EXPECT_EQ(n->color.r, 1.f);
            EXPECT_EQ(n->enabled(), night > 0) << n->gameObject()->name();
        }
    }

    engine::GameObject* root = nullptr;
    engine::GameObject* sun = nullptr;
    engine::SpriteRenderer *skyline = nullptr, *street = nullptr, *stars = nullptr, *lights = nullptr;
    BackgroundTimeController* controller = nullptr;
};

// One time of day with the sun's position on the curve and the two alphas expected there. Shadow
// is the alpha of the dark copies, at most 0.8, and night that of the night sprites, at most 1.
struct LookCase {
    std::string name;
    float dayFraction;
    float sunAt;  // the curve parameter the sun must stand at
    float shadow, night;
};
// Found by the test framework through the argument's namespace, so it has to stay beside LookCase.
// Failure messages then show the case's name instead of its raw bytes.
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class DayNightLookTest : public DayNightTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(DayNightLookTest, SunShadowsAndNightSpritesFollowTheDayFraction) {
    const LookCase& c = GetParam();
    SetDayFraction(c.dayFraction);
    // Two frames cover the controller's start and an update after it. The clock stands still, so
    // both see the same day fraction.
    RunFrames(2);
    ExpectNear(sun->transform()->localPosition(), game::MathHelper::PointOnBezierCurve(kStart, kHelp, kEnd, c.sunAt));
    ExpectLook(c.shadow, c.night);
}

// The fades take the first and last fifth of the window from 0.106 to 0.744. A tenth of the way
// in, at 0.106 + 0.0638 = 0.1698, half the fade is done: the shadow is at 0.4 of its 0.8 and the
// night sprites at 0.5. At closing time the sun stands at the curve's end, and later in the
// evening it is back at the start.
INSTANTIATE_TEST_SUITE_P(Day, DayNightLookTest,
                         ::testing::Values(LookCase{"Midnight", 0.f, 0, 0.8f, 1},
                                           LookCase{"WindowOpens", 0.106f, 0, 0.8f, 1},
                                           LookCase{"TenthOfTheWindow", DayFractionAt(0.1f), 0.1f, 0.4f, 0.5f},
                                           LookCase{"DawnDone", DayFractionAt(0.2f), 0.2f, 0, 0},
                                           LookCase{"Noon", 0.5f, (0.5f - 0.106f) / (0.744f - 0.106f), 0, 0},
                                           LookCase{"HalfwayThroughDusk", DayFractionAt(0.9f), 0.9f, 0.4f, 0.5f},
                                           LookCase{"WindowCloses", 0.744f, 1, 0.8f, 1},
                                           LookCase{"LateEvening", 0.9f, 0, 0.8f, 1}),
                         [](const ::testing::TestParamInfo<LookCase>& info) { return info.param.name; });

TEST_F(DayNightTest, AClockThatJumpsFromMidnightToNoonShowsNoonInTheNextFrame) {
    SetDayFraction(0);
    RunFrames(2);
    ExpectLook(0.8f, 1);
    // A restore sets the clock to 10:00, a forced hour to whatever it is asked.
    clock->ForceSetTime(12);
    // A single frame has to be enough, so the look must be worked out from the time itself. A fade
    // that crept towards its goal frame by frame would still be dark here. Hour 12 is day fraction
    // 0.5, well between the two fades.
    RunFrames(1);
    ExpectLook(0, 0);
    clock->ForceSetTime(0);
    RunFrames(1);
    ExpectLook(0.8f, 1);
}

TEST_F(DayNightTest, ShadowCopiesCoverTheirSourcesOneOrderAboveANegativeOne) {
    RunFrames(1);
    ASSERT_EQ(controller->backgroundShadows.size(), 2u);
    struct Expect {
        engine::SpriteRenderer* source;
        int order;
    };
    // A negative order is raised by one, so the skyline at -3 gets its copy at -2. The street at 5
    // does not get 6: its copy is drawn at 0.
    for (const Expect& e : {Expect{skyline, -2}, Expect{street, 0}}) {
        // The copies are children of the town and are found by the source's name with a suffix, so
        // two sources of the same name could not be told apart.
        engine::Transform* copy = root->transform()->Find(e.source->gameObject()->name() + "_shadow");
        ASSERT_NE(copy, nullptr) << e.source->gameObject()->name();
        auto* r = copy->gameObject()->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->sortingOrder, e.order);
        EXPECT_EQ(r->sprite, e.source->sprite);
        ExpectNear(copy->position(), e.source->transform()->position());
        EXPECT_EQ(copy->parent(), root->transform());
    }
}

TEST_F(DayNightTest, NightSpritesStartFullyTransparent) {
    SetDayFraction(0.5f);
    // The lights begin fully visible, so an alpha of 0 after the first frame proves that the
    // controller cleared them and that they were not just created that way.
    lights->color = {1, 1, 1, 1};
    RunFrames(1);
    EXPECT_EQ(lights->color.a, 0.f);
    EXPECT_EQ(stars->color.a, 0.f);
}

TEST_F(DayNightTest, MoonMarkerStandsAtTheHighestFloorWithTheComingSoonText) {
    // The highest floor must be set before the component is added, because the marker is made at
    // that moment: the checks below run no frame. Its height is 30 * 1.5 + 0.85 = 45.85.
    game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon = 30;
    engine::GameObject* town = engine::GameObject::Create("Town2");
    auto* second = town->AddComponent<BackgroundTimeController>();
    ASSERT_TRUE(second->Moon);
    EXPECT_EQ(second->Moon->transform()->parent(), town->transform());
    ExpectNear(second->Moon->transform()->localPosition(), {0, 45.85f, 0});
    auto* text = second->Moon->GetComponentInChildren<engine::ui::Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), game::TranslationManager::GetTranslation(game::TranslationKeys::ComingSoon));
    // The comparison above would also hold if both texts were empty, so this is checked
    // separately.
    EXPECT_FALSE(text->text().empty());
}

// SunMovement moves a sun on its own, without shadows or night sprites. Outside the window it
// leaves the sun where it last was, whereas the controller puts its sun back at the start of the
// curve.
TEST_F(DayNightTest, SunMovementMovesOnlyInsideTheWindow) {
    engine::GameObject* other = engine::GameObject::Create("OtherSun");
    auto* movement = engine::GameObject::Create("Movement")->AddComponent<game::SunMovement>();
    movement->Sun = engine::Ref<engine::GameObject>(other);
    movement->StartPosition = kStart;
    movement->HelpVector = kHelp;
    movement->EndPosition = kEnd;
    SetDayFraction(DayFractionAt(0.5f));
    RunFrames(2);
    ExpectNear(other->transform()->localPosition(), game::MathHelper::PointOnBezierCurve(kStart, kHelp, kEnd, 0.5f));
    SetDayFraction(0.9f);  // night: it stays where it was
    RunFrames(2);
    ExpectNear(other->transform()->localPosition(), game::MathHelper::PointOnBezierCurve(kStart, kHelp, kEnd, 0.5f));
    // The opening moment itself counts as inside the window, so the sun leaves its resting place
    // and jumps to the start of the curve.
    SetDayFraction(0.106f);
    RunFrames(1);
    ExpectNear(other->transform()->localPosition(), kStart);
}

// ---- the towns' backdrops ----------------------------------------------------------------------

class TownBackdropTest : public AmbienceTest, public ::testing::WithParamInterface<std::string> {
  protected:
    // With the picture reader of the game, so that a missing picture shows as a placeholder.
    void SetUp() override {
        AmbienceTest::SetUp();
        engine::sdl::InstallHeadlessBackend(64, 64);
        // Cleared after the picture reader is in place, so that pictures cached earlier are not
        // reused and the templates load theirs through it. TearDown clears the cache again to keep
        // these pictures out of later tests.
        engine::Sprites::ClearCache();
    }
    void TearDown() override {
        engine::Sprites::ClearCache();
        AmbienceTest::TearDown();
    }
};

TEST_P(TownBackdropTest, TheTownsTemplateDrawsShippedPicturesAndDarkensAtNight) {
    // Set before the template is instantiated, since the moon marker takes its height when the
    // controller is added. Here it must stand at 80 * 1.5 + 0.85 = 120.85.
    game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon = 80;
    engine::GameObject* town = engine::Templates::Instantiate("Prefabs/Enviroments/" + GetParam());
    ASSERT_NE(town, nullptr);
    auto* day = town->GetComponent<BackgroundTimeController>();
    ASSERT_NE(day, nullptr);
    ASSERT_TRUE(day->Sun);
    ASSERT_FALSE(day->BackgroundElements.empty());
    ASSERT_FALSE(day->NightSprites.empty());
    ASSERT_TRUE(day->Moon);
    EXPECT_NEAR(day->Moon->transform()->position().y, 80 * 1.5f + 0.85f, 1e-3);
    for (auto* r : town->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        ASSERT_TRUE(r->sprite) << r->gameObject()->name();
        EXPECT_FALSE(r->sprite->isPlaceholder) << r->gameObject()->name() << ": " << r->sprite->name;
    }
    // 0.95 lies after the window's end at 0.744, so the backdrop is fully dark and each copy has
    // the highest shadow alpha.
    SetDayFraction(0.95f);
    RunFrames(2);
    EXPECT_EQ(day->backgroundShadows.size(), day->BackgroundElements.size());
    for (auto& s : day->backgroundShadows) EXPECT_NEAR(s->color.a, 0.8f, 1e-4);
    // Everything of the backdrop is drawn behind the tower's rooms.
    for (auto& e : day->BackgroundElements) EXPECT_LT(e->sortingOrder, -1);
}

// The towns come from the game's own list, so a town added there is tested without a change here.
// Its name becomes the test's suffix and must be valid as one.
INSTANTIATE_TEST_SUITE_P(Towns, TownBackdropTest, ::testing::ValuesIn(game::AmbienceTowns()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST_F(AmbienceTest, TheSkyColourFollowsTheBackdropsNightOverTheClocksTint) {
    engine::GameObject* town = engine::Templates::Instantiate("Prefabs/Enviroments/City");
    ASSERT_NE(town, nullptr);
    auto* tint = town->GetComponent<game::SkyTint>();
    ASSERT_NE(tint, nullptr);
    struct Case {
        float hour;
        float night;  // share of the night colour
    };
    // The fixture switches the clock's own tinting off. It is on here so that the clock writes its
    // colour to the camera first and the test can show that the backdrop's colour wins.
    clock->ChangeBackgroundColor = true;
    // The third hour is 24 * 0.1698, about 4:05, halfway through dawn and so an even mix of both
    // colours. 20:00 is day fraction 0.83, past the window's end, and counts as full night.
    for (const Case& c : {Case{12, 0}, Case{0, 1}, Case{24 * (0.106f + 0.1f * 0.638f), 0.5f}, Case{20, 1}}) {
        SCOPED_TRACE(c.hour);
        clock->ForceSetTime(c.hour);  // tints the camera with the clock's own colours first
        RunFrames(1);
        const engine::Color want = engine::Color::Lerp(tint->DayColor, tint->NightColor, c.night);
        EXPECT_NEAR(camera->backgroundColor.r, want.r, 1e-3);
        EXPECT_NEAR(camera->backgroundColor.g, want.g, 1e-3);
        EXPECT_NEAR(camera->backgroundColor.b, want.b, 1e-3);
    }
}

TEST_F(AmbienceTest, TheTowerMakesItsTownsBackdrop) {
    // No frame is run in this test, so the backdrop must already be there when the helper returns
    // the tower.
    game::FactoryBehaviour* tower = testing_support::NewTowerInAnOrdinaryTown();
    ASSERT_NE(tower, nullptr);
    ASSERT_TRUE(tower->Background);
    EXPECT_NE(tower->Background->GetComponent<BackgroundTimeController>(), nullptr);
    EXPECT_EQ(tower->Background->transform()->parent(), tower->transform());
}

}  // namespace
}  // namespace ambience_test
