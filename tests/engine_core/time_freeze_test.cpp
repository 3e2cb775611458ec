// Freezes of the time scale nest: the game stands still while any owner holds one and runs again
// at the base scale of that moment when the last one ends.
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace {

using engine::Time;

class TimeFreezeTest : public testing_support::EngineTest {};

TEST_F(TimeFreezeTest, FreezesOfSeveralOwnersNestAndTheBaseScaleComesBack) {
    const int resetPopup = 0, otherPopup = 0;
    Time::SetTimeScale(2);
    Time::FreezeTimeScale(&resetPopup);
    Time::FreezeTimeScale(&resetPopup);  // the same owner twice holds once
    Time::FreezeTimeScale(&otherPopup);
    EXPECT_EQ(Time::timeScale(), 0);
    Time::SetTimeScale(3);  // chosen meanwhile
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(Time::baseTimeScale(), 3);
    RunFrames(10);
    EXPECT_EQ(Time::time(), 0) << "game time stands still";

    Time::ReleaseTimeScale(&resetPopup);
    EXPECT_EQ(Time::timeScale(), 0) << "the other freeze still holds";
    Time::ReleaseTimeScale(&resetPopup);  // released twice: nothing more
    EXPECT_EQ(Time::timeScale(), 0);
    Time::ReleaseTimeScale(&otherPopup);
    EXPECT_EQ(Time::timeScale(), 3);
    RunFrames(6, 0.1);
    EXPECT_NEAR(Time::time(), 1.8, 1e-4);
}

TEST_F(TimeFreezeTest, ANewWorldHoldsNoFreeze) {
    const int owner = 0;
    Time::FreezeTimeScale(&owner);
    engine::World::Reset();
    EXPECT_EQ(Time::timeScale(), 1);
}

}  // namespace
