// The prestige reset screen: the count of the payout in real time, the taps that skip ahead, the
// tower reset exactly once, the new town's shield, the end of the sequence and what a reset keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "config/load_parts_of_config.h"
#include "engine/core/time.h"
#include "engine/io/json.h"
#include "engine/ui/factory.h"
#include "framework/popup/ui_popup.h"
#include "framework/resources/resources_helper.h"
#include "reset_fixture.h"
#include "services/ui_rating_popup.h"
#include "tutorial/tutorial_service.h"

namespace reset_test {
namespace {

using game::HexavigesimalNumber;
using game::ScreenAnimationReset;
using H = HexavigesimalNumber;

/// The rating prompt is not built yet; this one only shows that the rating check opened it.

std::string Shown(const engine::Ref<engine::ui::Text>& text) { return text ? text.get()->text() : "<none>"; }
// Drives the reset screen through its phases and compares what it shows with what the services
// hold. A test sets money, staff and boosts first, because StartReset takes the payout at once;
// then frames or OnScreenTap move the screen on, and the fixture's reset counter shows how often
// the tower was really reset. The expected numbers rest on one point per 1,000 money above the
// start and two per employee. Once counting begins, employee points rise from 0 to 2 s, money
// points from 1.5 to 3.5 s, the tower resets at 3.5 s and the new town appears at 4.2 s.
bool Visible(const engine::Ref<engine::ui::Text>& text) { return text && text.get()->gameObject()->activeSelf(); }

// ---------------------------------------------------------------- bonus and totals

struct BoostCase {
    const char* name;
    int boosts;
    const char* bonus;
    // One plus the number of boosts: two boosts give 3, so a total of 20 is shown as 60.
    double multiplier;
};

class ResetBoostTest : public ResetScreenTest, public ::testing::WithParamInterface<BoostCase> {};

TEST_P(ResetBoostTest, ShowsTheBonusAndTheTotalWithThePremiumBoosts) {
    const BoostCase& c = GetParam();
    // Ample on purpose, since the price doubles with each boost bought.
    users->User()->set_CurrentPremium(100000);
    for (int i = 0; i < c.boosts; ++i) ASSERT_TRUE(boss->BuyPremiumResetBoost());
    SetMoneyAboveStart(10000);
    factoryService->set_CurrentEmployees(5);
    ASSERT_NE(StartReset(), nullptr);
    ScreenAnimationReset* s = screen.get();
    EXPECT_EQ(Shown(s->PremiumResetBonus), c.bonus);
    EXPECT_EQ(Shown(s->PointsForTickets), "+ 0%");
    EXPECT_EQ(Shown(s->TotalPoints), "0");
    // The boosted total has two alternative labels: the premium one with its outline when a boost
    // was bought, the regular one otherwise.
    EXPECT_EQ(Visible(s->PremiumPoints), c.boosts > 0);
    EXPECT_EQ(Visible(s->PremiumOutline), c.boosts > 0);
    EXPECT_EQ(Visible(s->PremiumRegularPoints), c.boosts == 0);

    ASSERT_TRUE(RunUntilPhase(ScreenAnimationReset::Counted));
    // 10 points for the money above the start, 2 for each of the 5 employees.
    EXPECT_EQ(Shown(s->PointsForEmployees), H(10).ToString());
    EXPECT_EQ(Shown(s->PointsForMoney), H(10).ToString());
    // This total leaves the premium boosts out, so it stays 20 even in the case where the boosted
    // label reads 60.
    EXPECT_EQ(Shown(s->TotalPoints), H(20).ToString());
    const std::string premium = H(20 * c.multiplier).ToString();
    EXPECT_EQ(Shown(c.boosts > 0 ? s->PremiumPoints : s->PremiumRegularPoints), premium);
    // The outline's text is filled in both cases, also when the outline itself is hidden.
    EXPECT_EQ(Shown(s->PremiumOutline), premium);
}

INSTANTIATE_TEST_SUITE_P(Boosts, ResetBoostTest,
                         ::testing::Values(BoostCase{"WithoutBoost", 0, "+ 0%", 1},
                                           BoostCase{"WithTwoBoosts", 2, "+ 200%", 3}),
                         [](const ::testing::TestParamInfo<BoostCase>& info) { return info.param.name; });

TEST_F(ResetScreenTest, TheTicketBonusRaisesTheShownTotal) {
    game::Ticket kind(93000, 10, 0, 0, "Bonus");
    game::TicketEffect effect;
    effect.EffectId = 103;
    effect.Amount = 0.25f;
    // All slots get the same effect, so the bonus is 0.25 whichever of them is used.
    kind.Effects.fill(effect);
    tickets->AllTickets[93000] = kind;
    tickets->UpgradeTicket(93000);
    SetMoneyAboveStart(10000);
    factoryService->set_CurrentEmployees(5);
    ASSERT_NE(StartReset(), nullptr);
    EXPECT_EQ(Shown(screen.get()->PointsForTickets), "+ " + H(25).ToString() + "%");
    ASSERT_TRUE(RunUntilPhase(ScreenAnimationReset::Counted));
    // The ticket bonus, unlike the premium boosts, is part of this total: 20 points times 1.25 is
    // 25.
    EXPECT_EQ(Shown(screen.get()->TotalPoints), H(25).ToString());
}

// ---------------------------------------------------------------- the normal course

TEST_F(ResetScreenTest, AtTimeScaleZeroTheCountRunsInRealTimeAndTheSequenceEndsOnce) {
    game::TutorialService::TutorialDone = true;
    engine::World::Get().SetTimeScale(0);  // as the reset popup leaves the game
    SetMoneyAboveStart(20000);
    factoryService->set_CurrentEmployees(4);
    ASSERT_NE(StartReset(), nullptr);
    ScreenAnimationReset* s = screen.get();
    int done = 0;
    s->EventAnimationDone.Add([&] { ++done; });
    // The top bar's two reset buttons are locked for as long as the screen runs and must be usable
    // again after it ends.
    EXPECT_FALSE(topBar->Button("BossBar")->interactable());
    EXPECT_FALSE(topBar->Button("VideoButton")->interactable());

    // With the time scale at zero, scaled time stands still, so reaching this phase within 120
    // frames shows that the screen uses real time.
    ASSERT_TRUE(RunUntilPhase(ScreenAnimationReset::Counting, 120)) << "the gate drops in real time";
    const H employees(8), money(20);
    RunSeconds(1);
    // The count is linear: 8 points over 2 s is 4 after one second. The tolerance covers about one
    // and a half frames at 0.067 points a frame.
    EXPECT_NEAR(s->currentEmployee.GetDouble(), 4, 0.1) << "half the employee points after one second";
    EXPECT_DOUBLE_EQ(s->currentMoney.GetDouble(), 0) << "the money count starts at 1.5 s";
    double most = 0;
    // Looks at every frame across the end of the employee count at 2 s, because an overshoot that
    // is corrected a frame later would not show in the final value.
    for (int f = 0; f < 100; ++f) {  // to 2.67 s
        RunFrames(1);
        most = std::max(most, s->currentEmployee.GetDouble());
    }
    EXPECT_LE(most, 8.0) << "never more than the target";
    EXPECT_EQ(s->currentEmployee, employees) << "exactly the target at the end";
    EXPECT_EQ(Shown(s->PointsForEmployees), employees.ToString());

    // Stops just short of the reset at 3.5 s, so the two checks pin its moment from below and the
    // next step pins it from above.
    RunSeconds(0.7);  // 3.37 s
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(s->animationPhase, ScreenAnimationReset::Counting);
    RunSeconds(0.25);  // 3.62 s
    EXPECT_EQ(resets, 1) << "the tower is reset at 3.5 s";
    EXPECT_EQ(s->animationPhase, ScreenAnimationReset::Counted);
    EXPECT_EQ(s->currentMoney, money);
    EXPECT_EQ(Shown(s->PointsForMoney), money.ToString()) << "what was counted stays shown after the reset";
    RunSeconds(0.7);  // 4.32 s
    EXPECT_EQ(s->animationPhase, ScreenAnimationReset::NewTownShown) << "the new town at 4.2 s";
    ASSERT_TRUE(RunUntilPhase(ScreenAnimationReset::TownAnimationOver, 120)) << "the town's animation ends";

    // Nothing ends the shield by itself, so a long wait must leave both the screen and the done
    // counter untouched.
    RunSeconds(3);
    EXPECT_TRUE(screen) << "the shield waits for a tap";
    EXPECT_EQ(done, 0);
    s->OnScreenTap();
    // From here only the Ref may be asked, since the tap leads to the screen's destruction.
    ASSERT_TRUE(RunUntil([&] { return !screen; }, 120));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(topBar->Button("BossBar")->interactable());
    EXPECT_TRUE(topBar->Button("VideoButton")->interactable());
    bool rating = false;
    // Searches all active popups by type, because the rating popup need not be the only one open.
    for (game::IPopup* p : popups->ActivePopups()) rating |= dynamic_cast<game::UIRatingPopup*>(p) != nullptr;
    EXPECT_TRUE(rating) << "the rating check ran when the screen ended";
}

TEST_F(ResetScreenTest, ATowerWithoutStaffShowsZeroEmployeePointsThroughout) {
    SetMoneyAboveStart(5000);
    ASSERT_NE(StartReset(), nullptr);
    std::string seen;
    // The condition doubles as a probe: each time it is evaluated it stores any text other than
    // "0", so even a value shown for a single frame is caught. Checking only at the end would miss
    // it.
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Shown(screen.get()->PointsForEmployees) != "0") seen = Shown(screen.get()->PointsForEmployees);
            return screen.get()->animationPhase >= ScreenAnimationReset::Counted;
        },
        600));
    EXPECT_EQ(seen, "") << "shown once: " << seen;
    EXPECT_EQ(Shown(screen.get()->TotalPoints), H(5).ToString());
}

