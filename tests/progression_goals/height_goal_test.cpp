// Height goals: which goal a floor count pays, once per run or once per player, across selling,
// rebuilding and prestige resets; the other rewards; the blimps at the next goal, their fly-in
// and their hiding for a minigame.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/anim/animator.h"
#include "engine/gfx/camera.h"
#include "framework/feedback/ui_effects.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "goals_fixture.h"
#include "progression/height_goal_service.h"
#include "progression/ticket_service.h"
#include "tutorial/tutorial_service.h"
#include "ui/blimp_behaviour.h"
#include "ui/camera_controller.h"
#include "ui/popups/ui_blimp_unlock.h"

namespace goals_test {
namespace {

using game::HeightGoalReward;
using game::HexavigesimalNumber;
using game::OfferType;

// The unlock id is parsed from the same text as the other reward; a text that names no id falls
// back to olympia_full, so plain currency goals need not give one.
HeightGoalReward Goal(int level, OfferType type, double amount, bool onlyOnce, int lockout, std::string other = "",
                      bool great = false) {
    HeightGoalReward goal;
    goal.Level = level;
    goal.Type = type;
    goal.Amount = HexavigesimalNumber(amount);
    goal.OnlyOnce = onlyOnce;
    goal.LockoutId = lockout;
    goal.OtherId = other;
    goal.UnlockId = game::EnumParse<game::HeightUnlockId>(other, true).value_or(game::HeightUnlockId::olympia_full);
    goal.GreatReward = great;
    return goal;
}

// Adds the goal service to the tower fixture and records in `reached` the level of each goal the
// service reports, in the order of the events.
class HeightGoalTest : public GoalsTest {
  protected:
    void SetUp() override {
        GoalsTest::SetUp();
        if (HasFatalFailure()) return;
        goals = game::ServiceManager::GetService<game::HeightGoalService>();
        token = engine::NewEventToken();
        // Subscribed before a test initialises the goals in the scene, so payments made during
        // that call are recorded too.
        goals->EventHeightGoalReached.Add(token, [this](int level) { reached.push_back(level); });
    }
    /// Only these goals, in this order (as the sheet's sort leaves them).
    void UseGoals(std::vector<HeightGoalReward> list) {
        // The service keeps the great goals in a second list of copies, which has to be rebuilt
        // with the first or the great blimp would follow goals of the shipped sheet. The tests
        // call this before they initialise the goals in the scene.
        goals->possibleGoals = std::move(list);
        goals->greatRewards.clear();
        for (const HeightGoalReward& goal : goals->possibleGoals)
            if (goal.GreatReward) goals->greatRewards.push_back(goal);
    }
    /// Floors up to the count, each counted as it is built.
    void BuildTo(int floors) {
        while (tower->BuildingLevel() < floors) ASSERT_NE(AddFloor(), nullptr);
        // Reached only when every floor was placed. A refused floor fails the assertion above and
        // leaves the loop, which would otherwise never end because the count stops rising.
        RunFrames(1);
    }
    void SellTop() {
        // Floors are indexed from zero, so with 10 floors the top one is 9.
        tower->SellLevel(tower->BuildingLevel() - 1);
        RunFrames(1);
    }
    void Reset() {
        users->ResetFactory();
        // The pointer is read again after the reset, because the floor helpers work through it and
        // must act on the tower that is now current.
        tower = factoryService->CurrentFactory.get();
        ASSERT_NE(tower, nullptr);
        RunFrames(1);
    }
    int Premium() const { return users->User()->CurrentPremium(); }
    double Money() const { return factoryService->GetCurrentMoney().GetDouble(); }
    // Picks the unlock popups out of all active ones, so another open popup does not disturb the
    // counts.
    std::vector<game::UIBlimpUnlock*> UnlockPopups() const {
        std::vector<game::UIBlimpUnlock*> out;
        for (game::IPopup* p : popups->ActivePopups())
            if (auto* popup = dynamic_cast<game::UIBlimpUnlock*>(p)) out.push_back(popup);
        return out;
    }
    // World height at which a blimp shows a goal: level 14 gives 14 * 1.5 - 1.9 = 19.1, level 7
    // gives 8.6.
    static float GoalHeight(int level) { return static_cast<float>(level) * 1.5f - 1.9f; }

