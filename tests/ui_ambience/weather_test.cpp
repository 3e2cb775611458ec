// The happiness weather: as many dark clouds run as happiness falls short of 100, they hurry when
// far from that number, wrap at the view's edges and leave one by one at the right edge when
// happiness has risen; thunder flashes only below 20.
#include <ostream>
#include <string>
#include <vector>

#include "ambience_fixture.h"
#include "engine/core/templates.h"
#include "simulation/happiness_service.h"
#include "ui/ambience/happyness_visualizer.h"

namespace ambience_test {
namespace {

using game::CloudStruct;
using game::HappynessVisualizer;

// The tests set a happiness, let CheckForHappiness turn it into a target and start clouds, then
// run frames in which the clouds move, wrap or stop. The visualizer is driven by hand: its clouds
// come from AddClouds, and a routine runs only in the tests that start it, so a test decides when
// happiness is read.
class WeatherTest : public AmbienceTest {
  protected:
    void SetUp() override {
        AmbienceTest::SetUp();
        game::TutorialService::TutorialDone = true;  // no floor of 25 under happiness
        happiness = game::ServiceManager::GetService<game::HappinessService>();
        weather = engine::GameObject::Create("Weather")->AddComponent<HappynessVisualizer>();
    }

    /// n dark clouds from the template, none running.
    void AddClouds(int n, float x = 0, float speed = 1) {
        // The clouds start stopped, so they count as running only after a check has started them.
        // The z of 15 matches the depth stored in the struct, as the wrap test expects of a moved
        // cloud too.
        for (int i = 0; i < n; ++i) {
            engine::GameObject* go = engine::Templates::Instantiate(game::DarkCloudTemplatePaths()[0]);
            go->transform()->set_position({x, 0, 15});
            weather->AllClouds.push_back(CloudStruct{engine::Ref<engine::GameObject>(go), speed, 15, false});
        }
    }
    // Counts the flags themselves, so that a test can hold them against the visualizer's own
    // counter, runningclouds.
    int Running() const {
        int n = 0;
        for (auto& c : weather->AllClouds) n += c.Running ? 1 : 0;
        return n;
    }

