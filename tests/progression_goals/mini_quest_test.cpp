// Mini quests: what each kind of quest counts, goals and rewards in per cent of a balance, the
// random draw and its waits on the UTC clock, completion, the claim and the saved quest.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/io/datetime.h"
#include "framework/registry/service_manager.h"
#include "goals_fixture.h"
#include "progression/boss_point_service.h"
#include "progression/buff_service.h"
#include "progression/goody_box_service.h"
#include "progression/mini_quest.h"
#include "progression/mini_quest_service.h"
#include "progression/spy_service.h"
#include "simulation/user_data.h"
#include "ui/popups/ui_quest_reward.h"

namespace goals_test {
namespace {

using engine::DateTime;
using game::HexavigesimalNumber;
using game::MiniQuest;
using game::OfferType;

::RandomMiniQuests RandomRow(const char* goal, float amount, const char* reward = "HC", const char* specific = "",
                             const char* rewardAmount = "3") {
    ::RandomMiniQuests row;
    row.GoalType = goal;
    // Rows for SC and BP read this as per cent of the balance at the start, so 50 with 8000 in
    // money asks for 4000. A Hire row reads it as a plain count.
    row.GoalAmount = amount;
    row.RewardType = reward;
    // Tells how the amount below is read: with "p", an amount of "10" means ten per cent of the
    // balance instead of ten units.
    row.RewardSpecific = specific;
    row.RewardAmount = rewardAmount;
    return row;
}

// Holds the UTC clock still, so that a quest's wait runs out only when a test moves the time, and
// counts the service's completed and rewarded events from SetUp on.
class MiniQuestTest : public GoalsTest {
  protected:
    void SetUp() override {
        GoalsTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function. Without this check the
        // lines below would go on with a game that is half set up.
        if (HasFatalFailure()) return;
        quests = game::ServiceManager::GetService<game::MiniQuestService>();
        DateTime::SetUtcNowForTests(DateTime(2027, 5, 4, 12, 0, 0, 0, engine::DateTimeKind::Utc));
        token = engine::NewEventToken();
        quests->EventQuestCompleted.Add(token, [this] { ++completed; });
        quests->EventQuestRewarded.Add(token, [this] { ++rewarded; });
    }
    void TearDown() override {
        // The override is static and would outlast this test, so the real clock is given back
        // here.
        DateTime::SetUtcNowForTests(std::nullopt);
        GoalsTest::TearDown();
    }
    game::UserData& User() const { return *users->User(); }
    /// A quest of the goal type with a premium reward of 3 runs.
    std::shared_ptr<MiniQuest> Run(const std::string& goalType, double goal, const std::string& reward = "HC",
                                   const std::string& specific = "", const std::string& amount = "3") {
        auto quest = std::make_shared<MiniQuest>();
        quest->InitialiseMiniQuest(goalType, reward, specific, amount);
        quest->SetGoal(HexavigesimalNumber(goal));
        // The quest goes straight into the user's running slot, with no draw and no wait. The
        // returned shared pointer keeps it readable for the test even after the slot has been
        // given to another quest.
        User().RunningMiniQuest = quest;
        return quest;
    }
    std::vector<game::UIQuestReward*> RewardPopups() const {
        std::vector<game::UIQuestReward*> out;
        // Popups of other types may be open as well, so the list is filtered by type.
        for (game::IPopup* p : popups->ActivePopups())
            if (auto* popup = dynamic_cast<game::UIQuestReward*>(p)) out.push_back(popup);
        return out;
    }
    /// Claims the one open reward popup and lets a fly-in arrive.
    void Claim() {
        auto open = RewardPopups();
        // Having none or two open fails here, before anything is clicked. The assertion ends only
        // this helper; the calling test goes on to its own checks.
        ASSERT_EQ(open.size(), 1u);
        open[0]->OnClaimClick();
        RunFrames(120);
    }
    int Premium() const { return User().CurrentPremium(); }
    double Money() const { return factoryService->GetCurrentMoney().GetDouble(); }
    /// The UTC clock moved on.
    void Advance(double minutes) {
        // Moves on from the overridden time, so calls add up. The one frame afterwards lets the
        // service's check see the new time.
        DateTime::SetUtcNowForTests(DateTime::UtcNow().AddMinutes(minutes));
        RunFrames(1);
    }