    game::HeightGoalService* goals = nullptr;
    engine::EventToken token;
    std::vector<int> reached;
};

// ---- Which goal pays ------------------------------------------------------------------------

struct RunCase {
    const char* name;
    // The test framework finds this by argument lookup and prints the case's name in place of its
    // raw bytes.
    friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }
    std::vector<HeightGoalReward> goals;
    // The first is the balance after the first run, which holds because a new player starts with
    // none; the second is the gain in each later run, not a total.
    int firstRunPremium, laterRunPremium;
};

// The fixture already derives from the framework's test class, so only the parameter interface is
// added; the usual parameter base would bring in a second test class.
class GoalRunTest : public HeightGoalTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(GoalRunTest, AFloorPaysOneGoalOncePerRunOrOncePerPlayer) {
    const RunCase& c = GetParam();
    UseGoals(c.goals);
    // Initialised on an empty tower, so the goals are met while the floors go up.
    goals->InitializeInScene();
    BuildTo(10);
    EXPECT_EQ(Premium(), c.firstRunPremium);
    // Sold and built again: floor 10 is not reached anew.
    SellTop();
    // The run's highest floor is already 10, so the second visit must leave both the balance and
    // the recorded events as they were.
    BuildTo(10);
    EXPECT_EQ(Premium(), c.firstRunPremium);
    // One event for the whole run, even where two goals share floor 10.
    EXPECT_EQ(reached.size(), c.firstRunPremium ? 1u : 0u);

    // Two resets, so that a payment growing with each of them would show up between run 2 and run
    // 3.
    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        // Taken anew in each round, so that only this run's payment is compared.
        const int before = Premium();
        Reset();
        // The highest floor is kept per run; were it still 10, building up to 10 again would reach
        // nothing new.
        EXPECT_EQ(users->User()->ThisTimeHeighest, 0);
        BuildTo(10);
        EXPECT_EQ(Premium() - before, c.laterRunPremium) << "one payment, however many resets came before";
    }
}

