// The stapler throw: the flight and its end, the result and the best sign, the two skills, the
// balloon riders and the bird.
#include <gtest/gtest.h>

#include <cmath>

#include "config/load_parts_of_config.h"
#include "engine/anim/skeleton.h"
#include "engine/core/random.h"
#include "engine/io/culture.h"
#include "engine/physics/physics.h"
#include "minigames/olympia_fixture.h"
#include "minigames/olympia_throw_stapler.h"
#include "minigames/ui_olympia_game.h"
#include "minigames/ui_olympia_victory.h"

namespace olympia_test {
namespace {

using game::OlympiaGames;
using game::OlympiaThrowStapler;

// OlympiaValues is static and outlives a test, so each test works on the live configuration while
// saved_ holds a copy that TearDown writes back. A test may therefore change the values freely, as
// long as it does so before Start.
class StaplerGameTest : public OlympiaTest {
  protected:
    void SetUp() override {
        OlympiaTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // tested here before user() is touched.
        if (HasFatalFailure()) return;
        user().OlympiaUnlocked = true;
        saved_ = game::LoadPartsOfConfig::OlympiaValues;
    }
    void TearDown() override {
        game::LoadPartsOfConfig::OlympiaValues = saved_;
        OlympiaTest::TearDown();
    }
    // Returns null when the game did not start, so callers assert on the result. The single frame
    // lets the new game object begin its work before a test reads its fields.
    OlympiaThrowStapler* Start() {
        olympia->StartGame(OlympiaGames::ThrowStapler);
        if (!olympia->GameRunning()) return nullptr;
        RunFrames(1);
        return olympia->CurrentGameRoot()->GetComponentInChildren<OlympiaThrowStapler>();
    }
    /// Presses start and runs until the stapler flies.
    bool Throw(OlympiaThrowStapler* game) {
        game->currentUi->StartButton->Press();
        return RunUntil([&] { return game->staplerBehaviour && game->staplerBehaviour->Started; }, 120);
    }
    bool UntilResult(int frames = 900) {
        return RunUntil([&] { return Open<game::UIOlympiaVictory>() != nullptr; }, frames);
    }
    ::Olympia saved_;
};

TEST_F(StaplerGameTest, AThrowFliesLandsSlidesAndEndsWithOneResultAndASign) {
    OlympiaThrowStapler* game = Start();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->BestSign(), nullptr);  // no best distance yet
    // The opening number of riders is one of three even values, so the test accepts each of them
    // and keeps the one it got to compare after the flight.
    EXPECT_TRUE(game->BalloonRiders() == 2 || game->BalloonRiders() == 4 || game->BalloonRiders() == 6);
    // 20 to the power 0.4 is about 3.31, so the speed is about 16.57.
    EXPECT_NEAR(game->throwSpeed, std::pow(20.f, 0.4f) * 5, 1e-4);
    EXPECT_EQ(controller->objectToFollow.get(), game->player.get());
    const int riders = game->BalloonRiders();

    ASSERT_TRUE(Throw(game));
    EXPECT_FALSE(game->currentUi->StartButton->gameObject()->activeSelf());
    EXPECT_EQ(controller->objectToFollow.get(), game->stapler.get());
    const engine::Vector3 launch = game->staplerRigidbody->velocity();
    // Half the throw speed goes along x, about 8.29 of 16.57.
    EXPECT_NEAR(launch.x, game->throwSpeed * 0.5f, 0.05f);
    EXPECT_GT(launch.y, 0);
    ASSERT_TRUE(RunUntil([&] { return game->Finishing(); }, 600));
    // Riders came in batches as the stapler passed each ten metres.
    EXPECT_GT(game->BalloonRiders(), riders);
    // Read when the run begins to finish, before the wait for the popup. The points, the sign and
    // the best distance below are all checked against this x.
    const float x = game->stapler->transform()->position().x;
    EXPECT_GT(x, 8);
    EXPECT_LT(x, 30);
    ASSERT_NE(game->ResultSign(), nullptr);

    ASSERT_TRUE(UntilResult());
    int points = 0;
    // MakeResult serves as the yardstick, since the exact distance is not fixed by the test. It
    // must only compute: if it also credited the user, the currency checked below would be twice
    // the points.
    auto expected = game->MakeResult(x, points);
    auto* result = Open<game::UIOlympiaVictory>();
    EXPECT_EQ(result->RewardAmountText->text(), std::to_string(points));
    EXPECT_EQ(user().CurrentOlympiaCurrency, points);
    EXPECT_EQ(game->ResultSign()->GetComponent<game::OlympiaSignBehaviour>()->Text->text(), expected->ResultOne);
    // The best distance is stored to one decimal, the same rounding the result shows, not as the
    // raw x.
    EXPECT_FLOAT_EQ(user().OlympiaThrowBest, static_cast<float>(engine::culture::RoundHalfEven(x, 1)));
    // Further frames after the result give a second ending the chance to show itself as another
    // popup or a second credit.
    RunFrames(60);
    EXPECT_TRUE(game->ResultSign()->GetComponent<game::OlympiaSignBehaviour>()->TextShown());
    EXPECT_EQ(popups->ActivePopups().size(), 1u);
    EXPECT_EQ(user().CurrentOlympiaCurrency, points);

