// The tutorial from the kitchen on: its waits, joins and restarts, driven by presses on what the
// arrows point at, by the game events the steps wait for, and by relaunches at saved steps.
#include <gtest/gtest.h>

#include "config/types/quest_types.h"
#include "engine/core/time.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "progression/buff_service.h"
#include "progression/mini_quest.h"
#include "progression/mini_quest_service.h"
#include "progression/ticket_service.h"
#include "simulation/factory_service.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "tut_play.h"
#include "ui/popups/ui_reset.h"

namespace tut_test {
namespace {

using game::Employee;
using game::EmployeeSubType;
using game::OfferType;
using game::RoomType;
using game::TutorialService;
using TK = game::TranslationKeys;

// Looks up the text for a key in the same translation table the game uses, so the bubble checks
// compare keys and don't break when the wording of a sheet changes.
std::string T(const std::string& key) { return game::TranslationManager::GetTranslation(key); }

// Starts the game at a saved step instead of playing up to it, so that one step can be tested
// alone. The tests then drive it with real taps, or by invoking the event the step listens for,
// which spares them the purchase or hire behind the event.
class LaterStepsTest : public TutorialPlayTest {
  protected:
    /// A relaunch at a saved step, on the first tower.
    void LaunchAt(int step, int counter = 0) {
        // The step and its counter are written before the scene is made and launched, because the
        // launch picks the tutorial up from these saved values. The offices are built between the
        // two, once the scene exists and before the step starts.
        User().TutorialStep = step;
        User().TutorialAdditionalCounter = counter;
        MakeScene();
        tutorial->BuildFirstOffices();
        Launch();
    }
    int Step() const { return User().TutorialStep; }
    int Premium() const { return users->User()->CurrentPremium(); }
    double BossPoints() const { return users->User()->CurrentBossPoints().GetDouble(); }
};

// ---- Step 12's slow motion -------------------------------------------------------------------------

struct SlowMotionEnd {
    const char* name;
    // The three ways the slow motion can end: the player taps the text, all popups are closed from
    // outside, or the step changes under it. Each must restore the speed.
    enum { Tap, CloseAllPopups, NextStep } how;
};

class SlowMotionTest : public LaterStepsTest, public ::testing::WithParamInterface<SlowMotionEnd> {};

// All ends share the checks after the switch, so a new way of leaving the text needs only another
// enum value and case. The slow motion is confirmed first, as otherwise a launch at normal speed
// would pass the final checks too.
TEST_P(SlowMotionTest, GameTimeCrawlsWhileTheFirstKitchenTextShowsAndRunsAgainHoweverItGoes) {
    LaunchAt(12);
    ASSERT_EQ(BubbleText(), T(TK::Tutorial_Step12_Text1));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), TutorialService::kSlowMotionScale);
    EXPECT_TRUE(TutorialService::NeedKitchen);
    switch (GetParam().how) {
        case SlowMotionEnd::Tap:
            ASSERT_TRUE(Tap());
            EXPECT_EQ(BubbleText(), T(TK::Tutorial_Step12_Text2));
            EXPECT_TRUE(HasArrow("12.2")) << "the kitchen arrow follows at full speed";
            break;
        case SlowMotionEnd::CloseAllPopups:
            popups->CloseAllPopups();
            break;
        case SlowMotionEnd::NextStep:
            // Sets the step directly, with neither a tap nor a kitchen, so only the change of step
            // can end the slow motion here.
            tutorial->set_tutorialStep(13);
            break;
    }
    ui.Frames(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(tutorial->SlowMotion());
}

INSTANTIATE_TEST_SUITE_P(Ends, SlowMotionTest,
                         ::testing::Values(SlowMotionEnd{"TappedAway", SlowMotionEnd::Tap},
                                           SlowMotionEnd{"ClosedWithAllPopups", SlowMotionEnd::CloseAllPopups},
                                           SlowMotionEnd{"StepMovedOn", SlowMotionEnd::NextStep}),
                         [](const auto& info) { return std::string(info.param.name); });

// The freeze and the slow motion both act on the one global time scale and overlap here: slow
// motion starts, freeze starts, slow motion ends, freeze ends. The scale must read 0 for as long
// as the freeze holds, and then 1. A freeze that simply put back the scale it found would return
// to kSlowMotionScale.
TEST_F(LaterStepsTest, AFreezeDuringTheSlowMotionDoesNotOutliveItAndTheSlowMotionDoesNotOutliveTheFreeze) {
    LaunchAt(12);
    // Serves only as an identity: the same address must be passed to the freeze and to its
    // release.
    int owner = 0;
    engine::Time::FreezeTimeScale(&owner);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.f);
    ASSERT_TRUE(Tap());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.f) << "the freeze still holds";
    engine::Time::ReleaseTimeScale(&owner);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f) << "no stale slow motion comes back";
}

