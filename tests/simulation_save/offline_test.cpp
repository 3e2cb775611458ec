// Offline earnings: the amounts for a time away against hand-computed values, what the formulas
// are given, the popup and its collection (each period paid once), and the cases that pay nothing.
#include <gtest/gtest.h>

#include <string>

#include "config/formula/formula_evaluator_module.h"
#include "engine/core/prefs.h"
#include "engine/input/input.h"
#include "engine/io/datetime.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "save_fixture.h"
#include "services/ad_service.h"
#include "simulation/offline_cash_offer.h"
#include "support/scripted_ads.h"
#include "tutorial/tutorial_service.h"
#include "ui/popups/offline_cash_opener.h"
#include "ui/popups/ui_offline_cash_popup.h"

namespace save_test {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using game::Employee;
using game::HexavigesimalNumber;

class OfflineTest : public SaveTest {
  protected:
    void SetUp() override {
        // In place before the base set-up and Launch, so the game starts against the scripted
        // network and no test waits for a real video.
        ads = testing_support::ScriptedAdNetwork::Install();
        SaveTest::SetUp();
        // With the clock standing still, the time away is exactly the span that AwayFor subtracts,
        // however many frames a test runs.
        DateTime::SetUtcNowForTests(DateTime(2026, 6, 1, 9, 0, 0, 0, engine::DateTimeKind::Utc));
        Launch();
        user = users->User();
        // A fatal failure in SetUp keeps the test body from running, so the tests use user without
        // checking it again.
        ASSERT_NE(user, nullptr);
    }
    void TearDown() override {
        // The clock and the tutorial flag are static and outlive the fixture. Resetting them here,
        // not at the end of a test, also covers a test that stops at a failed ASSERT_.
        DateTime::SetUtcNowForTests(std::nullopt);
        game::TutorialService::TutorialDone = true;
        SaveTest::TearDown();
    }

    /// One office of four programmers and a second with one trainer: 5 employees, no support.
    void BuildSmallTower() {
        ASSERT_NE(AddOffice({Employee::Programmer, Employee::Programmer, Employee::Programmer, Employee::Programmer}),
                  nullptr);
        ASSERT_NE(AddOffice({Employee::Trainer}), nullptr);
        RunFrames(1);
    }
    // Moves the last-seen time back and leaves the clock alone, so calling it again starts a new
    // period of the given length.
    void AwayFor(TimeSpan span) { user->LastTime = DateTime::Now() - span; }
    /// The player has agreed to videos and one is loaded.
    void MakeVideoReady() {
        engine::PlayerPrefs::SetString("Marlix.VideoAdsActivated", "true");
        // The order is fixed: consent first, then the game asks the network for a video, and only
        // then is there a load to complete. The wait is bounded, so a request that never comes
        // fails here.
        ASSERT_TRUE(RunUntil([&] { return ads->current() != nullptr; }, 200));
        ads->CompleteLoad();
        ASSERT_TRUE(game::ServiceManager::GetService<game::AdService>()->IsVideoReady());
    }
    game::UIOfflineCashPopup* OpenOfflinePopup() const {
        // Other popups may be open as well, so the type is tested. With no offline popup open the
        // answer is null, which several tests use as their expectation.
        for (game::IPopup* p : popups->ActivePopups())
            if (auto* popup = dynamic_cast<game::UIOfflineCashPopup*>(p)) return popup;
        return nullptr;
    }
    /// Collects with the popup's button and lets the fly-ins arrive.
    void Collect(game::UIOfflineCashPopup* popup) {
        // The click alone does not change the balance. The money arrives with the fly-in, and 240
        // frames are enough for that and for the popup to close.
        popup->OnSubmitClick();
        RunFrames(240);
    }
    // The results are keyed by the call with its arguments written out, such as
    // OfflineKitchen(0,5), so a test can see what a formula was given as well as that it ran.
    const Marlix::Modules::FormulaEvaluator::CalculationResults& FormulaResults() const {
        return game::ModuleManager::GetModule<Marlix::Modules::FormulaEvaluator::FormulaEvaluatorModule>()->Results();
    }

