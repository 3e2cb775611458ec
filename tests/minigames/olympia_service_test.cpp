// The olympia service: prices, purchases, the character, the daily attempts and the switch from the
// tower to a minigame and back.
#include <gtest/gtest.h>

#include <climits>
#include <regex>

#include "config/formula/formula_evaluator_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "minigames/olympia_fixture.h"
#include "minigames/olympia_templates.h"
#include "minigames/ui_olympia_victory.h"
#include "progression/goody_box_service.h"
#include "simulation/time_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "ui/hud/ui_main_bottom.h"
#include "ui/hud/ui_main_top_new.h"
#include "ui/rooms/ui_add_side_room.h"
#include "ui/tower_view.h"

namespace olympia_test {
namespace {

namespace fe = Marlix::Modules::FormulaEvaluator;
using game::OlympiaAttribute;
using game::OlympiaGames;
using game::OlympiaSkills;

/// An evaluator whose three price formulas all have the given body (argument n).
struct PriceFormulas {
    // A row reads name;body;argument, so the body "149.9+n" gives "OlympiaSkillPrice;149.9+n;n".
    // The default functions supply what the bodies call, such as pow and sqrt.
    explicit PriceFormulas(const std::string& body) {
        module.InitializeDefaultFunctionsAndConstants();
        for (const char* name : {"OlympiaAttributePrice", "OlympiaSkillPrice", "OlympiaAllSkillsBoost"})
            module.AddFormulaRow(std::string(name) + ";" + body + ";n");
    }
    // The service is handed a plain pointer to this member, so the object must live for as long as
    // the test asks for prices.
    fe::FormulaEvaluatorModule module;
};

using OlympiaServiceTest = OlympiaTest;

TEST_F(OlympiaServiceTest, PricesTakeTheLevelAsArgumentAndAreCutTowardZero) {
    // The shipped sheet: the first attribute level, the second skill level, the first boost level.
    EXPECT_EQ(olympia->GetPriceForAttribute(OlympiaAttribute::Strength), 20);
    EXPECT_EQ(olympia->GetPriceForSkill(OlympiaSkills::ThrowOne), 30);
    EXPECT_EQ(olympia->GetPriceForAllBoost(), 25);

    // The fraction tells cutting from rounding: level 0 gives 149.9 and a price of 149, where
    // rounding would give 150. Level 1 gives 150.9 and 150.
    PriceFormulas formulas("149.9+n");
    olympia->formulaEvaluator = &formulas.module;
    EXPECT_EQ(olympia->GetPriceForAttribute(OlympiaAttribute::Coolness), 149);  // attributes start at level 0
    EXPECT_EQ(olympia->GetPriceForSkill(OlympiaSkills::RawTwo), 150);           // skills start at level 1
    EXPECT_EQ(olympia->GetPriceForAllBoost(), 150);                             // the next boost level: 1
    user().OlympiaCoolness = 3;
    user().OlympiaAllSkillBoost = 4;
    // Level 3 gives 152.9, cut to 152. The boost is priced by the level to be bought, so a current
    // level of 4 gives n = 5, 154.9 and 154.
    EXPECT_EQ(olympia->GetPriceForAttribute(OlympiaAttribute::Coolness), 152);
    EXPECT_EQ(olympia->GetPriceForAllBoost(), 154);
    // Values outside the enumerations throw instead of being priced or bought as some neighbouring
    // entry.
    EXPECT_THROW(olympia->GetPriceForAttribute(static_cast<OlympiaAttribute>(4)), std::out_of_range);
    EXPECT_THROW(olympia->TryUpgradeSkill(static_cast<OlympiaSkills>(-1)), std::out_of_range);
}

struct PriceCase {
    const char* name;
    const char* body;
    bool sells;  // at the largest int
};

class PriceRangeTest : public OlympiaTest, public ::testing::WithParamInterface<PriceCase> {};

// A price is an int while a formula yields a double, so large results must be held within range.
// The price query answers INT_MAX in all four cases; whether the purchase goes through depends on
// the formula having given a real price. A refused purchase leaves both the level and the balance
// alone.
TEST_P(PriceRangeTest, APriceBeyondTheIntRangeIsHeldAtItsTopAndNoNumberIsRefused) {
    PriceFormulas formulas(GetParam().body);
    olympia->formulaEvaluator = &formulas.module;
    // Far more than INT_MAX, about 2.1e9, so a refusal below cannot come from a lack of points.
    SetBossPoints(1e13);
    EXPECT_EQ(olympia->GetPriceForAttribute(OlympiaAttribute::Strength), INT_MAX);
    EXPECT_EQ(olympia->TryUpgradeAttribute(OlympiaAttribute::Strength), GetParam().sells);
    if (GetParam().sells) {
        EXPECT_EQ(user().OlympiaStrength, 1);
        EXPECT_NEAR(BossPoints(), 1e13 - INT_MAX, 1e6);  // big numbers keep about 7 digits
    } else {
        EXPECT_EQ(user().OlympiaStrength, 0);
        EXPECT_DOUBLE_EQ(BossPoints(), 1e13);
        // One error from the price query and one from the purchase, which works the price out
        // again.
        EXPECT_EQ(log().Count("which is no price", engine::LogType::Error), 2);
        // A broken formula is not the player's doing, so no popup about missing points is shown.
        EXPECT_EQ(Open<game::UIBasicPopup>(), nullptr);
    }
}

// The first result is a real number above the int range and sells at INT_MAX. pow(10,400) exceeds
// what a double holds and becomes infinite, sqrt(0-1) is not a number, and 0-5-n is -5 at level 0.
INSTANTIATE_TEST_SUITE_P(Formulas, PriceRangeTest,
                         ::testing::Values(PriceCase{"TenToTheTwelfth", "pow(10,12)+n", true},
                                           PriceCase{"Infinite", "pow(10,400)+n", false},
                                           PriceCase{"NotANumber", "sqrt(0-1)+n", false},
                                           PriceCase{"Negative", "0-5-n", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs through the three kinds of purchase on the shipped prices. Each one either pays and raises
// one level, or leaves both the balance and the level as they were.
TEST_F(OlympiaServiceTest, PurchasesPayAndRaiseALevelOrChangeNothing) {
    // Needed for the popup's heading, which is compared with the English text below.
    LoadShippedTexts();
    SetBossPoints(100);
    // The first attribute level costs 20, which leaves 80 of the 100 points.
    EXPECT_TRUE(olympia->TryUpgradeAttribute(OlympiaAttribute::Stamina));
    EXPECT_EQ(user().OlympiaStamina, 1);
    EXPECT_DOUBLE_EQ(BossPoints(), 80);
    EXPECT_EQ(olympia->GetOlympiaAttribute(OlympiaAttribute::Stamina), 12);  // 10 + 1 level x 2

    // Not enough boss points: the message, nothing else.
    SetBossPoints(10);
    EXPECT_FALSE(olympia->TryUpgradeSkill(OlympiaSkills::ThrowTwo));
    auto* message = Open<game::UIBasicPopup>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->popupData()->HeadText, "Not Enough Boss Points");
    EXPECT_EQ(user().OlympiaSkillThrowTwo, 1);
    EXPECT_DOUBLE_EQ(BossPoints(), 10);
    // Closes the message, so that the check for an open popup further down speaks for the rowing
    // skill alone.
    message->OnClickConfirm();

    // The rowing skills wait for rowing, silently.
    SetBossPoints(1000);
    EXPECT_FALSE(olympia->TryUpgradeSkill(OlympiaSkills::RawOne));
    EXPECT_EQ(Open<game::UIBasicPopup>(), nullptr);
    EXPECT_EQ(user().OlympiaSkillRawOne, 1);
    EXPECT_DOUBLE_EQ(BossPoints(), 1000);
    user().OlympiaRowUnlocked = true;
    // The second skill level costs 30: 1000 becomes 970.
    EXPECT_TRUE(olympia->TryUpgradeSkill(OlympiaSkills::RawOne));
    EXPECT_EQ(user().OlympiaSkillRawOne, 2);
    EXPECT_DOUBLE_EQ(BossPoints(), 970);

    // The boost is bought with premium currency and tells the menu.
    int refreshed = 0;
    olympia->UpdateSkillUI.Add(engine::NewEventToken(), [&] { ++refreshed; });
    // One short of the first boost level's price of 25.
    user().set_CurrentPremium(24);
    EXPECT_FALSE(olympia->TryUpgradeAllSkillBoost());
    ASSERT_NE(Open<game::UIBasicPopup>(), nullptr);
    EXPECT_EQ(user().OlympiaAllSkillBoost, 0);
    user().set_CurrentPremium(30);
    EXPECT_TRUE(olympia->TryUpgradeAllSkillBoost());
    EXPECT_EQ(user().OlympiaAllSkillBoost, 1);
    EXPECT_EQ(user().CurrentPremium(), 5);
    // The refused attempt did not raise the event; a listener hears of real changes.
    EXPECT_EQ(refreshed, 1);
    EXPECT_FLOAT_EQ(olympia->GetAllSkillModifier(), 1.1f);
    // The balance is 5 here. This path returns without a message or an exception, and the level
    // and the event count stay as they were.
    olympia->ConfirmUpgradeAllSkills();  // 50 now: not affordable, nothing happens
    EXPECT_EQ(user().OlympiaAllSkillBoost, 1);
    EXPECT_EQ(refreshed, 1);
}

TEST_F(OlympiaServiceTest, ANewCharacterIsAnotherSkinOfTheCharacterSkeleton) {
    EXPECT_EQ(user().ChosenOlympiaCharacter, "programmer_0");
    const std::regex form("(artist|designer|leader|marketing|programmer|technician|trainer)_[0-3]");
    // The choice is random, so it is repeated often enough for a repeated or unknown skin to show
    // up.
    for (int i = 0; i < 100; ++i) {
        // Must be a copy: the reference taken after the call refers to the same field, and two
        // references would compare equal whatever was drawn.
        const std::string before = user().ChosenOlympiaCharacter;
        EXPECT_TRUE(olympia->SetRandomEmployee());
        const std::string& now = user().ChosenOlympiaCharacter;
        ASSERT_NE(now, before);
        ASSERT_TRUE(std::regex_match(now, form)) << now;
        // A name of the right form could still be missing from the skeleton, so the skin itself is
        // looked up too.
        ASSERT_TRUE(game::OlympiaSkeletonData()->HasSkin(now)) << now;
    }
}

// ---------------------------------------------------------------- attempts

class AttemptsTest : public OlympiaTest {
  protected:
    void SetUp() override {
        OlympiaTest::SetUp();
        if (HasFatalFailure()) return;
        // Both games are unlocked so that the number of attempts is the one thing that can stop a
        // start.
        user().OlympiaUnlocked = user().OlympiaRowUnlocked = true;
        // Records the current day before a test writes its counters. Otherwise the day check
        // inside a later start could take the day for a new one and clear them.
        olympia->CheckDailyAttempts();
    }
    /// One whole game: started (when an attempt is left) and left again.
    bool Play(OlympiaGames game) {
        olympia->StartGame(game);
        if (!olympia->GameRunning()) return false;
        RunFrames(2);
        olympia->FinishGame();
        RunFrames(1);
        return true;
    }
};

// The two games are counted apart, and a refused fourth start does not raise the counter beyond 3.
TEST_F(AttemptsTest, EachGameHasThreeAttemptsADay) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Play(OlympiaGames::ThrowStapler));
    EXPECT_FALSE(Play(OlympiaGames::ThrowStapler));
    EXPECT_EQ(user().OlympiaGameThrowPlayedToday, 3);
    EXPECT_EQ(olympia->AttemptsLeft(OlympiaGames::ThrowStapler), 0);
    EXPECT_EQ(olympia->AttemptsLeft(OlympiaGames::Row), 3);
    EXPECT_TRUE(Play(OlympiaGames::Row));
    EXPECT_EQ(user().OlympiaGameRawPlayedToday, 1);
    EXPECT_THROW(olympia->StartGame(static_cast<OlympiaGames>(2)), std::out_of_range);

    // The next day both games start again.
    SetClock(LocalTime(2024, 5, 11, 8));
    EXPECT_TRUE(Play(OlympiaGames::ThrowStapler));
    // The first start of the new day clears both counters and then counts itself, which leaves 1
    // for throwing and 0 for rowing.
    EXPECT_EQ(user().OlympiaGameThrowPlayedToday, 1);
    EXPECT_EQ(user().OlympiaGameRawPlayedToday, 0);
}

// Checks the order inside StartGame: the day is compared first, then the attempts are checked and
// counted. The other way round, the start would be refused for yesterday's three attempts, or its
// own count would be wiped by the reset.
TEST_F(AttemptsTest, AStartAfterMidnightCountsOnTheNewDay) {
    // Yesterday's attempts used up, the menu opened before midnight and the game started after it.
    user().OlympiaGameThrowPlayedToday = 3;
    user().OlympiaGameRawPlayedToday = 3;
    // A stored day is a date at midnight, here the one before the clock's 00:05 on 10 May.
    user().LastDayOlympiaPlayed = LocalTime(2024, 5, 9, 0);
    SetClock(LocalTime(2024, 5, 10, 0, 5));
    olympia->StartGame(OlympiaGames::ThrowStapler);
    ASSERT_TRUE(olympia->GameRunning());
    EXPECT_EQ(user().OlympiaGameThrowPlayedToday, 1);
    EXPECT_EQ(user().OlympiaGameRawPlayedToday, 0);
    RunFrames(2);
    olympia->FinishGame();
    // The day check at the end gives nothing back.
    EXPECT_EQ(user().OlympiaGameThrowPlayedToday, 1);
    EXPECT_EQ(user().LastDayOlympiaPlayed, LocalTime(2024, 5, 10, 0));
}

// The stored day is 10 May from SetUp. Going back to 7 May keeps the used attempts but moves the
// stored day back as well, so 8 May already counts as a new day. Had 10 May been kept, the player
// would have waited until 11 May.
TEST_F(AttemptsTest, AClockSetBackNeitherRefillsNorBlocks) {
    user().OlympiaGameThrowPlayedToday = 3;
    SetClock(LocalTime(2024, 5, 7, 12));
    olympia->CheckDailyAttempts();
    EXPECT_EQ(user().OlympiaGameThrowPlayedToday, 3);
    EXPECT_EQ(user().LastDayOlympiaPlayed, LocalTime(2024, 5, 7, 0));
    // The day after the one the clock shows brings the attempts back, not three days later.
    SetClock(LocalTime(2024, 5, 8, 9));
    olympia->CheckDailyAttempts();
    EXPECT_EQ(user().OlympiaGameThrowPlayedToday, 0);
}

TEST_F(AttemptsTest, DaysCountOnTheServersClockWhenTheBackendKnowsIt) {
    user().OlympiaGameThrowPlayedToday = 3;
    // The device's clock runs two days ahead of the server's.
    SetClock(LocalTime(2024, 5, 12, 15));
    // The difference is the device's time minus the server's. 12 May 15:00 less two days is 10
    // May, the day already stored, so nothing is given back. The four arguments start with days,
    // unlike the three used for the clock offset.
    game::BackendCoreModule::ServerTimeDifference = engine::TimeSpan(2, 0, 0, 0);
    olympia->CheckDailyAttempts();
    EXPECT_EQ(user().OlympiaGameThrowPlayedToday, 3);
    EXPECT_EQ(game::OlympiaService::Today(), LocalTime(2024, 5, 10, 0));
    olympia->StartGame(OlympiaGames::ThrowStapler);
    EXPECT_FALSE(olympia->GameRunning());
    // The server's next day.
    game::BackendCoreModule::ServerTimeDifference = engine::TimeSpan(1, 0, 0, 0);
    // With a difference of one day the same device time falls on 11 May for the server, which is a
    // new day.
    olympia->CheckDailyAttempts();
    EXPECT_EQ(user().OlympiaGameThrowPlayedToday, 0);
}

// ---------------------------------------------------------------- leaving the tower and coming back

TEST_F(OlympiaServiceTest, AGameHidesTheTowerAndHoldsTheClockAndFinishingBringsThemBack) {
    game::FactoryBehaviour* tower = game::BuildTowerScene();
    ASSERT_NE(tower, nullptr);
    auto* top = engine::GameObject::Create("UIMainTopNew")->AddComponent<game::UIMainTopNew>();
    auto* bottom = engine::GameObject::Create("UIMainBottom")->AddComponent<game::UIMainBottom>();
    game::AddSceneHudStandIns();
    // Looked up while the tower is showing and kept, because the counter is hidden during the game
    // and must be checked again then.
    engine::GameObject* floorCounter = engine::Object::FindObjectOfType<game::HeigthCounter>()->gameObject();
    auto* time = game::ServiceManager::GetService<game::TimeService>();
    RunFrames(2);
    auto* goody = game::ServiceManager::GetService<game::GoodyBoxService>();
    // Makes sure that there is a box, and so a box position whose object can be hidden.
    goody->SpawnBox(false);
    ASSERT_TRUE(goody->GoodieBoxPosition);
    engine::GameObject* boxes = goody->GoodieBoxPosition->gameObject();
    // Hour 17 and the time scale of 2 differ from what a game sets, 12 and 1, so the checks at the
    // end show that the old values really came back.
    time->set_CurrentTime(game::TimeService::GetTimeAtHour(17));
    engine::Time::SetTimeScale(2);
    int done = 0;
    olympia->OlympiaGameDone.Add(engine::NewEventToken(), [&] { ++done; });

    olympia->StartGame(OlympiaGames::Row);
    ASSERT_TRUE(olympia->GameRunning());
    EXPECT_EQ(olympia->CurrentGameRoot()->name(), "InfiniteHills");
    EXPECT_FALSE(tower->gameObject()->activeSelf());
    EXPECT_FALSE(top->gameObject()->activeSelf());
    EXPECT_FALSE(bottom->gameObject()->activeSelf());
    EXPECT_FALSE(boxes->activeSelf());
    EXPECT_FALSE(floorCounter->activeSelf()) << "the floor counter would stand over the game";
    EXPECT_FALSE(time->ChangeBackgroundColor);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(controller->lockCamera);
    RunFrames(30);
    // After 30 frames the hour has not moved from 12: the clock is held, not merely set once.
    EXPECT_FLOAT_EQ(time->CurrentTime(), game::TimeService::GetTimeAtHour(12));

    // A second start while the game runs is refused and counts nothing.
    olympia->StartGame(OlympiaGames::ThrowStapler);
    EXPECT_EQ(olympia->CurrentGameRoot()->name(), "InfiniteHills");
    // The refusal comes before the attempt is counted, so a doubled press costs the player
    // nothing.
    EXPECT_EQ(user().OlympiaGameThrowPlayedToday, 0);
    EXPECT_EQ(log().Count("a minigame runs already", engine::LogType::Warning), 1);

    olympia->FinishGame();
    EXPECT_FALSE(olympia->GameRunning());
    EXPECT_TRUE(tower->gameObject()->activeSelf());
    EXPECT_TRUE(top->gameObject()->activeSelf());
    EXPECT_TRUE(bottom->gameObject()->activeSelf());
    EXPECT_TRUE(boxes->activeSelf());
    EXPECT_TRUE(floorCounter->activeSelf());
    EXPECT_TRUE(time->ChangeBackgroundColor);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2);
    // The hour from before the game is restored, not the noon the game was played at.
    EXPECT_FLOAT_EQ(time->CurrentTime(), game::TimeService::GetTimeAtHour(17));
    EXPECT_FALSE(controller->lockCamera);
    EXPECT_EQ(done, 1);
    RunFrames(2);
    // The camera stands at its reset position, not where the player had scrolled to.
    const engine::Vector3 at = camera->transform()->position();
    // Moves the camera away and resets it by hand. Ending at the same place shows that finishing
    // the game had performed that same reset.
    camera->transform()->set_position({-1, 20, -10});
    controller->ResetCameraPosition();
    RunFrames(1);  // free again: the tower's framing holds the reset camera
    EXPECT_EQ(camera->transform()->position(), at);
    EXPECT_LT(at.y, 10);
    // Looked up after frames have run, so a removal that waits for the end of a frame has taken
    // effect.
    EXPECT_EQ(engine::GameObject::Find("InfiniteHills"), nullptr);
    EXPECT_TRUE(time->IsRunning());
    // Finishing again (a second press) changes nothing.
    olympia->FinishGame();
    // The event was not raised a second time, so listeners do not handle the same game twice.
    EXPECT_EQ(done, 1);
}

// Paying and leaving are separate steps. The currency is added when the popup opens, so it is kept
// whatever happens afterwards, and the button then ends the game without paying again.
TEST_F(OlympiaServiceTest, TheResultIsPaidAsItsPopupOpensAndOnlyItsBackButtonLeaves) {
    olympia->StartGame(OlympiaGames::ThrowStapler);
    ASSERT_TRUE(olympia->GameRunning());
    RunFrames(2);
    auto record = std::make_shared<game::UIOlympiaVictoryData>();
    // This is the text for the popup; the amount paid is the number passed beside it, and the
    // caller has to keep the two in step.
    record->RewardAmount = "57";
    olympia->OpenOlympiaEndPopup(record, 57);
    EXPECT_EQ(user().CurrentOlympiaCurrency, 57);
    auto* result = Open<game::UIOlympiaVictory>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Layer(), 4);

    // The back key leaves the result open: it is the only way back to the tower.
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    // A frame must pass while the key is down, or the press would be over before anything could
    // react to it.
    RunFrames(1);
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    RunFrames(1);
    ASSERT_EQ(Open<game::UIOlympiaVictory>(), result);
    EXPECT_TRUE(olympia->GameRunning());

    result->BackButton->Press();
    RunFrames(1);
    EXPECT_FALSE(olympia->GameRunning());
    EXPECT_EQ(Open<game::UIOlympiaVictory>(), nullptr);
    EXPECT_EQ(user().CurrentOlympiaCurrency, 57);

    // A result below zero pays nothing rather than taking currency away.
    olympia->StartGame(OlympiaGames::ThrowStapler);
    RunFrames(1);
    // The balance stays at the 57 from the first game; adding -40 would have left 17.
    olympia->OpenOlympiaEndPopup(record, -40);
    EXPECT_EQ(user().CurrentOlympiaCurrency, 57);
}

}  // namespace
}  // namespace olympia_test