// ---------------------------------------------------------------- taps

struct TapCase {
    const char* name;
    double tapAfter;  // real seconds after the screen starts
    // The gate takes 1 s to drop, which is why 3.5 s of counting is 4.5 s after the start. A tap
    // at 4.7 s therefore finds one reset already done, while taps at 0.3 s and 2.0 s find none.
    int resetsAtTap;  // the count resets the tower at 3.5 s after the gate (4.5 s after the start)
};

class ResetTapTest : public ResetScreenTest, public ::testing::WithParamInterface<TapCase> {};

// One body serves all three moments. A tap before the count is over only skips it, and a second
// one resets the tower; a tap after the count's own reset goes straight to the new town. Either
// way the counter must end at one.
TEST_P(ResetTapTest, TheTowerIsResetOnceWhateverTheTapsAndALateGateDropChangesNothing) {
    const TapCase& c = GetParam();
    SetMoneyAboveStart(10000);
    factoryService->set_CurrentEmployees(5);
    ASSERT_NE(StartReset(), nullptr);
    ScreenAnimationReset* s = screen.get();
    RunSeconds(c.tapAfter);
    // Read before the tap, because the tap changes the phase and the branch below depends on where
    // it landed.
    const int phaseBefore = s->animationPhase;
    EXPECT_EQ(resets, c.resetsAtTap);
    s->OnScreenTap();

    // Relies on the phases being numbered in the order they occur, so this also covers the time
    // before the gate has dropped.
    if (phaseBefore <= ScreenAnimationReset::Counting) {
        // The skip shows the final values at once and leaves the reset to the next tap.
        EXPECT_EQ(s->animationPhase, ScreenAnimationReset::Counted);
        EXPECT_EQ(Shown(s->PointsForEmployees), H(10).ToString());
        EXPECT_EQ(Shown(s->PointsForMoney), H(10).ToString());
        EXPECT_EQ(Shown(s->TotalPoints), H(20).ToString());
        EXPECT_EQ(Shown(s->PremiumRegularPoints), H(20).ToString());
        // The gate and the count together need 4.5 s, so after 6 s any step left over from the
        // skipped count would have run.
        RunSeconds(6);  // long past the gate drop and the count's own reset
        EXPECT_EQ(resets, 0);
        EXPECT_EQ(s->animationPhase, ScreenAnimationReset::Counted) << "a late gate drop restarts nothing";
        EXPECT_FALSE(s->UpdateValuesResetWindow);
        EXPECT_EQ(Shown(s->PointsForEmployees), H(10).ToString());
        s->OnScreenTap();
    }
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(s->animationPhase, ScreenAnimationReset::NewTownShown);
    // Longer than the 0.7 s between the count's reset and its step to the new town, so a step
    // still pending after the tap would have fired by now.
    RunSeconds(0.8);
    EXPECT_EQ(s->animationPhase, ScreenAnimationReset::NewTownShown)
        << "the count's pending step does not skip the town's animation";
    // The number of taps needed differs with the moment, so it taps until the screen is gone, six
    // times at most. The extra taps also show that none of them resets the tower again.
    for (int tap = 0; tap < 6 && screen; ++tap) {
        screen.get()->OnScreenTap();
        RunSeconds(0.5);
    }
    EXPECT_FALSE(screen);
    EXPECT_EQ(resets, 1);
}