    game::UserData* user = nullptr;
    std::shared_ptr<testing_support::ScriptedAdNetwork> ads;
};

// The hours away and the amounts they must give, worked out apart from the game's own formulas.
struct AwayCase {
    const char* name;
    double hours;
    double money, science;
};

class OfflineAmountTest : public OfflineTest, public ::testing::WithParamInterface<AwayCase> {};

// Per game day: 4 programmers x 10 money x 36 cycles = 1440 money, 1 trainer x 6 points x 36 = 216
// points, times the support factors of a tower without artists, janitors, technicians, leads and
// need rooms: 0.4 x 0.6 x 0.875 (no lead) x 0.875^3 (no kitchen, toilet, fun zone). Time away in
// game days of 720 s, times 1 / (1 + 0.02 days), the offline multiplier 0.4 and the starting ticket
// bonuses 1.5 (money) and 1.7 (science).
TEST_P(OfflineAmountTest, MatchesTheHandComputedAmounts) {
    BuildSmallTower();
    AwayFor(TimeSpan::FromHours(GetParam().hours));
    HexavigesimalNumber money, science;
    // With -1 no number of days is handed in, and the period comes from LastTime as AwayFor set
    // it. The results are written to the last two arguments.
    offline->GetOfflineMoney(-1, false, money, science);
    // The tolerance is relative because the amounts differ about tenfold between cases: it allows
    // 0.0055 on 552.50 and 0.057 on 5736.10.
    EXPECT_NEAR(money.GetDouble(), GetParam().money, GetParam().money * 1e-5);
    EXPECT_NEAR(science.GetDouble(), GetParam().science, GetParam().science * 1e-5);
}

// One hour is 3600 / 720 = 5 game days, damped to 5 / 1.1 = 4.545. A day of the small tower is
// worth 1440 x 0.1406836 = 202.58 money, and 202.58 x 4.545 x 0.4 x 1.5 = 552.50. The damping can
// never yield more than 50 days, so seven days pay only a third more than one.
INSTANTIATE_TEST_SUITE_P(TimeAway, OfflineAmountTest,
                         ::testing::Values(AwayCase{"OneHour", 1, 552.5028409090909, 93.92548295454546},
                                           AwayCase{"OneDay", 24, 4290.02205882353, 729.30375},
                                           AwayCase{"SevenDays", 24 * 7, 5736.096910112359, 975.136474719101}),
                         [](const ::testing::TestParamInfo<AwayCase>& info) { return info.param.name; });

TEST_F(OfflineTest, FormulasReceiveTheTowersEmployeeCount) {
    BuildSmallTower();
    AwayFor(TimeSpan::FromHours(1));
    HexavigesimalNumber money, science;
    offline->GetOfflineMoney(-1, false, money, science);
    // Four programmers and the trainer. A wrong total would shift the support factors without any
    // other sign, so both the field and the formula arguments are checked.
    EXPECT_EQ(offline->totalEmployees, 5);
    for (const char* call : {"OfflineTechnician(0,5)", "OfflineKitchen(0,5)", "OfflineToilet(0,5)",
                             "OfflineFunzone(0,5)", "OfflineArtistJanitor(0,5,0,2)", "OfflineTimeCalculation(5)"})
        EXPECT_TRUE(FormulaResults().Contains(call)) << call;
}

TEST_F(OfflineTest, FullAmountSkipsTheTechnicianTimeAndMultipliers) {
    BuildSmallTower();
    // Here the time is given as 2 game days, so LastTime plays no part and AwayFor is not called.
    offline->CalculateValues(2, true);
    const double factors = 0.4 * 0.875 * 0.875 * 0.875 * 0.875;  // technician factor 1
    // Compared with the table of times away, the 0.6 for missing technicians, the damping, the 0.4
    // and the ticket bonuses all drop out: 1440 x 0.2344727 x 2 = 675.28 money.
    EXPECT_NEAR(offline->calculatedMoney.GetDouble(), 1440 * factors * 2, 1e-3);
    EXPECT_NEAR(offline->calculatedScience.GetDouble(), 216 * factors * 2, 1e-3);
}

TEST_F(OfflineTest, ClockSetBackPaysNothing) {
    BuildSmallTower();
    // A last-seen time in the future makes the time away negative. It must count as nothing and
    // not as an amount to take from the player.
    user->LastTime = DateTime::Now() + TimeSpan::FromDays(2);
    const HexavigesimalNumber before = factoryService->GetCurrentMoney();
    offline->GenerateMoneyForWaitedTime();
    EXPECT_EQ(offline->calculatedMoney, HexavigesimalNumber());
    EXPECT_EQ(offline->calculatedScience, HexavigesimalNumber());
    EXPECT_EQ(OpenOfflinePopup(), nullptr);
    EXPECT_EQ(factoryService->GetCurrentMoney(), before);
}

TEST_F(OfflineTest, NothingBeforeTheTutorialEndsOrWithoutEarners) {
    BuildSmallTower();
    AwayFor(TimeSpan::FromDays(1));
    game::TutorialService::TutorialDone = false;
    // Emptied so that the line count below covers this one call: the warning is the only line, so
    // the formulas were never reached.
    log().Clear();
    offline->GenerateMoneyForWaitedTime();
    EXPECT_EQ(OpenOfflinePopup(), nullptr);
    EXPECT_EQ(log().Count("Generate Money for Waited Time!", engine::LogType::Warning), 1);
    EXPECT_EQ(log().lines().size(), 1u) << "no computation";

    game::TutorialService::TutorialDone = true;
    // Loops over a copy, because KillEmployee changes AllEmployees and would upset a loop over the
    // list itself. The copied pointers also keep the employees alive while they are removed.
    for (auto& e : std::vector(tower->AllEmployees)) tower->KillEmployee(e.get());
    RunFrames(1);
    offline->GenerateMoneyForWaitedTime();
    EXPECT_EQ(OpenOfflinePopup(), nullptr) << "no programmers, marketing or trainers earn nothing";
}

TEST_F(OfflineTest, CollectPaysTheOfferedAmountsOnce) {
    BuildSmallTower();
    AwayFor(TimeSpan::FromHours(1));
    const HexavigesimalNumber money0 = factoryService->GetCurrentMoney();
    const HexavigesimalNumber science0 = factoryService->GetSciencePoints();
    offline->GenerateMoneyForWaitedTime();
    RunFrames(2);
    game::UIOfflineCashPopup* popup = OpenOfflinePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Layer(), 9);
    EXPECT_EQ(popup->Data()->CashValue, "+ " + offline->calculatedMoney.ToString());
    EXPECT_EQ(popup->Data()->PremiumText, "+100%!");
    // Copied because calculatedMoney belongs to the latest computation and can change later.
    const HexavigesimalNumber offered = offline->calculatedMoney;
    // Clicked directly and not through Collect, to look at the balance between the click and the
    // arrival of the fly-in.
    popup->OnSubmitClick();
    EXPECT_EQ(factoryService->GetCurrentMoney(), money0) << "paid when the fly-in arrives";
    RunFrames(240);
    EXPECT_EQ(log().Count("fly-in"), 0);
    EXPECT_EQ(factoryService->GetCurrentMoney(), money0 + offered);
    EXPECT_GT(factoryService->GetSciencePoints(), science0);
    // Both paying methods are called once more with nothing left to pay. The frames that follow
    // give a wrongly started fly-in time to arrive and show up.
    offline->AddCashToAccountValue();
    offline->AddCashToAccount();
    RunFrames(240);
    EXPECT_EQ(factoryService->GetCurrentMoney(), money0 + offered) << "a period is paid once";
}