    game::MiniQuestService* quests = nullptr;
    engine::EventToken token;
    int completed = 0, rewarded = 0;
};

// ---- Counting ---------------------------------------------------------------------------------

struct CountCase {
    const char* name;
    // GoogleTest finds this function through the argument's type and prints the name instead of
    // the raw bytes of the struct.
    friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }
    const char* goalType;
    // The quest's value after the whole mix of events in the test body, not after one event.
    double counted;
};

class CountTest : public MiniQuestTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountTest, EachKindOfQuestCountsItsOwnEvents) {
    ASSERT_TRUE(quests->initialized) << "the tower's load has subscribed the events";
    // These floors are built before the quest starts, so the Level case expects only the 1 from
    // AddFloor below, not 3.
    AddOffices(2);
    // The goal is far above the largest expected count of 500, so the quest stays open and goes on
    // counting through all the events.
    auto quest = Run(GetParam().goalType, 1e9);
    // One of everything the quests count, and a few things they do not.
    Hire(Office(0), game::Employee::Janitor);
    Hire(Office(0), game::Employee::Programmer);
    // The two side rooms together bring the Machine case to 1, and they do not add to the Level
    // case, which expects 1 from the new floor alone.
    ASSERT_NE(tower->PlaceVendingRoom({game::FactoryBehaviour::kSideColumn, 0}, game::VendingMachineType::Energy, true),
              nullptr);
    ASSERT_NE(tower->PlaceInvestorRoom({game::FactoryBehaviour::kSideColumn, 1}, game::InvestorType::Golf, true),
              nullptr);
    ASSERT_NE(AddFloor(), nullptr);
    game::ServiceManager::GetService<game::GoodyBoxService>()->EventBoxCollected.Invoke();
    game::ServiceManager::GetService<game::SpyService>()->EventSpyFound.Invoke();
    // The Science case expects 1 for this whole grant, not the number of points added.
    factoryService->AddSciencePoints(factoryService->GetNewEmployeeCost() + 1.0);
    users->AddCurrency(HexavigesimalNumber(500), OfferType::SoftCurrencyOffer);
    users->AddCurrency(HexavigesimalNumber(7), OfferType::BossPointOffer);
    // Premium currency is one of the things not counted: with these 9 included, no case below
    // would match its expected value.
    users->AddCurrency(HexavigesimalNumber(9), OfferType::HardCurrencyOffer);
    EXPECT_EQ(quest->currentValue.GetDouble(), GetParam().counted);
}

