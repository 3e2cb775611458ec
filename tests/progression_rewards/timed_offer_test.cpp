// The timed premium offer: its falling price, the countdown, buying it once, the checks before
// payment, the clock moved back and forth, and the first offer at the tutorial's step 40.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "config/load_parts_of_config.h"
#include "engine/io/datetime.h"
#include "framework/popup/popup_module.h"
#include "framework/registry/module_manager.h"
#include "progression/timed_offer_service.h"
#include "rewards_fixture.h"
#include "ui/popups/ui_timed_offer.h"

namespace rewards_test {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;
using game::LoadPartsOfConfig;
using game::TimedOfferService;

::TimedOffer Offer(int initial, int last, float hours, float cheapestHours, int rewardId = 0) {
    ::TimedOffer offer;
    offer.InitialPrice = initial;
    offer.LastPrice = last;
    offer.RunTimeInHours = hours;
    // Counted back from the end, not from the start: with 10 hours of run time and 2 here, the
    // last price applies once fewer than 2 hours remain, which is after hour 8.
    offer.CheapestPriceAtHour = cheapestHours;
    offer.RewardId = rewardId;
    return offer;
}

// Runs on a pinned clock that moves when a test advances it, so prices and countdowns can be
// compared exactly. The two counters catch an offer that starts or ends more than once.
class TimedOfferTest : public RewardsTest {
  protected:
    void SetUp() override {
        RewardsTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the lines below would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        DateTime::SetLocalOffsetForTests(TimeSpan(2, 0, 0));
        DateTime::SetUtcNowForTests(DateTime(2026, 5, 4, 18, 0, 0, 0, DateTimeKind::Utc));
        popups = game::PopupModule::CreateInScene();
        game::ModuleManager::RegisterModule<game::IPopupModule>(popups);
        offers = game::ServiceManager::GetService<TimedOfferService>();
        offers->EventOfferExpired.Add([this] { ++expired; });
        offers->EventOfferStarted.Add([this] { ++started; });
    }
    void TearDown() override {
        // Both overrides are global to DateTime, so they are cleared here; a pinned time or offset
        // left behind would carry over into the next test of the same process.
        DateTime::SetUtcNowForTests(std::nullopt);
        DateTime::SetLocalOffsetForTests(std::nullopt);
        RewardsTest::TearDown();
    }
    game::UserData& User() { return *users->User(); }

    game::PopupModule* popups = nullptr;
    TimedOfferService* offers = nullptr;
    int expired = 0, started = 0;
};

struct PriceCase {
    const char* name;
    ::TimedOffer offer;
    TimeSpan elapsed;
    int price;
    friend void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }
};

class PriceTest : public TimedOfferTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(PriceTest, ThePriceFallsLinearlyThenDropsToTheLastPrice) {
    LoadPartsOfConfig::TimedOffers[0] = GetParam().offer;
    offers->StartTimedOffer(0);
    DateTime::AdvanceClockForTests(GetParam().elapsed);
    EXPECT_EQ(offers->GetPriceForRunningOffer(), GetParam().price);
}

// Falls by 6 an hour: 100 - 60 * 5 / 10 gives 70 at hour 5, and 100 - 60 * 8 / 10 gives 52 at hour
// 8. After that the price leaves the line and stays at 40.
const ::TimedOffer kTenHours = Offer(100, 40, 10, 2);
// At 24 of 48 hours the line gives 500 - 400 / 2 = 300. Just after hour 36 it would still give
// about 200, so the expected 100 can come only from the drop to the last price.
const ::TimedOffer kTwoDays = Offer(500, 100, 48, 12);

