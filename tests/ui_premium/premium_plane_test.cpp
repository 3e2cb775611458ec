// The premium shop's plane: the buff cards, the ticket-package rows, the currency packages with
// their banners, the random machine's card, the notices, and what a press hands the payment.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "backend/backend_core_module.h"
#include "config/load_parts_of_config.h"
#include "engine/io/datetime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/translation/translation_manager.h"
#include "premium_fixture.h"
#include "progression/buff_service.h"
#include "progression/event_service.h"
#include "ui/hud/main_top.h"
#include "ui/hud/triple_a_effect.h"
#include "ui/shop/shop_popups.h"
#include "ui/shop/store_packages.h"

namespace premium_test {
namespace {

using game::PremiumPlaneController;
using game::VendingMachineType;
namespace packages = game::store_packages;

std::string Tr(const std::string& key) { return game::TranslationManager::GetTranslation(key); }

// A reference that points to nothing counts as not showing, so EXPECT_FALSE also passes for a
// banner that a card does not have.
bool Showing(const engine::Ref<engine::GameObject>& go) { return go.get() && go.get()->activeSelf(); }

// ---------------------------------------------------------------- the readers

struct NumberCase {
    const char* name;
    const char* productId;
    std::optional<int> number;
};

class PackageNumberTest : public testing::TestWithParam<NumberCase> {};

// The number is what follows the first zero: "hollowmarch05" gives 5. "hollowmarch10" has its zero
// at the very end, so nothing is left to read and the result is empty, just as for a name without
// a zero or with a letter after it. That agrees with package 10 being absent from the currency tab
// below.
TEST_P(PackageNumberTest, ReadsTheNumberAfterTheFirstZero) {
    EXPECT_EQ(packages::PackageNumber(GetParam().productId), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Names, PackageNumberTest,
                         testing::Values(NumberCase{"Currency", "hollowmarch05", 5},
                                         NumberCase{"RandomMachine", "hollowmarch09", 9},
                                         NumberCase{"NoZero", "hollowmarch.starterpack", std::nullopt},
                                         NumberCase{"ZeroAtTheEnd", "hollowmarch10", std::nullopt},
                                         NumberCase{"NoNumberAfterIt", "hollowmarch0x", std::nullopt},
                                         NumberCase{"Empty", "", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DiscountCase {
    const char* name;
    float price;
    int bonus;
    std::optional<std::string> text;
};

class DiscountTest : public testing::TestWithParam<DiscountCase> {};

// The plain rate is ten per unit of the rounded price. 4.99 rounds to 5, which makes 50, and 60 is
// 20% above that. 2.5 rounds to the even 2, which makes 20, and 50 is 150% above that. A price
// that rounds to 0 leaves nothing to compare with, and a bonus equal to or below the plain rate is
// no discount; these cases give no text.
TEST_P(DiscountTest, ComparesWithTenPerUnitOfTheRoundedPrice) {
    EXPECT_EQ(packages::DiscountText(GetParam().price, GetParam().bonus), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Prices, DiscountTest,
                         testing::Values(DiscountCase{"FiveGivesSixty", 4.99f, 60, "+ 20%"},
                                         DiscountCase{"PlainRate", 0.99f, 10, std::nullopt},
                                         DiscountCase{"RoundsToZero", 0.3f, 50, std::nullopt},
                                         DiscountCase{"HalfRoundsToEven", 2.5f, 50, "+ 150%"},
                                         DiscountCase{"LessThanPlain", 9.99f, 80, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// The limit itself still belongs to the seconds: 180 shows as 180 seconds, and minutes start above
// it. A part of a minute is kept, so 270 / 60 shows as 4.5, while a whole number such as 10 shows
// no decimals.
TEST(BuffDuration, MinutesAboveThreeMinutesElseSeconds) {
    EXPECT_EQ(PremiumPlaneController::DurationText(600), "10 " + Tr("short_minutes"));
    EXPECT_EQ(PremiumPlaneController::DurationText(180), "180 " + Tr("short_seconds"));
    EXPECT_EQ(PremiumPlaneController::DurationText(270), "4.5 " + Tr("short_minutes"));
}

// ---------------------------------------------------------------- the currency tab

TEST_F(PremiumTest, TheCurrencyTabShowsThePlainPackagesAndTheMachineCheapestFirst) {
    DeliverPackages(StandardPackages());
    // Set before the shop opens, since the machine's card stays hidden without investors, as
    // VendingCardTest checks.
    user->InvestorUnlocked = true;
    PremiumPlaneController* plane = OpenPremium(PremiumPlaneController::kPremiumTab);
    ASSERT_NE(plane, nullptr);
    // By price the cards run 0.99, 1.99, 4.99, 9.99, 19.99, 49.99, although the server sent them
    // in another order. Packages 06 to 08 belong to the ticket tab, and 10 and the starter pack
    // yield no package number.
    EXPECT_EQ(ShownCards(plane->CurrencyParent.get()),
              (std::vector<std::string>{"hollowmarch01", "hollowmarch09", "hollowmarch02", "hollowmarch03",
                                        "hollowmarch04", "hollowmarch05"}));
    EXPECT_EQ(NoticeText(), "");

    // allPackages is keyed by package name and also holds cards that are hidden; at() throws for a
    // name that got no card.
    auto card = [&](const char* name) { return plane->allPackages.at(name).get(); };
    EXPECT_EQ(card("hollowmarch09")->PremiumAmountText.get()->text(), "1x");
    EXPECT_TRUE(Showing(card("hollowmarch09")->OfferForeground));
    // In these packages 05 also gives the most for its price: 800 for a rounded 50 is 16 per unit,
    // against 14 for 04, 13 for 03 and 12 for 02.
    EXPECT_TRUE(Showing(card("hollowmarch05")->BestPriceBanner));
    for (const char* other : {"hollowmarch01", "hollowmarch02", "hollowmarch03", "hollowmarch04"}) {
        EXPECT_FALSE(Showing(card(other)->OfferForeground)) << other;
        EXPECT_FALSE(Showing(card(other)->BestPriceBanner)) << other;
    }
    EXPECT_TRUE(Showing(card("hollowmarch02")->DiscountBanner));
    EXPECT_EQ(card("hollowmarch02")->DiscountText.get()->text(), "+ 20%");
    EXPECT_FALSE(Showing(card("hollowmarch01")->DiscountBanner));
    // Compared with the product's own text rather than a literal, because the card has to show the
    // store's localized price unchanged.
    EXPECT_EQ(card("hollowmarch02")->PriceText.get()->text(),
              payment->GetProduct("hollowmarch02")->metadata.localizedPriceString);
    EXPECT_EQ(card("hollowmarch01")->PremiumAmountText.get()->text(), "10");
    EXPECT_TRUE(ui.ScreenIsClean("UICompleteShop"));
}

TEST_F(PremiumTest, ANameWithoutPackageNumberOrAStoreProductIsSkippedAndTheRestShows) {
    DeliverPackages({{"premiumgold", 0.49f, 5},
                     {"hollowmarch0x", 0.59f, 6},
                     {"hollowmarch02", 4.99f, 60},
                     {"hollowmarch03", 9.99f, 130},
                     {"hollowmarch06", 2.99f, 30},
                     {"hollowmarch07", 9.99f, 100}},
                    true, {"hollowmarch03", "hollowmarch07"});
    PremiumPlaneController* plane = OpenPremium(PremiumPlaneController::kPremiumTab);
    ASSERT_NE(plane, nullptr);
    // One package of the six is left: premiumgold has no zero, hollowmarch0x has no number after
    // its zero, 03 is not sold by the store, and 06 and 07 are ticket packages.
    EXPECT_EQ(ShownCards(plane->CurrencyParent.get()), std::vector<std::string>{"hollowmarch02"});
    // A count of exactly one also catches a package that is reported again on a later pass, and
    // the two counts below make sure that skipping stays a warning.
    EXPECT_EQ(log().Count("premiumgold skipped", engine::LogType::Warning), 1);
    EXPECT_EQ(log().Count("hollowmarch0x skipped", engine::LogType::Warning), 1);
    EXPECT_EQ(log().Count("hollowmarch03 skipped", engine::LogType::Warning), 1);
    EXPECT_EQ(log().Count("", engine::LogType::Error), 0);
    EXPECT_EQ(log().Count("", engine::LogType::Exception), 0);
    // The ticket package the store does not sell would show no price: its cards are not made.
    ASSERT_FALSE(plane->allCombiOffers.empty());
    for (auto& ref : plane->allCombiOffers) EXPECT_NE(ref.get()->paymentId, "hollowmarch07");
}

// ---------------------------------------------------------------- notices

TEST_F(PremiumTest, OfflineTheMoneyCardsWaitForTheNextShowingOnline) {
    game::BackendCoreModule::Offline = true;
    DeliverPackages(StandardPackages());
    PremiumPlaneController* plane = OpenPremium(PremiumPlaneController::kPackagesTab);
    ASSERT_NE(plane, nullptr);
    // The packages and the store are ready here, so being offline is by itself enough to hold the
    // cards back. The flag has to stay false, because a plane marked as initialized would have no
    // reason to build them at a later showing.
    EXPECT_FALSE(plane->initialized) << "offline the cards wait";
    EXPECT_TRUE(plane->allPackages.empty());
    // The offline backend leaves the payment as it is: the store is ready, so the tab is only empty.
    ASSERT_TRUE(ui.Press("PremiumPlane/Tab0"));
    EXPECT_EQ(NoticeText(), "");
    EXPECT_TRUE(ui.Shows("PremiumPlane/Buff_0"));

    // Back online: the next showing builds them.
    game::BackendCoreModule::Offline = false;
    // The cards are built when the plane is shown, so the shop is closed and opened again after
    // the backend is back.
    ASSERT_TRUE(ui.Press("UICompleteShop/CloseButton"));
    plane = OpenPremium(PremiumPlaneController::kPremiumTab);
    EXPECT_TRUE(plane->initialized);
    EXPECT_EQ(ShownCards(plane->CurrencyParent.get()).size(), 5u) << "without investors the machine waits";
}

TEST_F(PremiumTest, APaymentNotReadyShowsTheNoticeOnTheMoneyTabsAndTheBuffTabTakesItAway) {
    const std::string notReady = Tr("shop_not_ready");
    // The packages are configured but the store has not reported itself, which is the state
    // between a server reply and a usable payment.
    DeliverPackages(StandardPackages(), /*storeAnswers=*/false);
    PremiumPlaneController* plane = OpenPremium(PremiumPlaneController::kPremiumTab);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(NoticeText(), notReady);
    EXPECT_FALSE(plane->initialized);
    // The notice belongs to the shop around the plane and not to one tab, so each tab change has
    // to set it anew: the buffs need no store and hide it, and the money tab pressed next brings
    // it back.
    ASSERT_TRUE(ui.Press("PremiumPlane/Tab0"));
    EXPECT_EQ(NoticeText(), "");
    ASSERT_TRUE(ui.Press("PremiumPlane/Tab1"));
    EXPECT_EQ(NoticeText(), notReady);

    // The store answers: the next showing builds the cards and takes the notice away.
    store->CompleteInitialization();
    ASSERT_TRUE(ui.Press("UICompleteShop/CloseButton"));
    plane = OpenPremium(PremiumPlaneController::kPackagesTab);
    EXPECT_TRUE(plane->initialized);
    EXPECT_EQ(NoticeText(), "");
    EXPECT_FALSE(plane->allCombiOffers.empty());
}

// ---------------------------------------------------------------- the ticket packages

TEST_F(PremiumTest, EveryOfferedTicketGetsARowOfTheThreePackagesWithItsProgress) {
    // The clock is pinned so that the same event runs on whatever day the tests are run. The event
    // service is initialized with that time before the plane opens, because the offered tickets
    // depend on the running event.
    engine::DateTime::SetUtcNowForTests(engine::DateTime(2026, 7, 10, 12, 0, 0, 0, engine::DateTimeKind::Utc));
    auto* events = game::ServiceManager::GetService<game::EventService>();
    events->Initialize(game::LoadPartsOfConfig::GetEvents(), engine::DateTime::UtcNow());
    DeliverPackages(StandardPackages());
    PremiumPlaneController* plane = OpenPremium(PremiumPlaneController::kPackagesTab);
    // Released before the first assertion that can leave the test, so that a failure does not hand
    // the pinned time on to later tests.
    engine::DateTime::SetUtcNowForTests(std::nullopt);
    ASSERT_NE(plane, nullptr);

    std::vector<int> ticketsInOrder;
    std::vector<std::string> amounts;
    for (auto& ref : plane->allCombiOffers) {
        game::CombiOffer* card = ref.get();
        ASSERT_NE(card, nullptr);
        // An id is noted when it differs from the card before it. Were a ticket's cards scattered
        // over the list, its id would be noted twice, and the comparison with the set's size below
        // would fail.
        if (ticketsInOrder.empty() || ticketsInOrder.back() != card->ticketId) ticketsInOrder.push_back(card->ticketId);
        // Joins the payment id and the shown amount, so "hollowmarch06" with the text "+30"
        // becomes "hollowmarch06+30" and one comparison covers both.
        amounts.push_back(card->paymentId + card->TicketAmount.get()->text());
    }
    // Four random tickets of no event, then the running event's tickets; three cards each.
    ASSERT_GT(ticketsInOrder.size(), 4u);
    EXPECT_EQ(std::set<int>(ticketsInOrder.begin(), ticketsInOrder.end()).size(), ticketsInOrder.size());
    for (std::size_t i = 0; i < ticketsInOrder.size(); ++i)
        EXPECT_EQ(tickets->AllTickets.at(ticketsInOrder[i]).EventId != -1, i >= 4) << "ticket " << ticketsInOrder[i];
    ASSERT_EQ(plane->allCombiOffers.size(), 3 * ticketsInOrder.size());
    // The steps of three stay inside the list because its size was just asserted to be three per
    // ticket. The amounts are not the packages' bonuses: 07 shows +80 with a bonus of 100 and 08
    // shows +330 with 350, while for 06 both are 30.
    for (std::size_t i = 0; i < amounts.size(); i += 3)
        EXPECT_EQ((std::vector<std::string>(amounts.begin() + i, amounts.begin() + i + 3)),
                  (std::vector<std::string>{"hollowmarch06+30", "hollowmarch07+80", "hollowmarch08+330"}));

    // A card follows its ticket's cards while it shows.
    game::CombiOffer* first = plane->allCombiOffers[0].get();
    const int id = first->ticketId;
    const int had = tickets->AllTickets.at(id).CurrentAmount;
    EXPECT_EQ(first->TicketProgressText.get()->text(),
              std::to_string(had) + "/" + std::to_string(game::LoadPartsOfConfig::GetTicketUpgradeCost(0)));
    // No frame runs between this call and the next check, so the card has to change its text
    // during AddTicket itself and not on a later update.
    tickets->AddTicket(id, 3);
    EXPECT_EQ(first->TicketProgressText.get()->text(),
              std::to_string(had + 3) + "/" + std::to_string(game::LoadPartsOfConfig::GetTicketUpgradeCost(0)));
    EXPECT_EQ(first->PremiumAmount.get()->text(), "30");
}

/// Where an element of the interface shows on the screen.
engine::Rect ScreenRect(const engine::GameObject* go) {
    // Corners 0 and 2 lie opposite each other, the lower left and the upper right, so their
    // difference gives the width and the height. The cast is unchecked: the element must have a
    // RectTransform.
    engine::Vector3 c[4];
    static_cast<engine::RectTransform*>(go->transform())->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

TEST_F(PremiumTest, ATicketPackageCardShowsItsPiecesOneBelowTheOtherInsideTheCard) {
    DeliverPackages(StandardPackages());
    PremiumPlaneController* plane = OpenPremium(PremiumPlaneController::kPackagesTab);
    ASSERT_NE(plane, nullptr);
    ui.Frames(2);
    ASSERT_FALSE(plane->allCombiOffers.empty());
    // From the top: the ticket, the cards it grants, its progress, the premium bonus, the price.
    const char* pieces[] = {"BackgroundImage", "TicketAmount", "ProgressSlider", "Premium", "PurchaseButton"};
    for (auto& ref : plane->allCombiOffers) {
        game::CombiOffer* card = ref.get();
        SCOPED_TRACE(card->paymentId);
        const engine::Rect outer = ScreenRect(card->gameObject());
        // Holds the rectangle of the previous piece and is empty for the first one, which has
        // nothing above it. The order of the names in the array is therefore part of what is
        // tested.
        std::optional<engine::Rect> above;
        for (const char* name : pieces) {
            engine::Transform* piece = card->transform()->Find(name);
            ASSERT_NE(piece, nullptr) << name;
            const engine::Rect r = ScreenRect(piece->gameObject());
            // Half a unit of slack on every side absorbs rounding in the layout.
            EXPECT_TRUE(r.x >= outer.x - 0.5f && r.xMax() <= outer.xMax() + 0.5f && r.y >= outer.y - 0.5f &&
                        r.yMax() <= outer.yMax() + 0.5f)
                << name << " leaves the card";
            if (above) {
                // Y grows upwards, so the top edge of this piece may not rise over the bottom edge
                // of the one before: with that edge at 100, a top at 100.5 passes and one at 101
                // fails.
                EXPECT_LE(r.yMax(), above->y + 0.5f) << name << " overlaps the piece above it";
            }
            above = r;
        }
    }
}

// ---------------------------------------------------------------- purchases

TEST_F(PremiumTest, APressHandsTheProductToThePaymentOncePerStorePurchase) {
    DeliverPackages(StandardPackages());
    PremiumPlaneController* plane = OpenPremium(PremiumPlaneController::kPremiumTab);
    ASSERT_NE(plane, nullptr);
    ASSERT_TRUE(ui.Press("CurrencyGrid/hollowmarch02/PurchaseButton"));
    // The button still accepts this press; it is the purchase already running that keeps a second
    // one from starting.
    ASSERT_TRUE(ui.Press("CurrencyGrid/hollowmarch02/PurchaseButton"));
    EXPECT_EQ(store->purchasesStarted, std::vector<std::string>{"hollowmarch02"});

    // Cancelled in the store: the next press buys again, here a ticket package with its ticket.
    store->FailPurchase("hollowmarch02", engine::store::PurchaseFailureReason::UserCancelled);
    // A flag left standing would block the presses below, and the failure would then look like a
    // fault of the ticket package.
    ASSERT_FALSE(game::PaymentService::PaymentInProgress);
    ASSERT_TRUE(ui.Press("PremiumPlane/Tab1"));
    // Index 1 is the middle card of the first ticket's row of 06, 07 and 08, hence hollowmarch07.
    // The store's list keeps growing over the test, so the cancelled purchase still stands in
    // front of it.
    game::CombiOffer* combi = plane->allCombiOffers.at(1).get();
    ASSERT_TRUE(ui.Press("CombiGrid/" + combi->gameObject()->name() + "/PurchaseButton"));
    ASSERT_TRUE(ui.Press("CombiGrid/" + combi->gameObject()->name() + "/PurchaseButton"));
    EXPECT_EQ(store->purchasesStarted, (std::vector<std::string>{"hollowmarch02", "hollowmarch07"}));
    EXPECT_EQ(payment->AdditionalOptionParameter(), std::to_string(combi->ticketId));
}

struct MachineCase {
    const char* name;
    bool investors;
    std::vector<VendingMachineType> owned;
    bool shown;
};

// PremiumTest already brings the base class of gtest, so the parameter comes from
// WithParamInterface; TestWithParam would add that base a second time.
class VendingCardTest : public PremiumTest, public testing::WithParamInterface<MachineCase> {};

TEST_P(VendingCardTest, TheMachineShowsWhileATypeIsLeftToDraw) {
    const MachineCase& c = GetParam();
    user->InvestorUnlocked = c.investors;
    user->UnlockedVendingMachines = c.owned;
    DeliverPackages(StandardPackages());
    PremiumPlaneController* plane = OpenPremium(PremiumPlaneController::kPremiumTab);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->allPackages.at("hollowmarch09").get()->gameObject()->activeSelf(), c.shown);

    // The purchase follows the same rule.
    if (c.investors && !c.shown) {
        // A hidden card cannot be pressed through the interface, so its handler is called directly
        // to show that the purchase itself refuses too.
        plane->allPackages.at("hollowmarch09").get()->OnPurchaseButtonClick();
        EXPECT_TRUE(store->purchasesStarted.empty());
    }
}

using V = VendingMachineType;
// The first two cases both own five machines, so counting them would not tell the cases apart.
// BubbleTea is not among the types that can be drawn: with it, Motivation is still left and the
// card shows, whereas the second case owns all five drawable types.
INSTANTIATE_TEST_SUITE_P(
    Owned, VendingCardTest,
    testing::Values(
        MachineCase{"FourAndBubbleTea", true, {V::BubbleTea, V::Energy, V::Coffee, V::Chocolate, V::Love}, true},
        MachineCase{"AllFiveDrawable", true, {V::Energy, V::Coffee, V::Chocolate, V::Love, V::Motivation}, false},
        MachineCase{"InvestorsLocked", false, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PremiumTest, AGrantedMachineHidesItsCardWhenItWasTheLastType) {
    user->InvestorUnlocked = true;
    user->UnlockedVendingMachines = {V::Energy, V::Coffee, V::Chocolate, V::Love};
    DeliverPackages(StandardPackages());
    PremiumPlaneController* plane = OpenPremium(PremiumPlaneController::kPremiumTab);
    ASSERT_NE(plane, nullptr);
    game::CurrencyItem* machine = plane->allPackages.at("hollowmarch09").get();
    EXPECT_TRUE(machine->gameObject()->activeSelf());
    // The last type is granted before either event is sent. The card stays visible through the
    // event for 02 and goes with the one for 09, which shows that it checks again on its own
    // package's purchase and not on any other.
    user->UnlockedVendingMachines.push_back(V::Motivation);
    service->EventPaymentSuccessful.Invoke("hollowmarch02");
    EXPECT_TRUE(machine->gameObject()->activeSelf()) << "another package changes nothing";
    service->EventPaymentSuccessful.Invoke("hollowmarch09");
    EXPECT_FALSE(machine->gameObject()->activeSelf());
}

// ---------------------------------------------------------------- buffs

TEST_F(PremiumTest, BuffCardsFollowTheUnlocksAndABoughtBuffQueuesItsFlyIn) {
    user->QuestsUnlocked = false;
    PremiumPlaneController* plane = OpenPremium(PremiumPlaneController::kBuffsTab);
    ASSERT_NE(plane, nullptr);
    // An id without a card adds a failure of its own; returning false alone would let the
    // EXPECT_FALSE checks pass for a card that was never made.
    auto shown = [&](int id) {
        for (auto& ref : plane->allBuffItems)
            if (ref.get() && ref.get()->BuffShopId == id) return ref.get()->gameObject()->activeSelf();
        ADD_FAILURE() << "no card " << id;
        return false;
    };
    EXPECT_FALSE(shown(9));
    EXPECT_FALSE(shown(10));
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(shown(11)) << "the Triple-A card";
    EXPECT_NE(plane->GetSkipADayButton(), nullptr);
    EXPECT_NE(plane->GetEnergyDrinkProgrammerButton(), nullptr);
    // Compared with the unlock itself, so the check holds whichever state the scene starts in.
    EXPECT_EQ(shown(12), bossPoints->IsNeedRoomUnlocked(game::RoomType::Toilet));

    user->QuestsUnlocked = true;
    // Leaves the buff tab and comes back, so that the plane is shown again after the unlock and
    // can bring out cards 9 and 10.
    ASSERT_TRUE(ui.Press("PremiumPlane/Tab2"));
    ASSERT_TRUE(ui.Press("PremiumPlane/Tab0"));
    EXPECT_TRUE(shown(9));
    EXPECT_TRUE(shown(10));

    // Bought: paid, and its icon waits to fly to the top bar's buff area once the shop closes.
    auto* top = engine::GameObject::Create("MainTop")->AddComponent<game::MainTop>();
    ui.Frames(2);
    ASSERT_TRUE(ui.Press("UICompleteShop/CloseButton"));
    OpenPremium(PremiumPlaneController::kBuffsTab);
    auto* animations = game::ServiceManager::GetService<game::ScreenAnimationService>();
    // Emptied so that the single entry expected below can come from nothing but this purchase.
    animations->flowAnimations.clear();
    auto* buffs = game::ServiceManager::GetService<game::BuffService>();
    const int price = buffs->GetAllShopBuffs().at(3).Price;
    Give(price, game::OfferType::HardCurrencyOffer);
    // Read after the gift, so the difference checked below is the price alone.
    const double premium = Balance(game::OfferType::HardCurrencyOffer);
    ASSERT_TRUE(ui.Press("Buff_3/PurchaseButton"));
    EXPECT_EQ(Balance(game::OfferType::HardCurrencyOffer), premium - price);
    ASSERT_EQ(animations->flowAnimations.size(), 1u);
    engine::RectTransform* target = animations->flowAnimations.front().target.get();
    ASSERT_NE(target, nullptr);
    // The target is looked up by the buff's internal id, which is a separate value from the shop
    // id 3 used for the card and the price.
    EXPECT_EQ(target, top->GetBuffRectTransform(buffs->GetAllShopBuffs().at(3).InternalBuffId));
}

// The Triple-A buff turns the money into boss points, and its full-screen effect shows in front of
// the open shop it was bought in.
TEST_F(PremiumTest, TheTripleAEffectShowsInFrontOfTheShop) {
    ASSERT_NE(OpenPremium(PremiumPlaneController::kBuffsTab), nullptr);
    auto* buffs = game::ServiceManager::GetService<game::BuffService>();
    Give(buffs->GetAllShopBuffs().at(11).Price, game::OfferType::HardCurrencyOffer);
    factory->SetMoney(game::HexavigesimalNumber(5e6));
    const double points = Balance(game::OfferType::BossPointOffer);
    // Asked before buying, because the points are worked out from the money and the purchase takes
    // the money down to zero.
    const double paid = buffs->GetBosspointsForTripleA().GetDouble();
    ASSERT_TRUE(buffs->BuyBuff(11));
    ui.Frames(2);
    EXPECT_DOUBLE_EQ(Balance(game::OfferType::SoftCurrencyOffer), 0);
    // The slack of half a point allows for the balance being rounded to whole points.
    EXPECT_NEAR(Balance(game::OfferType::BossPointOffer), points + paid, 0.5);
    auto* effect = engine::Object::FindObjectOfType<game::TripleAEffect>();
    ASSERT_NE(effect, nullptr);
    const engine::GameObject* layer = popups->LayerObject(3);
    ASSERT_NE(layer, nullptr) << "the shop's layer";
    const auto* shopCanvas = layer->GetComponent<engine::ui::Canvas>();
    const auto* effectCanvas = effect->GetComponent<engine::ui::Canvas>();
    ASSERT_NE(effectCanvas, nullptr);
    EXPECT_TRUE(effectCanvas->overrideSorting);
    // A sorting order counts for a canvas that overrides sorting. If the shop's layer has no such
    // canvas, it is drawn with the main canvas, and the effect has to lie above that one instead.
    if (shopCanvas && shopCanvas->overrideSorting)
        EXPECT_GT(effectCanvas->sortingOrder, shopCanvas->sortingOrder);
    else
        EXPECT_GT(effectCanvas->sortingOrder, popups->MainCanvas()->sortingOrder);
    EXPECT_EQ(ui.Text("TripleAEffect/BuffText"), game::TranslationManager::GetTranslation("triple_a_effect_text"));
}

}  // namespace
}  // namespace premium_test