// The case names become part of the test names, so they may hold only letters and digits. "Hire"
// expects 2 because the janitor and the programmer both count, while "Hire_Janitor" takes just the
// first.
INSTANTIATE_TEST_SUITE_P(Kinds, CountTest,
                         ::testing::Values(CountCase{"HireOfJanitors", "Hire_Janitor", 1},
                                           CountCase{"HireOfAnyRole", "Hire", 2}, CountCase{"Machine", "Machine", 1},
                                           CountCase{"Level", "Level", 1}, CountCase{"Box", "Box", 1},
                                           CountCase{"Spy", "Spy", 1}, CountCase{"Science", "Science", 1},
                                           CountCase{"Money", "SC", 500}, CountCase{"BossPoints", "BP", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MiniQuestTest, AfterAPrestigeResetTheQuestCountsTheNewTowersFloors) {
    AddOffices(1);
    auto quest = Run("Level", 10);
    users->ResetFactory();
    // The reset puts a new tower in place, so the fixture's pointer has to be fetched again before
    // AddOffices builds on it.
    tower = factoryService->CurrentFactory.get();
    ASSERT_NE(tower, nullptr);
    RunFrames(1);
    AddOffices(2);
    // The two new offices count and the one built before the quest does not. A result of 0 would
    // mean that the quest no longer hears the events of the new tower.
    EXPECT_EQ(quest->currentValue.GetDouble(), 2);
}

TEST_F(MiniQuestTest, AGoalTypeThatNamesNoTriggerIsLoggedAndCountsRooms) {
    auto quest = Run("Floors", 5);
    EXPECT_EQ(log().Count("Mini Quest set up wrong. Error in parsing GoalType!", engine::LogType::Error), 1);
    // An unknown goal type does not leave the quest without a trigger: it falls back to Level
    // after logging the error once.
    EXPECT_EQ(quest->Trigger, game::MiniQuestTrigger::Level);
}

// ---- Goals and rewards in per cent ----------------------------------------------------------------

TEST_F(MiniQuestTest, ARandomMoneyQuestOfFiftyAsksForHalfTheMoneyAndCompletesWithThePopup) {
    // The balance is set before the quest starts because the share is taken at that moment: 50 per
    // cent of 8000 is 4000.
    factoryService->SetMoney(HexavigesimalNumber(8000));
    quests->allRandomMiniQuests = {RandomRow("SC", 50)};
    quests->ForceRandomMiniQuest();
    MiniQuest* quest = quests->Running();
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->GoalValue, HexavigesimalNumber(4000));
    // One unit short of the goal, so the next grant of 1 tests the exact boundary: reaching the
    // goal is enough, passing it is not needed.
    users->AddCurrency(HexavigesimalNumber(3999), OfferType::SoftCurrencyOffer);
    EXPECT_FALSE(quest->QuestDone);
    users->AddCurrency(HexavigesimalNumber(1), OfferType::SoftCurrencyOffer);
    EXPECT_TRUE(quest->QuestDone);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(RewardPopups().size(), 1u);
    // 8000 + 3999 + 1 = 12000: the quest only watches the grants and takes nothing from them.
    EXPECT_DOUBLE_EQ(Money(), 12000) << "the counted grant is added all the same";
    Claim();
    EXPECT_EQ(Premium(), 3);
    EXPECT_EQ(rewarded, 1);
}

TEST_F(MiniQuestTest, AShareOfAnEmptyBalanceIsAGoalOfOneAndTheProgressStaysWithinOne) {
    quests->allRandomMiniQuests = {RandomRow("BP", 20)};
    quests->ForceRandomMiniQuest();
    MiniQuest* quest = quests->Running();
    ASSERT_NE(quest, nullptr);
    // 20 per cent of nothing would be a goal of 0, which is met before anything happens, so the
    // goal is raised to 1.
    EXPECT_EQ(quest->GoalValue, HexavigesimalNumber(1));
    EXPECT_FALSE(quest->QuestDone) << "an empty goal is not reached by nothing";
    // Shared: the reward popup still open at the teardown reports once more when it closes.
    auto progress = std::make_shared<float>(-1);
    quests->EventQuestProgressChanged.Add(token, [progress](float p) { *progress = p; });
    users->AddCurrency(HexavigesimalNumber(5), OfferType::BossPointOffer);
    // Five points towards a goal of 1 would be a progress of 5, which is held at 1. The starting
    // value of -1 shows that the event really came.
    EXPECT_FLOAT_EQ(*progress, 1);
    EXPECT_FLOAT_EQ(quest->GetProgress(), 1);
    EXPECT_TRUE(quest->QuestDone);
}

TEST_F(MiniQuestTest, ATenPercentMoneyRewardIsFixedAtTheStartAlsoAfterSavingAndReloading) {
    factoryService->SetMoney(HexavigesimalNumber(10000));
    quests->allRandomMiniQuests = {RandomRow("Hire", 2, "SC", "p", "10")};
    quests->ForceRandomMiniQuest();
    ASSERT_NE(quests->Running(), nullptr);
    EXPECT_EQ(quests->Running()->RewardAmount, HexavigesimalNumber(1000));
    std::optional<game::MiniQuestSaveData> saved = quests->GetSaveData();
    ASSERT_TRUE(saved);
    // The saved reward is marked "v" instead of the row's "p": it now holds the worked-out 1000
    // and no longer a percentage.
    EXPECT_EQ(saved->Item3, "v");

    // A different balance at loading time: if the ten per cent were worked out again, the reward
    // would become 5000 instead of 1000.
    factoryService->SetMoney(HexavigesimalNumber(50000));
    // The slot is emptied first, so the quest found after LoadQuest can come only from the saved
    // data.
    User().RunningMiniQuest.reset();
    quests->LoadQuest(saved);
    MiniQuest* loaded = quests->Running();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->RewardAmount, HexavigesimalNumber(1000));
    EXPECT_EQ(loaded->GoalValue, HexavigesimalNumber(2));
    AddOffices(1);
    Hire(Office(0), game::Employee::Programmer);
    Hire(Office(0), game::Employee::Programmer);
    ASSERT_TRUE(loaded->QuestDone);
    Claim();
    // 50000 plus the reward of 1000. The office and the two hires made through the fixture leave
    // the balance as it was.
    EXPECT_DOUBLE_EQ(Money(), 51000);
}

// ---- The random draw and its waits ---------------------------------------------------------------

struct DrawCase {
    const char* name;
    friend void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }
    bool spies, investors;
    // Compared with the contents of a std::set, so the goal types must be listed in alphabetical
    // order and without duplicates.
    std::vector<std::string> drawable;
};