// Two goals on one floor never add up: the two repeatable ones pay 4, not 3 + 4. The once-only
// goal of 7 goes first and leaves the repeatable 2 to later runs. In the last case floor 9 pays 1
// and records lockout 1, so the once-only goal on floor 10 with the same lockout pays nothing,
// while floor 9 pays its 1 again in each later run.
INSTANTIATE_TEST_SUITE_P(
    Goals, GoalRunTest,
    ::testing::Values(RunCase{"Repeatable", {Goal(10, OfferType::HardCurrencyOffer, 5, false, 1)}, 5, 5},
                      RunCase{"OnlyOnce", {Goal(10, OfferType::HardCurrencyOffer, 5, true, 1)}, 5, 0},
                      RunCase{"OnlyOnceBeforeARepeatable",
                              {Goal(10, OfferType::HardCurrencyOffer, 7, true, 1),
                               Goal(10, OfferType::HardCurrencyOffer, 2, false, 2)},
                              7,
                              2},
                      RunCase{"TwoRepeatablesPayTheLaterOne",
                              {Goal(10, OfferType::HardCurrencyOffer, 3, false, 1),
                               Goal(10, OfferType::HardCurrencyOffer, 4, false, 2)},
                              4,
                              4},
                      RunCase{"OnlyOnceSharingARecordedLockout",
                              {Goal(9, OfferType::HardCurrencyOffer, 1, false, 1),
                               Goal(10, OfferType::HardCurrencyOffer, 5, true, 1)},
                              1,
                              1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeightGoalTest, OnlyAnExactFloorCountPays) {
    UseGoals({Goal(3, OfferType::HardCurrencyOffer, 5, false, 1)});
    goals->InitializeInScene();
    // Jumps from no floors straight to 4, so the count is never exactly 3. The goal is passed
    // unpaid although the new highest floor is still recorded.
    factoryService->set_CurrentLevels(4);
    EXPECT_EQ(Premium(), 0);
    EXPECT_EQ(users->User()->ThisTimeHeighest, 4);
}

// ---- The shipped sheet ------------------------------------------------------------------------

struct LoadCase {
    const char* name;
    friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
    // `reachedBefore` is the highest floor the player brings along from the save; it decides which
    // of the floors count as new.
    int floors, reachedBefore;
    // Levels of the goals that must be reported, in order; empty when every floor was counted
    // before.
    std::vector<int> paid;
    // The first is the level all three ordinary blimps must show, the second the level on the
    // great blimp.
    int nextGoal, nextGreat;
};

class LoadedTowerTest : public HeightGoalTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadedTowerTest, FloorsBuiltBeforeTheSceneCountOnceAndTheBlimpsShowTheNextGoal) {
    const LoadCase& c = GetParam();
    // Set before the floors exist, as a loaded player would have it: with 12 here, a tower of 12
    // floors holds nothing new.
    users->User()->ThisTimeHeighest = c.reachedBefore;
    BuildTo(c.floors);
    // Read after building, so that a difference further down can only come from what happens once
    // the scene starts.
    const double money = Money();
    goals->InitializeInScene();
    RunFrames(1);
    EXPECT_EQ(reached, c.paid);
    if (c.paid.empty()) {
        // Nothing paid also means no lockout recorded, or a once-only goal would be lost without
        // its reward.
        EXPECT_EQ(Money(), money);
        EXPECT_TRUE(users->User()->LockedHeightGoals.empty());
    }
    ASSERT_EQ(goals->currentBlimps.size(), 3u);
    // 30 seconds of game time, enough for the blimps to reach the goal's height and for their
    // signs to change.
    RunFrames(120, 0.25);
    for (auto& blimp : goals->currentBlimps) {
        ASSERT_TRUE(blimp);
        EXPECT_FLOAT_EQ(blimp->transform()->position().y, GoalHeight(c.nextGoal));
        EXPECT_EQ(blimp->currentData.Level, c.nextGoal);
    }
    ASSERT_TRUE(goals->greatBlimp);
    EXPECT_EQ(goals->greatBlimp->currentData.Level, c.nextGreat);
}

// With 12 floors already counted nothing is paid and 14 comes next. A new player with 5 floors is
// paid for 3 and 5, in that order, and sees 7 next. The great blimp looks further ahead, to 15 and
// 10.
INSTANTIATE_TEST_SUITE_P(Towers, LoadedTowerTest,
                         ::testing::Values(LoadCase{"SavedAtTwelveFloors", 12, 12, {}, 14, 15},
                                           LoadCase{"NewPlayersFirstFiveOffices", 5, 0, {3, 5}, 7, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Other rewards -----------------------------------------------------------------------------

TEST_F(HeightGoalTest, TicketsTwoGivesTwentyCardsOfOneTicketAndThePopupShowsItsIcon) {
    auto* tickets = game::ServiceManager::GetService<game::TicketService>();
    // The reward draws from the unlocked tickets, so the pool has to be filled first; the check
    // below makes sure there is something to draw.
    tickets->GenerateUnlockedPool();
    ASSERT_FALSE(tickets->GetAllPossibleTickets().empty());
    // Which ticket is drawn is not fixed, so all amounts are noted and compared afterwards.
    std::map<int, int> before;
    for (const auto& [id, ticket] : tickets->AllTickets) before[id] = ticket.CurrentAmount;

    // The amount is 0 on purpose: the 20 cards must come from the id alone.
    goals->AddRewardToUser(Goal(22, OfferType::OtherOffer, 0, true, 20, "tickets_02"));

    int changed = -1, cards = 0;
    // An id missing from the earlier map reads as 0, so a ticket that is new since then counts
    // with all its cards. A second changed ticket fails the check inside, as `changed` is no
    // longer -1.
    for (const auto& [id, ticket] : tickets->AllTickets)
        if (const int added = ticket.CurrentAmount - before[id]) {
            EXPECT_EQ(changed, -1) << "one ticket only";
            changed = id;
            cards = added;
        }
    ASSERT_NE(changed, -1);
    EXPECT_EQ(cards, 20);
    auto open = UnlockPopups();
    ASSERT_EQ(open.size(), 1u);
    // The popup has to show the ticket that was really drawn, so the expected icon is looked up
    // from the id found above.
    EXPECT_EQ(open[0]->Data()->Image, game::ResourcesHelper::GetTicketIcon(tickets->AllTickets.at(changed).IconId));
}

TEST_F(HeightGoalTest, UnlockInvestorsTwiceAddsEachInvestorTypeAndTheEnergyMachineOnce) {
    goals->AddOtherReward("unlock_investors");
    goals->AddOtherReward("unlock_investors");
    const game::UserData& user = *users->User();
    EXPECT_TRUE(user.InvestorUnlocked);
    // Comparing the whole list checks the order as well as the absence of duplicates after the
    // second call.
    EXPECT_EQ(user.UnlockedInvestor, (std::vector<game::InvestorType>{game::InvestorType::Golf, game::InvestorType::Bow,
                                                                      game::InvestorType::Jump}));
    // Only this type is counted, since the player may own other machines.
    EXPECT_EQ(std::count(user.UnlockedVendingMachines.begin(), user.UnlockedVendingMachines.end(),
                         game::VendingMachineType::Energy),
              1);
}

TEST_F(HeightGoalTest, AnUnknownOtherRewardIsLoggedGrantsNothingAndStillShowsItsPopup) {
    // The id is a known unlock id, which gives the popup its picture, but no reward is tied to it.
    goals->AddRewardToUser(Goal(30, OfferType::OtherOffer, 0, true, 40, "offer_01"));
    EXPECT_EQ(log().Count("offer_01 - No such function available. Tell your local Programmer to add it!",
                          engine::LogType::Error),
              1);
    auto open = UnlockPopups();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->Data()->Image, game::ResourcesHelper::GetHeightGoalSprite(game::HeightUnlockId::offer_01));
    // The lockout is recorded even though nothing was granted, so the goal counts as used up.
    EXPECT_EQ(users->User()->LockedHeightGoals, std::vector<std::int32_t>{40});
}

// ---- Blimps ------------------------------------------------------------------------------------

TEST_F(HeightGoalTest, ACurrencyGoalIsCreditedAtOnceAndFliesInFromTheBlimpWhenItsSignTurnsOff) {
    // The second goal gives the signs something to turn to once the first is paid.
    UseGoals({Goal(3, OfferType::HardCurrencyOffer, 5, false, 1), Goal(6, OfferType::HardCurrencyOffer, 8, false, 2)});
    goals->InitializeInScene();
    BuildTo(3);
    EXPECT_EQ(Premium(), 5) << "credited at once";
    // The balance has changed but the flying reward must wait for the sign, so none exists yet.
    EXPECT_EQ(engine::Object::FindObjectOfType<game::BlimpSparkle>(), nullptr);
    RunFrames(96);  // 1.6 s: the signs turn off after 1.5 s
    auto* sparkle = engine::Object::FindObjectOfType<game::BlimpSparkle>();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->Text->text(), "5") << "the goal just reached";
    // Another 5 seconds, in which the reward lands and the signs come back with goal 6.
    RunFrames(20, 0.25);
    for (auto& blimp : goals->currentBlimps) {
        EXPECT_EQ(blimp->currentData.Level, 6);
        EXPECT_TRUE(blimp->DisplayShown());
        EXPECT_TRUE(blimp->EventTriggerAnimation.empty()) << "raised once, then let go";
    }
    // The flight is only for show: its landing must not credit the 5 a second time.
    EXPECT_EQ(Premium(), 5);
}

TEST_F(HeightGoalTest, BlimpsOfAGoalAboveTheViewFlyUnderTheTopBarEachInItsOwnLane) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        engine::GameObject* eye = engine::GameObject::Create("Main Camera");
        eye->set_tag("MainCamera");
        camera = eye->AddComponent<engine::Camera>();
    }
    auto* controller = camera->GetComponent<game::CameraController>();
    if (!controller) controller = camera->gameObject()->AddComponent<game::CameraController>();
    // The ceiling below is worked out from this camera, so it has to be the one the game itself
    // finds as the main camera.
    ASSERT_EQ(engine::Camera::main(), camera);
    // Goal 40 lies at a height of 58.1, far above the view over an empty tower, so the blimps
    // cannot fly at their goal and have to be held in view.
    UseGoals({Goal(40, OfferType::HardCurrencyOffer, 5, false, 1),
              Goal(60, OfferType::HardCurrencyOffer, 8, false, 2, "", true)});
    goals->InitializeInScene();
    RunFrames(30);
    // The top bar's share is of the full view height, twice the orthographic size. With a size of
    // 5 and a share of 0.1, for example, the bar would cover 1 unit and the ceiling would lie 4
    // above the camera's top limit.
    const float ceiling =
        controller->TopLimit() + camera->orthographicSize * (1 - 2 * game::BlimpBehaviour::kTopBarShare);
    std::vector<float> heights;
    for (auto& blimp : goals->currentBlimps) heights.push_back(blimp->BlimpTransform->position().y);
    ASSERT_EQ(heights.size(), 3u);
    EXPECT_LE(heights[0] + 0.3f, ceiling) << "the first lane's hull shows under the top bar";
    // The difference is signed, so the lanes must also rise in list order, each at least 2 units
    // above the one before.
    for (std::size_t i = 1; i < heights.size(); ++i)
        EXPECT_GE(heights[i] - heights[i - 1], 2.f) << "the signs do not lie on each other";
    // The margins of 0.8 and 1.3 together ask for more than 2.1 units between the centres, with
    // the great blimp on the side of smaller x.
    const float great = goals->greatBlimp->BlimpTransform->position().x;
    for (auto& blimp : goals->currentBlimps)
        EXPECT_GT(blimp->BlimpTransform->position().x - 0.8f, great + 1.3f) << "the great blimp keeps to its side";
}

