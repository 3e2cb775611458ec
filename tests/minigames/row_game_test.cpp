// Office-chair rowing: the push and the coast, the end of a run and its result, the two skills.
#include <gtest/gtest.h>

#include <cmath>

#include "config/load_parts_of_config.h"
#include "engine/anim/skeleton.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "framework/feedback/floating_text_service.h"
#include "minigames/olympia_fixture.h"
#include "minigames/olympia_row_game.h"
#include "minigames/ui_olympia_game.h"
#include "minigames/ui_olympia_victory.h"

namespace olympia_test {
namespace {

using game::OlympiaGames;
using game::OlympiaRowGame;

// Plays the rowing minigame frame by frame and reads its state between frames. A test gets the
// running game from `Start`, presses the buttons of its bar, then steps a known number of frames
// or waits for the result popup to open. The result rules are checked apart, by planting the end
// state of a run and asking for the record directly. The fixture unlocks rowing for the test's
// user and puts the shared olympia values back afterwards, so a test may change them for its own
// run.
class RowGameTest : public OlympiaTest {
  protected:
    void SetUp() override {
        OlympiaTest::SetUp();
        // A failed ASSERT in the base set-up returns only from that function, so this check keeps
        // the lines below from working on a half-built fixture.
        if (HasFatalFailure()) return;
        user().OlympiaUnlocked = user().OlympiaRowUnlocked = true;
        saved_ = game::LoadPartsOfConfig::OlympiaValues;
    }
    void TearDown() override {
        // The values are static and outlive the test: without this a changed base attribute would
        // carry over to later tests in the same process.
        game::LoadPartsOfConfig::OlympiaValues = saved_;
        OlympiaTest::TearDown();
    }
    // Null when the service refuses the start or the root holds no rowing game, so callers assert
    // on the result first. The frame in between lets the new objects start up before the lookup.
    OlympiaRowGame* Start() {
        olympia->StartGame(OlympiaGames::Row);
        if (!olympia->GameRunning()) return nullptr;
        RunFrames(1);
        return olympia->CurrentGameRoot()->GetComponentInChildren<OlympiaRowGame>();
    }
    /// Every floating text on show.
    static std::vector<std::string> Texts() {
        // The list is static and shared by all floating texts, so empty references, hidden
        // containers and entries without a text component are passed over.
        std::vector<std::string> out;
        for (auto& text : game::FloatingTextBehaviour::AllFloatingTexts)
            if (text && text->Container()->activeInHierarchy() && text->Text) out.push_back(text->Text->text());
        return out;
    }
    static int Shown(const std::string& text) {
        int n = 0;
        // The comparison binds tighter than `+=`, so each equal text adds one.
        for (const std::string& t : Texts()) n += t == text;
        return n;
    }
    ::Olympia saved_;
};

TEST_F(RowGameTest, TheStageHasThreeFloorsOfOfficesAFrozenTeamAndTheBar) {
    OlympiaRowGame* game = Start();
    ASSERT_NE(game, nullptr);
    EXPECT_FLOAT_EQ(game->spriteSize, 4.75f);
    EXPECT_FLOAT_EQ(game->spriteHeigth, 1.5f);
    EXPECT_FLOAT_EQ(game->EndPoint.x, 19.f);  // three office widths and the middle of the play room
    EXPECT_FLOAT_EQ(game->Player->transform()->position().x, -2.2f);
    EXPECT_EQ(game->Player->transform()->localScale().x, -1);
    for (auto& rower : game->PlayerSkeletons) {
        ASSERT_TRUE(rower);
        EXPECT_EQ(rower->AnimationName(), "olympia_buerostuhlrudern");
        EXPECT_EQ(rower->skeleton().skinName(), "programmer_0");
        EXPECT_EQ(rower->timeScale, 0);
    }
    // Only the player's chair has a body; the mates ride on it.
    EXPECT_EQ(game->Player->GetComponentsInChildren<engine::Rigidbody>().size(), 1u);
    // Colleagues work on the two other floors (three desks a tile), each starting on its own.
    EXPECT_EQ(game->DeskWorkers().size(), 2u * 4u * 3u);
    // The workers don't start together; after 45 frames the last of them has to be running at
    // normal speed.
    RunFrames(45);
    for (auto& worker : game->DeskWorkers()) EXPECT_EQ(worker->timeScale, 1);
    ASSERT_TRUE(game->currentUi);
    EXPECT_TRUE(game->currentUi->StartButton->gameObject()->activeSelf());
    EXPECT_EQ(controller->objectToFollow.get(), game->Player.get());
}

TEST_F(RowGameTest, WithoutStaminaTheChairNeverMovesAndTheRunPaysNothing) {
    // Set before the game is created, so that no part of it can have read the old value.
    game::LoadPartsOfConfig::OlympiaValues.BaseAttribute = 0;
    OlympiaRowGame* game = Start();
    ASSERT_NE(game, nullptr);
    game->currentUi->StartButton->Press();
    EXPECT_FALSE(game->currentUi->StartButton->gameObject()->activeSelf());
    // A chair that never gains speed must still end its run: the wait gives up after 200 frames.
    ASSERT_TRUE(RunUntil([&] { return Open<game::UIOlympiaVictory>() != nullptr; }, 200));
    auto* result = Open<game::UIOlympiaVictory>();
    EXPECT_EQ(result->RewardAmountText->text(), "0");
    EXPECT_EQ(result->ResultTextOne->text(), "0%");
    EXPECT_EQ(user().CurrentOlympiaCurrency, 0);
    EXPECT_FLOAT_EQ(game->Player->transform()->position().x, -2.2f);
}

// One planted end of a run with the texts it must give. A goal case ignores `share`; a case
// without goal is placed by `share` and expects an empty second result.
struct ResultCase {
    const char* name;
    bool goal;
    float time;   // a goal's time
    float share;  // the distance share of a run without goal
    int points;
    const char* shown;
    const char* second;
    const char* best;
};

class RowResultTest : public RowGameTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(RowResultTest, TheResultFollowsTheTimeOrTheDistance) {
    const ResultCase& c = GetParam();
    OlympiaRowGame* game = Start();
    ASSERT_NE(game, nullptr);
    game->reachedGoal = c.goal;
    game->timeSinceStart = c.time;
    engine::Vector3 p = game->Player->transform()->position();
    // The share is measured from the start point in units of the end point's x: 0.574 x 19 puts
    // the chair about 10.9 past the start.
    p.x = c.goal ? 18.f : c.share * game->EndPoint.x + game->StartPoint.x;
    game->Player->transform()->set_position(p);
    // Starts at a value no case expects, so a call that leaves the points unwritten fails even
    // where 0 is right.
    int points = -1;
    auto record = game->MakeResult(points);
    EXPECT_EQ(points, c.points);
    EXPECT_EQ(record->RewardAmount, std::to_string(c.points));
    EXPECT_EQ(record->ResultOne, c.shown);
    EXPECT_EQ(record->ResultTwo, c.second);
    EXPECT_EQ(record->BestValue, c.best);
    EXPECT_EQ(record->StatOneSet(), true);
    EXPECT_EQ(record->StatTwoSet(), c.goal);
    // A goal run leaves the distance best alone and a run without goal the time best.
    EXPECT_EQ(c.goal ? user().OlympiaRowProgressBest : user().OlympiaRowBest, 0);
}

// A goal pays (10 - time) x 10 + 100: 7.35 s gives 126.5, cut to 126, and a best of 10 - 7.35 =
// 2.65 s. Without goal the share counts as whole percent, 57.4 cut to 57. Negative points and a
// negative best both end at 0. The names become test names, which allow no dots, hence the
// underscores.
INSTANTIATE_TEST_SUITE_P(Runs, RowResultTest,
                         ::testing::Values(ResultCase{"GoalAfter7_35s", true, 7.35f, 0, 126, "7.35", "100%", "2.65 s"},
                                           ResultCase{"StopAtShare0_574", false, 0, 0.574f, 57, "57%", "", "57%"},
                                           // (10 - 25) x 10 + 100 would be -50.
                                           ResultCase{"GoalAfter25s", true, 25, 0, 0, "25", "100%", "0 s"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RowGameTest, ARunComesOutTheSameAtAnyFrameRate) {
    struct Outcome {
        float x, time;
        int points;
    };
    std::vector<Outcome> outcomes;
    for (double fps : {30.0, 60.0, 144.0}) {
        // The same seed before each start gives every frame rate the same random numbers, leaving
        // the step length as the only difference.
        engine::Random::InitState(7);
        OlympiaRowGame* game = Start();
        ASSERT_NE(game, nullptr) << fps;
        // The currency adds up over the three runs, so each run's points are the difference to
        // this.
        const int before = user().CurrentOlympiaCurrency;
        game->currentUi->StartButton->Press();
        // The limit is 20 seconds of game time at any rate: 600 frames at 30 fps, 2880 at 144.
        ASSERT_TRUE(
            RunUntil([&] { return Open<game::UIOlympiaVictory>() != nullptr; }, static_cast<int>(20 * fps), 1 / fps));
        outcomes.push_back(
            {game->Player->transform()->position().x, game->timeSinceStart, user().CurrentOlympiaCurrency - before});
        // The popup has to be gone before the next round, or its wait would end at once on the old
        // result.
        Open<game::UIOlympiaVictory>()->BackButton->Press();
        RunFrames(1);
    }
    // The default attributes coast to about half the floor.
    EXPECT_GT(outcomes[0].points, 30);
    // The bounds keep the comparison below from passing on three runs that all went nowhere.
    EXPECT_LT(outcomes[0].points, 80);
    for (const Outcome& o : outcomes) {
        EXPECT_FLOAT_EQ(o.x, outcomes[0].x);
        EXPECT_FLOAT_EQ(o.time, outcomes[0].time);
        EXPECT_EQ(o.points, outcomes[0].points);
    }
}

TEST_F(RowGameTest, TheEnergyDrinkWorksDuringThePushAndTheFanWhileCoasting) {
    LoadShippedTexts();
    user().OlympiaSkillRawOne = 2;  // half a second of drink
    OlympiaRowGame* game = Start();
    ASSERT_NE(game, nullptr);
    game::UIOlympiaGame* bar = game->currentUi.get();

    // Before the start neither skill is ready.
    bar->SkillOneButton->Press();
    bar->SkillTwoButton->Press();
    // Both refusals show the same text at the same time, so the count of 2 covers both buttons.
    EXPECT_EQ(Shown("Not ready yet!"), 2);
    EXPECT_FALSE(game->SkillBoostUsed);
    EXPECT_FALSE(game->SkillFanUsed);

    bar->StartButton->Press();
    RunFrames(10);
    bar->SkillTwoButton->Press();  // the fan waits for the coast
    EXPECT_FALSE(game->SkillFanUsed);
    bar->SkillOneButton->Press();
    EXPECT_TRUE(game->SkillBoostUsed);
    EXPECT_EQ(Shown("Energy Drink"), 1);
    RunFrames(1);
    EXPECT_FLOAT_EQ(game->EnergyBoost, 1.25f);
    for (auto& glow : game->energyGlows) EXPECT_TRUE(glow && glow->activeSelf());
    EXPECT_FALSE(bar->SkillOneButton->interactable());
    bar->OnSkillOneClick();  // a second drink (the button itself is greyed out)
    EXPECT_EQ(Shown("Already used!"), 1);
    // (1 + 0.1 x 0) x 0.25 x 2 = 0.5 s, well inside the 2.5 s push.
    RunFrames(33);
    EXPECT_FLOAT_EQ(game->EnergyBoost, 1);
    for (auto& glow : game->energyGlows) EXPECT_FALSE(glow->activeSelf());
    EXPECT_FALSE(game->accelerationPhaseOver);

    ASSERT_TRUE(RunUntil([&] { return game->accelerationPhaseOver; }, 200));
    bar->SkillTwoButton->Press();
    EXPECT_TRUE(game->SkillFanUsed);
    RunFrames(1);
    EXPECT_EQ(game->playerRigidbody->drag, 0);
    EXPECT_NE(engine::GameObject::Find("Fan"), nullptr);
    // Read one frame after the press, when the fan has already taken the drag away; a speed read
    // earlier could still include a braked step.
    const float speed = game->playerRigidbody->velocity().x;
    RunFrames(8);
    EXPECT_FLOAT_EQ(game->playerRigidbody->velocity().x, speed);  // no drag while the fan blows
    // These ten frames carry the run past the fan's end: the drag returns, the chair slows and the
    // fan object is gone.
    RunFrames(10);
    EXPECT_FLOAT_EQ(game->playerRigidbody->drag, 0.7f);
    EXPECT_LT(game->playerRigidbody->velocity().x, speed);
    EXPECT_EQ(engine::GameObject::Find("Fan"), nullptr);
    // The fan button was pressed three times, before the start, during the push and while
    // coasting; only the last press may log a use.
    EXPECT_EQ(log().Count("Fan Used!", engine::LogType::Log), 1);
}

}  // namespace
}  // namespace olympia_test