// Without an interface to show it (nothing listens for the offer), the period is paid at once.
TEST_F(OfflineTest, AnOfferNobodyShowsIsPaidOnceAtOnce) {
    BuildSmallTower();
    AwayFor(TimeSpan::FromHours(1));
    const HexavigesimalNumber money0 = factoryService->GetCurrentMoney();
    // Removes the listener that opens the popup, so the offer finds nobody.
    game::OfflineCashOffer::Wanted.Clear();
    offline->GenerateMoneyForWaitedTime();
    // Wanted is static, so the opener is put back at once, ahead of the ASSERT_ below that could
    // leave the test early and hand the empty list to later tests.
    game::InstallOfflineCashPopupOpener();
    const HexavigesimalNumber offered = offline->calculatedMoney;
    // Without a real amount the comparisons below would hold even if nothing had been paid.
    ASSERT_GT(offered, HexavigesimalNumber(1));
    RunFrames(240);
    EXPECT_EQ(OpenOfflinePopup(), nullptr);
    EXPECT_EQ(factoryService->GetCurrentMoney(), money0 + offered);
    offline->CollectBeforeQuit();
    EXPECT_EQ(factoryService->GetCurrentMoney(), money0 + offered) << "a period is paid once";
}

TEST_F(OfflineTest, ANewPeriodWhileThePopupShowsPaysEachPeriodOnce) {
    BuildSmallTower();
    const HexavigesimalNumber money0 = factoryService->GetCurrentMoney();
    AwayFor(TimeSpan::FromHours(1));
    offline->GenerateMoneyForWaitedTime();
    RunFrames(2);
    // Taken before the second computation, which overwrites calculatedMoney while this first
    // period is still unpaid.
    const HexavigesimalNumber first = offline->calculatedMoney;
    ASSERT_NE(OpenOfflinePopup(), nullptr);

    // Back from the background with the popup still open: a day counted from a later last-seen.
    AwayFor(TimeSpan::FromDays(1));
    offline->GenerateMoneyForWaitedTime();
    const HexavigesimalNumber second = offline->calculatedMoney;
    // Nobody clicks during these frames. The new offer closes the old popup, which pays the first
    // period, and a popup for the second one opens in its place.
    RunFrames(240);
    EXPECT_EQ(factoryService->GetCurrentMoney(), money0 + first) << "the closed popup paid its own period";
    game::UIOfflineCashPopup* popup = OpenOfflinePopup();
    ASSERT_NE(popup, nullptr);
    Collect(popup);
    EXPECT_EQ(factoryService->GetCurrentMoney(), money0 + first + second);
}