class DrawTest : public MiniQuestTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawTest, OnlyRowsThePlayerCanDoAreDrawn) {
    auto* boss = game::ServiceManager::GetService<game::BossPointService>();
    // All roles are locked before one is opened, so Hire_Trainer stays impossible in both cases
    // and Hire_Programmer stays possible.
    boss->LockAllEmployees();
    boss->ForceUnlockEmployee(game::EmployeeSubType::Basis_Programmer);
    User().SpyUnlocked = GetParam().spies;
    User().InvestorUnlocked = GetParam().investors;
    quests->allRandomMiniQuests = {RandomRow("Spy", 1), RandomRow("Machine", 1), RandomRow("Hire_Trainer", 1),
                                   RandomRow("Hire_Programmer", 1)};
    std::set<std::string> drawn;
    // GetRandomMiniQuest only picks a row and starts nothing, so it can be called repeatedly. With
    // three equally likely rows, 200 draws miss a given one with a chance of (2/3)^200,
    // practically never.
    for (int i = 0; i < 200; ++i)
        if (auto row = quests->GetRandomMiniQuest()) drawn.insert(row->GoalType);
    EXPECT_EQ(std::vector<std::string>(drawn.begin(), drawn.end()), GetParam().drawable);
}

INSTANTIATE_TEST_SUITE_P(
    Players, DrawTest,
    ::testing::Values(DrawCase{"NewPlayer", false, false, {"Hire_Programmer"}},
                      DrawCase{"SpiesAndInvestorsUnlocked", true, true, {"Hire_Programmer", "Machine", "Spy"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MiniQuestTest, WithNoRowThePlayerCanDoNoQuestStartsAndTheWaitGoesOn) {
    quests->allRandomMiniQuests = {RandomRow("Spy", 1), RandomRow("Spy", 2)};
    User().GenerateRandomMiniQuests = true;
    RunFrames(1);
    EXPECT_EQ(quests->Running(), nullptr);
    // The next check is moved into the future although nothing started, so a fruitless draw is not
    // repeated in every frame.
    EXPECT_GT(User().NextDailyQuest, DateTime::UtcNow());
}

TEST_F(MiniQuestTest, RandomQuestsStartThirtyToSixtyMinutesApartAndOnlyWhenNoQuestIsOpen) {
    game::LoadPartsOfConfig::MiniQuestSystem.MinWaitTime = 30;
    game::LoadPartsOfConfig::MiniQuestSystem.MaxWaitTime = 60;
    // The order matters: the limits are in place when the service initialises again, and the
    // single row is set last, so it is what the draws see.
    quests->OnInitializedAll();
    quests->allRandomMiniQuests = {RandomRow("Box", 1)};
    RunFrames(1);
    EXPECT_EQ(quests->Running(), nullptr) << "not before the tutorial switches them on";

    User().GenerateRandomMiniQuests = true;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        Advance(61);  // past any wait: the check is due
        // The clock stands still between the frame that chose the wait and these checks, so the
        // limits of 30 and 60 minutes hold exactly.
        const DateTime next = User().NextDailyQuest;
        EXPECT_GE(next, DateTime::UtcNow().AddMinutes(30));
        EXPECT_LE(next, DateTime::UtcNow().AddMinutes(60));
        MiniQuest* quest = quests->Running();
        ASSERT_NE(quest, nullptr);
        // While it is open no other quest takes its place, though the waits run out.
        Advance(61);
        EXPECT_EQ(quests->Running(), quest);
        // The goal is one box, so this single event completes the quest. Its reward stays unpaid
        // until the claim below.
        game::ServiceManager::GetService<game::GoodyBoxService>()->EventBoxCollected.Invoke();
        Advance(61);
        EXPECT_EQ(quests->Running(), quest) << "done, but its reward is not paid";
        Claim();
        // A claimed quest keeps its slot. The Advance at the top of the next round lets a new one
        // replace it.
        EXPECT_EQ(quests->Running(), quest) << "until the next wait runs out";
    }
    // Four rounds with a reward of 3 each.
    EXPECT_EQ(Premium(), 12);
}

TEST_F(MiniQuestTest, AClockSetBackBringsTheNextQuestWithinTheLongestWait) {
    // A wait that ends a year ahead, as is left behind when the clock was fast and is then put
    // right. The service shortens it in the next frame, even though this test has not switched
    // random quests on.
    User().NextDailyQuest = DateTime::UtcNow().AddMinutes(60 * 24 * 365);
    RunFrames(1);
    EXPECT_LE(User().NextDailyQuest,
              DateTime::UtcNow().AddMinutes(game::LoadPartsOfConfig::MiniQuestSystem.MaxWaitTime));
}

// ---- Completion and claim ---------------------------------------------------------------------

TEST_F(MiniQuestTest, TwoEventsInOneFrameThatReachTheGoalOpenOneRewardPopup) {
    AddOffices(1);
    Run("Hire", 1);
    Hire(Office(0), game::Employee::Programmer);
    // The goal of 1 is already met by the first hire. This second event finds the quest done and
    // must not complete it again, which would open a second popup.
    Hire(Office(0), game::Employee::Programmer);
    RunFrames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(RewardPopups().size(), 1u);
    Claim();
    EXPECT_EQ(Premium(), 3);
}

TEST_F(MiniQuestTest, TheClaimPaysTheQuestThatCompletedOnceEvenWhenAnotherHasStarted) {
    Run("Box", 1);
    // Calls the service's box handler directly, which completes the quest because its goal is 1.
    quests->BoxTrigger();
    ASSERT_EQ(RewardPopups().size(), 1u);
    // The tutorial forces its next quest before the claim.
    quests->ForceQuest(5);
    ASSERT_NE(quests->Running(), nullptr);
    EXPECT_EQ(quests->Running()->RewardAmount, HexavigesimalNumber(20));
    Claim();
    // The popup belongs to the first quest and pays its 3, not the 20 of the quest now in the
    // running slot. That second quest remains unclaimed.
    EXPECT_EQ(Premium(), 3);
    EXPECT_EQ(rewarded, 1);
    EXPECT_FALSE(quests->Running()->RewardClaimed);
}

TEST_F(MiniQuestTest, AQuestWithoutARewardCompletesWithAConfigurationErrorAndTheCountedGrantStands) {
    auto quest = Run("SC", 100, "Gems");
    // "Gems" matches no reward type, so the quest has no reward object and completion has to cope
    // with null.
    EXPECT_EQ(quest->Reward, nullptr);
    const double before = Money();
    users->AddCurrency(HexavigesimalNumber(200), OfferType::SoftCurrencyOffer);
    EXPECT_NEAR(Money(), before + 200, 1e-3);
    EXPECT_TRUE(quest->QuestDone);
    EXPECT_TRUE(RewardPopups().empty());
    EXPECT_EQ(log().Count("which pays nothing", engine::LogType::Error), 1);
    EXPECT_FALSE(quests->GetSaveData()) << "nothing is left to pay";
}

TEST_F(MiniQuestTest, AScriptedQuestTheSheetLacksOrThatCannotBeSetUpIsLoggedAndStartsNothing) {
    quests->ForceQuest(99);
    EXPECT_EQ(quests->Running(), nullptr);
    // A copy of a row that works, with only the reward changed, so the unknown item name is the
    // sole cause of the failure.
    quests->allForcedMiniQuests[98] = quests->allForcedMiniQuests.at(1);
    quests->allForcedMiniQuests[98].RewardType = "Item";
    quests->allForcedMiniQuests[98].RewardSpecific = "Lemonade";
    quests->ForceQuest(98);
    EXPECT_EQ(quests->Running(), nullptr);
    EXPECT_EQ(log().Count("Lemonade - Wrong Item name found in config!", engine::LogType::Error), 1);
}

// ---- The offer beside the quest ---------------------------------------------------------------

TEST_F(MiniQuestTest, TheContextOfferIsTrainersWhileMoreIsOpenThanTheFreeSlots) {
    auto* buffs = game::ServiceManager::GetService<game::BuffService>();
    EXPECT_EQ(buffs->GetContextBuff().BuffShopId, 3) << "no quest runs";
    const int free = factoryService->MaxEmployees() - factoryService->CurrentEmployees();
    // One more than the free slots. With 4 free the goal is 5, and 5 > 4 brings the trainer offer;
    // a progress of 1 leaves 4, which is not more than 4, and the usual offer returns.
    auto quest = Run("Hire", free + 1);
    EXPECT_EQ(buffs->GetContextBuff().BuffShopId, 5);
    quest->currentValue = HexavigesimalNumber(1);
    EXPECT_EQ(buffs->GetContextBuff().BuffShopId, 3);
}

}  // namespace
}  // namespace goals_test
