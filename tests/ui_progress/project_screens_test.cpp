// The project menu: the tab's choice between today's projects and the running project, its
// progress and countdown, the reward popup that grants once however it goes, the streak calendar
// and the explanation while the projects are locked.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/io/datetime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "framework/registry/service_manager.h"
#include "progress_fixture.h"
#include "progression/boss_point_service.h"
#include "progression/quest_reward.h"
#include "ui/employee_daily_note.h"
#include "ui/popups/ui_quest_reward.h"
#include "ui/progress/quest_block.h"
#include "ui/progress/quest_screens.h"
#include "ui/script/ui_probe.h"

namespace progress_test {
namespace {

using game::QuestState;

class ProjectScreensTest : public ProgressTest {
  protected:
    // Opens the menu through the service, which shows the explanation instead while projects are
    // locked. The cast gives null in that case, so the tests unlock the projects first.
    game::UIQuestMenu* OpenMenu() {
        quests->OpenQuestMenuPopup();
        ui.Frames(2);
        return dynamic_cast<game::UIQuestMenu*>(popups->CurrentPopup());
    }
    template <class T>
    T* In(game::UIQuestMenu* menu) {
        return menu->gameObject()->GetComponentInChildren<T>(true);
    }
    std::vector<game::QuestBlock*> Cards(game::UIQuestMenu* menu) {
        // Destroyed objects can still hang in the tree until their removal is carried out. Cards
        // that are on their way out, by themselves or with their object, are skipped so that the
        // count matches what the menu now shows.
        std::vector<game::QuestBlock*> out;
        for (auto* card : menu->gameObject()->GetComponentsInChildren<game::QuestBlock>(false))
            if (!card->IsPendingDestroy() && !card->gameObject()->IsPendingDestroy()) out.push_back(card);
        return out;
    }
};

TEST_F(ProjectScreensTest, LockedProjectsShowTheExplanationWithItsFiveSideImages) {
    // Set before the menu is asked for, since the service decides at that moment which popup to
    // open.
    user->QuestsUnlocked = false;
    quests->OpenQuestMenuPopup();
    ui.Frames(2);
    auto* explanation = dynamic_cast<game::UIUnlockExplenation*>(popups->CurrentPopup());
    ASSERT_NE(explanation, nullptr) << "not the project menu";
    EXPECT_EQ(explanation->HeadText->text(), game::TranslationManager::GetTranslation("quest_explenation_head"));
    for (const auto& image : explanation->SideBarImages) EXPECT_NE(image->sprite, nullptr);
    const std::string floor = std::to_string(game::LoadPartsOfConfig::GetQuestUnlockLevel());
    // The number is searched together with the full stop that follows it. A floor 1 would
    // therefore not be found in a text that says 15.
    EXPECT_NE(explanation->BodyText->text().find(floor + "."), std::string::npos)
        << "says at which floor the projects unlock: " << explanation->BodyText->text();
    ASSERT_TRUE(ui.Press("UIUnlockExplanation/ConfirmButton"));
    // The popup may take a while to go after the press, so the test waits for it with a limit
    // instead of checking at once.
    EXPECT_TRUE(ui.Until([&] { return !explanation->gameObject()->activeSelf(); }, 120));
}

// A project whose employees are all still locked says where to unlock them instead of starting;
// one unlocked employee is enough to start it.
struct LockedRolesCase {
    const char* name;
    bool unlockOne;
    bool starts;
};

// Joins the menu helpers with the case parameter, so that a case runs as a separate test with a
// fresh fixture.
class LockedRolesTest : public ProjectScreensTest, public ::testing::WithParamInterface<LockedRolesCase> {};

TEST_P(LockedRolesTest, StartingNeedsAnEmployeeThatCanBeHired) {
    const LockedRolesCase& c = GetParam();
    LoadShippedTexts();
    // Unlocking the projects supplies today's cards. Locking the employees comes after it and
    // before the menu opens, so the cards are built while no role can be hired.
    quests->UnlockDailyQuests();
    auto* boss = game::ServiceManager::GetService<game::BossPointService>();
    boss->LockAllEmployees();
    game::UIQuestMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<game::QuestBlock*> cards = Cards(menu);
    ASSERT_FALSE(cards.empty());
    // The role is unlocked with the menu already open. The card must therefore look at the locks
    // when start is pressed and not remember them from when it was built. The role comes from the
    // card's own project, as another one would not help it.
    if (c.unlockOne) boss->ForceUnlockEmployee(cards[0]->thisQuest->NeededBubbles.begin()->first);
    // The first card's start button, as a finger presses it (the cards share their names).
    engine::GameObject* start = nullptr;
    // The search stays inside the first card: a lookup by name across the menu could end at the
    // button of another project.
    for (auto* b : cards[0]->gameObject()->GetComponentsInChildren<engine::ui::Button>())
        if (b->gameObject()->name() == "StartButton") start = b->gameObject();
    ASSERT_NE(start, nullptr);
    engine::Vector2 at;
    std::string why;
    // Yields a screen point for the button, or a reason that goes into the failure message. The
    // tap then passes through the real input path instead of calling the handler.
    ASSERT_TRUE(game::uiprobe::PressPoint(start, &at, &why)) << why;
    ui.Tap(at);
    ui.Frames(2);
    // A started project needs both signs, a running quest and the mark that today's choice has
    // been made.
    EXPECT_EQ(quests->RunningQuest != nullptr && quests->QuestAccaptedToday, c.starts);
    if (!c.starts) {
        // In the refused case the player gets a message and, beneath it, an unchanged choice of
        // projects.
        ASSERT_TRUE(ui.Shows("UIBasicPopup"));
        EXPECT_EQ(ui.Text("UIBasicPopup/BodyText"), game::TranslationManager::GetTranslation("project_roles_locked"));
        EXPECT_TRUE(ui.Shows("UIQuestMenu/ChoseQuestPlane")) << "the day's projects are still to choose";
    }
}

INSTANTIATE_TEST_SUITE_P(Roles, LockedRolesTest,
                         ::testing::Values(LockedRolesCase{"EveryRoleLocked", false, false},
                                           LockedRolesCase{"OneRoleUnlocked", true, true}),
                         [](const ::testing::TestParamInfo<LockedRolesCase>& info) {
                             // The case name becomes part of the test name, where the framework
                             // accepts letters, digits and underscores but no spaces.
                             return std::string(info.param.name);
                         });

TEST_F(ProjectScreensTest, TheTabShowsTodaysCardsUntilOneIsStartedThenTheRunningProject) {
    LoadShippedTexts();
    quests->UnlockDailyQuests();
    // The number of projects is fixed first, so that a wrong card count further down points to the
    // menu and not to the service.
    ASSERT_EQ(quests->TodaysQuests.size(), 3u);
    game::UIQuestMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(ui.Shows("UIQuestMenu/ChoseQuestPlane"));
    EXPECT_FALSE(ui.Shows("UIQuestMenu/ActiveQuestPlane"));
    std::vector<game::QuestBlock*> cards = Cards(menu);
    ASSERT_EQ(cards.size(), 3u);
    // Calls the card's handler directly, since the three cards have the same names and a path
    // could not tell them apart.
    cards[0]->OnAcceptClick();
    ui.Frames(2);
    EXPECT_FALSE(ui.Shows("UIQuestMenu/ChoseQuestPlane"));
    ASSERT_TRUE(ui.Shows("UIQuestMenu/ActiveQuestPlane"));
    auto* plane = In<game::ActiveQuestPlane>(menu);
    // The plane has one progress bar for each role the project needs.
    EXPECT_EQ(plane->progressBars.size(), quests->RunningQuest->NeededBubbles.size());
    // The countdown begins at 24 hours. After a few frames a fraction of a second is gone, and the
    // display drops to the full second below.
    EXPECT_EQ(plane->TimeValueText->text(), "23:59:59") << "a day minus the frames since the start";

    // The running plane follows the service's progress; 12.5 % rounds to the even 12.
    quests->QuestUpdateEvent.Invoke(0.125f);
    // 0.125 is exact in binary, so 12.5 is a true tie: rounding half up would give 13, rounding to
    // even gives 12. The bar beside it takes the unrounded value.
    EXPECT_EQ(plane->ProgressText->text(), "12%");
    EXPECT_FLOAT_EQ(plane->GlobalProgress->fillAmount, 0.125f);

    // Reopened after the project ended the same day: still the running plane, counting zero.
    popups->CloseCurrentPopup();
    // The state changes while the menu is closed. The next opening has to work out the plane from
    // the quest itself, without having heard an event.
    quests->RunningQuest->State = QuestState::Completed;
    // The second opening may give another popup object, so the pointer is replaced and the plane
    // is looked up again from it.
    menu = OpenMenu();
    ASSERT_TRUE(ui.Shows("UIQuestMenu/ActiveQuestPlane"));
    EXPECT_EQ(In<game::ActiveQuestPlane>(menu)->TimeValueText->text(), "00:00:00");
    EXPECT_TRUE(ui.ScreenIsClean("UIQuestMenu"));
}

TEST_F(ProjectScreensTest, ACardShowsEveryRequiredRoleBesideItsButtons) {
    LoadShippedTexts();
    quests->UnlockDailyQuests();
    ASSERT_FALSE(quests->TodaysQuests.empty());
    // A hard project: eight roles, more than the row holds at full size.
    auto& needed = quests->TodaysQuests[0]->NeededBubbles;
    // Replaces the roles in the service's own quest, before the menu builds its cards from it.
    // Sub-types 11 to 18 make eight entries, the number counted at the end.
    needed.clear();
    for (int sub = 11; sub <= 18; ++sub) needed[static_cast<game::EmployeeSubType>(sub)] = game::HexavigesimalNumber(5);
    game::UIQuestMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ui.Frames(2);
    std::vector<game::QuestBlock*> cards = Cards(menu);
    ASSERT_FALSE(cards.empty());
    game::QuestBlock* card = cards[0];
    // Turns an object's world corners into a rectangle on the screen, using two opposite corners,
    // 0 and 2. The object must have a RectTransform and sit below a canvas, because neither is
    // checked here.
    const auto screenRect = [](const engine::GameObject* go) {
        engine::Vector3 c[4];
        static_cast<const engine::RectTransform*>(go->transform())->GetWorldCorners(c);
        const auto* canvas = go->GetComponentInParent<engine::ui::Canvas>();
        const engine::Vector2 a = canvas->WorldToScreen(c[0]), b = canvas->WorldToScreen(c[2]);
        return engine::Rect{a.x, a.y, b.x - a.x, b.y - a.y};
    };
    // Starts far to the right of real positions, so the first button found replaces it and the
    // smaller x of the two buttons remains.
    float buttonsLeft = 1e9f;
    for (const char* name : {"StartButton", "RewardButton"})
        for (auto* t : card->gameObject()->GetComponentsInChildren<engine::Transform>())
            if (t->gameObject()->name() == name) buttonsLeft = std::min(buttonsLeft, screenRect(t->gameObject()).x);
    int shown = 0;
    for (auto* note : card->gameObject()->GetComponentsInChildren<game::EmployeeDailyNote>()) {
        // Compares the note's right edge with the leftmost button. Half a unit is allowed for
        // rounding: with the buttons at 600, a note ending at 600.4 passes and one ending at 601
        // does not.
        EXPECT_LE(screenRect(note->gameObject()).xMax(), buttonsLeft + 0.5f) << "a note under the buttons";
        ++shown;
    }
    // Fitting the row must not be achieved by leaving roles out.
    EXPECT_EQ(shown, 8);
    EXPECT_TRUE(game::uiprobe::ScreenProblems(card->gameObject()).empty())
        << ::testing::PrintToString(game::uiprobe::ScreenProblems(card->gameObject()));
}

TEST_F(ProjectScreensTest, TheRewardPopupShowsItsAmountAboveTheClaimButton) {
    LoadShippedTexts();
    auto data = std::make_shared<game::QuestRewardData>();
    ::QuestRewards row;
    // The reward is made from a row written here, so the expected "500" does not depend on the
    // shipped table.
    row.RewardType = "Currency";
    row.RewardName = "SC";
    row.Amount = "500";
    data->Reward = std::make_shared<game::QuestReward_Currency>(row);
    popups->OpenPopup(game::UIQuestReward::LoadTemplate(), data, game::popup_layer::kMessage, game::kKeepOthers,
                      game::kShowBlocker);
    ui.Frames(30);
    ASSERT_TRUE(ui.Shows("UIQuestReward"));
    EXPECT_EQ(ui.Text("UIQuestReward/Body/BodyText"), "500");
    // The problems are collected once and printed on failure, so the message says what is wrong
    // with the layout and not just that something is.
    const std::vector<std::string> problems = game::uiprobe::ScreenProblems(ui.Find("UIQuestReward"));
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

// ---- The reward popup grants once, whichever way it goes ------------------------------------

struct EndCase {
    const char* name;
    // A way to end the popup. It receives the fixture to act through and the popup itself, and the
    // test body is the same for all of them.
    std::function<void(ProjectScreensTest&, game::UIQuestReward&)> end;
    // Makes the framework print the case's name. It has no useful way to print a struct that holds
    // a function.
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

// The case functions are lambdas outside the class, so the actions they need are offered as public
// methods.
class RewardEndTest : public ProjectScreensTest, public ::testing::WithParamInterface<EndCase> {
  public:
    void Press(const char* path) { EXPECT_TRUE(ui.Press(path)); }
    void Back() { ui.Back(); }
    void Cover() {
        // Another popup of the reward's layer closes the layer's others without a close.
        popups->OpenPopup(engine::Templates::Load(game::UIUnlockExplenation::kTemplatePath), nullptr,
                          game::popup_layer::kMessage, game::kCloseOthers, game::kShowBlocker);
    }
};

TEST_P(RewardEndTest, TheClaimEventRunsExactlyOnce) {
    // The test takes the table's first reward, and reading begin() of an empty table would be
    // undefined.
    ASSERT_FALSE(game::QuestService::QuestRewards.empty());
    auto data = std::make_shared<game::QuestRewardData>();
    data->Reward = game::QuestService::QuestRewards.begin()->second;
    // Two of the cases leave by the close button and the back key, so the popup is told that it
    // may be closed without a press on claim.
    data->AllowClosing = true;
    auto* popup = dynamic_cast<game::UIQuestReward*>(popups->OpenPopup(
        game::UIQuestReward::LoadTemplate(), data, game::popup_layer::kMessage, game::kKeepOthers, game::kShowBlocker));
    ASSERT_NE(popup, nullptr);
    int grants = 0;
    // Counts how often the claim is raised. It is attached before a frame has run, so an early
    // claim would be counted too.
    popup->EventClaimClick.Add([&] { ++grants; });
    ui.Frames(2);
    GetParam().end(*this, *popup);
    ui.Frames(30);
    // Exactly one: 0 would mean that the player lost the reward by closing, 2 that two of the ways
    // out both granted it.
    EXPECT_EQ(grants, 1);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    // Nothing left to raise: a later back key or forced hiding grants nothing more.
    ui.Back();
    // Called on the hidden popup directly, since its button can no longer be pressed. The count
    // has to stay at 1.
    popup->OnClickClose();
    ui.Frames(5);
    EXPECT_EQ(grants, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RewardEndTest,
    ::testing::Values(
        EndCase{"Claim",
                [](ProjectScreensTest& t, game::UIQuestReward&) {
                    // The cast holds because RewardEndTest is the class that runs these cases and
                    // passes itself in. The parameter names the base class, as EndCase is declared
                    // before RewardEndTest.
                    static_cast<RewardEndTest&>(t).Press("UIQuestReward/ConfirmButton");
                }},
        EndCase{"CloseButton",
                [](ProjectScreensTest& t, game::UIQuestReward&) {
                    static_cast<RewardEndTest&>(t).Press("UIQuestReward/CloseButton");
                }},
        EndCase{"BackKey", [](ProjectScreensTest& t, game::UIQuestReward&) { static_cast<RewardEndTest&>(t).Back(); }},
        EndCase{"HiddenByAnotherPopup",
                [](ProjectScreensTest& t, game::UIQuestReward&) { static_cast<RewardEndTest&>(t).Cover(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The streak calendar --------------------------------------------------------------------

struct StreakCase {
    // The first fields describe the streak to set up, the ones from greenDays on describe what the
    // calendar must show for it.
    const char* name;
    // The completed days come first in the streak and the failed ones follow directly. Together
    // they must fit into StreakProgress.
    int completed, failed;
    bool todaysProjectCompleted;
    int greenDays, redDays;
    bool failOneRed, failTwoRed;
    int highlighted;  // the cell, from 0
    int nextRewardDay;
    friend void PrintTo(const StreakCase& c, std::ostream* os) { *os << c.name; }
};

class StreakTest : public ProjectScreensTest, public ::testing::WithParamInterface<StreakCase> {};

TEST_P(StreakTest, TheCalendarShowsTheStreak) {
    const StreakCase& c = GetParam();
    quests->UnlockDailyQuests();
    if (c.todaysProjectCompleted) {
        // Choosing the project gives the service a running quest whose state can be set. It
        // happens before the streak is written, so the values filled in below are the ones the
        // calendar reads.
        ASSERT_TRUE(quests->QuestSelected(quests->TodaysQuests[0]));
        quests->RunningQuest->State = QuestState::Completed;
    }
    // Clears the whole streak first, so that no day from the setup above adds to the counts.
    std::fill(user->StreakProgress.begin(), user->StreakProgress.end(), QuestState::Available);
    // With 3 completed and 1 failed, days 0 to 2 become Completed and day 3 becomes Failed.
    for (int i = 0; i < c.completed; ++i) user->StreakProgress[static_cast<std::size_t>(i)] = QuestState::Completed;
    for (int i = 0; i < c.failed; ++i)
        user->StreakProgress[static_cast<std::size_t>(c.completed + i)] = QuestState::Failed;
    game::UIQuestMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    menu->OnTabClick(1);
    ui.Frames(2);
    auto* streak = In<game::StreakPlaneController>(menu);
    ASSERT_NE(streak, nullptr);
    int green = 0, red = 0;
    for (const auto& cell : streak->container) {
        ASSERT_TRUE(cell);
        // A fully transparent state image is not visible, whatever sprite it carries, so its cell
        // counts as neither green nor red.
        if (cell->StateImage->color.a == 0) continue;
        // The comparisons give 0 or 1 and are added up as such.
        green += cell->StateImage->sprite == streak->SuccessSprite;
        red += cell->StateImage->sprite == streak->FailSprite;
    }
    EXPECT_EQ(green, c.greenDays);
    EXPECT_EQ(red, c.redDays);
    // Failed days are marked from the last cells backwards, so if there is a red one, cell 27 must
    // be among them.
    if (c.redDays > 0) {
        EXPECT_EQ(streak->container[27]->StateImage->sprite, streak->FailSprite) << "from the end";
    }
    // The first two failures show on these two marks and further ones take calendar cells. Four
    // failures therefore give two red marks and two red cells, a single failure one mark and no
    // cell.
    EXPECT_EQ(streak->FailOne->sprite == streak->FailSprite, c.failOneRed);
    EXPECT_EQ(streak->FailTwo->sprite == streak->FailSprite, c.failTwoRed);
    // The highlighted cell is today's. With three days done it is cell 3, but if today's project
    // is already one of the three, it is cell 2.
    EXPECT_EQ(streak->HighlightedDay(), c.highlighted);
    EXPECT_EQ(streak->NextRewardInDays->text(),
              game::TranslationManager::GetTranslation("day") + " " + std::to_string(c.nextRewardDay) + ":");
}

// The cases sit at the points where the display changes: no streak yet, one failure, today already
// counted, more failures than marks, and a full week, after which the next reward moves from day 7
// to day 14.
INSTANTIATE_TEST_SUITE_P(Calendar, StreakTest,
                         ::testing::Values(StreakCase{"ANewStreak", 0, 0, false, 0, 0, false, false, 0, 7},
                                           StreakCase{"ThreeDoneOneFailed", 3, 1, false, 3, 0, true, false, 3, 7},
                                           StreakCase{"TodaysProjectIsTheThirdDone", 3, 0, true, 3, 0, false, false, 2,
                                                      7},
                                           StreakCase{"FourFailures", 0, 4, false, 0, 2, true, true, 0, 7},
                                           StreakCase{"SevenDone", 7, 0, false, 7, 0, false, false, 7, 14}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectScreensTest, TheDaysLeftLineFollowsTheDayAndNeverGoesBelowZero) {
    quests->UnlockDailyQuests();
    game::UIQuestMenu* menu = OpenMenu();
    menu->OnTabClick(1);
    ui.Frames(2);
    auto* streak = In<game::StreakPlaneController>(menu);
    const std::string head = game::TranslationManager::GetTranslation("days_left") + ": ";
    // Counts down from 30 using the service's current day, whatever day the unlocking has set.
    EXPECT_EQ(streak->DaysLeftText->text(), head + std::to_string(30 - quests->CurrentDay));
    // 30 minus 41 would be -11, and the line must stop at 0.
    quests->CurrentDay = 41;
    // Leaving the tab and coming back makes the calendar show the new day. No frame runs in
    // between, so the text has to be written during the click itself.
    menu->OnTabClick(0);
    menu->OnTabClick(1);
    EXPECT_EQ(streak->DaysLeftText->text(), head + "0");
}

TEST_F(ProjectScreensTest, TheHighlighterFollowsTodaysProgress) {
    quests->UnlockDailyQuests();
    // Today's progress belongs to a running project, so one is chosen before the menu opens.
    ASSERT_TRUE(quests->QuestSelected(quests->TodaysQuests[0]));
    game::UIQuestMenu* menu = OpenMenu();
    menu->OnTabClick(1);
    ui.Frames(2);
    auto* highlighter = In<game::CalenderProgressBehaviour>(menu);
    ASSERT_NE(highlighter, nullptr);
    // Raised after the calendar tab has been opened, so that the highlighter is there to hear it.
    // The checks follow without a frame, which means the text and the fill are set inside the
    // call.
    quests->QuestUpdateEvent.Invoke(0.5f);
    EXPECT_EQ(highlighter->ProgressText->text(), "50%");
    EXPECT_FLOAT_EQ(highlighter->FillImage->fillAmount, 0.5f);
}

}  // namespace
}  // namespace progress_test