TEST_F(OfflineTest, DoublingWithoutAVideoReadyPaysTwiceAtOnce) {
    BuildSmallTower();
    AwayFor(TimeSpan::FromHours(1));
    const HexavigesimalNumber money0 = factoryService->GetCurrentMoney();
    offline->GenerateMoneyForWaitedTime();
    RunFrames(2);
    game::UIOfflineCashPopup* popup = OpenOfflinePopup();
    ASSERT_NE(popup, nullptr);
    std::vector<bool> raised;
    // Notes the flag of each raise, so one comparison checks both that the event came exactly once
    // and which answer it gave.
    popup->PremiumSubmitClickEvent.Add([&](bool skipVideo) { raised.push_back(skipVideo); });
    int plain = 0;
    popup->SubmitClickEvent.Add([&] { ++plain; });
    const HexavigesimalNumber offered = offline->calculatedMoney;
    popup->OnPremiumSubmitClick();
    EXPECT_EQ(raised, std::vector<bool>{true}) << "no video on the desktop: the doubling skips it";
    EXPECT_EQ(plain, 0) << "the doubling is the answer; closing collects nothing more";
    RunFrames(240);
    EXPECT_EQ(factoryService->GetCurrentMoney(), money0 + offered * 2.0);
}

// What the network reports and how many times the offer is then paid: with an offer of 500, a
// reward pays 1000 and a failed or closed video 500.
struct VideoCase {
    const char* name;
    bool rewardEarned;
    double paidTimes;
};

class OfflineVideoTest : public OfflineTest, public ::testing::WithParamInterface<VideoCase> {};

// With a video ready the doubling waits for it: a reward pays twice, a video that fails or is
// closed early pays the plain amounts at once; a late second report pays nothing more.
TEST_P(OfflineVideoTest, TheVideosOutcomePaysTheOfferOnce) {
    BuildSmallTower();
    MakeVideoReady();
    AwayFor(TimeSpan::FromHours(1));
    const HexavigesimalNumber money0 = factoryService->GetCurrentMoney();
    offline->GenerateMoneyForWaitedTime();
    RunFrames(2);
    game::UIOfflineCashPopup* popup = OpenOfflinePopup();
    ASSERT_NE(popup, nullptr);
    std::vector<bool> raised;
    popup->PremiumSubmitClickEvent.Add([&](bool skipVideo) { raised.push_back(skipVideo); });
    const HexavigesimalNumber offered = offline->calculatedMoney;
    popup->OnPremiumSubmitClick();
    EXPECT_EQ(raised, std::vector<bool>{false});
    // As long as a normal collection needs, so a payment that did not wait for the video would
    // show by now.
    RunFrames(240);
    EXPECT_EQ(factoryService->GetCurrentMoney(), money0) << "waiting for the video";
    ads->Watch(GetParam().rewardEarned);
    RunFrames(240);
    EXPECT_EQ(factoryService->GetCurrentMoney(), money0 + offered * GetParam().paidTimes);
    // Reports a reward even in the case that failed before. The offer is already settled, so the
    // late report must not raise it to the doubled amount.
    ads->Watch(true);
    RunFrames(240);
    EXPECT_EQ(factoryService->GetCurrentMoney(), money0 + offered * GetParam().paidTimes);
}

INSTANTIATE_TEST_SUITE_P(Video, OfflineVideoTest,
                         ::testing::Values(VideoCase{"Rewarded", true, 2}, VideoCase{"FailedOrClosed", false, 1}),
                         [](const ::testing::TestParamInfo<VideoCase>& info) { return info.param.name; });

