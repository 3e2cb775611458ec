// The timed offer's popup: the price marks and the cheapest stretch, the price and countdown
// while it runs, and closing when the offer runs out.
#include <gtest/gtest.h>

#include <optional>

#include "config/load_parts_of_config.h"
#include "engine/io/datetime.h"
#include "progress_fixture.h"
#include "progression/timed_offer_service.h"
#include "ui/popups/ui_timed_offer.h"

namespace progress_test {
namespace {

using engine::DateTime;
using engine::TimeSpan;

// Runs each test against a fixed clock and one started offer whose prices and times the test
// picks, so the expected marks can be worked out by hand.
class TimedOfferScreenTest : public ProgressTest {
  protected:
    // The clock is set through static calls and outlives the test object, so it is cleared here
    // before the base tears down. Otherwise a later test would start in May 2026.
    void TearDown() override {
        DateTime::SetUtcNowForTests(std::nullopt);
        ProgressTest::TearDown();
    }
    // Writes the figures into row 0 of the config table before starting offer 0. Returns null when
    // the current popup is of another type, so callers assert on the result first.
    game::UITimedOffer* Start(int initial, int last, float hours, float cheapest) {
        DateTime::SetUtcNowForTests(DateTime(2026, 5, 4, 18, 0, 0, 0, engine::DateTimeKind::Utc));
        ::TimedOffer& offer = game::LoadPartsOfConfig::TimedOffers[0];
        offer.InitialPrice = initial;
        offer.LastPrice = last;
        offer.RunTimeInHours = hours;
        offer.CheapestPriceAtHour = cheapest;
        offers = game::ServiceManager::GetService<game::TimedOfferService>();
        offers->StartTimedOffer(0);
        ui.Frames(2);
        return dynamic_cast<game::UITimedOffer*>(popups->CurrentPopup());
    }
    game::TimedOfferService* offers = nullptr;
};

TEST_F(TimedOfferScreenTest, TheMarksThePriceAndTheCountdownFollowTheOffer) {
    game::UITimedOffer* popup = Start(500, 100, 48, 12);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->HighestValueText->text(), "500");
    // The middle mark is half the initial price, 500 / 2 = 250, and not the midpoint of 500 and
    // 100, which is 300.
    EXPECT_EQ(popup->MediumValueText->text(), "250");
    EXPECT_EQ(popup->LowestValueText->text(), "100");
    EXPECT_EQ(popup->LowestPriceAtValue->text(), "12:00:00");
    // The cheapest stretch as a share of the run time: 12 / 48 = 0.25.
    EXPECT_FLOAT_EQ(popup->GreenFillBar->fillAmount, 0.25f);
    EXPECT_EQ(popup->CurrentPriceValue->text(), "500");
    DateTime::AdvanceClockForTests(TimeSpan(24, 0, 0));
    ui.Frames(2);
    // Half of the 48 hours has passed, and 300 lies halfway from 500 down to 100.
    EXPECT_EQ(popup->CurrentPriceValue->text(), "300");
    EXPECT_EQ(popup->TimeRemainingValue->text(), "24:00:00");

    // Run out while open: the popup closes, and a buy afterwards pays nothing.
    user->set_CurrentPremium(1000);
    // Together with the first 24 hours this is one second past the end.
    DateTime::AdvanceClockForTests(TimeSpan(24, 0, 1));
    ui.Frames(5);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    // The handler is called directly because the closed popup has no button on screen to press.
    popup->OnPurchaseButtonClick();
    EXPECT_EQ(user->CurrentPremium(), 1000);
}

TEST_F(TimedOfferScreenTest, TheMiddleMarkHasAtLeastThreeDigits) {
    game::UITimedOffer* popup = Start(90, 30, 10, 2);
    ASSERT_NE(popup, nullptr);
    // 90 / 2 = 45, padded with a leading zero.
    EXPECT_EQ(popup->MediumValueText->text(), "045");
}

}  // namespace
}  // namespace progress_test
