// A quit at any moment of any step: what a relaunch finds is the saved step, its counter and the
// saved mini quest (running, or done with its reward still to claim, whose popup the load opens
// again); everything else is built again by the step's start. From each of those, the player's
// own input leads on to the next step, also a player who presses the back key before every tap.
#include <gtest/gtest.h>

#include <functional>
#include "framework/registry/service_manager.h"
#include "progression/mini_quest.h"
#include "progression/mini_quest_service.h"
#include "progression/ticket_service.h"
#include "simulation/tower/factory_behaviour.h"

#include "services/ad_service.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "tut_play.h"
#include "tutorial/tutorial_arrows.h"
#include "ui/script/ui_probe.h"

namespace tut_test {
namespace {

enum class Quest { None, Running, HalfWay, DoneUnclaimed };

struct Moment {
    const char* name;
    int step;
    int counter;
    Quest quest;
    int questNumber;
};

std::string Name(const Moment& m, bool back) { return std::string(m.name) + (back ? "_BackKeyBeforeEveryInput" : ""); }

class RelaunchFixture : public TutorialPlayTest {
  public:
    bool ArrowShown(const std::string& label) const { return HasArrow(label); }
    bool StepReaches(int step) {
        return ui.Until([&] { return User().TutorialStep >= step; }, 120);
    }

  protected:
    /// The save as the quit left it, then the launch.
    void RelaunchAt(const Moment& m) {
        User().TutorialStep = m.step;
        User().TutorialAdditionalCounter = m.counter;
        User().TutorialDone = m.step > 36;
        // What the script has handed out by then: the premium boost of the reset is paid with it.
        if (m.step >= 32 && m.step <= 33)
            users->AddCurrency(game::HexavigesimalNumber(200), game::OfferType::HardCurrencyOffer);
        MakeScene();
        tutorial->BuildFirstOffices();
        // The programmers of step 3 sit at the desks the later steps use.
        if (m.step > 3)
            for (int i = 0; i < 4; ++i)
                tower->HireWorker(
                    game::EmployeeData(game::Employee::Programmer, game::EmployeeSubType::Basis_Programmer), false,
                    tower->NextFreeDesk(nullptr), true, false);
        // Seated, as the save had them: step 12 points at one of them.
        if (m.step == 12) ui.Frames(600);
        // The cards step 34 put into ticket 1 for its upgrade.
        if (m.step == 35) game::ServiceManager::GetService<game::TicketService>()->AllTickets.at(1).CurrentAmount += 10;
        if (m.quest != Quest::None) {
            quests->ForceQuest(m.questNumber);
            game::MiniQuest* quest = quests->Running();
            ASSERT_NE(quest, nullptr);
            if (m.quest == Quest::HalfWay) quest->currentValue = quest->GoalValue * game::HexavigesimalNumber(0.5);
            if (m.quest == Quest::DoneUnclaimed) {
                quest->currentValue = quest->GoalValue;
                quest->QuestDone = true;
            }
        }
        // The load offers the reward of a quest done before the quit again.
        quests->AddEvents();
        Launch();
    }