TEST_F(HeightGoalTest, ASignThatChangesItsGoalFoldsWithoutItsWriting) {
    goals->InitializeInScene();
    RunFrames(3);
    // The service's list holds a more general type; the board and the texts belong to this class.
    auto* blimp = dynamic_cast<game::BlimpBehaviour*>(goals->currentBlimps.at(0).get());
    ASSERT_NE(blimp, nullptr);
    ASSERT_TRUE(blimp->DisplayShown());
    // Starts from a copy of what is shown, so only the level and the amount text differ.
    game::BlimpDataBlock next = blimp->currentData;
    next.Level += 5;
    next.Amount = "Projects";
    blimp->SetNewText(next, false);
    int folded = 0;
    for (int frame = 0; frame < 240; ++frame) {
        RunFrames(1);
        // Read after the frame has run, so the board's scale and the texts' state belong to the
        // same moment. Both texts must be on exactly while the board is at full height.
        const bool whole = blimp->Board->localScale().y >= 1;
        if (!whole) ++folded;
        // Half folded, the level and the goal's name would slide onto each other.
        EXPECT_EQ(blimp->LevelText->enabled(), whole) << "frame " << frame;
        EXPECT_EQ(blimp->AmountText->enabled(), whole) << "frame " << frame;
    }
    // Without this count the loop would also pass if the board never moved.
    EXPECT_GT(folded, 5) << "the board folded and unfolded";
    EXPECT_EQ(blimp->AmountText->text(), "Projects");
    EXPECT_TRUE(blimp->LevelText->isActiveAndEnabled());
}

