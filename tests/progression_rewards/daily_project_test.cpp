// Daily projects: the day's draw, counting bubbles, completion, failure and premium completion,
// the progress and time queries, and a clock set back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/core/random.h"
#include "framework/feedback/quest_bubble_behaviour.h"
#include "framework/helpers/list_extensions.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/resources/resources_helper.h"
#include "quest_fixture.h"

namespace rewards_test {
namespace {

using game::EmployeeSubType;
using game::HexavigesimalNumber;
using game::QuestState;
using ST = EmployeeSubType;

// Drops the quotas and keeps the sub-types, for checks on which types a draw may ask for whatever
// the amounts.
std::set<ST> SubTypes(const game::QuestData& quest) {
    std::set<ST> out;
    for (const auto& [type, quota] : quest.NeededBubbles) out.insert(type);
    return out;
}

TEST_F(QuestTest, TheDaysDrawRepeatsOnTheDateAndLeavesTheSharedGeneratorAsItWas) {
    Unlock();
    // The loops below index projects 0 to 2 directly, so any other count has to stop the test
    // here.
    ASSERT_EQ(quests->TodaysQuests.size(), 3u);
    std::vector<game::QuestData> first;
    // Copied by value: TodaysQuests holds pointers, and a kept pointer could end up showing the
    // redrawn project instead of the first draw.
    for (const auto& q : quests->TodaysQuests) first.push_back(*q);

    // A draw that depended on the hour and not just on the date would come out differently after
    // this jump.
    engine::DateTime::AdvanceClockForTests(engine::TimeSpan::FromHours(10));  // 19:00, the same date
    // Whatever else has drawn from the game's generators since (a relaunch starts them afresh).
    for (int seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        // Several seeds are tried because a reward picked from this generator could match the
        // first draw by chance under a single one.
        game::ListExtensions::SeedRandomGenForTests(seed);
        quests->GenerateDailyQuests();
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(quests->TodaysQuests[i]->QuestRewardId, first[i].QuestRewardId) << "the reward of project " << i;
    }
    // Put into a known state, read right before the draw and compared right after it. The check
    // passes whether the draw leaves this generator alone or puts its state back afterwards.
    engine::Random::InitState(4711);
    const engine::Random::State before = engine::Random::GetState();
    quests->GenerateDailyQuests();
    EXPECT_EQ(engine::Random::GetState(), before) << "crits and goody boxes draw on as if nothing happened";
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const game::QuestData& again = *quests->TodaysQuests[i];
        EXPECT_EQ(again.QuestId, static_cast<int>(i));
        EXPECT_EQ(again.NeededBubbles, first[i].NeededBubbles);
        EXPECT_EQ(again.QuestRewardId, first[i].QuestRewardId);
        // Project i comes from row i of AllQuests and takes that row's Difficulty text as its
        // name.
        EXPECT_EQ(again.Name, game::LoadPartsOfConfig::AllQuests.at(static_cast<int>(i)).Difficulty);
        // Progress must already hold an entry of zero for every sub-type asked for. at() throws on
        // a missing key, so this checks the key as well as the value.
        for (const auto& [type, quota] : again.NeededBubbles)
            EXPECT_EQ(again.ProgressBubbles.at(type), HexavigesimalNumber());
    }