    /// What the player does first after the relaunch: the reward popup in front is claimed.
    ::testing::AssertionResult ClaimWhatTheLaunchOffers(int step) {
        if (!ui.Shows("UIQuestReward/ConfirmButton")) return ::testing::AssertionSuccess();
        if (BubbleShown() && User().TutorialStep == step)
            if (auto r = TapTextsAway(); !r) return r;
        ClaimRewardIfOpen();
        // The reward flies to its display before it is paid.
        (void)ui.Until([&] { return User().TutorialStep != step; }, 300);
        return ::testing::AssertionSuccess();
    }
};

class RelaunchTest : public RelaunchFixture, public ::testing::WithParamInterface<std::tuple<Moment, bool>> {};

TEST_P(RelaunchTest, ThePlayersOwnInputLeadsOnToTheNextStep) {
    const auto& [m, back] = GetParam();
    RelaunchAt(m);
    backBeforeEachInput = back;
    // A quest completed before the quit may move the step on at once.
    ASSERT_GE(User().TutorialStep, m.step) << "the saved step starts again";
    ASSERT_TRUE(ClaimWhatTheLaunchOffers(m.step));
    if (User().TutorialStep == m.step) {
        ASSERT_TRUE(PlayStep());
    }
    EXPECT_GT(User().TutorialStep, m.step);
    // After the relaunch too the bubble kept clear of what the step is about and the arrows showed.
    EXPECT_TRUE(tutorialFaults.empty()) << ::testing::PrintToString(tutorialFaults);
}

constexpr Moment kMoments[] = {
    {"Step2", 2, 0, Quest::None, 0},
    {"Step3", 3, 0, Quest::None, 0},
    {"Step3TwoHired", 3, 2, Quest::None, 0},
    {"Step4", 4, 0, Quest::None, 0},
    {"Step5", 5, 0, Quest::Running, 1},
    {"Step6RewardOpen", 6, 0, Quest::DoneUnclaimed, 1},
    {"Step7", 7, 0, Quest::None, 0},
    {"Step8", 8, 0, Quest::Running, 2},
    {"Step9", 9, 0, Quest::HalfWay, 2},
    {"Step9QuestDoneFirst", 9, 1, Quest::DoneUnclaimed, 2},
    {"Step10", 10, 1, Quest::HalfWay, 2},
    {"Step11RewardOpen", 11, 0, Quest::DoneUnclaimed, 2},
    {"Step12RewardOpen", 12, 0, Quest::DoneUnclaimed, 2},
    {"Step13", 13, 0, Quest::None, 0},
    {"Step14", 14, 0, Quest::None, 0},
    {"Step15", 15, 0, Quest::None, 0},
    {"Step16", 16, 0, Quest::Running, 3},
    {"Step16OneHired", 16, 1, Quest::Running, 3},
    {"Step17", 17, 0, Quest::Running, 3},
    {"Step18", 18, 0, Quest::Running, 3},
    {"Step18QuestDone", 18, 0, Quest::DoneUnclaimed, 3},
    {"Step19RewardOpen", 19, 0, Quest::DoneUnclaimed, 3},
    {"Step20", 20, 0, Quest::None, 0},
    {"Step21", 21, 0, Quest::None, 0},
    {"Step22", 22, 0, Quest::None, 0},
    {"Step23", 23, 0, Quest::Running, 4},
    {"Step23FiveHired", 23, 5, Quest::Running, 4},
    {"Step24", 24, 8, Quest::Running, 4},
    {"Step25", 25, 8, Quest::Running, 4},
    {"Step26", 26, 8, Quest::Running, 4},
    {"Step26RewardOpen", 26, 8, Quest::DoneUnclaimed, 4},
    {"Step26QuestLost", 26, 8, Quest::None, 0},
    {"Step27", 27, 0, Quest::None, 0},
    {"Step28", 28, 0, Quest::Running, 5},
    {"Step29", 29, 0, Quest::Running, 5},
    {"Step29QuestDone", 29, 1, Quest::DoneUnclaimed, 5},
    {"Step30", 30, 1, Quest::Running, 5},
    {"Step31RewardOpen", 31, 2, Quest::DoneUnclaimed, 5},
    {"Step32", 32, 2, Quest::None, 0},
    {"Step33", 33, 2, Quest::None, 0},
    {"Step34", 34, 2, Quest::None, 0},
    {"Step35", 35, 2, Quest::None, 0},
    {"Step36", 36, 2, Quest::None, 0},
    {"Step37", 37, 2, Quest::Running, 6},
    {"Step37RewardOpen", 37, 2, Quest::DoneUnclaimed, 6},
    {"Step38", 38, 2, Quest::None, 0},
    {"Step39", 39, 2, Quest::Running, 7},
    {"Step39RewardOpen", 39, 2, Quest::DoneUnclaimed, 7},
    {"Step40", 40, 2, Quest::None, 0},
    {"Step41", 41, 2, Quest::Running, 8},
    {"Step41RewardOpen", 41, 2, Quest::DoneUnclaimed, 8},
    {"Step42", 42, 2, Quest::None, 0},
    {"Step43", 43, 2, Quest::Running, 9},
    {"Step43RewardOpen", 43, 2, Quest::DoneUnclaimed, 9},
    {"Step44", 44, 2, Quest::None, 0},
};

INSTANTIATE_TEST_SUITE_P(Moments, RelaunchTest, ::testing::Combine(::testing::ValuesIn(kMoments), ::testing::Bool()),
                         [](const auto& info) { return Name(std::get<0>(info.param), std::get<1>(info.param)); });

}  // namespace
}  // namespace tut_test