INSTANTIATE_TEST_SUITE_P(Moments, ResetTapTest,
                         ::testing::Values(TapCase{"WhileTheGateDrops", 0.3, 0}, TapCase{"WhileCounting", 2.0, 0},
                                           TapCase{"AfterTheCountsReset", 4.7, 1}),
                         [](const ::testing::TestParamInfo<TapCase>& info) { return info.param.name; });

// ---------------------------------------------------------------- the new town

struct TownCase {
    const char* name;
    game::SettingAttribute positive, negative;
    bool modifiers;
    // The direction the value moves in, not whether that is good: longer idle breaks are a
    // drawback with an up arrow, shorter ones an advantage with a down arrow.
    bool positiveUp, negativeUp;
};

class ResetTownTest : public ResetScreenTest, public ::testing::WithParamInterface<TownCase> {};

TEST_P(ResetTownTest, TheShieldShowsTheModifiersWithTheirArrows) {
    const TownCase& c = GetParam();
    ASSERT_NE(StartReset(), nullptr);
    RunFrames(2);
    // An amount of 0 gives the plain town without modifiers. The setting is replaced after the
    // screen has started and the shield is filled by a direct call, so no tower reset is needed to
    // see each town.
    factoryService->Setting = game::EnviromentSetting(c.positive, c.negative, c.modifiers ? 0.5f : 0.f);
    ScreenAnimationReset* s = screen.get();
    s->FillNewCityShield();
    // Exactly one of the two areas is active, the one with the effects or the one for a plain
    // town.
    EXPECT_EQ(s->EffectSpace.get()->activeSelf(), c.modifiers);
    EXPECT_EQ(s->EquivalentSpace.get()->activeSelf(), !c.modifiers);
    EXPECT_EQ(Shown(s->NewTownName), factoryService->Setting.GetName());
    if (!c.modifiers) return;
    EXPECT_EQ(s->PositiveArrow.get()->sprite, c.positiveUp ? s->UpArrow : s->DownArrow);
    EXPECT_EQ(s->NegativeArrow.get()->sprite, c.negativeUp ? s->UpArrow : s->DownArrow);
    // Without this the arrow checks above would also pass if both sprites were the same.
    EXPECT_NE(s->UpArrow, s->DownArrow);
    const auto& icons = game::ResourcesHelper::SettingIcons();
    EXPECT_EQ(s->PositiveImage.get()->sprite, engine::Sprites::Load(icons.at(c.positive)));
    EXPECT_EQ(s->NegativeImage.get()->sprite, engine::Sprites::Load(icons.at(c.negative)));
    // The two texts differ in length but must end up with one common maximum size, no larger than
    // 26.
    EXPECT_EQ(s->PositiveText.get()->resizeTextMaxSize, s->NegativeText.get()->resizeTextMaxSize)
        << "both texts show in one size";
    EXPECT_LE(s->PositiveText.get()->resizeTextMaxSize, 26);
    EXPECT_EQ(log().Count("Failed to generate fit size"), 0);
}