    AdvanceDays(1);
    quests->GenerateDailyQuests();
    bool differs = false;
    // One differing project is enough, since a single project may by chance draw the same quotas
    // on two dates.
    for (std::size_t i = 0; i < 3; ++i) differs |= quests->TodaysQuests[i]->NeededBubbles != first[i].NeededBubbles;
    EXPECT_TRUE(differs) << "the next date draws other projects";
}

TEST_F(QuestTest, EachDifficultyAsksOnlyForItsSubTypes) {
    const std::set<ST> secondSpecialisation = {ST::Artist_Sound, ST::Designer_Writer, ST::Marketing_Social,
                                               ST::Programmer_Backend, ST::Support_Admin};
    const std::set<ST> never = {ST::Basis_Janitor, ST::Basis_Technician, ST::Basis_Trainer};
    // Collects, per project id, the union of the sub-types over all rounds. The rules are then
    // checked on the union and not on single draws.
    std::map<int, std::set<ST>> seen;
    // Makes what the 450 draws (150 rounds of three ids) take from engine::Random the same on
    // every run, so the checks that something turns up do not hang on luck there.
    engine::Random::InitState(99);
    for (int round = 0; round < 150; ++round)
        for (int id = 0; id < 3; ++id)
            for (ST type : SubTypes(quests->GenerateQuest(id, 0))) seen[id].insert(type);

    // The rules loosen with the id: 0 may ask for basic sub-types only, 1 for more but for no
    // second specialisation, and 2 for those too. The types in `never` are barred for all three.
    for (ST type : seen[0]) EXPECT_TRUE(game::ResourcesHelper::IsBasicEmployee(type)) << game::EnumName(type);
    for (ST type : seen[1]) EXPECT_FALSE(secondSpecialisation.count(type)) << game::EnumName(type);
    for (const auto& [id, types] : seen)
        for (ST type : types) EXPECT_FALSE(never.count(type)) << id << " " << game::EnumName(type);
    // The loops above would also pass if too few types were drawn, so the size shows that the
    // whole basic range is in use.
    EXPECT_EQ(seen[0].size(), 6u) << "every basic sub-type that makes bubbles turns up";
    // A hard project need not contain a second specialisation on each draw; one in 150 rounds is
    // enough.
    bool hardUsesSecond = false;
    for (ST type : seen[2]) hardUsesSecond |= secondSpecialisation.count(type) > 0;
    EXPECT_TRUE(hardUsesSecond);
}

// `counts` is the complete set of sizes expected over many draws, not the outcome of one draw.
struct CountCase {
    const char* name;
    int minEmployees, maxEmployees;
    std::set<std::size_t> counts;
};

class SubTypeCountTest : public QuestTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(SubTypeCountTest, TheCountIsDrawnBelowTheUpperBound) {
    const CountCase& c = GetParam();
    // Has to be a reference: with a copy the bounds would be written to a local row, and
    // GenerateQuest would go on reading the configured ones.
    auto& row = game::LoadPartsOfConfig::AllQuests.at(0);
    row.MinEmployees = c.minEmployees;
    row.MaxEmployees = c.maxEmployees;
    std::set<std::size_t> seen;
    // One draw shows one size, while the first case has to see both 2 and 3. If the two are
    // equally likely, the chance that one of them stays away for 40 rounds is about one in 550
    // billion.
    for (int round = 0; round < 40; ++round) seen.insert(quests->GenerateQuest(0, 0).NeededBubbles.size());
    // Comparing whole sets works in both directions: each expected size must occur, and no other
    // may.
    EXPECT_EQ(seen, c.counts);
}

// Bounds 2 and 4 give 2 or 3, because the upper bound is left out. Bounds 3 and 3 would then leave
// an empty range, yet have to give 3. Eight sub-types cannot be had from the six basic ones, so
// the count is cut to 6.
INSTANTIATE_TEST_SUITE_P(Bounds, SubTypeCountTest,
                         ::testing::Values(CountCase{"TwoToFourGivesTwoOrThree", 2, 4, {2, 3}},
                                           CountCase{"EqualBoundsGiveThatCount", 3, 3, {3}},
                                           CountCase{"MoreThanThereAreGivesAllSix", 8, 8, {6}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The total is text because the bubble bounds of a config row are text. The expected quota is
// given as number and exponent, the form in which it is compared.
struct QuotaCase {
    const char* name;
    const char* total;
    HexavigesimalNumber quota;
};

class QuotaRoundingTest : public QuestTest, public ::testing::WithParamInterface<QuotaCase> {};

TEST_P(QuotaRoundingTest, QuotasBelowAThousandAreWholeLargerOnesKeepThreeDecimals) {
    const QuotaCase& c = GetParam();
    auto& row = game::LoadPartsOfConfig::AllQuests.at(0);
    // One sub-type and equal bounds take the chance out of the amount: the whole total goes to a
    // single quota, which is then just the rounded total.
    row.MinEmployees = row.MaxEmployees = 1;
    row.MinBubbleOverall = row.MaxBubbleOverall = c.total;
    const game::QuestData quest = quests->GenerateQuest(0, 0);
    ASSERT_EQ(quest.NeededBubbles.size(), 1u);
    const HexavigesimalNumber quota = quest.NeededBubbles.begin()->second;
    // The exponent is compared apart from the number, so 1235 at exponent 0 would not pass for
    // 1.235 at exponent 1. The number gets a small tolerance because decimals such as 1.235 have
    // no exact binary form.
    EXPECT_EQ(quota.Exponent, c.quota.Exponent);
    EXPECT_NEAR(quota.Number, c.quota.Number, 1e-9);
}

// 987.6 rounds to 988. 2.5 and 3.5 both lie halfway between whole numbers and go to the even
// neighbour, 2 and 4; rounding halves up would turn 2.5 into 3. 1234.5678 is 1.2345678 at exponent
// 1, and three decimals make it 1.235.
INSTANTIATE_TEST_SUITE_P(Quotas, QuotaRoundingTest,
                         ::testing::Values(QuotaCase{"Below1000Rounds", "987.6", HexavigesimalNumber::Raw(988, 0)},
                                           QuotaCase{"HalfGoesToEvenDown", "2.5", HexavigesimalNumber::Raw(2, 0)},
                                           QuotaCase{"HalfGoesToEvenUp", "3.5", HexavigesimalNumber::Raw(4, 0)},
                                           QuotaCase{"AThousandAndMoreKeepsThreeDecimals", "1234.5678",
                                                     HexavigesimalNumber::Raw(1.235, 1)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuestTest, BubblesFillQuotasWithoutPassingThemAndCompleteTheProject) {
    Unlock();
    quests->ready = true;
    // Counts the bubble objects in the scene at the moment of the call, so the figures below are
    // running totals: 1, then 2, then still 2.
    auto shown = [] { return engine::Object::FindObjectsOfType<game::QuestBubbleBehaviour>(true).size(); };
    std::vector<float> progress;
    quests->QuestUpdateEvent.Add([&](float p) { progress.push_back(p); });
    auto quest = StartProject({{ST::Basis_Programmer, 10}, {ST::Basis_Artist, 10}});
    // The project and the counter share id 50, so `adds` counts what this project pays out.
    quest->QuestRewardId = 50;
    auto reward = Count(50);

    // The quota is 10: 4 and 6 fill it exactly, and the further 1 must leave the progress at 10
    // instead of 11.
    quests->GenerateBubble({}, ST::Basis_Programmer, 4, false);
    EXPECT_EQ(shown(), 1u);
    quests->GenerateBubble({}, ST::Basis_Programmer, 6, false);
    EXPECT_EQ(shown(), 2u) << "reaching the quota exactly still shows its bubble";
    quests->GenerateBubble({}, ST::Basis_Programmer, 1, false);
    EXPECT_EQ(quest->ProgressBubbles.at(ST::Basis_Programmer), HexavigesimalNumber(10)) << "capped";
    EXPECT_EQ(shown(), 2u) << "an overshoot shows no bubble";
    // NaN compares false with every number, so a test such as amount <= 0 alone would let it
    // through and spoil the sum for good.
    for (float amount : {0.f, -3.f, std::nanf("")}) quests->GenerateBubble({}, ST::Basis_Artist, amount, false);
    // The project does not ask for this sub-type, so the bubble must not even create a progress
    // entry. That is why the check below uses count(): at() would throw.
    quests->GenerateBubble({}, ST::Basis_Designer, 5, false);
    EXPECT_EQ(quest->ProgressBubbles.at(ST::Basis_Artist), HexavigesimalNumber()) << "nothing, no amount";
    EXPECT_FALSE(quest->ProgressBubbles.count(ST::Basis_Designer));
    EXPECT_FLOAT_EQ(quests->GetQuestProgress(ST::Basis_Programmer), 1.f);
    // One quota is full and the other empty. With equal quotas that is half the project, be it the
    // mean of 1 and 0 or 10 bubbles out of 20.
    EXPECT_FLOAT_EQ(quests->GetTotalQuestProgress(), 0.5f);
    EXPECT_EQ(quest->State, QuestState::Running);

    // 25 goes into an empty quota of 10. The excess is cut, the last open quota is full, and the
    // same call completes the project and marks day 0 of the streak.
    quests->GenerateBubble({}, ST::Basis_Artist, 25, false);
    EXPECT_EQ(quest->State, QuestState::Completed);
    EXPECT_EQ(User().StreakProgress[0], QuestState::Completed);
    EXPECT_FALSE(quest->RewardClaimed);
    EXPECT_EQ(progress.back(), 1.f);
    EXPECT_EQ(reward->adds, 0) << "paid at the claim";
    Claim();
    EXPECT_EQ(reward->adds, 1);
    EXPECT_TRUE(quest->RewardClaimed);
    // Two more ways of finishing are tried on the completed project. Neither may open another
    // reward popup or pay again.
    quests->DEBUGFINISHQUEST();
    quests->QuestSuccess();
    EXPECT_TRUE(Open<game::UIQuestReward>().empty()) << "a completed project completes once";
    EXPECT_EQ(reward->adds, 1);
}

TEST_F(QuestTest, ACurrencyRewardIsPaidWhenItsFlyInArrives) {
    Unlock();
    auto quest = StartProject({{ST::Basis_Programmer, 1}});
    quest->QuestRewardId = 0;  // 10 boss points in the shipped sheet
    const double before = BossPointsValue();
    quests->DEBUGFINISHQUEST();
    Claim();
    // Unlike the counting reward in the previous test, a currency is not paid by the claim itself:
    // flag and balance stay as they were until the fly-in has arrived some frames later.
    EXPECT_FALSE(quest->RewardClaimed);
    EXPECT_EQ(BossPointsValue(), before);
    ASSERT_TRUE(RunUntil([&] { return quest->RewardClaimed; }, 600));
    EXPECT_EQ(BossPointsValue(), before + 10);
    // Gives a second payment time to arrive; it would show as 20 points more instead of 10.
    RunFrames(30);
    EXPECT_EQ(BossPointsValue(), before + 10);
}

TEST_F(QuestTest, AGrantThatFailsIsLoggedAndTheClaimGoesOn) {
    ::QuestRewards row;
    row.RewardType = "Currency";
    row.RewardName = "O";  // no balance holds it
    row.Amount = "5";
    // The row is built here and put into the reward table under id 60, so the test does not depend
    // on an entry of the sheet.
    game::QuestService::QuestRewards[60] = std::make_shared<game::QuestReward_Currency>(row);
    Unlock();
    auto quest = StartProject({{ST::Basis_Programmer, 1}});
    quest->QuestRewardId = 60;
    quests->DEBUGFINISHQUEST();
    Claim();
    // The claim has to end although nothing could be paid. If the failure broke off the sequence,
    // RewardClaimed would stay false and the wait would run out.
    ASSERT_TRUE(RunUntil([&] { return quest->RewardClaimed; }, 600));
    EXPECT_TRUE(log().Contains("could not be granted"));
}

TEST_F(QuestTest, AProjectAskingForNothingIsDoneAtOnceAndAZeroQuotaCountsAsFull) {
    Unlock();
    auto quest = StartProject({{ST::Basis_Programmer, 0}});
    EXPECT_EQ(quest->State, QuestState::Completed);
    // A plain division would be 0 by 0 here, which gives NaN for floats; an empty demand counts as
    // fulfilled instead.
    EXPECT_FLOAT_EQ(quests->GetTotalQuestProgress(), 1.f);
    EXPECT_FLOAT_EQ(quests->GetQuestProgress(ST::Basis_Programmer), 1.f);
    // Asking for a sub-type outside the project is an error of the caller and throws, unlike a
    // bubble of such a type, which is ignored.
    EXPECT_THROW(quests->GetQuestProgress(ST::Basis_Artist), std::out_of_range);
}

TEST_F(QuestTest, ABubbleAfterTheDeadlineFailsTheProjectOnce) {
    Unlock();
    auto quest = StartProject({{ST::Basis_Programmer, 10}});
    quests->GenerateBubble({}, ST::Basis_Programmer, 2, false);
    // One hour past the single day a project has. The remaining time stops at zero and does not
    // turn negative.
    engine::DateTime::AdvanceClockForTests(engine::TimeSpan::FromHours(25));
    EXPECT_EQ(quests->GetRemainingQuestTime(), engine::TimeSpan::Zero()) << "still Running, but no time left";
    // Time alone does not change the state; the next bubble does. This late bubble is still added,
    // 2 + 2 = 4, before the project fails. The one after it adds nothing and opens no second
    // popup.
    quests->GenerateBubble({}, ST::Basis_Programmer, 2, false);
    EXPECT_EQ(quest->State, QuestState::Failed);
    EXPECT_EQ(User().StreakProgress[0], QuestState::Failed);
    quests->GenerateBubble({}, ST::Basis_Programmer, 2, false);
    EXPECT_EQ(quest->ProgressBubbles.at(ST::Basis_Programmer), HexavigesimalNumber(4));
    EXPECT_EQ(Open<game::UIQuestFailed>().size(), 1u);
}

TEST_F(QuestTest, PremiumCompletesAFailedProjectOnlyWhenPaidAndOnlyOnce) {
    Unlock();
    auto quest = StartProject({{ST::Basis_Programmer, 10}});
    quest->QuestRewardId = 50;
    auto reward = Count(50);
    const int price = game::LoadPartsOfConfig::AllQuests.at(0).PremiumSkipCost;
    // The price is read from the config. It must be positive, because the test goes on to give the
    // player one less than it.
    ASSERT_GT(price, 0);
    EXPECT_FALSE(quests->CompleteQuestWithPremium()) << "a running project is not for sale";
    AdvanceDays(1.1);
    // The project is past its deadline, but it takes a bubble to turn it to Failed, the state in
    // which it can be bought.
    quests->GenerateBubble({}, ST::Basis_Programmer, 1, false);
    ASSERT_EQ(quest->State, QuestState::Failed);

    // One short of the price is the closest case that must be refused, with state and balance left
    // alone.
    User().set_CurrentPremium(price - 1);
    EXPECT_FALSE(quests->CompleteQuestWithPremium());
    EXPECT_EQ(quest->State, QuestState::Failed);
    EXPECT_EQ(User().CurrentPremium(), price - 1);
    EXPECT_EQ(Open<game::UIBasicPopup>().size(), 1u) << "the not-enough-premium message";

    // Five more than the price, so that the remainder shows exactly one full price was taken.
    User().set_CurrentPremium(price + 5);
    EXPECT_TRUE(quests->CompleteQuestWithPremium());
    EXPECT_EQ(User().CurrentPremium(), 5);
    EXPECT_EQ(quest->State, QuestState::Completed);
    // Buying the project also turns the day's mark in the streak from Failed to Completed.
    EXPECT_EQ(User().StreakProgress[0], QuestState::Completed);
    EXPECT_FALSE(quests->CompleteQuestWithPremium()) << "a second tap";
    EXPECT_EQ(User().CurrentPremium(), 5);
    // Premium buys the completion, not the payout: the reward still comes through the claim.
    Claim();
    EXPECT_EQ(reward->adds, 1);
}

TEST_F(QuestTest, OneProjectADayAlsoWithTheClockSetBack) {
    Unlock();
    StartProject({{ST::Basis_Programmer, 1}});
    EXPECT_FALSE(quests->QuestSelected(quests->TodaysQuests[1])) << "the day is taken";
    quests->GenerateBubble({}, ST::Basis_Programmer, 1, false);
    Claim();

    AdvanceDays(1);
    // The draw is repeated after each move of the clock, and the checks on the day come after it.
    quests->GenerateDailyQuests();
    EXPECT_EQ(quests->CurrentDay, 1);
    EXPECT_FALSE(quests->QuestAccaptedToday);
    // A quota of 5 that gets no bubbles keeps this project running through the clock changes
    // below.
    auto second = StartProject({{ST::Basis_Programmer, 5}});
    EXPECT_EQ(second->DayId, 1);

    // Back to the first day: that day is done, and the running project has at most a day left.
    AdvanceDays(-1);
    quests->GenerateDailyQuests();
    EXPECT_EQ(quests->CurrentDay, 0);
    EXPECT_FALSE(quests->QuestSelected(quests->TodaysQuests[0]));
    // Drawing the projects of another day must leave the running one in place.
    EXPECT_EQ(quests->RunningQuest, second);
    // The project was started on day 1 and the clock now shows day 0, so counting up to its
    // deadline would give two days. The result is capped at one.
    EXPECT_EQ(quests->GetRemainingQuestTime(), engine::TimeSpan::FromDays(1));

    // Before the streak began: no calendar day, nothing starts, nothing is marked.
    const std::vector<QuestState> calendar = User().StreakProgress;
    AdvanceDays(-3);
    quests->GenerateDailyQuests();
    // From day 0 three days back gives day -3. That is no index into StreakProgress, so no entry
    // may change.
    EXPECT_EQ(quests->CurrentDay, -3);
    EXPECT_FALSE(quests->QuestSelected(quests->TodaysQuests[0]));
    EXPECT_EQ(User().StreakProgress, calendar);
}

TEST_F(QuestTest, TheTimeEstimateFollowsTheSlowestSubType) {
    Unlock();
    // Starts as true, so the false below can only have been written by the call.
    bool success = true;
    EXPECT_EQ(quests->QuestTimeNeeded(success), engine::TimeSpan::Zero()) << "no running project";
    EXPECT_FALSE(success);
    auto quest = StartProject({{ST::Basis_Programmer, 1}});
    // No programmer in the tower: the project cannot finish.
    EXPECT_EQ(quests->QuestTimeNeeded(success).Ticks(), std::numeric_limits<std::int64_t>::max());
    // The largest tick count stands for "never" and is no usable duration, so `success` has to be
    // looked at before the time is used.
    EXPECT_FALSE(success);
    // Written straight into the map, past GenerateBubble, so nothing completes the project: it
    // stays the running one with no bubble missing.
    quest->ProgressBubbles[ST::Basis_Programmer] = HexavigesimalNumber(1);
    EXPECT_EQ(quests->QuestTimeNeeded(success), engine::TimeSpan::Zero());
    EXPECT_TRUE(success) << "nothing missing";
}

TEST_F(QuestTest, TheRewardPopupRaisesItsClaimOnceAndAPreviewGrantsNothing) {
    auto reward = std::make_shared<CountingReward>();
    // Opens the popup without any project behind it. A preview may be closed but not claimed; the
    // real popup is the other way round.
    auto open = [&](bool preview) {
        auto data = std::make_shared<game::QuestRewardData>();
        data->Reward = reward;
        data->AllowClosing = preview;
        data->DisableClaimButton = preview;
        auto* popup = dynamic_cast<game::UIQuestReward*>(popups->OpenPopup(game::UIQuestReward::LoadTemplate(), data,
                                                                           game::popup_layer::kMessage,
                                                                           game::kKeepOthers, game::kShowBlocker));
        // The ASSERT macros return without a value and cannot be used in a lambda that returns a
        // pointer. The null is therefore only reported here, and the callers stop on it.
        EXPECT_NE(popup, nullptr);
        return popup;
    };
    int claims = 0;
    game::UIQuestReward* popup = open(false);
    ASSERT_NE(popup, nullptr);
    popup->EventClaimClick.Add([&] { ++claims; });
    EXPECT_FALSE(popup->CloseButton->gameObject()->activeSelf());
    EXPECT_EQ(popup->gameObject()->tag(), game::PopupModule::kIgnoreEscCloseTag);
    EXPECT_EQ(popup->RewardText->text(), "counted");
    popup->OnClaimClick();
    // Closing after the claim must not raise the claim a second time.
    popup->OnClickClose();
    EXPECT_EQ(claims, 1);

    popup = open(true);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->ClaimButton->interactable());
    EXPECT_EQ(popup->ClaimButtonOutline->color, game::UIQuestReward::kInactiveOutline);
    EXPECT_EQ(popup->gameObject()->tag(), "UI");
    popup->OnClaimClick();
    EXPECT_TRUE(popup->gameObject()->activeInHierarchy()) << "a preview's claim button does nothing";
    // No listener was added for the preview, so the count also shows that the one from the first
    // opening is not called again.
    popup->OnClickClose();
    EXPECT_EQ(claims, 1) << "opening emptied the event";
}

}  // namespace
}  // namespace rewards_test
