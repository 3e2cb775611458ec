// Daily projects through the local save file: the same projects on a relaunch the same day, a
// reward paid once whatever the quit interrupts, the bubbles made while the game was closed, and
// the clock set back and the zone moved west between two launches.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/io/datetime.h"
#include "framework/registry/service_manager.h"
#include "progression/quest_service.h"
#include "save_fixture.h"
#include "simulation/offline_simulation.h"
#include "simulation/time_service.h"
#include "ui/popups/ui_quest_failed.h"
#include "ui/popups/ui_quest_reward.h"

namespace save_test {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using game::EmployeeSubType;
using game::HexavigesimalNumber;
using game::QuestState;

// Takes daily projects through quits and relaunches and checks that quotas, progress, rewards and
// the streak calendar come back right. Time is driven by hand: the clock and the zone are pinned
// before launch, awayOnRelaunch moves the clock between two sessions, and whileClosed changes the
// zone in that gap. Projects must be unlocked before one is selected, and a selected one runs for
// 24 hours. Services and user data are looked up again after each relaunch, so checks read the
// loaded state.
class ProjectRelaunchTest : public SaveTest {
  protected:
    void SetUp() override {
        // 9:00 local time, one hour east of UTC.
        DateTime::SetUtcNowForTests(DateTime(2027, 3, 10, 8, 0, 0, 0, engine::DateTimeKind::Utc));
        DateTime::SetLocalOffsetForTests(TimeSpan::FromHours(1));
        // The base set-up comes after the pinning, so nothing it does reads the machine's own time
        // or zone.
        SaveTest::SetUp();
    }
    void TearDown() override {
        // The reverse order of SetUp: the base fixture closes down while the test clock still
        // holds.
        SaveTest::TearDown();
        DateTime::SetUtcNowForTests(std::nullopt);
        DateTime::SetLocalOffsetForTests(std::nullopt);
    }

    static game::QuestService* Quests() { return game::ServiceManager::GetService<game::QuestService>(); }
    // Dereferences at each call, so it needs a launched game and follows the user data across a
    // relaunch.
    game::UserData& User() const { return *users->User(); }

    /// Launches, unlocks the projects and starts today's first with the given quotas and reward.
    std::shared_ptr<game::QuestData> LaunchWithProject(const std::map<EmployeeSubType, HexavigesimalNumber>& quotas,
                                                       int rewardId) {
        Launch();
        Quests()->UnlockDailyQuests();
        auto quest = Quests()->TodaysQuests.at(0);
        // The project is rewritten before it is selected, so it starts with the test's values.
        quest->NeededBubbles = quotas;
        quest->ProgressBubbles.clear();
        // Progress gets one zero entry for each quota, so both maps hold the same employee types.
        for (const auto& [type, quota] : quotas) quest->ProgressBubbles[type] = HexavigesimalNumber();
        quest->QuestRewardId = rewardId;
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(Quests()->QuestSelected(quest));
        return quest;
    }

    template <class P>
    std::vector<P*> Open() const {
        // The pointers are not owned and are meant for immediate use; callers ask again after each
        // relaunch.
        std::vector<P*> out;
        for (game::IPopup* p : popups->ActivePopups())
            if (auto* typed = dynamic_cast<P*>(p)) out.push_back(typed);
        return out;
    }
    double BossPoints() const { return users->GetCurrency(game::OfferType::BossPointOffer).GetDouble(); }
};

TEST_F(ProjectRelaunchTest, ALaunchTheSameDayOffersTheSameProjects) {
    Launch();
    Quests()->UnlockDailyQuests();
    std::vector<std::map<EmployeeSubType, HexavigesimalNumber>> first;
    std::vector<int> rewards;
    for (const auto& quest : Quests()->TodaysQuests) {
        // Copies the values and not the project pointers, so the later comparison is against what
        // was offered before the quit.
        first.push_back(quest->NeededBubbles);
        rewards.push_back(quest->QuestRewardId);
    }
    ASSERT_EQ(first.size(), 3u);

    awayOnRelaunch = TimeSpan::FromHours(12);  // 21:00
    Relaunch();
    ASSERT_EQ(Quests()->TodaysQuests.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Quests()->TodaysQuests[i]->NeededBubbles, first[i]) << i;
        EXPECT_EQ(Quests()->TodaysQuests[i]->QuestRewardId, rewards[i]) << "the same reward for project " << i;
    }
    EXPECT_TRUE(Quests()->ready);
}