INSTANTIATE_TEST_SUITE_P(Towns, ResetTownTest,
                         ::testing::Values(TownCase{"PlainTown", game::SettingAttribute::HappinessModifier,
                                                    game::SettingAttribute::HappinessModifier, false, false, false},
                                           TownCase{"CleverAndIdle", game::SettingAttribute::ResearchModifier,
                                                    game::SettingAttribute::IdleTime, true, true, true},
                                           TownCase{"BusyAndDull", game::SettingAttribute::IdleTime,
                                                    game::SettingAttribute::ResearchModifier, true, false, false}),
                         [](const ::testing::TestParamInfo<TownCase>& info) { return info.param.name; });

TEST_F(ResetScreenTest, EffectTextsWithoutRoomLogTheFitFailureAndStillShareOneSize) {
    ASSERT_NE(StartReset(), nullptr);
    ScreenAnimationReset* s = screen.get();
    // A text area of zero size makes the fit fail for the positive text alone, hence one error in
    // the log and not two.
    s->PositiveText.get()->rectTransform()->set_sizeDelta({0, 0});
    // Starts the negative text at a size of its own, so the equality below can't come from a
    // default the two texts share.
    s->NegativeText.get()->resizeTextMaxSize = 40;
    factoryService->Setting =
        game::EnviromentSetting(game::SettingAttribute::DirtChance, game::SettingAttribute::BreakChance, 0.5f);
    s->FillNewCityShield();
    EXPECT_EQ(log().Count("Failed to generate fit size", engine::LogType::Error), 1);
    EXPECT_EQ(s->PositiveText.get()->resizeTextMaxSize, s->NegativeText.get()->resizeTextMaxSize);
    RunFrames(2);
    EXPECT_TRUE(screen) << "the screen goes on";
}