// The edge of the last phase is exclusive: with exactly 2 hours left the price is still on the
// line at 52, and one second later it is 40.
INSTANTIATE_TEST_SUITE_P(Curve, PriceTest,
                         ::testing::Values(PriceCase{"AtTheStart", kTenHours, TimeSpan(), 100},
                                           PriceCase{"HalfWay", kTenHours, TimeSpan(5, 0, 0), 70},
                                           PriceCase{"JustBeforeTheLastPhase", kTenHours, TimeSpan(7, 59, 59), 52},
                                           PriceCase{"AtTheLastPhase", kTenHours, TimeSpan(8, 0, 0), 52},
                                           PriceCase{"InTheLastPhase", kTenHours, TimeSpan(8, 0, 1), 40},
                                           PriceCase{"AtTheEnd", kTenHours, TimeSpan(10, 0, 0), 40},
                                           PriceCase{"ADayIntoTwo", kTwoDays, TimeSpan(24, 0, 0), 300},
                                           PriceCase{"TwoDaysLastQuarter", kTwoDays, TimeSpan(36, 0, 1), 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimedOfferTest, TheShippedTwoDayOfferCountsItsHoursPastADay) {
    offers->StartTimedOffer(0);
    ASSERT_TRUE(offers->OfferRunning());
    EXPECT_EQ(offers->GetRemainingTime(), "48:00:00");
    EXPECT_FLOAT_EQ(offers->GetProgress(), 0);
    EXPECT_NE(dynamic_cast<game::UITimedOffer*>(popups->CurrentPopup()), nullptr) << "the start opens the popup";
    // 48:00:00 less 23:59:30 leaves 24:00:30. A format that took only the hours within a day would
    // print 00:00:30 here, and 00:00:00 at the start.
    DateTime::AdvanceClockForTests(TimeSpan(23, 59, 30));
    EXPECT_EQ(offers->GetRemainingTime(), "24:00:30");
}

TEST_F(TimedOfferTest, ABoughtOfferPaysItsRewardsAndNeverStartsAgain) {
    offers->StartTimedOffer(0);
    // The clock has not moved since the start, so the price is still the full 200: 150 is too
    // little and must leave the balance and the offer as they were, while 250 leaves 50.
    User().set_CurrentPremium(150);
    EXPECT_FALSE(offers->TryBuyRunningOffer()) << "200 premium needed";
    EXPECT_TRUE(offers->OfferRunning());
    EXPECT_EQ(User().CurrentPremium(), 150);

    User().set_CurrentPremium(250);
    const int cards = tickets->AllTickets.at(1).CurrentAmount;
    EXPECT_TRUE(offers->TryBuyRunningOffer());
    EXPECT_EQ(User().CurrentPremium(), 50);
    EXPECT_EQ(tickets->AllTickets.at(1).CurrentAmount, cards + 20);
    EXPECT_NEAR(BossPointsValue(), 50, 0.001);
    EXPECT_EQ(User().TimedOfferBought, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(User().TimedOfferId, -1);
    EXPECT_FALSE(User().TimedOfferRunning);
    EXPECT_EQ(expired, 1);

    // A bought offer is refused without a second started event, unlike one that was merely
    // started, which can be started again. With nothing running, the purchase is refused too.
    offers->StartTimedOffer(0);
    EXPECT_FALSE(offers->OfferRunning());
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(offers->TryBuyRunningOffer());
}

TEST_F(TimedOfferTest, RestartingARunningOfferStartsItsClockAgainAtFullPrice) {
    offers->StartTimedOffer(0);
    DateTime::AdvanceClockForTests(TimeSpan(30, 0, 0));
    ASSERT_LT(offers->GetPriceForRunningOffer(), 200);
    offers->StartTimedOffer(0);
    EXPECT_EQ(offers->GetPriceForRunningOffer(), 200);
    EXPECT_EQ(User().TimedOfferStarted, (std::vector<std::int32_t>{0, 0}));
}

struct BadRewardCase {
    const char* name;
    std::function<void()> spoil;
    friend void PrintTo(const BadRewardCase& c, std::ostream* os) { *os << c.name; }
};

class BadRewardTest : public TimedOfferTest, public ::testing::WithParamInterface<BadRewardCase> {};

TEST_P(BadRewardTest, RewardsThatCannotBeGrantedAreFoundBeforeThePayment) {
    GetParam().spoil();
    offers->StartTimedOffer(0);
    // Far more than the price, so a refusal can only come from the rewards. Checking them after
    // the payment would take the premium for something that cannot be handed out.
    User().set_CurrentPremium(1000);
    EXPECT_FALSE(offers->TryBuyRunningOffer());
    EXPECT_EQ(User().CurrentPremium(), 1000);
    EXPECT_TRUE(offers->OfferRunning());
    EXPECT_TRUE(User().TimedOfferBought.empty());
    EXPECT_TRUE(log().Contains("cannot be bought"));
}

std::shared_ptr<game::TimedOfferReward> Reward(game::TimedOfferRewardType type, int specific) {
    // The type decides what specific means: a ticket id here, a buff item id below. Every type
    // other than the ticket one ends up as a buff reward.
    if (type == game::TimedOfferRewardType::TimedOfferTicketReward) {
        auto ticket = std::make_shared<game::TimedOfferTicketReward>();
        ticket->Ticket = specific;
        ticket->Amount = 5;
        ticket->Type = type;
        return ticket;
    }
    auto buff = std::make_shared<game::TimedOfferBuffReward>();
    buff->BuffItemId = specific;
    buff->Amount = 1;
    buff->Type = type;
    return buff;
}

INSTANTIATE_TEST_SUITE_P(
    Spoiled, BadRewardTest,
    ::testing::Values(BadRewardCase{"NoRewardList", [] { LoadPartsOfConfig::TimedOffers[0].RewardId = 99; }},
                      BadRewardCase{"UnknownTicket",
                                    [] {
                                        // Appended behind the rewards already in the list, so the
                                        // check has to go through the whole list: one unknown
                                        // entry at the end refuses the offer as a whole.
                                        LoadPartsOfConfig::TimedOfferRewards[0].push_back(
                                            Reward(game::TimedOfferRewardType::TimedOfferTicketReward, 9999));
                                    }},
                      BadRewardCase{"UnknownShopBuff",
                                    [] {
                                        LoadPartsOfConfig::TimedOfferRewards[0].push_back(
                                            Reward(game::TimedOfferRewardType::TimedOfferBuffReward, 2));
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimedOfferTest, OffersThatDoNotExistOrHaveNoRunTimeDoNotStart) {
    offers->StartTimedOffer(static_cast<int>(LoadPartsOfConfig::TimedOffers.size()));
    EXPECT_TRUE(log().Contains("Timed Offer does not exist!"));
    LoadPartsOfConfig::TimedOffers[1].RunTimeInHours = 0;
    offers->StartTimedOffer(1);
    EXPECT_FALSE(User().TimedOfferRunning);
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(User().TimedOfferStarted.empty());
}

TEST_F(TimedOfferTest, TheClockSetBackHoldsTheOfferAtItsStartAndForwardEndsItOnce) {
    LoadPartsOfConfig::TimedOffers[0] = kTenHours;
    offers->StartTimedOffer(0);
    DateTime::AdvanceClockForTests(TimeSpan(5, 0, 0));
    ASSERT_EQ(offers->GetPriceForRunningOffer(), 70);
    // Five hours in and eight back puts the clock 3 hours before the start. The negative elapsed
    // time has to count as zero; otherwise the price would climb to 118 and the countdown would
    // show 13 hours.
    DateTime::AdvanceClockForTests(-TimeSpan(8, 0, 0));
    EXPECT_EQ(offers->GetPriceForRunningOffer(), 100);
    EXPECT_FLOAT_EQ(offers->GetProgress(), 0);
    EXPECT_EQ(offers->GetRemainingTime(), "10:00:00");

    // 5 - 8 + 14 puts the clock 11 hours after the start, one hour past the end.
    DateTime::AdvanceClockForTests(TimeSpan(14, 0, 0));
    // The open popup asks every frame: the first to notice ends the offer with its event.
    EXPECT_FALSE(offers->OfferRunning());
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(User().TimedOfferId, -1);
    RunFrames(3);
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(offers->GetPriceForRunningOffer(), -1);
    EXPECT_EQ(offers->GetRemainingTime(), "00:00:00");
    EXPECT_FLOAT_EQ(offers->GetProgress(), 1);
}

TEST_F(TimedOfferTest, AnOfferRunningOutIsEndedByTheFrameAndClosesItsPopup) {
    offers->StartTimedOffer(0);
    auto* popup = dynamic_cast<game::UITimedOffer*>(popups->CurrentPopup());
    ASSERT_NE(popup, nullptr);
    RunFrames(1);
    EXPECT_EQ(popup->TimeRemainingValue->text(), "48:00:00");
    DateTime::AdvanceClockForTests(TimeSpan(48, 0, 1));
    // No call in this test asks the service after the clock moves, so the frames themselves have
    // to notice the end, fire the event and close the popup.
    RunFrames(2);
    EXPECT_EQ(expired, 1);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
}

TEST_F(TimedOfferTest, AProfileLoadedFromTutorialStep40GetsTheFirstOfferOnce) {
    User().TutorialStep = 39;
    offers->OnLoadDone();
    EXPECT_EQ(started, 0);
    User().TutorialStep = 40;
    // Both calls meet the step condition, but the second must leave the running offer alone; a
    // restart would set its clock and price back at each load.
    offers->OnLoadDone();
    offers->OnLoadDone();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(User().TimedOfferId, 0);
}

}  // namespace
}  // namespace rewards_test