namespace tut_test {
namespace {

// ---- One tap on what the arrow shows, through the bubble's last text -------------------------------

struct ThroughTheBubble {
    const char* name;
    int step;
    Quest quest;
    int questNumber;
    const char* label;
    /// What the press on the target did.
    std::function<bool(RelaunchFixture&)> pressed;
};

class OneTapTest : public RelaunchFixture, public ::testing::WithParamInterface<ThroughTheBubble> {};

TEST_P(OneTapTest, TheTapThatClosesTheTextPressesTheButtonItLandsOn) {
    const ThroughTheBubble& c = GetParam();
    RelaunchAt({c.name, c.step, 0, c.quest, c.questNumber});
    ASSERT_TRUE(BubbleShown());
    // Every text but the last, then the last one tapped where the arrow points.
    for (int i = 0;
         i < 6 && tutorial->tutorialShowcase &&
         tutorial->tutorialShowcase->textCounter < static_cast<int>(tutorial->tutorialShowcase->allTexts.size());
         ++i)
        ASSERT_TRUE(Tap());
    auto it = tutorial->TutorialArrows.find(c.label);
    ASSERT_TRUE(it != tutorial->TutorialArrows.end() && it->second.get()) << "no arrow " << c.label;
    engine::Vector2 at;
    ASSERT_TRUE(game::uiprobe::ScreenPoint(it->second->transform()->parent()->gameObject(), &at));
    ui.Tap(at);
    ui.Frames(5);
    EXPECT_TRUE(c.pressed(*this)) << "one tap closed the text and pressed " << c.label;
}

const ThroughTheBubble kThroughTheBubble[] = {
    {"Step3EmployeesMenu", 3, Quest::None, 0, "2", [](RelaunchFixture& t) { return t.ArrowShown("3"); }},
    {"Step6Claim", 6, Quest::DoneUnclaimed, 1, "6.1", [](RelaunchFixture& t) { return t.StepReaches(7); }},
    {"Step21VideoBoost", 21, Quest::None, 0, "21", [](RelaunchFixture& t) { return t.ArrowShown("21.2"); }},
    {"Step28Shop", 28, Quest::Running, 5, "28.1", [](RelaunchFixture& t) { return t.ArrowShown("28.2"); }},
    {"Step35Shop", 35, Quest::None, 0, "35.1", [](RelaunchFixture& t) { return t.ArrowShown("35.2"); }},
};

INSTANTIATE_TEST_SUITE_P(Steps, OneTapTest, ::testing::ValuesIn(kThroughTheBubble),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- No video boost where no video can come ------------------------------------------------------------

class NoVideoTest : public RelaunchFixture, public ::testing::WithParamInterface<int> {};

TEST_P(NoVideoTest, FreePlayLeavesTheVideoBoostLockedOnADeviceWithoutVideos) {
    ASSERT_FALSE(game::ServiceManager::GetService<game::AdService>()->CanVideoBecomeReady())
        << "the desktop has no ad network";
    RelaunchAt({"", GetParam(), 0, Quest::Running, GetParam() == 23 ? 4 : 5});
    EXPECT_TRUE(Interactable("ButtonEmployees")) << "free play is on";
    EXPECT_FALSE(ui.Interactable("UIMainTopNew/VideoButton"));
}

INSTANTIATE_TEST_SUITE_P(Steps, NoVideoTest, ::testing::Values(23, 30),
                         [](const auto& info) { return "Step" + std::to_string(info.param); });

}  // namespace
}  // namespace tut_test

namespace tut_test {
namespace {

// ---- Locked buttons answer a press -----------------------------------------------------------------

TEST_F(RelaunchFixture, APressOnAButtonTheTutorialHoldsLockedShakesItAndAnOpenButtonDoesNot) {
    RelaunchAt({"Step3", 3, 0, Quest::None, 0});
    ASSERT_TRUE(TapTextsAway());
    engine::GameObject* video = game::uiprobe::Find("UIMainTopNew/VideoButton");
    ASSERT_NE(video, nullptr);
    ASSERT_FALSE(ui.Interactable("UIMainTopNew/VideoButton"));
    engine::Vector2 at;
    ASSERT_TRUE(game::uiprobe::ScreenPoint(video, &at));
    const engine::Vector3 rest = video->transform()->localPosition();
    ui.Tap(at);
    EXPECT_NE(video->GetComponent<game::NotYetShake>(), nullptr) << "the locked video button shakes";
    ui.Frames(40);
    EXPECT_EQ(video->GetComponent<game::NotYetShake>(), nullptr) << "briefly";
    EXPECT_EQ(video->transform()->localPosition().x, rest.x) << "and stands where it stood";

    ASSERT_TRUE(ui.Press("ButtonEmployees"));
    EXPECT_EQ(bar->Button("ButtonEmployees")->GetComponent<game::NotYetShake>(), nullptr);
}

}  // namespace
}  // namespace tut_test