// ---------------------------------------------------------------- what a reset keeps

TEST_F(ResetScreenTest, AResetKeepsAndChangesTheBalancesOfTheRunOnce) {
    users->User()->set_CurrentBossPoints(H(100));
    users->User()->set_CurrentPremium(1000);
    ASSERT_TRUE(boss->BuyPremiumResetBoost());
    SetMoneyAboveStart(10000);
    factoryService->set_CurrentEmployees(5);
    factoryService->set_MaxEmployees(40);
    factoryService->AddSciencePoints(H(7));
    // Taken before the payout as a lower bound for the reset's time stamp.
    const engine::DateTime before = engine::DateTime::Now();
    const int startSlots = game::LoadPartsOfConfig::GeneralFactory.StartMaxEmployees;
    // Only the slots above the starting number are scaled, then rounded by nearbyint, which by
    // default takes halves to the even number. If the start were 5 and the multiplier 0.5, 17.5 of
    // the 35 extra slots would be kept as 18.
    const int keptSlots =
        startSlots + static_cast<int>(std::nearbyint(game::LoadPartsOfConfig::FactoryReset.ResetEmployeeMultiplier *
                                                     static_cast<float>(40 - startSlots)));
    const H start(game::LoadPartsOfConfig::GeneralFactory.StartMoney);
    // Money follows the same rule: the start money stays whole and the multiplier applies to the
    // 10,000 above it.
    const H keptMoney =
        start + H(10000) * static_cast<double>(game::LoadPartsOfConfig::FactoryReset.ResetSoftCurrencyMultiplier);

    ASSERT_NE(StartReset(), nullptr);
    // The points arrive with the payout, before the tower is reset: 10 for money and 10 for staff,
    // doubled by the boost, on top of 100.
    EXPECT_DOUBLE_EQ(BossPoints(), 100 + 20 * 2) << "the payout with one boost, added at once";
    EXPECT_FALSE(boss->PayOutReset()) << "no second payout while the tower waits for its reset";
    EXPECT_DOUBLE_EQ(BossPoints(), 140);
    // Resets are counted at the payout as well, so this is already 1 while the old tower still
    // stands.
    EXPECT_EQ(users->User()->AmountResets, 1);

    // The first tap skips the count, the second resets the tower.
    screen.get()->OnScreenTap();
    screen.get()->OnScreenTap();
    ASSERT_EQ(resets, 1);
    EXPECT_DOUBLE_EQ(BossPoints(), 140) << "kept, with the payout once";
    // Only the price of the first boost is missing; the reset itself takes no premium currency.
    EXPECT_EQ(users->User()->CurrentPremium(), 1000 - boss->GetResetPremiumPrice(0)) << "premium currency kept";
    EXPECT_EQ(factoryService->GetCurrentMoney(), keptMoney);
    EXPECT_EQ(factoryService->MaxEmployees(), keptSlots);
    EXPECT_EQ(factoryService->GetSciencePoints(), H());
    EXPECT_GE(users->User()->LastReset, before);
    // Boosts count for one reset only, so the next one starts without any and at the first price
    // again.
    EXPECT_EQ(users->User()->CurrentPremiumResetCounter, 0);
    EXPECT_FALSE(users->ResetPending());
    EXPECT_FALSE(users->ResetReady()) << "the next reset waits for its cooldown";
    EXPECT_FALSE(boss->PayOutReset());
}

