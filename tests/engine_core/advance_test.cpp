// A frame of the frame loops (World::Advance): at a time scale whose frame covers more game time
// than the longest step, it runs as equal ticks within the step, each with Update and the frame's
// systems, only the last of them drawn; the game and real clocks advance as one long tick would,
// the clamp of a slow frame included, and a frame never runs more ticks than the bound.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/core/world.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

struct AdvanceCase {
    const char* name;
    double frame;  // real seconds
    float scale;
    int ticks;
    double gameSeconds;
    friend void PrintTo(const AdvanceCase& c, std::ostream* os) { *os << c.name; }
};

class AdvanceTest : public EngineTest, public ::testing::WithParamInterface<AdvanceCase> {
  protected:
    void TearDown() override {
        FrameSystems::Remove(updates);
        FrameSystems::Remove(draws);
        World::Get().SetTimeScale(1);
        EngineTest::TearDown();
    }
    int updates = -1, draws = -1;
};

TEST_P(AdvanceTest, AFrameRunsAsTicksOfAtMostTheStepAndIsDrawnOnce) {
    const AdvanceCase& c = GetParam();
    World& world = World::Get();
    world.SetMaximumStep(World::kDefaultMaximumStep);  // the game's own, which the fixture lengthens
    world.SetTimeScale(c.scale);
    int ticks = 0, drawn = 0;
    double longest = 0;
    updates = FrameSystems::Add(FramePhase::PostUpdate, [&] {
        ++ticks;
        longest = std::max(longest, World::Get().deltaTime());
    });
    draws = FrameSystems::Add(FramePhase::Render, [&] { ++drawn; });
    const double time = world.time(), real = world.realtime();
    const uint64_t frames = world.frameCount();

    world.Advance(c.frame);

    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(world.frameCount() - frames, static_cast<uint64_t>(c.ticks));
    EXPECT_EQ(drawn, 1) << "only the frame's last tick is drawn";
    EXPECT_NEAR(world.time() - time, c.gameSeconds, 1e-9);
    EXPECT_NEAR(world.realtime() - real, c.frame, 1e-12) << "real time passes as it did";
    if (c.ticks < World::kMostSteps) {
        EXPECT_LE(longest, World::kDefaultMaximumStep + 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, AdvanceTest,
                         ::testing::Values(AdvanceCase{"NormalFrameIsOneTick", 1.0 / 60, 1, 1, 1.0 / 60},
                                           AdvanceCase{"HalfSpeedIsOneTick", 1.0 / 60, 0.5f, 1, 0.5 / 60},
                                           AdvanceCase{"IdleWindowFrameIsTwoTicks", 1.0 / 30, 1, 2, 1.0 / 30},
                                           AdvanceCase{"TimesTwentyIsTwentyTicks", 1.0 / 60, 20, 20, 20.0 / 60},
                                           AdvanceCase{"TimesHundredIsHundredTicks", 1.0 / 60, 100, 100, 100.0 / 60},
                                           // A slow frame keeps its clamp to a third of a second; at x100 the bound
                                           // holds and each tick is longer.
                                           AdvanceCase{"SlowFrameIsClamped", 1.0, 1, 20, 1.0 / 3},
                                           AdvanceCase{"SlowFrameAtTimesHundredStopsAtTheBound", 1.0, 100,
                                                       World::kMostSteps, 100.0 / 3}),
                         [](const auto& info) { return std::string(info.param.name); });

class AdvanceFrozenTest : public EngineTest {};

TEST_F(AdvanceFrozenTest, AFrozenGameRunsOneTickWithoutGameTime) {
    World& world = World::Get();
    world.SetTimeScale(100);
    int owner = 0;
    world.FreezeTimeScale(&owner);
    const uint64_t frames = world.frameCount();
    const double time = world.time();
    world.Advance(1.0 / 60);
    EXPECT_EQ(world.frameCount() - frames, 1u);
    EXPECT_EQ(world.time(), time);
    world.ReleaseTimeScale(&owner);
    world.SetTimeScale(1);
}

}  // namespace