TEST_F(OfflineTest, TheBackKeyCollectsThePlainAmountsOnce) {
    BuildSmallTower();
    AwayFor(TimeSpan::FromHours(1));
    const HexavigesimalNumber money0 = factoryService->GetCurrentMoney();
    offline->GenerateMoneyForWaitedTime();
    RunFrames(2);
    game::UIOfflineCashPopup* popup = OpenOfflinePopup();
    ASSERT_NE(popup, nullptr);
    int collected = 0;
    popup->SubmitClickEvent.Add([&] { ++collected; });
    const HexavigesimalNumber offered = offline->calculatedMoney;
    // Pressed for one frame and then released, as a single stroke, so the key does not stay down
    // for the frames that follow.
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    RunFrames(1);
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    RunFrames(240);
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(OpenOfflinePopup(), nullptr);
    popup->OnClickClose();
    popup->OnSubmitClick();
    RunFrames(240);
    EXPECT_EQ(collected, 1) << "a second close answers nothing more";
    EXPECT_EQ(factoryService->GetCurrentMoney(), money0 + offered);
}

// Quitting closes the popup: the quit save must hold the plain amounts, paid at once, also when
// a fly-in is still on its way.
TEST_F(OfflineTest, QuittingPaysAnOpenOfferOnceBeforeTheSave) {
    BuildSmallTower();
    const HexavigesimalNumber money0 = factoryService->GetCurrentMoney();
    AwayFor(TimeSpan::FromHours(1));
    offline->GenerateMoneyForWaitedTime();
    RunFrames(2);
    const HexavigesimalNumber first = offline->calculatedMoney;
    ASSERT_NE(OpenOfflinePopup(), nullptr);
    // No frame runs between this call and the comparison, so the payment has to be complete when
    // the call returns.
    offline->CollectBeforeQuit();
    EXPECT_EQ(factoryService->GetCurrentMoney(), money0 + first) << "paid without waiting for the fly-in";
    RunFrames(10);  // the popup's close animation
    EXPECT_EQ(OpenOfflinePopup(), nullptr);

    AwayFor(TimeSpan::FromHours(2));
    offline->GenerateMoneyForWaitedTime();
    RunFrames(2);
    const HexavigesimalNumber second = offline->calculatedMoney;
    OpenOfflinePopup()->OnSubmitClick();
    // Long enough for the fly-in to start and far too short for it to arrive, so the second period
    // is neither on offer nor paid yet.
    RunFrames(2);
    offline->CollectBeforeQuit();
    EXPECT_EQ(factoryService->GetCurrentMoney(), money0 + first + second) << "a fly-in on its way";
    // Gives the overtaken fly-in time to land. Its amount was already paid by CollectBeforeQuit
    // and must not be added again.
    RunFrames(240);
    offline->CollectBeforeQuit();
    EXPECT_EQ(factoryService->GetCurrentMoney(), money0 + first + second) << "each period once";
}

TEST_F(OfflineTest, AVideoThatNeverRewardsLeavesThePlainAmountsForTheNextComputation) {
    BuildSmallTower();
    MakeVideoReady();
    AwayFor(TimeSpan::FromHours(1));
    const HexavigesimalNumber money0 = factoryService->GetCurrentMoney();
    offline->GenerateMoneyForWaitedTime();
    RunFrames(2);
    const HexavigesimalNumber first = offline->calculatedMoney;
    OpenOfflinePopup()->OnPremiumSubmitClick();
    RunFrames(240);
    EXPECT_EQ(factoryService->GetCurrentMoney(), money0) << "waiting for the video's reward";

    AwayFor(TimeSpan::FromHours(3));
    // No outcome is ever reported for the video, so the first period is still open when this call
    // comes. It is settled at its plain amount, because no reward was earned, and only then does
    // the new offer stand.
    offline->GenerateMoneyForWaitedTime();
    const HexavigesimalNumber second = offline->calculatedMoney;
    RunFrames(240);
    EXPECT_EQ(factoryService->GetCurrentMoney(), money0 + first);
    Collect(OpenOfflinePopup());
    EXPECT_EQ(factoryService->GetCurrentMoney(), money0 + first + second);
}

TEST_F(OfflineTest, SkippedVideoPaysTwice) {
    BuildSmallTower();
    AwayFor(TimeSpan::FromHours(1));
    const HexavigesimalNumber money0 = factoryService->GetCurrentMoney();
    offline->GenerateMoneyForWaitedTime();
    RunFrames(2);
    const HexavigesimalNumber offered = offline->calculatedMoney;
    // Calls the service directly, without the popup's button. The argument true skips the video
    // and takes the reward as earned, so the doubled amount is due without a video being loaded.
    offline->ShowVideoAds(true);
    RunFrames(240);
    EXPECT_EQ(factoryService->GetCurrentMoney(), money0 + offered * 2.0);
}

}  // namespace
}  // namespace save_test