    // The next throw marks the best distance with a sign at that x of the game.
    result->BackButton->Press();
    RunFrames(1);
    OlympiaThrowStapler* next = Start();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next->BestSign(), nullptr);
    // The position is local to the game, so the check does not depend on where the game's root
    // stands in the world.
    EXPECT_FLOAT_EQ(next->BestSign()->transform()->localPosition().x, user().OlympiaThrowBest);
    RunFrames(130);
    auto* best = next->BestSign()->GetComponent<game::OlympiaSignBehaviour>();
    EXPECT_FALSE(best->fall);
    // The best sign shows the bare number, while the text of the result sign ends in " m".
    EXPECT_EQ(best->Text->text(), engine::culture::FormatGeneral(user().OlympiaThrowBest));
}

TEST_F(StaplerGameTest, BothEndTestsInOneStepEndTheRunOnce) {
    OlympiaThrowStapler* game = Start();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(Throw(game));
    // Slow both ways with the timer about to run out: both tests fire in the next step.
    game->staplerRigidbody->set_velocity({0.1f, 0.1f, 0});
    game->velocityCriticalTimer = 0.49f;
    RunFrames(2);
    EXPECT_TRUE(game->Finishing());
    ASSERT_TRUE(UntilResult());
    // A second ending would arrive late, so the test waits well past the first popup before it
    // counts popups and currency.
    RunFrames(240);
    EXPECT_EQ(popups->ActivePopups().size(), 1u);
    int points = 0;
    game->MakeResult(game->stapler->transform()->position().x, points);
    EXPECT_EQ(user().CurrentOlympiaCurrency, points);
}

TEST_F(StaplerGameTest, AThrowWithoutSpeedEndsAtOnceForNothing) {
    // Must be set before Start, because throwSpeed is already worked out from it when Start
    // returns.
    game::LoadPartsOfConfig::OlympiaValues.BaseAttribute = 0;
    OlympiaThrowStapler* game = Start();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->throwSpeed, 0);
    ASSERT_TRUE(Throw(game));
    ASSERT_TRUE(UntilResult(400));
    EXPECT_EQ(user().CurrentOlympiaCurrency, 0);
    // The stapler may still shift a little as it drops. Under half a metre gives less than 0.75
    // points, which is cut to 0.
    EXPECT_LT(std::fabs(game->stapler->transform()->position().x), 0.5f);
    EXPECT_EQ(Open<game::UIOlympiaVictory>()->RewardAmountText->text(), "0");
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The shown text leaves out the unit, which the test adds.
struct DistanceCase {
    const char* name;
    float distance;
    const char* shown;
    int points;
};

class StaplerResultTest : public StaplerGameTest, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(StaplerResultTest, TheDistanceIsRoundedHalfToEvenAndPaysOneAndAHalfPointsAMetre) {
    OlympiaThrowStapler* game = Start();
    ASSERT_NE(game, nullptr);
    // Starts at -1 so that the case worth 0 points proves MakeResult wrote the value.
    int points = -1;
    auto record = game->MakeResult(GetParam().distance, points);
    EXPECT_EQ(points, GetParam().points);
    EXPECT_EQ(record->ResultOne, std::string(GetParam().shown) + " m");
    EXPECT_EQ(record->BestValue, std::string(GetParam().shown) + " m");
    EXPECT_EQ(record->RewardAmount, std::to_string(GetParam().points));
    EXPECT_FALSE(record->StatTwoSet());
}