// ---- Rooms and hires that move a step on -----------------------------------------------------------

struct RoomCase {
    // A step, a room that must leave it where it is, the room that completes it, and the step
    // expected afterwards.
    const char* name;
    int step;
    RoomType wrong, right;
    int next;
};

class RoomStepTest : public LaterStepsTest, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(RoomStepTest, OnlyTheRoomTheStepAsksForMovesItOn) {
    const RoomCase& c = GetParam();
    LaunchAt(c.step);
    ASSERT_TRUE(Tap(2));
    // The events are invoked directly, so nothing is bought or built, and only the step's own
    // filter on the room type is tested. The wrong room goes first, because after the right one
    // the step is over.
    tower->EventRoomPlaced.Invoke(c.wrong);
    EXPECT_EQ(Step(), c.step);
    tower->EventRoomPlaced.Invoke(c.right);
    // The office's step thanks the player first.
    if (c.right == RoomType::Office) {
        ASSERT_TRUE(Tap());
    }
    EXPECT_EQ(Step(), c.next);
}

// The two cases swap their rooms: the office is wrong at step 12 and right at step 17, the diner
// the other way round. A step that accepted any room would fail in both.
INSTANTIATE_TEST_SUITE_P(Rooms, RoomStepTest,
                         ::testing::Values(RoomCase{"Kitchen", 12, RoomType::Office, RoomType::Diner, 13},
                                           RoomCase{"Office", 17, RoomType::Diner, RoomType::Office, 18}),
                         [](const auto& info) { return std::string(info.param.name); });

// Takes the real way through the interface, unlike the event-driven room cases, so it also covers
// the locks: the main bar's room button and the other entry in the room panel must stay disabled
// while the kitchen can be bought.
TEST_F(LaterStepsTest, TheKitchenIsBoughtThroughItsArrowWhileEverythingElseStaysLocked) {
    LaunchAt(12);
    ASSERT_TRUE(TapTextsAway());
    EXPECT_FALSE(Interactable("ButtonRooms"));
    EXPECT_FALSE(ui.Interactable("NewRoomPanel/Office")) << "only the kitchen is enabled";
    ASSERT_TRUE(BuyRoom("Kitchen"));
    EXPECT_EQ(Step(), 13);
    EXPECT_TRUE(tutorial->TutorialArrows.empty());
}

// The hires in notYet must leave the step unchanged, and the one in last must complete it.
struct HireCase {
    const char* name;
    int step;
    std::vector<Employee> notYet;
    Employee last;
    int next;
};

class HireStepTest : public LaterStepsTest, public ::testing::WithParamInterface<HireCase> {};

// The launch leaves the saved counter at 0, so the count comes from the events alone. For
// SecondArtist, a programmer, one artist and a janitor leave step 16 in place, and the next artist
// makes two and leads to 17. For EighthHireOfAnyRole, seven mixed hires leave step 23 in place and
// the eighth leads to 24.
TEST_P(HireStepTest, TheStepCountsItsHiresAndMovesOnAtTheLast) {
    const HireCase& c = GetParam();
    LaunchAt(c.step);
    for (Employee role : c.notYet) tower->EventEmployeeHired.Invoke(role, EmployeeSubType::Default);
    EXPECT_EQ(Step(), c.step);
    tower->EventEmployeeHired.Invoke(c.last, EmployeeSubType::Default);
    EXPECT_EQ(Step(), c.next);
}

