// The same game at any time scale: a tower of every need room and role played for game hours in
// frames of 1/60 s at time scale 1 earns the money and science, and keeps the happiness, that it
// does at the fastest developer speed, where every frame covers over a game second.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/core/world.h"
#include "play_fixture.h"

namespace play_test {
namespace {

using game::ElevatorType;

struct ScaleCase {
    const char* name;
    ElevatorType transport;
    int cabins;
    friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
};

struct Outcome {
    double money = 0, science = 0;
    float happiness = 0;
};

class TimeScaleTest : public PlayTest, public ::testing::WithParamInterface<ScaleCase> {
  protected:
    /// Plays the tower from the same record and seed for the game hours at one time scale; what
    /// it earned and the happiness it ends with.
    Outcome Play(float scale, double hours) {
        const ScaleCase& c = GetParam();
        const game::SaveData save = MixedTower(10, 28, c.transport, c.cabins).Build();
        if (tower) Restart();
        Launch(&save);
        maximumStep = engine::World::kDefaultMaximumStep;
        // The tower settles in first: a relaunch's catch-up and the first walks to the desks.
        timeScale = 1;
        RunGame(0.2);
        const double money = Money().GetDouble(), science = Science().GetDouble();
        timeScale = scale;
        RunGame(hours);
        return {Money().GetDouble() - money, Science().GetDouble() - science, Happiness()};
    }
};

TEST_P(TimeScaleTest, EightGameHoursAtTheFastestSpeedMatchThemInShortFrames) {
    constexpr double kHours = 8;
    const Outcome slow = Play(1, kHours);
    const Outcome quick = Play(100, kHours);
    ASSERT_GT(slow.money, 0);
    ASSERT_GT(slow.science, 0);
    EXPECT_NEAR(quick.money / slow.money, 1, 0.05);
    EXPECT_NEAR(quick.science / slow.science, 1, 0.05);
    EXPECT_NEAR(quick.happiness, slow.happiness, 0.05 * std::max(slow.happiness, 1.f));
}

INSTANTIATE_TEST_SUITE_P(EveryTransport, TimeScaleTest,
                         ::testing::Values(ScaleCase{"Stairs", ElevatorType::Stairs, 0},
                                           ScaleCase{"Paternoster", ElevatorType::Paternoster, 0},
                                           ScaleCase{"LiftOfTwoCabins", ElevatorType::Lift, 0},
                                           ScaleCase{"LiftOfFourCabins", ElevatorType::Lift, 2},
                                           ScaleCase{"Hypertube", ElevatorType::Hypertube, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace play_test