TEST_F(HeightGoalTest, TheGreatBlimpShowsTheGreatGoalBeyondTheNextAndTheBlimpsHideWhenNoGoalIsLeft) {
    // The first goal is ordinary and the second great, so the two kinds of blimp start on
    // different goals: 2 and 5.
    UseGoals({Goal(2, OfferType::HardCurrencyOffer, 1, false, 1),
              Goal(5, OfferType::HardCurrencyOffer, 9, false, 2, "", true)});
    goals->InitializeInScene();
    RunFrames(1);
    EXPECT_TRUE(goals->greatBlimp->DisplayShown());
    EXPECT_EQ(goals->greatBlimp->currentData.Level, 5);
    EXPECT_EQ(goals->greatBlimp->currentData.Amount, "9");
    BuildTo(2);
    RunFrames(20, 0.25);
    // After floor 2 the next goal is 5 itself. The ordinary blimps now show it, and with no great
    // goal beyond it the great blimp has nothing of its own to announce.
    EXPECT_FALSE(goals->greatBlimp->DisplayShown()) << "the next goal is the last great one";
    for (auto& blimp : goals->currentBlimps) EXPECT_TRUE(blimp->DisplayShown());
    BuildTo(5);
    RunFrames(20, 0.25);
    for (auto& blimp : goals->currentBlimps) EXPECT_FALSE(blimp->DisplayShown()) << "no goal is left";
}

