// The project streak: its rewards at 7, 14, 21 and 28 completed days, the next streak, its age at
// launch, and the end-day and next-reward queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/load_parts_of_config.h"
#include "quest_fixture.h"

namespace rewards_test {
namespace {

using game::EmployeeSubType;
using game::QuestState;

// Adds a one-call day of play to the quest fixture. The tests move the clock themselves between
// calls, because PlayToday stays on the current day.
class StreakTest : public QuestTest {
  protected:
    /// Today's projects, and the first of them completed and claimed (its reward counted apart).
    void PlayToday() {
        quests->GenerateDailyQuests();
        auto quest = StartProject({{EmployeeSubType::Basis_Programmer, 1}});
        // The reward id is replaced before the project is finished and claimed, so that its
        // payment lands on its own counter and cannot be mistaken for a streak step's.
        quest->QuestRewardId = kProjectReward;
        quests->DEBUGFINISHQUEST();
        Claim();
    }
    static constexpr int kProjectReward = 500;
};

// Plays 28 days in a row, looks at the state left on the last of them, and then plays seven days
// of the following streak with the second reward set.
TEST_F(StreakTest, FourStepsPaidOnceEachThenTheNextStreakBeginsTheNextDay) {
    Unlock();
    const ::StreakSystem set = game::LoadPartsOfConfig::StreakRewards.at(0);
    const std::vector<int> ids = {set.FirstReward, set.SecondReward, set.ThirdReward, set.FourthReward};
    std::vector<std::shared_ptr<CountingReward>> steps;
    for (int id : ids) steps.push_back(Count(id));
    auto project = Count(kProjectReward);
    const engine::DateTime firstStart = User().StreakStarted;

    for (int day = 0; day < 28; ++day) {
        SCOPED_TRACE(day);
        if (day > 0) AdvanceDays(1);
        PlayToday();
        ASSERT_EQ(quests->CurrentDay, day);
        // A step is due once day + 1 completed days reach its multiple of 7. On day 13 that is 14,
        // so steps 0 and 1 expect one payment and steps 2 and 3 none. Checking all four on each
        // day also catches a step that is paid early or twice.
        for (std::size_t step = 0; step < 4; ++step)
            EXPECT_EQ(steps[step]->adds, day + 1 >= 7 * static_cast<int>(step + 1) ? 1 : 0) << "step " << step;
    }
    EXPECT_EQ(project->adds, 28);
    // The full streak ended at its 28th completion; the claim marked nothing in the new one.
    EXPECT_EQ(User().StreakStarted, firstStart.AddDays(28));
    EXPECT_EQ(User().StreakProgress, std::vector<QuestState>(30, QuestState::Available));
    EXPECT_TRUE(User().StreakRewardsCollected.empty());

    // Drawn again on that day, the projects have no calendar day and none starts.
    quests->GenerateDailyQuests();
    // The new streak starts 28 days after the first one, while the clock has moved on only 27
    // days, so today lies at 27 - 28 = -1.
    EXPECT_EQ(quests->CurrentDay, -1);
    EXPECT_FALSE(quests->QuestSelected(quests->TodaysQuests[0]));
    EXPECT_EQ(User().StreakProgress, std::vector<QuestState>(30, QuestState::Available));

    User().StreakRewardId = 1;
    const ::StreakSystem next = game::LoadPartsOfConfig::StreakRewards.at(1);
    // Both reward sets may name the same first reward. In that case the existing counter is read
    // on, and `before` takes out what it already holds, so exactly one further payment is expected
    // either way.
    auto nextFirst = next.FirstReward == set.FirstReward ? steps[0] : Count(next.FirstReward);
    const int before = nextFirst->adds;
    for (int day = 0; day < 7; ++day) {
        // The clock moves before the first day too, unlike in the loop above, because the new
        // streak starts only tomorrow.
        AdvanceDays(1);
        PlayToday();
        ASSERT_EQ(quests->CurrentDay, day);
    }
    EXPECT_EQ(nextFirst->adds, before + 1) << "the new streak pays its own first step";
    for (std::size_t step = 1; step < 4; ++step) EXPECT_EQ(steps[step]->adds, 1);
}

// Days 0 to 2 are completed, day 3 is missed and days 4 to 7 are completed. That makes 3 + 4 = 7
// completions on day 7, so the step depends on completed days and not on the streak's age.
TEST_F(StreakTest, AFailedDayDelaysTheStepAndGivingUpPaysNothingNew) {
    Unlock();
    auto first = Count(game::LoadPartsOfConfig::StreakRewards.at(0).FirstReward);
    Count(kProjectReward);
    for (int day = 0; day < 3; ++day) {
        if (day > 0) AdvanceDays(1);
        PlayToday();
    }
    AdvanceDays(2);  // one day without a project
    for (int day = 0; day < 4; ++day) {
        if (day > 0) AdvanceDays(1);
        PlayToday();
    }
    EXPECT_EQ(User().StreakProgress[3], QuestState::Failed);
    EXPECT_EQ(first->adds, 1) << "on the 7th completed day, the 8th of the streak";

    AdvanceDays(1);
    quests->GenerateDailyQuests();
    StartProject({{EmployeeSubType::Basis_Programmer, 5}});
    // The project was started on day 8 and is given up a day and a half later. The failure is
    // still booked under day 8, the day it belongs to.
    AdvanceDays(1.5);
    quests->GenerateBubble({}, EmployeeSubType::Basis_Programmer, 1, false);
    quests->QuestFailedFull();
    EXPECT_EQ(User().StreakProgress[8], QuestState::Failed);
    EXPECT_EQ(first->adds, 1);
}

// One launch with a streak of the given age; `newStreak` says whether loading must replace it.
struct AgeCase {
    const char* name;
    int daysAgo;
    bool newStreak;
};

class StreakAgeTest : public StreakTest, public ::testing::WithParamInterface<AgeCase> {};

TEST_P(StreakAgeTest, AStreakOlderThanThirtyDaysIsReplacedAtLaunch) {
    const AgeCase& c = GetParam();
    Unlock();
    const engine::DateTime started = engine::DateTime::Today().AddDays(-c.daysAgo);
    User().StreakStarted = started;
    // A completed first day and a collected step are planted so that replacing and keeping the
    // streak leave visibly different records.
    User().StreakProgress[0] = QuestState::Completed;
    User().StreakRewardsCollected = {7};
    quests->LoadData();
    if (c.newStreak) {
        EXPECT_EQ(User().StreakStarted, engine::DateTime::Today());
        EXPECT_EQ(quests->CurrentDay, 0);
        EXPECT_EQ(User().StreakProgress, std::vector<QuestState>(30, QuestState::Available));
        EXPECT_TRUE(User().StreakRewardsCollected.empty());
    } else {
        EXPECT_EQ(User().StreakStarted, started);
        EXPECT_EQ(quests->CurrentDay, c.daysAgo);
        EXPECT_EQ(User().StreakProgress[0], QuestState::Completed);
        // Loading marks the unplayed days before today as failed. At 29 days these are days 1 to
        // 28, and index 29, the last of the 30 entries, is today and stays open.
        for (int day = 1; day < c.daysAgo; ++day) EXPECT_EQ(User().StreakProgress[day], QuestState::Failed) << day;
        EXPECT_EQ(User().StreakProgress[c.daysAgo], QuestState::Available) << "today";
    }
}

INSTANTIATE_TEST_SUITE_P(Ages, StreakAgeTest,
                         ::testing::Values(AgeCase{"ThirtyOneDaysOld", 31, true},
                                           AgeCase{"TwentyNineDaysOld", 29, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StreakTest, NextRewardAndEndDay) {
    Unlock();
    // The next step lies strictly above the number of completed days: 6 gives 7, but 7 gives 14,
    // since the step at 7 is already reached.
    for (auto [days, next] : std::vector<std::pair<int, int>>{{0, 7}, {6, 7}, {7, 14}, {13, 14}, {27, 28}})
        EXPECT_EQ(game::QuestService::GetNextStreakRewardDay(days), next) << days;
    const ::StreakSystem set = game::LoadPartsOfConfig::StreakRewards.at(0);
    const auto& table = game::QuestService::QuestRewards;
    // The same rule picks the reward: 13 completed days look ahead to 14 and so to the second
    // reward, while 28 leave no step and give null.
    EXPECT_EQ(quests->GetNextStreakReward(0), table.at(set.FirstReward));
    EXPECT_EQ(quests->GetNextStreakReward(13), table.at(set.SecondReward));
    EXPECT_EQ(quests->GetNextStreakReward(27), table.at(set.FourthReward));
    EXPECT_EQ(quests->GetNextStreakReward(28), nullptr);

    const engine::DateTime start = User().StreakStarted;
    struct Case {
        int currentDay, failed, endDays;
    };
    for (const Case& c : {Case{10, 0, 13}, Case{10, 4, 9}, Case{27, 0, 28}}) {
        // All 30 entries are refilled for each case, so failed days of the previous case do not
        // carry over. The current day is set directly and the clock stays where it is.
        User().StreakProgress.assign(30, QuestState::Completed);
        for (int i = 0; i < c.failed; ++i) User().StreakProgress[i] = QuestState::Failed;
        quests->CurrentDay = c.currentDay;
        EXPECT_EQ(quests->GetStreakEndDay(), start.AddDays(c.endDays)) << c.currentDay << "/" << c.failed;
    }
}

}  // namespace
}  // namespace rewards_test