// ---------------------------------------------------------------- saves while the reset waits

struct PauseCase {
    const char* name;
    bool skipFirst;  // a skip leaves the reset waiting for the next tap
};

class ResetPauseTest : public ResetScreenTest, public ::testing::WithParamInterface<PauseCase> {};

// A payout without its reset must not reach a save, or loading would bring back the old tower with
// the points already added. The pause therefore finishes the reset before it saves, and the screen
// has to accept that and carry on without a second one.
TEST_P(ResetPauseTest, APauseWhileTheResetWaitsCompletesItBeforeSavingAndTheScreenDoesNotRepeatIt) {
    SetMoneyAboveStart(10000);
    factoryService->set_CurrentEmployees(5);
    const double points = BossPoints();
    ASSERT_NE(StartReset(), nullptr);
    ASSERT_TRUE(users->ResetPending());
    if (GetParam().skipFirst) {
        screen.get()->OnScreenTap();
        // The autosave writes nothing while the payout waits beside the old tower.
        const int saves = users->saves;
        engine::World::Get().SetTimeScale(3);
        // 1,300 frames at 60 a second are 21.7 s, and three times that in game time is the 65 s
        // meant here.
        RunFrames(1300);  // 65 s of game time
        engine::World::Get().SetTimeScale(1);
        EXPECT_EQ(users->saves, saves);
    } else {
        // Half a second into the count is well before its own reset at 3.5 s, so the reset seen
        // below can only come from the pause.
        ASSERT_TRUE(RunUntilPhase(ScreenAnimationReset::Counting, 120));
        RunSeconds(0.5);
    }
    EXPECT_EQ(resets, 0);

    engine::World::Get().SendApplicationPause(true);
    EXPECT_EQ(resets, 1) << "the pause save resets first";
    EXPECT_FALSE(users->ResetPending());
    game::SaveData saved;
    // Reads the record back from the backend's saved text, so the checks cover what was written
    // and not just what is in memory.
    ASSERT_TRUE(engine::json::TryFromText(*backend->GetSavedText("UserData"), saved));
    ASSERT_TRUE(saved.UserData);
    EXPECT_EQ(saved.UserData->AmountResets, 1);
    EXPECT_DOUBLE_EQ(saved.UserData->CurrentBossPoints().GetDouble(), points + 20);
    // The service's money is already the amount after the reset, so equality means the record
    // holds the new tower's money.
    EXPECT_EQ(saved.Money, factoryService->GetCurrentMoney());
    engine::World::Get().SendApplicationPause(false);

    // The screen counts the pause's reset as its own and still shows the old tower's payout.
    ASSERT_TRUE(screen);
    // After a skip the screen stays put until it is tapped; during the count it reaches the new
    // town by itself.
    if (GetParam().skipFirst) screen.get()->OnScreenTap();
    ASSERT_TRUE(RunUntilPhase(ScreenAnimationReset::NewTownShown));
    EXPECT_EQ(resets, 1);
    // The staff count and money were changed by the reset, so these labels must come from values
    // the screen kept, not from a new calculation.
    EXPECT_EQ(Shown(screen.get()->PointsForEmployees), H(10).ToString());
    EXPECT_EQ(Shown(screen.get()->PointsForMoney), H(10).ToString());
    EXPECT_DOUBLE_EQ(BossPoints(), points + 20);
}

