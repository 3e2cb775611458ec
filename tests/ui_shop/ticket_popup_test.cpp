// The ticket popup and its max-level variant, the older level popup's effect lines, and the two
// offer panes beside the office shop.
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "framework/popup/ui_basic_popup.h"
#include "shop_fixture.h"
#include "ui/kit/format.h"
#include "ui/shop/ticket_offer_panes.h"
#include "ui/shop/ticket_upgrade_popups.h"

namespace shop_test {
namespace {

using game::Ticket;
using game::TicketEffect;
using game::UITicketUpgradeNew;

// The amount is a fraction: 0.05 is shown as 5%.
TicketEffect Percent(float amount) {
    TicketEffect e;
    e.EffectId = 2;  // the programmers' work speed
    e.EmployeeId = 6;
    e.Amount = amount;
    e.Percentage = true;
    return e;
}

class TicketPopupTest : public ShopTest {
  protected:
    /// Ticket 0 with percentage effects 0.05, 0.05, 0.1, 0.1, 0.2 at the level and cards.
    Ticket& Prepared(int level, int cards) {
        Ticket& t = tickets->AllTickets.at(0);
        const float amounts[] = {0.05f, 0.05f, 0.1f, 0.1f, 0.2f};
        // Fixed effects replace the shipped ones, so the expected percentages do not depend on the
        // game's tables. Entry i is what level i + 1 adds.
        for (int i = 0; i < 5; ++i) t.Effects[static_cast<std::size_t>(i)] = Percent(amounts[i]);
        t.Level = level;
        t.CurrentAmount = cards;
        // This is the service's own ticket and not a copy, so the popup and the test see each
        // other's changes.
        return t;
    }
    // Gives null when the service opens another kind of popup, so tests that are not sure of the
    // kind check the pointer first.
    UITicketUpgradeNew* OpenFor(Ticket& t) {
        auto* popup = dynamic_cast<UITicketUpgradeNew*>(tickets->OpenUpgradePopup(t));
        ui.Frames(1);
        return popup;
    }
};

// Level 2 sums the first two effects, 0.05 + 0.05 = 10%; the third adds 0.1 and makes 20%. With 7
// of the 50 cards needed, the button stays off.
TEST_F(TicketPopupTest, ShowsTheSummedEffectNowAndAfterTheNextLevel) {
    Ticket& t = Prepared(2, 7);
    UITicketUpgradeNew* popup = OpenFor(t);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ui.Text("UITicketUpgradeNew/CurrentLevel"), "10%");
    EXPECT_EQ(ui.Text("UITicketUpgradeNew/NextLevel"), "20%");
    EXPECT_EQ(ui.Text("UITicketUpgradeNew/ProgressSlider/Label"), "7 / 50");
    EXPECT_EQ(ui.Text("UITicketUpgradeNew/DescriptionText"), "Programmer work speed") << "the values stand beside it";
    EXPECT_FALSE(ui.Interactable("UITicketUpgradeNew/UpgradeButton"));
    EXPECT_TRUE(ui.ScreenIsClean("UITicketUpgradeNew"));
    t.Level = 5;
    // The static function is asked directly, so the open popup need not be redrawn. All five
    // effects sum to 0.5, or 50%, and with no level left the second text is "0%".
    EXPECT_EQ(UITicketUpgradeNew::EffectTexts(t), (std::pair<std::string, std::string>{"50%", "0%"}));
}

TEST_F(TicketPopupTest, AReadyTicketShowsItAndWobblesItsButtonEveryFiveToFifteenSeconds) {
    // Level 1 costs 20 cards, so the ticket is ready with none to spare.
    Ticket& t = Prepared(1, 20);
    UITicketUpgradeNew* popup = OpenFor(t);
    EXPECT_TRUE(ui.Shows("UITicketUpgradeNew/UpgradeReadyObject"));
    EXPECT_FLOAT_EQ(popup->ProgressSlider.get()->fill(), 1.f);
    EXPECT_EQ(popup->ButtonTextOutline.get()->effectColor, popup->GreenOutline);
    // Steps of a quarter second cover the long wait in few frames: 19 frames are 4.75 s, just
    // under the earliest wobble, and 42 more reach 15.25 s, just over the latest.
    testing_support::UiDriver coarse(0.25);
    coarse.Frames(19);
    EXPECT_EQ(popup->wobbles(), 0) << "not before 5 s";
    coarse.Frames(42);
    EXPECT_GE(popup->wobbles(), 1) << "within 15 s";
}

TEST_F(TicketPopupTest, TheFifthUpgradeClosesThePopupAndOpensTheMaxVariant) {
    // 150 is the exact price of the last level, so the upgrade leaves 0 cards.
    Ticket& t = Prepared(4, 150);
    OpenFor(t);
    ASSERT_TRUE(ui.Press("UITicketUpgradeNew/UpgradeButton"));
    ui.Frames(1);
    EXPECT_EQ(t.Level, 5);
    EXPECT_EQ(t.CurrentAmount, 0);
    EXPECT_FALSE(ui.Shows("UITicketUpgradeNew"));
    ASSERT_TRUE(ui.Shows("UITicketUpgradeMax"));
    EXPECT_EQ(ui.Text("UITicketUpgradeMax/ProgressSlider/Label"), "MAX");
    EXPECT_FALSE(ui.Interactable("UITicketUpgradeMax/UpgradeButton"));
}

// Today's offer of the ticket is sold in the popup (its purchase part shows once the store is
// ready); once bought, the part offers the store's starter pack, hidden without pay packages.
TEST_F(TicketPopupTest, ThePurchasePartSellsTodaysOfferOfTheTicketOnce) {
    Give(1000, game::OfferType::BossPointOffer);
    // Copied before the purchase, because the popup moves on to something else once the slot is
    // sold.
    const game::TicketShopOffer offer = tickets->GetDailyOffers().at(0);
    UITicketUpgradeNew* popup = OpenFor(*offer.Ticket);
    ASSERT_TRUE(popup->offerSet);
    EXPECT_EQ(popup->offer->Id, 0);
    EXPECT_EQ(popup->PremiumAmountText.get()->text(), "3");
    EXPECT_EQ(popup->PremiumPriceText.get()->text(), game::kit::Amount(offer.Price));
    EXPECT_TRUE(popup->RegularOfferButton.get()->activeSelf());
    const int cards = offer.Ticket->CurrentAmount;
    // Calls the handler directly, so the sale does not depend on the store being ready and the
    // purchase part being visible.
    popup->OnPaymentButtonClick();
    EXPECT_TRUE(Bought(0));
    EXPECT_EQ(offer.Ticket->CurrentAmount, cards + 3);
    // Passes when no offer is set or a different one is; the id is read only in the second case.
    EXPECT_FALSE(popup->offerSet && popup->offer->Id == 0) << "the popup follows the purchase";
    EXPECT_FALSE(popup->PremiumButton.get()->activeSelf()) << "no pay packages have arrived";
}

// The older level popup shows the cards against the next level's price, and "MAX" (as the card
// does) once no level is left.
struct LevelCountCase {
    const char* name;
    int level, cards;
    const char* held;
    const char* needed;
    bool slash;
};

// The base fixture is already a GoogleTest test class, so only the parameter interface is added;
// TestWithParam would bring in a second test base.
class LevelCountTest : public TicketPopupTest, public ::testing::WithParamInterface<LevelCountCase> {};

TEST_P(LevelCountTest, TheCountReadsAsTheCardsAndTheNextPrice) {
    const LevelCountCase& c = GetParam();
    Ticket& t = Prepared(c.level, c.cards);
    // The popup's data holds a pointer to the ticket, which stays valid because the ticket lives
    // in the service's collection.
    Open(engine::Templates::Load(game::UITicketUpgradePopup::kTemplatePath), 3,
         std::make_shared<game::UITicketUpgradePopupData>(&t));
    ui.Frames(2);
    EXPECT_EQ(ui.Text("UITicketUpgradePopup/CurrentTicketsText"), c.held);
    EXPECT_EQ(ui.Text("UITicketUpgradePopup/NeededAmountText"), c.needed);
    EXPECT_EQ(ui.Shows("UITicketUpgradePopup/Slash"), c.slash);
}

// The cases cover the first price, a count above the price and the top level. 160 of 150 is shown
// uncapped, while at level 5 the 4670 cards give way to "MAX", with no price and no slash.
INSTANTIATE_TEST_SUITE_P(Levels, LevelCountTest,
                         ::testing::Values(LevelCountCase{"FirstLevel", 0, 4, "4", "10", true},
                                           LevelCountCase{"FourthLevel", 4, 160, "160", "150", true},
                                           LevelCountCase{"TopLevel", 5, 4670, "MAX", "", false}),
                         [](const ::testing::TestParamInfo<LevelCountCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(TicketEffectLineTest, TheValueGoesIntoTheTextOrAfterIt) {
    TicketEffect plain;
    plain.EffectId = 999;
    plain.Amount = 2;
    // An unknown key translates to itself: no "{0}", so the value is appended.
    const std::string appended = game::UITicketUpgradePopup::EffectLine(plain);
    // " +2" is exactly three characters, so the last three of the line are compared and the
    // untranslated key in front does not matter.
    EXPECT_EQ(appended.substr(appended.size() - 3), " +2");
    // The float product may not be exactly 5, yet the text must show no stray decimals.
    EXPECT_EQ(game::TicketValue(0.05f * 100.f), "5");
}

// ---------------------------------------------------------------- the offer panes

class OfferPaneTest : public ShopTest {
  protected:
    /// A pane built as its shop popup builds it: the whole layout first, then its creation.
    template <class Pane>
    Pane* Build(Pane* (*builder)(engine::Transform*)) {
        // The builder runs inside the template, and Instantiate then puts the finished layout
        // under the canvas. The frame after it lets the new pane start before its component, which
        // sits on the root object, is returned.
        engine::Template pane("Pane", [builder](engine::Transform* parent) { return builder(parent)->gameObject(); });
        engine::GameObject* go = pane.Instantiate(HudCanvas());
        ui.Frames(1);
        return go->GetComponent<Pane>();
    }
};

TEST_F(OfferPaneTest, AnEarlyRenewalBlinksTheCountdownOnceAndItComesBack) {
    auto* pane = Build(game::BuildTicketPlane);
    engine::ui::Text* text = pane->RemainingTimeText.get();
    // Saved before the blink starts, as the reference for both the peak and the return.
    const engine::Vector3 scale = text->transform()->localScale();
    pane->OnResetButtonClick();
    EXPECT_TRUE(pane->Blinking());
    // A second press during the blink must neither stop it nor enlarge the text further.
    pane->OnResetButtonClick();
    float largest = 0;
    for (int i = 0; i < 30; ++i) {
        ui.Frames(1);
        // Keeps the largest scale seen over the 30 frames, so the peak need not fall on the last
        // one. It should be about 1.5 times the resting scale.
        largest = std::max(largest, text->transform()->localScale().x);
    }
    EXPECT_NEAR(largest, scale.x * 1.5f, 0.05f);
    EXPECT_GT(text->color.r, text->color.g) << "red at half a second";
    // With these 40 frames, 70 have passed since the press, enough for the blink to end; the scale
    // must then be exactly the saved one.
    ui.Frames(40);
    EXPECT_FALSE(pane->Blinking());
    EXPECT_EQ(text->transform()->localScale().x, scale.x);
}

TEST_F(OfferPaneTest, APurchaseDestroysExactlyItsSlotAndNamesTheTicket) {
    Give(1000, game::OfferType::HardCurrencyOffer);
    auto* pane = Build(game::BuildTicketPlane);
    ASSERT_EQ(pane->allSlots.size(), 10u);
    ASSERT_NE(pane->allSlots[5].get(), nullptr);
    // Copied by value, because the slot that owns it is destroyed by the purchase and the ticket's
    // name is still needed below.
    const game::TicketShopOffer offer = *pane->allSlots[5].get()->offer;
    pane->allSlots[5].get()->OnBuyButtonClick();
    ui.Frames(2);
    EXPECT_TRUE(Bought(5));
    // A reference to a destroyed slot gives null. Comparing with i == 5 checks both directions:
    // slot 5 is gone and the other nine remain.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(pane->allSlots[static_cast<std::size_t>(i)].get() == nullptr, i == 5) << i;
    ASSERT_TRUE(ui.Shows("UIBasicPopup"));
    EXPECT_NE(ui.Text("UIBasicPopup/BodyText").find(offer.Ticket->Name), std::string::npos);
}

TEST_F(OfferPaneTest, TheSupplyPaneBuysWithoutAMessage) {
    Give(1000, game::OfferType::BossPointOffer);
    auto* pane = Build(game::BuildOfficeSupplyPlane);
    ASSERT_EQ(pane->allSlots.size(), 10u);
    ASSERT_NE(pane->allSlots[2].get(), nullptr);
    pane->allSlots[2].get()->OnBuyButtonClick();
    ui.Frames(2);
    EXPECT_TRUE(Bought(2));
    EXPECT_EQ(pane->allSlots[2].get(), nullptr);
    EXPECT_FALSE(ui.Shows("UIBasicPopup"));
    const double after = Balance(game::OfferType::BossPointOffer);
    // The slot no longer exists, so the pane's own handler is called with the sold offer; an
    // unchanged balance shows that it takes no second payment.
    pane->TicketBuyButtonClick(tickets->GetDailyOffers().at(2));
    EXPECT_EQ(Balance(game::OfferType::BossPointOffer), after);
}

}  // namespace
}  // namespace shop_test