TEST_F(HeightGoalTest, TheGreatBlimpStaysHiddenDuringTheTutorialUntilTheTutorialShowsIt) {
    // Has to be cleared before the goals are initialised; the fixture had set it, and its
    // tear-down restores the earlier value.
    game::TutorialService::TutorialDone = false;
    goals->InitializeInScene();
    RunFrames(3);
    EXPECT_FALSE(goals->greatBlimp->DisplayShown());
    // The flag is still false here, so the call has to show the blimp regardless of it.
    goals->ForceEnableGreatBlimp();
    EXPECT_TRUE(goals->greatBlimp->DisplayShown());
}

TEST_F(HeightGoalTest, HiddenForAMinigameTheBlimpsComeBackCirclingOutOfStep) {
    goals->InitializeInScene();
    // 50 seconds, so that the blimps have arrived and are past their fly-in before they are
    // hidden.
    RunFrames(200, 0.25);
    goals->DisableAllBlimps(true);
    EXPECT_FALSE(goals->greatBlimp->gameObject()->activeSelf());
    for (auto& blimp : goals->currentBlimps) EXPECT_FALSE(blimp->gameObject()->activeSelf());
    RunFrames(4);
    // No frame runs between this call and the checks below, so the call itself has to bring back
    // the objects, their signs and their animation state.
    goals->DisableAllBlimps(false);
    EXPECT_TRUE(goals->greatBlimp->gameObject()->activeSelf());
    ASSERT_EQ(goals->currentBlimps.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        auto* blimp = dynamic_cast<game::BlimpBehaviour*>(goals->currentBlimps[k].get());
        ASSERT_NE(blimp, nullptr);
        EXPECT_TRUE(blimp->gameObject()->activeSelf());
        EXPECT_TRUE(blimp->DisplayShown());
        const engine::AnimatorStateInfo info = blimp->Animator->GetCurrentAnimatorStateInfo(0);
        EXPECT_EQ(info.name, game::BlimpBehaviour::kIdleState);
        // The three start a third of the loop apart, at 0, 0.333 and 0.667; starting all at 0
        // would make them circle in step.
        EXPECT_NEAR(info.normalizedTime, static_cast<float>(k) / 3, 1e-4);
    }
}

}  // namespace
}  // namespace goals_test