    game::HappinessService* happiness = nullptr;
    HappynessVisualizer* weather = nullptr;
};

struct TargetCase {
    std::string name;
    float happiness;
    int target;
};
// GoogleTest finds this overload by the argument's type and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class CloudTargetTest : public WeatherTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(CloudTargetTest, TheTargetIsWhatHappinessFallsShortOf100) {
    // 120 is more than the highest target, 100 at happiness 0, so the length of the list never
    // limits the result.
    AddClouds(120);
    happiness->set_currentHappiness(GetParam().happiness);
    weather->CheckForHappiness();
    // A part of a point counts as a whole cloud: 37.9 falls short by 62.1 and expects 63, 99.99
    // falls short by 0.01 and expects 1.
    EXPECT_EQ(weather->targetClouds, GetParam().target);
    EXPECT_EQ(weather->runningclouds, GetParam().target);
    EXPECT_EQ(Running(), GetParam().target);
    // The first clouds of the list are the ones that run.
    for (int i = 0; i < GetParam().target; ++i) EXPECT_TRUE(weather->AllClouds[static_cast<std::size_t>(i)].Running);
}

INSTANTIATE_TEST_SUITE_P(Happiness, CloudTargetTest,
                         ::testing::Values(TargetCase{"Content", 100, 0}, TargetCase{"Thirtyseven9", 37.9f, 63},
                                           TargetCase{"AlmostContent", 99.99f, 1}, TargetCase{"Miserable", 0, 100}),
                         [](const ::testing::TestParamInfo<TargetCase>& info) { return info.param.name; });

TEST_F(WeatherTest, FewerCloudsThanTheTargetAllRunAndSurplusOnesAreNotStopped) {
    AddClouds(10);
    happiness->set_currentHappiness(37.9f);
    weather->CheckForHappiness();
    // The running count is capped by the list: 63 are wanted, but there are only ten to start.
    EXPECT_EQ(weather->runningclouds, 10);
    EXPECT_EQ(weather->targetClouds, 63);
    happiness->set_currentHappiness(95);
    weather->CheckForHappiness();
    EXPECT_EQ(weather->targetClouds, 5);
    // A check lowers the target at once but stops nobody: five are wanted and ten still run.
    // Surplus clouds stop only when they reach the right edge.
    EXPECT_EQ(weather->runningclouds, 10);
}

struct PaceCase {
    std::string name;
    float happiness;
    int clouds;  // all running
    float pace;  // speed factor
};
void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

class CloudPaceTest : public WeatherTest, public ::testing::WithParamInterface<PaceCase> {};

// The gap between running clouds and target sets the pace. With a target of 40, 16 running are 24
// short and keep their speed: -10 + 1 * 0.5 * 0.1 = -9.95. 15 running are 25 short and move
// tenfold, to -9.5. Too many hurry as well, 40 against a target of 10. A target of 0 hurries even
// three clouds, though that gap is small.
TEST_P(CloudPaceTest, CloudsHurryOnlyWhenFarFromTheTarget) {
    const PaceCase& c = GetParam();
    AddClouds(c.clouds, -10, 0.5f);
    happiness->set_currentHappiness(100 - static_cast<float>(c.clouds));  // all of them run
    weather->CheckForHappiness();
    happiness->set_currentHappiness(c.happiness);
    // Only the target changes here; the running count stays as the first check left it, which
    // gives the gap the case asks for.
    weather->targetClouds = 100 - static_cast<int>(c.happiness);
    ASSERT_EQ(weather->runningclouds, c.clouds);
    RunFrames(1, 0.1);
    EXPECT_NEAR(weather->AllClouds[0].refCloud->transform()->position().x, -10 + c.pace * 0.5f * 0.1f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Pace, CloudPaceTest,
                         ::testing::Values(PaceCase{"OnTarget", 60, 40, 1}, PaceCase{"TwentyFourShort", 60, 16, 1},
                                           PaceCase{"TwentyFiveShort", 60, 15, 10}, PaceCase{"FarTooMany", 90, 40, 10},
                                           PaceCase{"NoneShouldRun", 100, 3, 10}),
                         [](const ::testing::TestParamInfo<PaceCase>& info) { return info.param.name; });

TEST_F(WeatherTest, AtFullHappinessCloudsLeaveOneByOneAtTheRightEdge) {
    AddClouds(3, 0, 0.5f);
    // At happiness 100 the target is 0, so this cloud moves tenfold: 15.99 + 10 * 0.5 * 0.1 =
    // 16.49, past the right edge within the single frame below. The other two start at 0 and stay
    // well inside.
    weather->AllClouds[0].refCloud->transform()->set_position({15.99f, 0, 15});
    happiness->set_currentHappiness(97);
    weather->CheckForHappiness();
    ASSERT_EQ(weather->runningclouds, 3);
    happiness->set_currentHappiness(100);
    weather->CheckForHappiness();
    EXPECT_EQ(weather->targetClouds, 0);
    RunFrames(1, 0.1);
    // The first wrapped: back at the left edge, at a new height and depth, and stopped.
    const CloudStruct& first = weather->AllClouds[0];
    EXPECT_FALSE(first.Running);
    EXPECT_EQ(weather->runningclouds, 2);
    EXPECT_FLOAT_EQ(first.refCloud->transform()->position().x, -HappynessVisualizer::x_limit);
    EXPECT_GE(first.depth, 10.1f);
    EXPECT_LE(first.depth, 19.9f);
    // The new depth must reach the transform as well as the struct.
    EXPECT_EQ(first.refCloud->transform()->position().z, first.depth);
    EXPECT_GE(first.speed, 0.1f);
    EXPECT_LE(first.speed, 0.9f);
    // The others moved ten times their speed and run on.
    EXPECT_NEAR(weather->AllClouds[1].refCloud->transform()->position().x, 0.5f, 1e-4);
    EXPECT_TRUE(weather->AllClouds[1].Running);
    // A stopped cloud no longer moves.
    RunFrames(5, 0.1);
    // Five more frames at the hurried pace would have moved it visibly, had its flag not been
    // cleared.
    EXPECT_FLOAT_EQ(first.refCloud->transform()->position().x, -HappynessVisualizer::x_limit);
}

TEST_F(WeatherTest, CloudsWrapVerticallyAroundTheCamera) {
    // With the camera at 40, limits measured from the world's origin would give other heights:
    // 21.5 must become 57.5, and 58.5 must become 22.5.
    camera->transform()->set_position({0, 40, -10});
    AddClouds(2, 0, 0.1f);
    weather->AllClouds[0].refCloud->transform()->set_position({0, 40 - 18.5f, 15});
    weather->AllClouds[1].refCloud->transform()->set_position({0, 40 + 18.5f, 15});
    happiness->set_currentHappiness(60);
    weather->CheckForHappiness();
    RunFrames(1, 0.1);
    EXPECT_NEAR(weather->AllClouds[0].refCloud->transform()->position().y, 40 + 17.5f, 1e-4);
    EXPECT_NEAR(weather->AllClouds[1].refCloud->transform()->position().y, 40 - 17.5f, 1e-4);
}

TEST_F(WeatherTest, ThunderFlashesTheSkyOnlyBelowTwenty) {
    struct Case {
        float happiness;
        bool flashes;
    };
    // Started once; the same routine runs through all four cases and must pick up each new
    // happiness by itself.
    weather->StartRoutine(weather->ThunderRoutine());
    for (const Case& c : {Case{20, false}, Case{35, false}, Case{19.9f, true}, Case{0, true}}) {
        SCOPED_TRACE(c.happiness);
        happiness->set_currentHappiness(c.happiness);
        const engine::Color sky{0.1f, 0.1f, 0.3f, 1};
        // Set anew for each case, so that a sky lightened by an earlier flash cannot pass for a
        // new one.
        camera->backgroundColor = sky;
        bool flashed = false, lighter = false;
        // The loop stops at the first flash, because the colour must be read while the flash still
        // holds.
        for (int frame = 0; frame < 300 && !flashed; ++frame) {  // 30 s: longer than the longest pause
            RunFrames(1, 0.1);
            flashed = weather->thunder;
            lighter = camera->backgroundColor != sky;
        }
        EXPECT_EQ(flashed, c.flashes);
        EXPECT_EQ(lighter, c.flashes);
        if (lighter) {
            // The flash mixes one part of the sky with two parts white: red goes from 0.1 to 0.7,
            // blue from 0.3 to about 0.767.
            EXPECT_NEAR(camera->backgroundColor.r, (0.1f + 2) / 3, 1e-5);
            EXPECT_NEAR(camera->backgroundColor.b, (0.3f + 2) / 3, 1e-5);
        }
        RunFrames(3, 0.1);  // the flash ends after 0.12 s
        EXPECT_FALSE(weather->thunder);
    }
}

TEST_F(WeatherTest, TheCloudsRoutineChecksHappinessEverySecond) {
    AddClouds(50);
    happiness->set_currentHappiness(90);
    weather->StartRoutine(weather->StartCloudsRoutine());
    // No frame has run yet: the routine makes its first check as soon as it starts.
    EXPECT_EQ(weather->runningclouds, 10);
    happiness->set_currentHappiness(70);
    // 12 frames of 0.1 s make 1.2 s, enough to pass the one-second wait and reach the second
    // check.
    RunFrames(12, 0.1);
    EXPECT_EQ(weather->runningclouds, 30);
    EXPECT_EQ(weather->targetClouds, 30);
}

}  // namespace
}  // namespace ambience_test