// 23.25 and 4.75 are exact in binary, so both are true ties and go to the even digit: 23.2 and
// 4.8. Points are cut, not rounded: 23.2 x 1.5 = 34.8 pays 34, 4.8 x 1.5 = 7.2 pays 7, and 0.6 x
// 1.5 = 0.9 pays nothing.
INSTANTIATE_TEST_SUITE_P(Throws, StaplerResultTest,
                         ::testing::Values(DistanceCase{"Metres23_25", 23.25f, "23.2", 34},
                                           DistanceCase{"Metres0_6", 0.6f, "0.6", 0},
                                           DistanceCase{"Metres4_75", 4.75f, "4.8", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StaplerGameTest, WindWorksOnceInFlightAndFireOnlyWhileFalling) {
    user().OlympiaSkillThrowOne = 2;
    user().OlympiaSkillThrowTwo = 4;
    user().OlympiaAllSkillBoost = 5;  // skills x 1.5
    OlympiaThrowStapler* game = Start();
    ASSERT_NE(game, nullptr);
    game::UIOlympiaGame* bar = game->currentUi.get();
    bar->SkillOneButton->Press();  // before the throw: nothing, and the skill stays
    bar->SkillTwoButton->Press();
    EXPECT_FALSE(game->skillWindUsed);
    EXPECT_FALSE(game->skillFireUsed);
    EXPECT_TRUE(bar->SkillOneButton->interactable());

    ASSERT_TRUE(Throw(game));
    RunFrames(1);
    // Fire while the stapler rises does nothing.
    bar->SkillTwoButton->Press();
    EXPECT_FALSE(game->skillFireUsed);
    // No frame runs between this reading and the press, so gravity has no part in the difference
    // and the tolerance can be tight.
    const engine::Vector3 before = game->staplerRigidbody->velocity();
    bar->SkillOneButton->Press();
    EXPECT_TRUE(game->skillWindUsed);
    EXPECT_NEAR(game->staplerRigidbody->velocity().y - before.y, 0.25f * 2 * 1.5f, 1e-4);
    EXPECT_FALSE(bar->SkillOneButton->interactable());
    EXPECT_NE(game->stapler->transform()->Find("Wind"), nullptr);
    // Calls the handler directly, past the button that is no longer interactable, so the refusal
    // has to come from behind the button.
    bar->OnSkillOneClick();
    EXPECT_NEAR(game->staplerRigidbody->velocity().y - before.y, 0.75f, 1e-4);  // once only

    // Waits for a clear fall, since fire is refused while the stapler rises.
    ASSERT_TRUE(RunUntil([&] { return game->staplerRigidbody->velocity().y < -1; }, 200));
    const engine::Vector3 falling = game->staplerRigidbody->velocity();
    bar->SkillTwoButton->Press();
    EXPECT_TRUE(game->skillFireUsed);
    const engine::Vector3 after = game->staplerRigidbody->velocity();
    // Fire adds 0.25 x 4 x 1.5 = 1.5 to the forward speed and turns the fall into a climb of the
    // same size, so -1.2 becomes 1.2.
    EXPECT_NEAR(after.x, falling.x + 0.25f * 4 * 1.5f, 1e-4);
    EXPECT_NEAR(after.y, -falling.y, 1e-4);
    EXPECT_EQ(game->staplerBehaviour->Skeleton->AnimationName(), "aufklapp");
    EXPECT_FALSE(bar->SkillTwoButton->interactable());
}

TEST_F(StaplerGameTest, AHighFlightMeetsOneBirdAtMost) {
    OlympiaThrowStapler* game = Start();
    ASSERT_NE(game, nullptr);
    // Every throw counts as high here, and every chance hits.
    game->BirdHeigth = -10;
    // The short timer brings the chance round within the 30 frames waited for below.
    game->BirdTimer = 0.1f;
    game->BirdChance = 1;
    ASSERT_TRUE(Throw(game));
    ASSERT_TRUE(RunUntil([&] { return game->Bird() != nullptr; }, 30));
    engine::GameObject* bird = game->Bird();
    EXPECT_NEAR(bird->GetComponent<engine::Rigidbody>()->velocity().x, game->staplerRigidbody->velocity().x, 0.5f);
    // The timer could run out several more times in these frames, and with a chance of 1 each
    // would bring a bird if one were still allowed.
    RunFrames(60);
    EXPECT_EQ(game->Bird(), bird);
    // Counting the components also finds a bird that Bird() no longer points to.
    EXPECT_EQ(olympia->CurrentGameRoot()->GetComponentsInChildren<game::DeadBirdBehaviour>().size(), 1u);
}

TEST_F(StaplerGameTest, AFallingBirdLeavesFeathersWhereItHitsTheGround) {
    OlympiaThrowStapler* game = Start();
    ASSERT_NE(game, nullptr);
    game->BirdHeigth = 3;
    ASSERT_TRUE(Throw(game));
    // Spawns the bird directly, without waiting for the height, the timer or the chance.
    game->SpawnBird();
    ASSERT_TRUE(RunUntil([&] { return engine::GameObject::Find("Feathers") != nullptr; }, 200));
    EXPECT_EQ(log().Count("Collision Enter Dead Bird! - Hitbox"), 1);
    EXPECT_NEAR(engine::GameObject::Find("Feathers")->transform()->position().y, -0.2f, 0.05f);
    // No second bird after one was spawned.
    game->BirdHeigth = -10;
    // With the height lowered too, the conditions that brought a bird in the test above hold
    // again, so only the earlier spawn can prevent another.
    game->BirdTimer = 0.05f;
    game->BirdChance = 1;
    RunFrames(20);
    // The fallen bird is still under the game's root, so the count is one and not zero.
    EXPECT_EQ(olympia->CurrentGameRoot()->GetComponentsInChildren<game::DeadBirdBehaviour>().size(), 1u);
}

}  // namespace
}  // namespace olympia_test