INSTANTIATE_TEST_SUITE_P(Moments, ResetPauseTest,
                         ::testing::Values(PauseCase{"AfterASkip", true}, PauseCase{"DuringTheCount", false}),
                         [](const ::testing::TestParamInfo<PauseCase>& info) { return info.param.name; });

TEST_F(ResetScreenTest, AQuitDuringTheCountAndARelaunchGiveTheNewTowerAndThePayoutOnce) {
    // Uses real workers at real desks instead of a bare count, so the old tower has staff that
    // would show up if it were restored.
    ASSERT_NE(AddOffice(3), nullptr);
    RunFrames(2);
    SetMoneyAboveStart(40000);
    const double points = BossPoints();
    const H start(game::LoadPartsOfConfig::GeneralFactory.StartMoney);
    ASSERT_NE(StartReset(), nullptr);
    // Measured as a difference, because the workers may earn a little before the payout. The least
    // it can be is 3 times 2 plus 40, which is 46.
    const double payout = BossPoints() - points;
    EXPECT_GT(payout, 6 + 40 - 1e-6) << "3 employees and 40,000 above the start (and what they earned)";
    const H money = factoryService->GetCurrentMoney();
    // One second for the gate and one of counting, so the quit falls before the tower has been
    // reset.
    RunSeconds(2);
    ASSERT_EQ(screen.get()->animationPhase, ScreenAnimationReset::Counting);
    const H kept = start + (money - start) *
                               static_cast<double>(game::LoadPartsOfConfig::FactoryReset.ResetSoftCurrencyMultiplier);

    // The world and its services are replaced here. The values compared below were copied out
    // beforehand, and the fixture's pointers refer to the new world afterwards.
    Relaunch();
    ASSERT_NE(users->GetSaveData(), nullptr);
    EXPECT_DOUBLE_EQ(BossPoints(), points + payout) << "the payout once";
    EXPECT_EQ(users->User()->AmountResets, 1);
    EXPECT_EQ(users->User()->CurrentPremiumResetCounter, 0);
    EXPECT_TRUE(tower->AllEmployees.empty()) << "the new tower";
    EXPECT_EQ(factoryService->CurrentEmployees(), 0);
    // The margin is one unit plus a millionth of the amount, for rounding on the way through the
    // save.
    EXPECT_NEAR(factoryService->GetCurrentMoney().GetDouble(), kept.GetDouble(), 1e-6 * kept.GetDouble() + 1);
    EXPECT_FALSE(users->ResetReady()) << "the stamped reset starts the cooldown";
    EXPECT_FALSE(boss->PayOutReset()) << "the same tower cannot be paid out again";
}

}  // namespace
}  // namespace reset_test
