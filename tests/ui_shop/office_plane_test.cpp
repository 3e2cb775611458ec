// The office shop's plane: the ticket collection and today's offers, their countdown, the daily
// renewal, and purchases that pay once and grant the cards.
#include <string>
#include <vector>

#include "backend/api_calls.h"
#include "backend/backend_core_module.h"
#include "engine/io/datetime.h"
#include "framework/translation/translation_manager.h"
#include "shop_fixture.h"
#include "ui/kit/format.h"
#include "ui/shop/ticket_offer_panes.h"
#include "ui/shop/ticket_upgrade_popups.h"

namespace shop_test {
namespace {

using game::OfferType;
using game::OfficeShopPlane;

// The tests first write balances, levels and bought flags into the user and ticket data, then open
// the plane, so its first drawing already shows them. ShownOffers and ui read the screen, while
// Offer and Bought read the data behind it.
class OfficePlaneTest : public ShopTest {
  protected:
    // Shop 2 is picked before its tab, and one frame runs before the plane is handed out, so a
    // caller can read the screen straight away. The pointer comes from OfficePlane(), which looks
    // the shop up again and may give null.
    OfficeShopPlane* OpenPlane(int tab) {
        game::UICompleteShopController* shop = OpenShop();
        shop->OnShopButtonClick(2);
        shop->Plane(2)->OnTabClicked(tab);
        ui.Frames(1);
        return OfficePlane();
    }
    // Adds each Shows result as 0 or 1 over the ids 0 to 9, so 10 means that no slot is hidden.
    int ShownOffers() {
        int n = 0;
        for (int id = 0; id < 10; ++id) n += ui.Shows("OfficePlane/Offer_" + std::to_string(id));
        return n;
    }
    // Replaces the whole list directly in the user data, without a purchase, so no payment is made
    // and no cards arrive.
    void AllBought() { user->TodaysOffersBought = std::vector<bool>(10, true); }
    // Takes the position in today's list as the offer's id; at() throws when the list is shorter
    // than that.
    const game::TicketShopOffer& Offer(int id) { return tickets->GetDailyOffers().at(static_cast<std::size_t>(id)); }
};

TEST_F(OfficePlaneTest, WithAllTenBoughtTheOffersTabShowsTheEmptyNoticeAndTheCollectionDoesNot) {
    AllBought();
    OpenPlane(OfficeShopPlane::kOffersTab);
    EXPECT_EQ(ShownOffers(), 0);
    EXPECT_TRUE(ui.Shows("UICompleteShop/ShopEmptyNotReadyPart"));
    EXPECT_EQ(ui.Text("UICompleteShop/ShopEmptyNotReadyText"), game::TranslationManager::GetTranslation("shop_empty"));
    // The notice belongs to the shop's frame and not to the plane, so each tab change has to set
    // it again: off for the collection, back on for the sold-out offers.
    ASSERT_TRUE(ui.Press("OfficePlane/Tab0"));
    EXPECT_FALSE(ui.Shows("UICompleteShop/ShopEmptyNotReadyPart"));
    ASSERT_TRUE(ui.Press("OfficePlane/Tab1"));
    EXPECT_TRUE(ui.Shows("UICompleteShop/ShopEmptyNotReadyPart"));
}

TEST_F(OfficePlaneTest, TheOffersAreRenewedOnceADayByTheButton) {
    AllBought();
    // SetUp dates the last renewal to now, which would keep the button waiting; moving it back one
    // day makes a renewal due.
    user->LastOffer = engine::DateTime::Now().AddDays(-1);
    OpenPlane(OfficeShopPlane::kOffersTab);
    ui.Frames(1);
    // A renewal that is already due reads as zero, not as a negative time.
    EXPECT_EQ(ui.Text("OfficePlane/NewOffersTimerText"), "00:00:00");
    ASSERT_TRUE(ui.Press("OfficePlane/NewOffersButton"));
    ui.Frames(1);
    EXPECT_EQ(ShownOffers(), 10);
    EXPECT_FALSE(ui.Shows("UICompleteShop/ShopEmptyNotReadyPart"));
    // Only the day is compared, because the moment of the press is not known to the test.
    EXPECT_EQ(user->LastOffer.Date(), engine::DateTime::Today());
    EXPECT_NE(ui.Text("OfficePlane/NewOffersTimerText"), "00:00:00");

    // Bought out again the same day: the button renews nothing.
    const engine::DateTime renewed = user->LastOffer;
    // The renewal has just cleared the ten flags, so they are set again to give the second press
    // something it could wrongly renew.
    AllBought();
    ASSERT_TRUE(ui.Press("OfficePlane/NewOffersButton"));
    // Compares the full time and not just the day, so a second renewal on the same day would show.
    EXPECT_EQ(user->LastOffer, renewed);
    EXPECT_TRUE(Bought(3));
    EXPECT_TRUE(ui.ScreenIsClean("OfficePlane"));
}

// A press, a second press of the same handler and the same offer on the other screens: one
// payment, one set of three cards, and the slot marked before the cards arrive.
TEST_F(OfficePlaneTest, ADailyOfferIsPaidAndGrantedOnceWhereverItIsBought) {
    Give(1000, OfferType::BossPointOffer);
    OfficeShopPlane* plane = OpenPlane(OfficeShopPlane::kOffersTab);
    // A copy, so the same offer can be handed in again after its slot is sold. Its Ticket still
    // points at the live ticket, which is why the card count is saved separately before the
    // purchase.
    const game::TicketShopOffer offer = Offer(0);
    ASSERT_EQ(offer.Type, OfferType::BossPointOffer);
    const int cards = offer.Ticket->CurrentAmount;
    const double before = Balance(OfferType::BossPointOffer);
    bool markedFirst = false;
    // The listener runs while the purchase is still granting its cards, so it sees whether the
    // slot was marked by then. Checking after the press alone could not tell the order of the two
    // steps.
    tickets->EventTicketChanged.Add([&](int id) {
        if (id == offer.Ticket->ID) markedFirst = Bought(0);
    });

    ASSERT_TRUE(ui.Press("Offer_0/PurchaseButton"));
    EXPECT_TRUE(Bought(0));
    EXPECT_TRUE(markedFirst) << "a screen refreshed by the new cards must not sell the slot again";
    EXPECT_FALSE(ui.Shows("OfficePlane/Offer_0"));
    // The slot's button is hidden by now, so the handler behind it is called directly, as a second
    // press already on its way would do.
    plane->PurchaseTicketOffer(offer);
    EXPECT_FALSE(tickets->PurchaseTicketOffer(offer)) << "the panes and the ticket popup buy through the service";
    auto* popup = dynamic_cast<game::UITicketUpgradeNew*>(tickets->OpenUpgradePopup(*offer.Ticket));
    ASSERT_NE(popup, nullptr);
    // The offer is read only when offerSet is true; having no offer at all also passes.
    EXPECT_TRUE(!popup->offerSet || popup->offer->Id != 0) << "the ticket popup sells no slot bought already";
    // Checked after all the attempts: a second grant would give 6 more cards instead of 3, and a
    // second payment would double the difference below.
    EXPECT_EQ(offer.Ticket->CurrentAmount, cards + 3);
    EXPECT_DOUBLE_EQ(before - Balance(OfferType::BossPointOffer), game::LoadPartsOfConfig::GetTicketPrice(offer.Type));
    // The list is optional, so its presence is asserted before its size is read.
    ASSERT_TRUE(user->TodaysOffersBought);
    EXPECT_EQ(user->TodaysOffersBought->size(), 10u);
}

TEST_F(OfficePlaneTest, AnOfferThePlayerCannotPayForOpensTheNotEnoughMessage) {
    OpenPlane(OfficeShopPlane::kOffersTab);
    // No currency is given in this test, so the balance stays below the price. The type check ties
    // slot 7 to the currency meant here.
    const game::TicketShopOffer offer = Offer(7);
    ASSERT_EQ(offer.Type, OfferType::OlympiaOffer);
    const int cards = offer.Ticket->CurrentAmount;
    ASSERT_TRUE(ui.Press("Offer_7/PurchaseButton"));
    EXPECT_TRUE(ui.Shows("UIBasicPopup"));
    EXPECT_FALSE(Bought(7));
    EXPECT_EQ(offer.Ticket->CurrentAmount, cards);
}

// The first check needs a starting balance of zero, since 100 given must read as 100. The offer
// costs 30, so 100 - 30 leaves 70.
TEST_F(OfficePlaneTest, BuyingAnOlympiaOfferUpdatesTheOlympiaBalanceAtOnce) {
    Give(100, OfferType::OlympiaOffer);
    OpenPlane(OfficeShopPlane::kOffersTab);
    EXPECT_EQ(ui.Text("OfficePlane/OlympiaCurrencyText"), game::kit::Amount(game::HexavigesimalNumber(100)));
    ASSERT_TRUE(ui.Press("Offer_8/PurchaseButton"));
    EXPECT_EQ(ui.Text("OfficePlane/OlympiaCurrencyText"), game::kit::Amount(game::HexavigesimalNumber(70)));
}

TEST_F(OfficePlaneTest, CardsThatMakeATicketUpgradeableOpenItsPopupOverTheShop) {
    Give(1000, OfferType::BossPointOffer);
    OpenPlane(OfficeShopPlane::kOffersTab);
    game::Ticket* ticket = Offer(1).Ticket;
    // Three cards short of the price, so the three bought cards reach it exactly. At level 1,
    // where the price is 20, that is 17 + 3 = 20.
    ticket->CurrentAmount = game::LoadPartsOfConfig::GetTicketUpgradeCost(ticket->Level) - 3;
    ASSERT_TRUE(ui.Press("Offer_1/PurchaseButton"));
    ui.Frames(1);
    ASSERT_TRUE(ui.Shows("UITicketUpgradeNew"));
    EXPECT_EQ(ui.Text("UITicketUpgradeNew/HeadText"), ticket->Name);
    EXPECT_TRUE(ui.Interactable("UITicketUpgradeNew/UpgradeButton"));
}

// The higher level has the fewer cards (level 2 with 1 card against level 1 with 25), so the order
// proves that level is compared before cards.
TEST_F(OfficePlaneTest, TheCollectionShowsProgressAndSortsByLevelThenCards) {
    game::Ticket& low = tickets->AllTickets.at(1);
    game::Ticket& high = tickets->AllTickets.at(2);
    game::Ticket& done = tickets->AllTickets.at(3);
    low.Level = 1;
    low.CurrentAmount = 25;
    high.Level = 2;
    high.CurrentAmount = 1;
    done.Level = 5;
    OpenPlane(OfficeShopPlane::kCollectionTab);
    EXPECT_EQ(ui.Text("Ticket_1/TicketProgressSlider/Label"), "25/20");
    // 25 of 20 cards would be 1.25; the bar stops at full while the label keeps the real count.
    EXPECT_FLOAT_EQ(OfficePlane()->allTickets.at(1).get()->TicketProgressSlider.get()->fill(), 1.f);
    EXPECT_TRUE(ui.Shows("Ticket_3/DoneImage"));
    EXPECT_FALSE(ui.Shows("Ticket_3/TicketProgressSlider"));
    // A smaller sibling index stands earlier in the list, so the order checked is level 5, then 2,
    // then 1.
    auto index = [&](int id) { return OfficePlane()->allTickets.at(id).get()->transform()->GetSiblingIndex(); };
    EXPECT_LT(index(3), index(2));
    EXPECT_LT(index(2), index(1));
    // Equal level and cards keep the table's order.
    game::Ticket& a = tickets->AllTickets.at(4);
    game::Ticket& b = tickets->AllTickets.at(5);
    a.Level = b.Level = 1;
    a.CurrentAmount = b.CurrentAmount = 25;
    // The fields were written directly, so the open list is told to sort again. Tickets 1, 4 and 5
    // now all have level 1 and 25 cards, and only their place in the table can separate them.
    OfficePlane()->UpdateTicketList(5);
    EXPECT_LT(index(1), index(4)) << "ties stand in table order";
    EXPECT_LT(index(4), index(5));
    ASSERT_TRUE(ui.Press("Ticket_1"));
    EXPECT_TRUE(ui.Shows("UITicketUpgradeNew"));
}

// The offers wait for the save-game server's clock when a configured server is out of reach; a
// game without a server is offline by setting and sells them.
TEST_F(OfficePlaneTest, ALostConnectionHidesTheOffersButAGameWithoutAServerSellsThem) {
    // Both settings are static and outlive the test. The destructor resets them even when a failed
    // ASSERT leaves the body early, so later tests start online and without a server.
    struct Restore {
        ~Restore() {
            game::BackendCoreModule::Offline = false;
            game::ApiCalls::BaseUrl.clear();
        }
    } restore;
    game::BackendCoreModule::Offline = true;
    game::ApiCalls::BaseUrl.clear();
    OpenPlane(OfficeShopPlane::kOffersTab);
    EXPECT_EQ(ShownOffers(), 10);
    EXPECT_FALSE(ui.Shows("UICompleteShop/ShopEmptyNotReadyPart"));

    game::ApiCalls::BaseUrl = "https://save.example.org/";
    // Setting the address does not touch the open screen; leaving the office shop and coming back
    // has it shown anew under the changed connection state.
    ASSERT_TRUE(ui.Press("UICompleteShop/BossShop"));
    ASSERT_TRUE(ui.Press("UICompleteShop/OfficeShop"));
    EXPECT_EQ(ShownOffers(), 0);
    EXPECT_TRUE(ui.Shows("UICompleteShop/ShopEmptyNotReadyPart"));
    ASSERT_TRUE(ui.Press("OfficePlane/Tab0"));
    EXPECT_TRUE(ui.Shows("OfficePlane/Ticket_1")) << "the collection works as usual";
}

struct CountdownCase {
    const char* name;
    double seconds;
    const char* plane;
    const char* pane;
    const char* supply;
    // GoogleTest finds this function by argument lookup and prints the case's name in messages
    // instead of the struct's raw bytes.
    friend void PrintTo(const CountdownCase& c, std::ostream* os) { *os << c.name; }
};

class CountdownTest : public testing::TestWithParam<CountdownCase> {};

// The plane writes hours, minutes and seconds. The pane writes hours and minutes with "h", but
// minutes and seconds with "m" below one hour, so 249 seconds read "04:09 m". The supply pane
// writes hours and minutes only, which makes the same time "00:04".
TEST_P(CountdownTest, EachOfferScreenWritesTheTimeToTheNextRenewalItsWay) {
    const CountdownCase& c = GetParam();
    const engine::TimeSpan left = engine::TimeSpan::FromSeconds(c.seconds);
    EXPECT_EQ(OfficeShopPlane::CountdownText(left), c.plane);
    EXPECT_EQ(game::TicketPlaneController::CountdownText(left), c.pane);
    EXPECT_EQ(game::OfficeSupplyPlaneController::CountdownText(left), c.supply);
}

// The last two cases hold the lower edge: half a second is cut down to zero, and a time 30 seconds
// past also reads zero. The names become part of the test names, so they must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Screens, CountdownTest,
    testing::Values(CountdownCase{"ThreeHoursFive", 3 * 3600 + 5 * 60, "03:05:00", "03:05 h", "03:05"},
                    CountdownCase{"FourMinutesNine", 4 * 60 + 9, "00:04:09", "04:09 m", "00:04"},
                    CountdownCase{"HalfASecond", 0.5, "00:00:00", "00:00 m", "00:00"},
                    CountdownCase{"Past", -30, "00:00:00", "00:00 m", "00:00"}),
    [](const testing::TestParamInfo<CountdownCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shop_test