TEST_F(ProjectRelaunchTest, ACurrencyRewardIsPaidOnceWhereverTheQuitFalls) {
    // Reward 0 of the shipped sheet: 10 boss points.
    LaunchWithProject({{EmployeeSubType::Basis_Programmer, HexavigesimalNumber(3)}}, 0);
    // The balance before the reward; each later check is relative to it, so the starting amount
    // doesn't matter.
    const double start = BossPoints();
    Quests()->DEBUGFINISHQUEST();
    ASSERT_EQ(Open<game::UIQuestReward>().size(), 1u);

    // Quit with the popup open: it comes back.
    Relaunch();
    ASSERT_EQ(Open<game::UIQuestReward>().size(), 1u);
    EXPECT_EQ(Quests()->RunningQuest->State, QuestState::Completed);
    EXPECT_FALSE(Quests()->RunningQuest->RewardClaimed);
    EXPECT_EQ(BossPoints(), start);

    // Quit while the claimed reward flies to its counter. Paid before the quit save, or not in
    // the save and then offered again: either way once in the end.
    Open<game::UIQuestReward>()[0]->OnClaimClick();
    EXPECT_EQ(BossPoints(), start) << "a currency is paid when its fly-in arrives";
    Relaunch();
    // Both outcomes are allowed, so the expected popup count follows the loaded flag: paid means
    // no popup, unpaid means it is offered again.
    EXPECT_EQ(Open<game::UIQuestReward>().size(), Quests()->RunningQuest->RewardClaimed ? 0u : 1u);
    if (!Quests()->RunningQuest->RewardClaimed) {
        EXPECT_EQ(BossPoints(), start);
        Open<game::UIQuestReward>()[0]->OnClaimClick();
        ASSERT_TRUE(RunUntil([&] { return BossPoints() > start; }, 600));
    }
    EXPECT_EQ(BossPoints(), start + 10);
    EXPECT_EQ(User().StreakProgress[0], QuestState::Completed);

    // Another relaunch shows that the claim itself was saved; otherwise the popup would return and
    // could pay another 10.
    Relaunch();
    EXPECT_TRUE(Open<game::UIQuestReward>().empty());
    EXPECT_TRUE(Quests()->RunningQuest->RewardClaimed);
    EXPECT_EQ(BossPoints(), start + 10);
}

TEST_F(ProjectRelaunchTest, AProjectSavedWithoutTheClaimFlagCountsAsPaid) {
    game::SaveData save;
    save.UserData = std::make_shared<game::UserData>();
    save.UserData->RunningQuest = std::make_shared<game::QuestData>();
    save.UserData->RunningQuest->State = QuestState::Completed;
    // Written as false and then erased from the JSON, so the true found after reading can't come
    // from the saved value.
    save.UserData->RunningQuest->RewardClaimed = false;
    engine::json::Json j = engine::json::Write(save);
    j["UserData"]["RunningQuest"].erase("RewardClaimed");
    game::SaveData old;
    engine::json::Read(j, old);
    ASSERT_TRUE(old.UserData && old.UserData->RunningQuest);
    EXPECT_TRUE(old.UserData->RunningQuest->RewardClaimed) << "saves from before the flag hold paid projects";
}

// Hours count from the project's start at 9:00, with the deadline at 24. The counted time runs
// from the last save to the earlier of now and the deadline, and never below zero: min(30, 24) -
// 20 = 4, while a save at 25 leaves 0.
struct OfflineCase {
    const char* name;
    double lastSaveHours;  // after the start
    double nowHours;
    double countedHours;
    bool failedPopup;
    QuestState calendarDay;
};

class OfflineBubblesTest : public ProjectRelaunchTest, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(OfflineBubblesTest, BubblesCountUpToTheDeadline) {
    const OfflineCase& c = GetParam();
    Launch();
    AddOffice({game::Employee::Programmer, game::Employee::Designer, game::Employee::Programmer});
    Quests()->UnlockDailyQuests();
    auto quest = Quests()->TodaysQuests.at(0);
    // A quota far beyond what a few hours bring in, so the project can end only by its deadline
    // and not by completion.
    const HexavigesimalNumber lots(1.0, 8);
    quest->NeededBubbles = {{EmployeeSubType::Basis_Programmer, lots}, {EmployeeSubType::Basis_Designer, lots}};
    quest->ProgressBubbles = {{EmployeeSubType::Basis_Programmer, {}}, {EmployeeSubType::Basis_Designer, {}}};
    ASSERT_TRUE(Quests()->QuestSelected(quest));

