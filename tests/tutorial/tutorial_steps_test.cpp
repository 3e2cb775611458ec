// The tutorial's opening as a new player plays it with the mouse, and its start from saved steps.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/io/json.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "progression/goody_box_service.h"
#include "progression/mini_quest.h"
#include "progression/mini_quest_service.h"
#include "simulation/factory_service.h"
#include "simulation/time_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/room_data.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "tut_fixture.h"

namespace tut_test {
namespace {

using game::Employee;
using game::EmployeeSubType;
using game::TutorialService;
using TK = game::TranslationKeys;

// Expected texts are looked up by key when the test runs, so the comparisons hold for whatever
// wording the translation manager has loaded.
std::string T(const std::string& key) { return game::TranslationManager::GetTranslation(key); }

// One long play-through in which each stage starts from the state the one before it left behind.
// ASSERT is used where a failure would leave the later stages without their starting point, and
// EXPECT where the play-through can still go on.
TEST_F(TutorialTest, ANewPlayerIsLedByMouseThroughTheOpeningAndThenPlaysOnFreely) {
    MakeScene();
    Launch();
    // Step 1 built the first offices and set the money; step 2 talks.
    EXPECT_EQ(tower->BuildingLevel(), 5);
    EXPECT_EQ(tower->AllEmployees.size(), 12u);
    EXPECT_DOUBLE_EQ(factoryService->GetCurrentMoney().GetDouble(), 2500);
    EXPECT_EQ(User().TutorialStep, 2);
    ASSERT_TRUE(BubbleShown());
    EXPECT_EQ(BubbleText(), T(TK::Tutorial_Step2_Text1));
    EXPECT_FALSE(ui.Shows("TutorialPopup/SecondBubble")) << "the coin belongs to the second text";
    // The flags are joined with OR, so a single open gate among the three fails the line.
    EXPECT_FALSE(TutorialService::TutorialDone || TutorialService::SpawnDirt || TutorialService::NeedKitchen);
    for (const char* name : {"ButtonRooms", "ButtonEmployees", "ButtonSell"}) EXPECT_FALSE(Interactable(name)) << name;
    ASSERT_TRUE(ui.Press("TutorialPopup/ClickArea"));
    ui.Frames(1);
    EXPECT_EQ(BubbleText(), T(TK::Tutorial_Step2_Text2));
    EXPECT_TRUE(ui.Shows("TutorialPopup/SecondBubble"));

    // Step 3: four programmers, with the arrows on the employees button and the programmer.
    ASSERT_TRUE(ui.Press("TutorialPopup/ClickArea"));
    ui.Frames(1);
    EXPECT_EQ(User().TutorialStep, 3);
    EXPECT_EQ(BubbleText(), T(TK::Tutorial_Step3_Text1));
    EXPECT_FALSE(ui.Shows("TutorialPopup/SecondBubble"));
    EXPECT_TRUE(Interactable("ButtonEmployees"));
    EXPECT_TRUE(Interactable("Programmer"));
    EXPECT_FALSE(Interactable("Janitor"));
    EXPECT_FALSE(Interactable("ButtonRooms"));
    EXPECT_TRUE(HasArrow("2"));
    // The employees button is interactable by now, as checked above, and the press still fails.
    // Being unlocked and being reachable by the mouse are separate conditions, so the texts have
    // to be tapped away before a locked-in button can be used.
    EXPECT_FALSE(ui.Press("ButtonEmployees")) << "the bubble takes the taps while it talks";
    ASSERT_TRUE(TapTextsAway());
    ASSERT_TRUE(ui.Press("ButtonEmployees"));
    ui.Frames(12);
    EXPECT_FALSE(HasArrow("2"));
    EXPECT_TRUE(HasArrow("3"));
    // Step 3 ends with the fourth hire, and the 12 employees of the first offices become 16. The
    // loop asserts each hire because a missed one would leave the step at 3 and everything below
    // would fail for a confusing reason.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Hire("Programmer")) << "hire " << i;
    EXPECT_EQ(tower->AllEmployees.size(), 16u);

    // Step 4 forces the first mini quest; step 5 waits for it.
    EXPECT_EQ(User().TutorialStep, 4);
    EXPECT_FALSE(ui.Shows("UIPurchaseEmployeePopup"));
    EXPECT_TRUE(tutorial->TutorialArrows.empty());
    ASSERT_TRUE(Tap());
    EXPECT_EQ(User().TutorialStep, 5);
    // The quest must exist as soon as step 5 begins, because the earnings below are what completes
    // it. Money earned before it runs could not be relied on to count.
    ASSERT_NE(quests->Running(), nullptr);
    EXPECT_EQ(BubbleText(), T(TK::Tutorial_Step5_Text1));
    ASSERT_TRUE(TapTextsAway());
    // Earning 1000 is enough to complete the first quest, and the frames after it give the
    // tutorial time to move from step 5 to step 6.
    Earn(1000);
    ui.Frames(30);

    // Step 6: the claim, with its arrow; the dirt spot follows.
    ASSERT_EQ(User().TutorialStep, 6);
    EXPECT_TRUE(HasArrow("6.1"));
    ASSERT_TRUE(TapTextsAway());
    ASSERT_TRUE(ui.Press("UIQuestReward/ConfirmButton"));
    // The dirt spot does not appear at once after the claim, so the test waits for its arrow up to
    // a limit. On failure the message shows which step the tutorial was stuck at.
    ASSERT_TRUE(ui.Until([&] { return HasArrow("D"); }, 600)) << "step " << User().TutorialStep;
    EXPECT_EQ(User().TutorialStep, 7);
    EXPECT_EQ(BubbleText(), T(TK::Tutorial_Step7_Text1));
    EXPECT_TRUE(Interactable("Janitor"));
    // The locks are the reverse of step 3, where the programmer could be hired and the janitor
    // could not.
    EXPECT_FALSE(Interactable("Programmer"));
    ASSERT_TRUE(TapTextsAway());
    EXPECT_TRUE(HasArrow("7.1"));
    ASSERT_TRUE(Hire("Janitor"));
    EXPECT_EQ(tower->AllEmployees.size(), 17u);
    EXPECT_EQ(BubbleText(), T(TK::Tutorial_Step7_Text4));
    ASSERT_TRUE(Tap(2));

    // Step 8: dirt is planned from now on; the second quest freezes at 0.4 and step 9 breaks desk 14.
    EXPECT_EQ(User().TutorialStep, 8);
    EXPECT_TRUE(TutorialService::SpawnDirt);
    // The gates open one at a time: dirt at step 8, broken computers not before the technician has
    // been hired, at step 10. The saved-step table further down expects the same order.
    EXPECT_FALSE(TutorialService::BreakComputer);
    ASSERT_TRUE(TapTextsAway());
    Earn(1000);
    ui.Frames(2);
    ASSERT_EQ(User().TutorialStep, 9);
    ASSERT_NE(quests->Running(), nullptr);
    EXPECT_TRUE(quests->Running()->IgnoreValues);
    EXPECT_TRUE(HasArrow("B"));
    EXPECT_TRUE(HasArrow("9"));
    EXPECT_TRUE(Interactable("Technician"));
    // While the quest is frozen, 5000 is earned, twice the 2500 that completes it later on. An
    // unfinished quest here therefore shows that the earnings were ignored and not that they were
    // too small.
    Earn(5000);
    ui.Frames(2);
    EXPECT_FALSE(quests->Running()->QuestDone) << "the frozen quest waits for the technician";
    ASSERT_TRUE(TapTextsAway());
    // The desk has to be really broken before the technician is hired, which takes a number of
    // frames after step 9 has begun.
    ASSERT_TRUE(ui.Until([&] { return tower->BreakableDesks[14]->State == game::DeskState::Broken; }, 300));
    ASSERT_TRUE(Hire("Technician"));
    EXPECT_EQ(User().TutorialStep, 10);
    EXPECT_TRUE(TutorialService::BreakComputer);
    // Step 10 waits for two things, the technician and the completed quest, and the counter
    // records that one of them has happened. It returns to 0 when the second one moves the
    // tutorial to step 11.
    EXPECT_EQ(User().TutorialAdditionalCounter, 1);
    // The step number runs ahead of the bubble here: step 10 is already stored while the last text
    // of step 9 is still showing.
    EXPECT_EQ(BubbleText(), T(TK::Tutorial_Step9_Text3));
    ASSERT_TRUE(TapTextsAway());
    // The quest has to count again before the next earnings, otherwise they would be ignored like
    // the 5000 above and step 10 would never end.
    EXPECT_FALSE(quests->Running()->IgnoreValues);

    // The quest's completion joins the hire: step 11 talks over the quest's reward popup.
    Earn(2500);
    ui.Frames(30);
    EXPECT_EQ(User().TutorialStep, 11);
    EXPECT_EQ(BubbleText(), T(TK::Tutorial_Step11_Text1));
    EXPECT_EQ(User().TutorialAdditionalCounter, 0);
    ASSERT_TRUE(Tap(2));

    // Step 12 follows: the kitchen, in slow motion while its first text shows.
    EXPECT_EQ(User().TutorialStep, 12);
    EXPECT_EQ(BubbleText(), T(TK::Tutorial_Step12_Text1));
    EXPECT_TRUE(TutorialService::NeedKitchen);
    // Step 12 opens the kitchen gate alone. The fun zone stays closed, and the tutorial is not yet
    // marked as done.
    EXPECT_FALSE(TutorialService::TutorialDone || TutorialService::NeedFunZone);
    EXPECT_FALSE(ui.Shows("UIQuestReward")) << "step 12 claims the reward of mini quest 2";
    EXPECT_FALSE(Interactable("ButtonRooms"));
}

// One saved game and the gates expected after its launch. The name becomes part of the test's
// name, so it must be unique and free of spaces and punctuation. The bathroom flag is also the
// expectation for the fun zone, since the two gates are checked against the same value.
struct SavedStep {
    const char* name;
    int step;
    bool done;
    bool dirt, computers, kitchen, bathroom, boxes;
};

// The plain fixture takes no parameter, so the parameter interface is mixed in here and the other
// tests can go on using TutorialTest with TEST_F.
class TutorialSavedStepTest : public TutorialTest, public ::testing::WithParamInterface<SavedStep> {};

TEST_P(TutorialSavedStepTest, TheGatesComeFromTheSavedStep) {
    const SavedStep& c = GetParam();
    User().TutorialStep = c.step;
    // The saved flag follows from the step: 45 stores true, and a step such as 34 stores false.
    User().TutorialDone = c.step == 45;
    MakeScene();
    // A saved game already has its first offices, so they are built by hand before the launch. The
    // level must still be 5 afterwards, which shows that starting from a saved step does not
    // repeat the building done in step 1.
    tutorial->BuildFirstOffices();
    Launch();
    EXPECT_EQ(TutorialService::TutorialDone, c.done);
    EXPECT_EQ(TutorialService::SpawnDirt, c.dirt);
    EXPECT_EQ(TutorialService::BreakComputer, c.computers);
    EXPECT_EQ(TutorialService::NeedKitchen, c.kitchen);
    EXPECT_EQ(TutorialService::NeedBathroom, c.bathroom);
    EXPECT_EQ(TutorialService::NeedFunZone, c.bathroom);
    EXPECT_EQ(game::ServiceManager::GetService<game::GoodyBoxService>()->SpawnBoxes, c.boxes);
    EXPECT_EQ(User().TutorialStep, c.step) << "the saved step is started again, not advanced";
    EXPECT_EQ(tower->BuildingLevel(), 5) << "nothing is built again";
}

// The rows show the order in which the gates open: dirt by step 8, computers by 10, the kitchen by
// 12, boxes by 31, and bathroom with fun zone by 34. Step31 and Step34 differ in the bathroom
// column alone, so that gate opens somewhere after 31 and no later than 34.
INSTANTIATE_TEST_SUITE_P(Steps, TutorialSavedStepTest,
                         ::testing::Values(SavedStep{"Finished", 45, true, true, true, true, true, true},
                                           SavedStep{"Step8", 8, false, true, false, false, false, false},
                                           SavedStep{"Step10", 10, false, true, true, false, false, false},
                                           SavedStep{"Step12", 12, false, true, true, true, false, false},
                                           SavedStep{"Step31", 31, false, true, true, true, false, true},
                                           SavedStep{"Step34", 34, false, true, true, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialTest, AFinishedTutorialShowsNothingAndLocksNothing) {
    User().TutorialStep = 45;
    User().TutorialDone = true;
    MakeScene();
    tutorial->BuildFirstOffices();
    Launch();
    EXPECT_FALSE(BubbleShown());
    EXPECT_TRUE(tutorial->TutorialArrows.empty());
    for (auto& b : bar->AllButtons) EXPECT_TRUE(b->interactable()) << b->gameObject()->name();
}

TEST_F(TutorialTest, ARelaunchAtStep3WithTwoHiresCountedNeedsTwoMore) {
    User().TutorialStep = 3;
    // During step 3 the counter holds the programmers hired so far. Starting from 2, the first
    // hire makes it 3 and the step stays; the second is the fourth in all, so step 4 begins and
    // the counter is cleared for later use.
    User().TutorialAdditionalCounter = 2;
    MakeScene();
    tutorial->BuildFirstOffices();
    Launch();
    ASSERT_TRUE(TapTextsAway());
    EXPECT_TRUE(HasArrow("2"));
    ASSERT_TRUE(Hire("Programmer"));
    EXPECT_EQ(User().TutorialStep, 3);
    EXPECT_EQ(User().TutorialAdditionalCounter, 3);
    ASSERT_TRUE(Hire("Programmer"));
    EXPECT_EQ(User().TutorialStep, 4);
    EXPECT_EQ(User().TutorialAdditionalCounter, 0);
}

TEST_F(TutorialTest, RelaunchesAtSteps6And7PlanTheDirtSpotThemselves) {
    for (int step : {6, 7}) {
        SCOPED_TRACE(step);
        // Each pass needs a fresh world, so the fixture is taken down and set up again by hand.
        // The calls stay paired, because the framework has already run SetUp once before the body
        // and runs TearDown once after it.
        TearDown();
        SetUp();
        User().TutorialStep = step;
        MakeScene();
        tutorial->BuildFirstOffices();
        Launch();
        EXPECT_EQ(User().TutorialStep, 7) << "no reward popup is open after a relaunch at step 6";
        ASSERT_TRUE(ui.Until([&] { return HasArrow("D"); }, 600));
        // Exactly one spot is expected, so a relaunch that planned the dirt twice would fail here.
        EXPECT_EQ(tower->AllDirt.size(), 1u);
    }
}

TEST_F(TutorialTest, AnEarlierStepIsRefusedOnceTheTutorialIsPastIt) {
    MakeScene();
    Launch();
    ASSERT_EQ(tutorial->tutorialStep(), 2);
    ASSERT_TRUE(TapTextsAway());
    ASSERT_EQ(tutorial->tutorialStep(), 3);
    // The setter ignores a step lower than the current one. Both the saved record and the
    // service's own value are checked, since a change to either alone would put them out of step.
    tutorial->set_tutorialStep(2);
    EXPECT_EQ(User().TutorialStep, 3);
    EXPECT_EQ(tutorial->tutorialStep(), 3);
}

TEST_F(TutorialTest, StepsOutsideTheScriptStartNothing) {
    MakeScene();
    tutorial->BuildFirstOffices();
    // These are the values around the script: 0 before its start, a negative one, 45 for a
    // finished tutorial and 99 beyond it. None may open a bubble or lock a button.
    for (int step : {0, -1, 45, 99}) tutorial->StartTutorialStep(step);
    ui.Frames(1);
    EXPECT_FALSE(BubbleShown());
    for (auto& b : bar->AllButtons) EXPECT_TRUE(b->interactable());
}

TEST_F(TutorialTest, NeedRoomsWaitForTheirGatesAndOtherRoomsNever) {
    EXPECT_FALSE(TutorialService::CanUseNeedRoom(game::RoomType::Diner));
    EXPECT_FALSE(TutorialService::CanUseNeedRoom(game::RoomType::Toilet));
    EXPECT_FALSE(TutorialService::CanUseNeedRoom(game::RoomType::Funzone));
    for (auto type :
         {game::RoomType::Office, game::RoomType::Elevator, game::RoomType::VendingMachine, game::RoomType::Investor})
        EXPECT_TRUE(TutorialService::CanUseNeedRoom(type));
    // The kitchen gate is set directly, without a scene or a launch, because the answer depends on
    // the static gates. It releases the diner while the toilet keeps waiting for its own.
    TutorialService::NeedKitchen = true;
    EXPECT_TRUE(TutorialService::CanUseNeedRoom(game::RoomType::Diner));
    EXPECT_FALSE(TutorialService::CanUseNeedRoom(game::RoomType::Toilet));
}

// Records saved before the tutorial existed: step 0 with floors.
TEST_F(TutorialTest, AnUntouchedFirstTowerFromBeforeTheTutorialStartsAtStep2) {
    MakeScene();
    tutorial->BuildFirstOffices();
    // 1200 differs from the 2500 that the opening hands out, so the amount checked below shows
    // that the money was set again although nothing was built again.
    factoryService->SetMoney(game::HexavigesimalNumber(1200));
    Launch();
    EXPECT_EQ(User().TutorialStep, 2);
    EXPECT_EQ(tower->BuildingLevel(), 5);
    EXPECT_EQ(tower->AllEmployees.size(), 12u);
    EXPECT_DOUBLE_EQ(factoryService->GetCurrentMoney().GetDouble(), 2500);
    EXPECT_EQ(BubbleText(), T(TK::Tutorial_Step2_Text1));
}

TEST_F(TutorialTest, AGrownTowerFromBeforeTheTutorialIsMarkedFinishedAndKeepsEverythingElse) {
    MakeScene();
    tutorial->BuildFirstOffices();
    // The extra office goes in at row 5, the level before it is raised, and the level then becomes
    // 6. This extra floor is the sole difference from the test before, and it turns a restart at
    // step 2 into a finished tutorial.
    ASSERT_NE(tower->PlaceRoom(std::make_shared<game::OfficeRoomData>(game::RoomType::Office),
                               {game::FactoryBehaviour::kMainColumn, tower->BuildingLevel()}, false, true),
              nullptr);
    tower->SetBuildingLevel(tower->BuildingLevel() + 1);
    factoryService->SetMoney(game::HexavigesimalNumber(1200));
    // The whole record is written out before the launch and again after it. Taking the four fields
    // that may change out of both copies leaves everything else to be compared at once, including
    // fields added to the record later.
    auto before = engine::json::Codec<game::UserData>::Write(User());
    Launch();
    EXPECT_FALSE(BubbleShown());
    EXPECT_EQ(User().TutorialStep, 45);
    EXPECT_TRUE(User().TutorialDone);
    EXPECT_TRUE(User().GenerateRandomMiniQuests);
    EXPECT_TRUE(TutorialService::TutorialDone && TutorialService::NeedBathroom && TutorialService::BreakComputer);
    EXPECT_EQ(tower->BuildingLevel(), 6);
    EXPECT_NEAR(factoryService->GetCurrentMoney().GetDouble(), 1200, 1e-3);
    auto after = engine::json::Codec<game::UserData>::Write(User());
    for (const char* f : {"TutorialStep", "TutorialDone", "GenerateRandomMiniQuests", "TutorialAdditionalCounter"}) {
        before.erase(f);
        after.erase(f);
    }
    EXPECT_EQ(before, after);
}

}  // namespace
}  // namespace tut_test