INSTANTIATE_TEST_SUITE_P(
    Hires, HireStepTest,
    ::testing::Values(
        HireCase{"SecondArtist", 16, {Employee::Programmer, Employee::Artist, Employee::Janitor}, Employee::Artist, 17},
        HireCase{"EighthHireOfAnyRole",
                 23,
                 {Employee::Programmer, Employee::Artist, Employee::Janitor, Employee::Technician, Employee::Programmer,
                  Employee::Programmer, Employee::Artist},
                 Employee::Janitor,
                 24}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaterStepsTest, Step18WaitsForTheQuestNotForTheArtists) {
    LaunchAt(18);
    ASSERT_TRUE(TapTextsAway());
    ASSERT_TRUE(PressArrow("18"));
    ui.Frames(12);
    EXPECT_TRUE(HasArrow("18.2"));
    // Three artists are hired with the quest event held back, so a step that counted hires would
    // move on here and fail the next check.
    for (int i = 0; i < 3; ++i) tower->EventEmployeeHired.Invoke(Employee::Artist, EmployeeSubType::Basis_Artist);
    EXPECT_EQ(Step(), 18);
    quests->EventQuestCompleted.Invoke();
    EXPECT_EQ(Step(), 19);
}

// ---- Waits in real time ----------------------------------------------------------------------------

struct RealWait {
    const char* name;
    int step;
    double seconds;
    float scale;
};

class RealWaitTest : public LaterStepsTest, public ::testing::WithParamInterface<RealWait> {};

// Frames are counted at 60 a second, and the step is checked a quarter second before and after the
// wait is due. For 2 s that is 105 frames (1.75 s), then 30 more (2.25 s); for 3 s it is 165
// frames (2.75 s), then 3.25 s.
TEST_P(RealWaitTest, TheWaitCountsUnscaledSeconds) {
    const RealWait& c = GetParam();
    LaunchAt(c.step);
    // The scale makes a wait in game time fail. At 0.01 the whole 2.25 s would be only 0.0225 s of
    // game time, so the step would never move on; at 4 a 3 s wait would be over after 0.75 s, long
    // before the first check.
    engine::Time::SetTimeScale(c.scale);
    ui.Frames(static_cast<int>((c.seconds - 0.25) * 60));
    EXPECT_EQ(Step(), c.step);
    ui.Frames(30);
    EXPECT_EQ(Step(), c.step + 1);
    // The time scale is global, so it is set back rather than left for whatever runs next.
    engine::Time::SetTimeScale(1);
}

INSTANTIATE_TEST_SUITE_P(Waits, RealWaitTest,
                         ::testing::Values(RealWait{"Step14", 14, 2, 1}, RealWait{"Step14SlowGame", 14, 2, 0.01f},
                                           RealWait{"Step20FastGame", 20, 3, 4}, RealWait{"Step22", 22, 3, 1},
                                           RealWait{"Step22SlowGame", 22, 3, 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Step 25: the trainer --------------------------------------------------------------------------

TEST_F(LaterStepsTest, WithFiftyBossPointsAlreadyNoneFlyInAndATrainerBoughtAtOnceSilencesTheLastText) {
    LaunchAt(25);
    users->AddCurrency(game::HexavigesimalNumber(50), OfferType::BossPointOffer);
    ASSERT_TRUE(TapTextsAway());
    ASSERT_TRUE(PressArrow("25.2"));
    ui.Frames(3);
    // Following arrow 25.2 must not buy the trainer yet; the purchase belongs to arrow 25.3.
    EXPECT_FALSE(boss->IsEmployeeUnlocked(EmployeeSubType::Basis_Trainer));
    ASSERT_TRUE(Tap(4));
    ASSERT_TRUE(HasArrow("25.3"));
    // Read just before the purchase, so the final comparison covers only the price and anything
    // that arrives later.
    const double before = BossPoints();
    ASSERT_TRUE(PressArrow("25.3")) << "bought within the 0.2 s";
    EXPECT_EQ(Step(), 26);
    EXPECT_TRUE(boss->IsEmployeeUnlocked(EmployeeSubType::Basis_Trainer));
    // Two seconds is ten times the 0.2 s delay, so a last text still pending would have appeared
    // by now.
    ui.Frames(120);
    EXPECT_NE(BubbleText(), T(TK::Tutorial_Step25_Text9));
    EXPECT_LT(BossPoints(), before) << "paid, and no 50 came on top";
}

// ---- Step 27 and 28: the premium currency, paid once ------------------------------------------------

struct PremiumCase {
    // The balance before the texts, whether the player taps on before the currency has flown in,
    // and the balance that must result.
    const char* name;
    int before;
    bool tapBeforeArrival;
    int expected;
};

class PremiumOnceTest : public LaterStepsTest, public ::testing::WithParamInterface<PremiumCase> {};

// The money can arrive by the fly-in or through the move to step 28, and it must not be paid by
// both. From 0 the result is 50 in either order, not 100; from 60 nothing is added.
TEST_P(PremiumOnceTest, TheSkipADayMoneyIsThereOnceWhateverTheOrder) {
    const PremiumCase& c = GetParam();
    LaunchAt(27);
    const int start = Premium();
    // Adds the difference to whatever the launch left, so the balance is exactly the case's value.
    users->AddCurrency(c.before - start, OfferType::HardCurrencyOffer);
    ASSERT_TRUE(Tap());
    ASSERT_TRUE(Tap(2));
    ASSERT_EQ(BubbleText(), T(TK::Tutorial_Step27_Text4));
    if (!c.tapBeforeArrival) ui.Frames(240);
    ASSERT_TRUE(Tap());
    EXPECT_EQ(Step(), 28);
    // Four more seconds let a late fly-in land, so a second payment would show in the balance.
    ui.Frames(240);
    EXPECT_EQ(Premium(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Order, PremiumOnceTest,
                         ::testing::Values(PremiumCase{"FlyInLandsFirst", 0, false, 50},
                                           PremiumCase{"TextTappedBeforeTheFlyInLands", 0, true, 50},
                                           PremiumCase{"EnoughAlready", 60, true, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaterStepsTest, Step28IgnoresOtherBuffsAndMovesOnAtTheSkipADay) {
    // Done before the launch, because the top-up happens when the step starts: from 10 it must add
    // 40, not a full 50.
    users->AddCurrency(10 - Premium(), OfferType::HardCurrencyOffer);
    LaunchAt(28);
    EXPECT_EQ(Premium(), 50) << "a relaunch tops up only what the skip-a-day still needs";
    ASSERT_TRUE(TapTextsAway());
    ASSERT_TRUE(PressArrow("28.1"));
    ui.Frames(3);
    EXPECT_TRUE(HasArrow("28.2"));
    auto* buffs = game::ServiceManager::GetService<game::BuffService>();
    // Buff 3 stands for any other buff; only buff 0, the skip-a-day, completes the step.
    buffs->EventNewBuffStarted.Invoke(3);
    EXPECT_EQ(Step(), 28);
    buffs->EventNewBuffStarted.Invoke(0);
    EXPECT_EQ(Step(), 29);
    EXPECT_FALSE(ui.Shows("UICompleteShop"));
}

// ---- Steps 29 and 30: the join of the text and mini quest 5 -----------------------------------------

struct JoinCase {
    // The saved step and counter to launch with, and whether the quest's event comes before the
    // text is tapped away.
    const char* name;
    int step, counter;
    bool questFirst;
};

class JoinTest : public LaterStepsTest, public ::testing::WithParamInterface<JoinCase> {};

// The saved counter remembers that one half of the join has happened, so the other half alone can
// finish it after a relaunch. TextThenQuest goes from 29 by the tap to 30 and by the quest to 31.
// In QuestBeforeTheTextSkipsStep30 the quest ends during step 28, so the tap at 29 leads straight
// to 31.
TEST_P(JoinTest, TheSecondOfTextAndQuestMovesToStep31AndTheCounterSurvivesARelaunch) {
    const JoinCase& c = GetParam();
    LaunchAt(c.step, c.counter);
    if (c.questFirst) quests->EventQuestCompletedAfterUi.Invoke();
    if (c.step == 28) {
        // The skip-a-day is bought after the quest has finished.
        ASSERT_TRUE(TapTextsAway());
        ASSERT_TRUE(PressArrow("28.1"));
        game::ServiceManager::GetService<game::BuffService>()->EventNewBuffStarted.Invoke(0);
        ASSERT_EQ(Step(), 29);
    }
    // The case that starts at step 30 has its text behind it already, so there is nothing to tap.
    if (Step() == 29) {
        ASSERT_TRUE(Tap());
    }
    if (!c.questFirst) {
        EXPECT_EQ(Step(), 30);
        quests->EventQuestCompletedAfterUi.Invoke();
    }
    EXPECT_EQ(Step(), 31);
}

INSTANTIATE_TEST_SUITE_P(Joins, JoinTest,
                         ::testing::Values(JoinCase{"TextThenQuest", 29, 0, false},
                                           JoinCase{"Step29QuestCountedBeforeTheRelaunch", 29, 1, true},
                                           JoinCase{"QuestBeforeTheTextSkipsStep30", 28, 0, true},
                                           JoinCase{"Step30CountedBeforeTheRelaunch", 30, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Steps 33 to 36 --------------------------------------------------------------------------------

TEST_F(LaterStepsTest, ARelaunchAtStep33OpensTheResetPopupAndPointsAtItsResetButton) {
    LaunchAt(33);
    EXPECT_TRUE(ui.Shows("UIReset"));
    ASSERT_TRUE(TapTextsAway());
    EXPECT_TRUE(HasArrow("33.3"));
    EXPECT_TRUE(ui.Interactable("UIReset/ResetButton"));
    EXPECT_FALSE(ui.Interactable("UIReset/PremiumButton"));
}

TEST_F(LaterStepsTest, ARelaunchAtStep34ShowsTheTicketTextsAndGivesTenCardsWithoutAPopup) {
    LaunchAt(34);
    EXPECT_TRUE(TutorialService::NeedBathroom && TutorialService::NeedFunZone);
    auto* tickets = game::ServiceManager::GetService<game::TicketService>();
    // Read after the launch, so the difference at the end is what the texts hand out and nothing
    // the start may have added.
    const int cards = tickets->AllTickets.at(1).CurrentAmount;
    ASSERT_EQ(BubbleText(), T(TK::Tutorial_Step34_Text1));
    ASSERT_TRUE(Tap());
    // The reset screen's end of a later reset must not start the texts again.
    tutorial->RealTutorialStep_34();
    // Still the second text: a restart would have put the first one back.
    EXPECT_EQ(BubbleText(), T(TK::Tutorial_Step34_Text2));
    ASSERT_TRUE(Tap(2));
    EXPECT_EQ(tickets->AllTickets.at(1).CurrentAmount, cards + 10);
    EXPECT_FALSE(ui.Shows("UITicketUpgradeNew"));
    EXPECT_EQ(Step(), 35);
}

TEST_F(LaterStepsTest, Step35FollowsTheArrowsIntoTheTicketAndMovesOnAtAnyTicketChange) {
    LaunchAt(35);
    ASSERT_TRUE(TapTextsAway());
    ASSERT_TRUE(PressArrow("35.1"));
    ui.Frames(3);
    EXPECT_FALSE(ui.Interactable("UICompleteShop/BossShop")) << "only the ticket shop's tab is enabled";
    ASSERT_TRUE(PressArrow("35.2"));
    ASSERT_TRUE(PressArrow("35.3"));
    ASSERT_TRUE(TapTextsAway());
    ASSERT_TRUE(PressArrow("35.4"));
    ui.Frames(3);
    ASSERT_TRUE(ui.Shows("UITicketUpgradeNew"));
    ASSERT_TRUE(TapTextsAway());
    EXPECT_TRUE(HasArrow("35.5"));
    // Only the event is sent, with no upgrade bought. Its argument differs from index 1, the
    // ticket that step 34 fills, since the step must not insist on that one.
    game::ServiceManager::GetService<game::TicketService>()->EventTicketChanged.Invoke(4);
    EXPECT_EQ(Step(), 36);
}

TEST_F(LaterStepsTest, TheTutorialIsDoneBeforeMiniQuest6IsForced) {
    LaunchAt(36);
    bool doneWhenForced = false;
    // Records both done flags at the moment the quest reports progress. Looking only after the
    // step has changed could not tell which came first.
    auto probe = [&](float) { doneWhenForced = User().TutorialDone && TutorialService::TutorialDone; };
    quests->EventQuestProgressChanged.Add(probe);
    ASSERT_TRUE(TapTextsAway());
    EXPECT_EQ(Step(), 37);
    EXPECT_TRUE(doneWhenForced);
    ASSERT_NE(quests->Running(), nullptr);
    EXPECT_EQ(quests->Running()->Trigger, game::MiniQuestTrigger::Hire);
    for (auto& b : bar->AllButtons) EXPECT_TRUE(b->interactable()) << b->gameObject()->name();
}

// ---- Steps 37 to 44 --------------------------------------------------------------------------------

struct LateRestart {
    // The value in forced is read only when forcesAfterWait is set; the other cases leave it
    // empty.
    const char* name;
    int step;
    bool forcesAfterWait;
    game::MiniQuestTrigger forced;
};

class LateRestartTest : public LaterStepsTest, public ::testing::WithParamInterface<LateRestart> {};

TEST_P(LateRestartTest, EveryFeatureIsReleasedAndTheStepGoesOnFromItsStart) {
    const LateRestart& c = GetParam();
    // A save past step 36 already has the tutorial marked as done, so the launch must find it that
    // way.
    User().TutorialDone = true;
    LaunchAt(c.step);
    EXPECT_TRUE(TutorialService::TutorialDone && TutorialService::NeedBathroom && TutorialService::SpawnDirt);
    for (auto& b : bar->AllButtons) EXPECT_TRUE(b->interactable()) << b->gameObject()->name();
    if (c.forcesAfterWait) {
        // 150 frames are 2.5 s and the next 60 make 3.5 s, on either side of the 3 s wait.
        ui.Frames(150);
        EXPECT_EQ(Step(), c.step) << "3 s of game time first";
        ui.Frames(60);
        EXPECT_EQ(Step(), c.step + 1);
        ASSERT_NE(quests->Running(), nullptr);
        EXPECT_EQ(quests->Running()->Trigger, c.forced);
        // Step 38 also starts the timed offer, besides forcing its quest.
        if (c.step == 38) {
            EXPECT_TRUE(User().TimedOfferRunning);
        }
    } else {
        // Whatever mini quest runs, its reward moves the step on.
        quests->EventQuestRewarded.Invoke();
        // Step 44 needs no input and finishes at once, so the reward at 43 is seen to lead to 45.
        EXPECT_EQ(Step(), c.step == 43 ? 45 : c.step + 1);
    }
}

// The even steps wait and then force a quest; the odd ones wait for that quest's reward.
INSTANTIATE_TEST_SUITE_P(Steps, LateRestartTest,
                         ::testing::Values(LateRestart{"Step37", 37, false, {}},
                                           LateRestart{"Step38", 38, true, game::MiniQuestTrigger::Level},
                                           LateRestart{"Step39", 39, false, {}},
                                           LateRestart{"Step40", 40, true, game::MiniQuestTrigger::Hire},
                                           LateRestart{"Step41", 41, false, {}},
                                           LateRestart{"Step42", 42, true, game::MiniQuestTrigger::SC},
                                           LateRestart{"Step43", 43, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The launch alone must carry the step through to the end, with no tap or event.
TEST_F(LaterStepsTest, Step44SwitchesOnRandomQuestsAndFinishes) {
    User().TutorialDone = true;
    LaunchAt(44);
    EXPECT_TRUE(User().GenerateRandomMiniQuests);
    EXPECT_EQ(Step(), 45);
}

}  // namespace
}  // namespace tut_test