    // Moves to the hour of the last save; the relaunch then adds the rest, for example 20 + 10 =
    // 30.
    DateTime::AdvanceClockForTests(TimeSpan::FromHours(c.lastSaveHours));
    awayOnRelaunch = TimeSpan::FromHours(c.nowHours - c.lastSaveHours);
    Relaunch();
    game::QuestData& loaded = *Quests()->RunningQuest;
    EXPECT_EQ(loaded.State, QuestState::Failed);
    const auto& sheet = game::LoadPartsOfConfig::OfflineSimulationValueSheet;
    // Real hours turned into game days: 4 hours are 14400 s, which makes 20 days of 720 s.
    const double days = c.countedHours * 3600 / game::TimeService::MaximumTimeDay;
    // Taken from the service and not computed by hand, so this test checks the time window and the
    // tick rates but not the multiplier.
    const double m = offline->GetArtistJanitorMultiplier();
    // Two programmers at the stationary rate; the one designer below uses the moving rate. The
    // tolerance grows with the days counted.
    EXPECT_NEAR(loaded.ProgressBubbles.at(EmployeeSubType::Basis_Programmer).GetDouble(),
                2 * m * days * sheet.BubbleTicksPerDayStationary, 1e-3 * (1 + days));
    EXPECT_NEAR(loaded.ProgressBubbles.at(EmployeeSubType::Basis_Designer).GetDouble(),
                m * days * sheet.BubbleTicksPerDayMoving, 1e-3 * (1 + days));
    EXPECT_EQ(Open<game::UIQuestFailed>().size(), c.failedPopup ? 1u : 0u);
    EXPECT_EQ(User().StreakProgress[0], c.calendarDay);
}

// In the second case the project still loads as failed, but no popup is shown and the calendar day
// stays Running.
INSTANTIATE_TEST_SUITE_P(Windows, OfflineBubblesTest,
                         ::testing::Values(OfflineCase{"SavedBeforeTheDeadline", 20, 30, 4, true, QuestState::Failed},
                                           OfflineCase{"SavedAfterTheDeadlineFailsSilently", 25, 26, 0, false,
                                                       QuestState::Running}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectRelaunchTest, AClockSetBackAddsNothingAndShowsAtMostADayLeft) {
    LaunchWithProject({{EmployeeSubType::Basis_Programmer, HexavigesimalNumber(1.0, 8)}}, 0);
    // A programmer matches the quota, so a time away wrongly taken as positive would show up as
    // bubbles.
    AddOffice({game::Employee::Programmer});
    DateTime::AdvanceClockForTests(TimeSpan::FromHours(6));
    awayOnRelaunch = TimeSpan::FromHours(-5);
    Relaunch();
    const game::QuestData& loaded = *Quests()->RunningQuest;
    EXPECT_EQ(loaded.State, QuestState::Running);
    EXPECT_EQ(loaded.ProgressBubbles.at(EmployeeSubType::Basis_Programmer), HexavigesimalNumber())
        << "no bubbles for a negative time away";
    // 6 hours forward and 5 back leave the clock 1 hour after the start: 24 - 1 = 23.
    EXPECT_EQ(Quests()->GetRemainingQuestTime(), TimeSpan::FromHours(23));

    awayOnRelaunch = TimeSpan::FromHours(-10);  // before the start
    Relaunch();
    EXPECT_EQ(Quests()->RunningQuest->ProgressBubbles.at(EmployeeSubType::Basis_Programmer), HexavigesimalNumber());
    // Now 9 hours before the start, where a plain subtraction would give 33 hours; the result is
    // capped at one day.
    EXPECT_EQ(Quests()->GetRemainingQuestTime(), TimeSpan::FromDays(1));
}

TEST_F(ProjectRelaunchTest, TheStreakKeepsItsDateWhenTheZoneMovesWest) {
    Launch();
    Quests()->UnlockDailyQuests();
    ASSERT_EQ(User().StreakStarted, DateTime(2027, 3, 10, engine::DateTimeKind::Local));

    // Six hours west while the game is closed: 3:00 on the same date.
    whileClosed = [] { DateTime::SetLocalOffsetForTests(TimeSpan::FromHours(-5)); };
    Relaunch();
    // Midnight of the 10th at +1 is 23:00 UTC on the 9th. Kept as that instant it would read as
    // 18:00 on the 9th at -5, and today would become the streak's second day.
    EXPECT_EQ(User().StreakStarted, DateTime(2027, 3, 10, engine::DateTimeKind::Local));
    EXPECT_EQ(Quests()->CurrentDay, 0);
    EXPECT_EQ(User().StreakProgress[0], QuestState::Available) << "today is not a missed day";
    ASSERT_TRUE(Quests()->QuestSelected(Quests()->TodaysQuests.at(0)));

    // One hour further west: 2:00, still the same date.
    whileClosed = [] { DateTime::SetLocalOffsetForTests(TimeSpan::FromHours(-6)); };
    Relaunch();
    EXPECT_EQ(Quests()->CurrentDay, 0);
    // The selection made before the second move must still count as today's, or another project
    // could be started on the same date.
    EXPECT_TRUE(Quests()->QuestAccaptedToday);
    EXPECT_FALSE(Quests()->QuestSelected(Quests()->TodaysQuests.at(1))) << "one project a day";
}

}  // namespace
}  // namespace save_test
