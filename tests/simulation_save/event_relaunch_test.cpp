// Event progress through the local save file: unlocked steps wait across a relaunch and are not
// unlocked again; next season's event under the same id starts from nothing.
#include <gtest/gtest.h>

#include "engine/io/datetime.h"
#include "framework/registry/service_manager.h"
#include "progression/event_service.h"
#include "save_fixture.h"
#include "simulation/pillars/plain_popup_template.h"

namespace save_test {
namespace {

using engine::DateTime;
using engine::TimeSpan;

// Pays into the winter event, closes and reopens the game through the save, and checks which
// unlocked steps and totals come back. The clock is pinned before the events are initialised,
// because the date decides which event runs. The single test covers an hour away and then a year
// away, the second part building on the reward the first left uncollected. The service is fetched
// again after each relaunch.
class EventRelaunchTest : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        // A fatal failure in the base set-up returns only from that function, so it is checked
        // before the services are used.
        if (HasFatalFailure()) return;
        // During the shipped winter event (id 0: steps at 5, 15 and 40).
        DateTime::SetUtcNowForTests(DateTime(2026, 12, 10, 12, 0, 0, 0, engine::DateTimeKind::Utc));
        Events()->OnInitializedAll();
    }
    void TearDown() override {
        DateTime::SetUtcNowForTests(std::nullopt);
        SaveTest::TearDown();
    }
    static game::EventService* Events() { return game::ServiceManager::GetService<game::EventService>(); }
    int OpenOverviews() const {
        // Counts instead of stopping at the first, so a duplicate overview shows; the path tells
        // it from other PlainPopup popups.
        int n = 0;
        for (game::IPopup* p : popups->ActivePopups())
            if (auto* plain = dynamic_cast<game::PlainPopup*>(p);
                plain && plain->path == game::EventService::OverviewPopupPath)
                ++n;
        return n;
    }
};

TEST_F(EventRelaunchTest, WaitingStepsSurviveARelaunchAndLastSeasonsInvestmentDoesNot) {
    Launch();
    users->User()->TutorialDone = true;
    Events()->OnPaymentSuccessful(20.f);
    // 20 reaches the steps at 5 and 15 but not 40.
    ASSERT_EQ(Events()->RewardsToCollect.size(), 2u);

    awayOnRelaunch = TimeSpan::FromHours(1);
    Relaunch();
    game::EventService* events = Events();
    ASSERT_EQ(events->RewardsToCollect.size(), 2u) << "restored, not unlocked a second time";
    EXPECT_EQ(events->RewardsToCollect[0].RewardLevel, 1);
    EXPECT_EQ(events->RewardsToCollect[1].RewardLevel, 2);
    EXPECT_EQ(events->RewardsToCollect[1].EventId, 0);
    EXPECT_FLOAT_EQ(events->GetEvent(0)->Investment, 20.f);
    // Zero-based index of the last step reached: 1 after two steps, -1 before the first.
    EXPECT_EQ(events->GetEvent(0)->CollectedRewards, 1);
    EXPECT_EQ(OpenOverviews(), 1) << "the event overview greets a player past the tutorial";
    // 20 + 4.99 = 24.99, still short of 40, so no third reward.
    events->OnPaymentSuccessful(4.99f);
    EXPECT_EQ(events->RewardsToCollect.size(), 2u);
    events->ConsumeReward(events->RewardsToCollect[0]);

    // A year later the winter event runs again under id 0.
    awayOnRelaunch = TimeSpan::FromDays(365);
    Relaunch();
    events = Events();
    ASSERT_TRUE(events->IsEventRunning(0));
    EXPECT_EQ(events->GetEvent(0)->EventStart, DateTime(2027, 12, 1, engine::DateTimeKind::Utc));
    EXPECT_EQ(events->GetEvent(0)->Investment, 0.f);
    EXPECT_EQ(events->GetEvent(0)->CollectedRewards, -1);
    ASSERT_EQ(events->RewardsToCollect.size(), 1u) << "last season's unclaimed step still waits";
    EXPECT_EQ(events->RewardsToCollect[0].RewardLevel, 2);
    // 5 reaches only the first step, which joins the old level 2 reward.
    events->OnPaymentSuccessful(5.f);
    EXPECT_EQ(events->RewardsToCollect.size(), 2u) << "this season's first step unlocks anew";
}

}  // namespace
}  // namespace save_test
