// Where cards come from: pools unlocked by progress, draws from a pool, the ten daily offers and
// the store's ticket packages.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "backend/payment_module.h"
#include "backend/payment_service.h"
#include "config/load_parts_of_config.h"
#include "engine/core/random.h"
#include "engine/io/datetime.h"
#include "framework/popup/popup_module.h"
#include "framework/registry/module_manager.h"
#include "progression/event_service.h"
#include "rewards_fixture.h"

namespace rewards_test {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;
using game::EmployeeSubType;
using game::OfferType;
using game::Ticket;

// Shipped tickets used below: 0 to 3 of the game-start pool, 45 and 46 of the winter event (id 0),
// 47 of the summer event (id 1).
constexpr int kStartA = 0;
constexpr int kStartB = 1;

// Extends the reward fixture with a standing clock, control over which events run, and helpers
// that narrow down the tickets which can still take cards.
class TicketShopTest : public RewardsTest {
  protected:
    void SetUp() override {
        RewardsTest::SetUp();
        if (HasFatalFailure()) return;
        // 23:30 on 10 March 2026 on a device two hours ahead of UTC: no event runs.
        DateTime::SetLocalOffsetForTests(TimeSpan(2, 0, 0));
        // The time is set before the events are initialised below, because that call evaluates
        // them for the moment it is given.
        DateTime::SetUtcNowForTests(DateTime(2026, 3, 10, 21, 30, 0, 0, DateTimeKind::Utc));
        events = game::ServiceManager::GetService<game::EventService>();
        RunEventsAt(DateTime::UtcNow());
        // Marks today's offers as already renewed, so a renewal falls due only in a test that
        // moves this date or the clock.
        users->User()->LastOffer = DateTime::Now();
    }
    // Clock and offset are static and outlive the fixture, so both overrides are removed here;
    // otherwise later tests in the same process would still run on this date.
    void TearDown() override {
        DateTime::SetUtcNowForTests(std::nullopt);
        DateTime::SetLocalOffsetForTests(std::nullopt);
        RewardsTest::TearDown();
    }

    // Evaluates the configured events for the given UTC moment without touching the clock, so a
    // test can have the winter event running while the date stays in March.
    void RunEventsAt(DateTime utc) { events->Initialize(game::LoadPartsOfConfig::GetEvents(), utc); }
    /// Every other ticket at the top level, so that only these can still take cards.
    void KeepOnly(const std::set<int>& ids) {
        for (auto& [id, ticket] : tickets->AllTickets)
            if (!ids.count(id)) ticket.Level = Ticket::MaxLevel;
    }
    // Needed by tests that expect a popup. It is left out of SetUp, so the other tests run without
    // a popup module of their own.
    game::PopupModule* RegisterPopups() {
        auto* module = game::PopupModule::CreateInScene();
        game::ModuleManager::RegisterModule<game::IPopupModule>(module);
        return module;
    }
    int Cards(int id) const { return tickets->AllTickets.at(id).CurrentAmount; }
    // Keeps slot order and repeated tickets, so two results can be compared slot by slot.
    std::vector<int> OfferTickets() {
        std::vector<int> ids;
        for (const game::TicketShopOffer& offer : tickets->GetDailyOffers()) ids.push_back(offer.Ticket->ID);
        return ids;
    }
    // The field is dereferenced and must hold a list, so the tests read it only after the offers
    // have been drawn or reset.
    const std::vector<bool>& Bought() const { return *users->User()->TodaysOffersBought; }

    game::EventService* events = nullptr;
};

// --- Pools and draws ----------------------------------------------------------------------

TEST_F(TicketShopTest, PoolsFollowProjectsInvestorsAndBossShopSubTypesInTableOrder) {
    // With all employees locked, no sub-type adds a pool, which leaves the three pools that need
    // no progress.
    boss->LockAllEmployees();
    tickets->GenerateUnlockedPool();
    const std::vector<std::string> base = {"TicketPoolEvent", "TicketPoolGameStart", "TicketPoolBasic"};
    EXPECT_EQ(tickets->unlockedPool, base);

    users->User()->QuestsUnlocked = true;
    users->User()->InvestorUnlocked = true;
    // Support is unlocked before Lead on purpose. The expected list has the Lead pool first, so
    // the order must come from the pool table and not from the order of unlocking.
    boss->ForceUnlockEmployee(EmployeeSubType::Support_Admin);
    boss->ForceUnlockEmployee(EmployeeSubType::Basis_Lead);
    tickets->GenerateUnlockedPool();
    std::vector<std::string> expected = base;
    for (const char* pool :
         {"TicketPoolDailyProjects", "TicketPoolInvestor", "TicketPoolLead", "TicketPoolServerAdmin"})
        expected.emplace_back(pool);
    EXPECT_EQ(tickets->unlockedPool, expected);
}

// A ticket is listed when its pool is unlocked, when its event runs or when the player holds cards
// of it. The project ticket starts with none of these and then gets cards, which changes the
// answer while its pool stays locked.
TEST_F(TicketShopTest, ListsOwnedTicketsAndThoseOfUnlockedPoolsAndRunningEvents) {
    Ticket* project = nullptr;
    // The ticket is found by its pool and not by a fixed id, so the test does not depend on how
    // the configuration numbers the project tickets.
    for (auto& [id, ticket] : tickets->AllTickets)
        if (ticket.PoolId == "TicketPoolDailyProjects" && !project) project = &ticket;
    ASSERT_NE(project, nullptr);
    // 10 December lies in the winter event and outside the summer event, which separates tickets
    // 45 and 47 below.
    RunEventsAt(DateTime(2026, 12, 10, 12, 0, 0, 0, DateTimeKind::Utc));
    tickets->GenerateUnlockedPool();

    EXPECT_TRUE(tickets->ShowTicketInList(kStartA));
    EXPECT_FALSE(tickets->ShowTicketInList(project->ID)) << "projects are locked";
    EXPECT_TRUE(tickets->ShowTicketInList(45)) << "the winter event runs";
    EXPECT_FALSE(tickets->ShowTicketInList(47)) << "the summer event does not";
    EXPECT_FALSE(tickets->ShowTicketInList(123456)) << "no such ticket";
    const auto possible = tickets->GetAllPossibleTickets();
    // The list holds pointers into the ticket map, so the project ticket is looked up by address.
    EXPECT_EQ(std::count(possible.begin(), possible.end(), project), 0);
    EXPECT_FALSE(tickets->OneTicketObtained(project->ID));

    project->CurrentAmount = 2;
    EXPECT_TRUE(tickets->ShowTicketInList(project->ID)) << "cards held list a ticket of a locked pool";
    EXPECT_TRUE(tickets->OneTicketObtained(project->ID));
    const auto withCards = tickets->GetAllPossibleTickets();
    EXPECT_EQ(std::count(withCards.begin(), withCards.end(), project), 1);
}

TEST_F(TicketShopTest, DrawsComeFromTheNamedPoolAndAPoolWithoutTicketsDrawsNothing) {
    std::set<int> seen;
    // The pool holds at least the four tickets 0 to 3, so sixty draws that all gave the same one
    // would mean the choice is not random.
    for (int i = 0; i < 60; ++i) {
        Ticket* t = tickets->GetRandomTicketFromPool("TicketPoolGameStart");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->PoolId, "TicketPoolGameStart");
        seen.insert(t->ID);
    }
    EXPECT_GT(seen.size(), 1u);

    // Which ticket a draw hits is random, so the cards are summed over the whole pool: three draws
    // of five cards give 15 wherever they land.
    auto poolCards = [&] {
        int sum = 0;
        for (auto& [id, t] : tickets->AllTickets) sum += t.PoolId == "TicketPoolGameStart" ? t.CurrentAmount : 0;
        return sum;
    };
    Ticket* last = tickets->AddRandomTickets(5, 3, "TicketPoolGameStart");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->PoolId, "TicketPoolGameStart");
    EXPECT_EQ(poolCards(), 15);
    // Asking for no draws gives null and leaves the 15 cards as they were.
    EXPECT_EQ(tickets->AddRandomTickets(5, 0, "TicketPoolGameStart"), nullptr);
    EXPECT_EQ(poolCards(), 15);

    // Cleared so that the count covers only the two calls below. Two errors are expected although
    // the second call asks for two draws, so a missing pool is reported per call and not per draw.
    log().Clear();
    EXPECT_EQ(tickets->GetRandomTicketFromPool("TicketPoolNobody"), nullptr);
    EXPECT_EQ(tickets->AddRandomTickets(5, 2, "TicketPoolNobody"), nullptr);
    EXPECT_EQ(log().Count("TicketPoolNobody", engine::LogType::Error), 2);
    EXPECT_EQ(poolCards(), 15);
}

// --- Daily offers -------------------------------------------------------------------------

TEST_F(TicketShopTest, TwoCandidatesFillTheTenSlotsEachGroupTakingBothBeforeRepeating) {
    KeepOnly({kStartA, kStartB});
    const auto& offers = tickets->GetDailyOffers();
    ASSERT_EQ(offers.size(), 10u);
    // Slots 0 to 3 cost boss points, 4 to 6 premium currency and 7 to 9 the Olympia currency; the
    // prices checked at the end are those of each group's first slot.
    const OfferType currency[] = {OfferType::BossPointOffer,    OfferType::BossPointOffer,
                                  OfferType::BossPointOffer,    OfferType::BossPointOffer,
                                  OfferType::HardCurrencyOffer, OfferType::HardCurrencyOffer,
                                  OfferType::HardCurrencyOffer, OfferType::OlympiaOffer,
                                  OfferType::OlympiaOffer,      OfferType::OlympiaOffer};
    // An offer's id equals its slot index, which also selects its flag in the bought list. Slots 6
    // and 9 have no partner in the pair check below, being the third of their group. Slot 6 takes
    // one ticket from a refilled list of two and slots 7 and 8 still differ, so each currency must
    // begin with a full list.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(offers[i].Id, i);
        EXPECT_EQ(offers[i].Type, currency[i]) << "slot " << i;
        EXPECT_TRUE(offers[i].Ticket->ID == kStartA || offers[i].Ticket->ID == kStartB);
    }
    // Each pair is drawn from a full working list, so it holds both tickets.
    for (auto [a, b] : std::initializer_list<std::pair<int, int>>{{0, 1}, {2, 3}, {4, 5}, {7, 8}})
        EXPECT_NE(offers[a].Ticket, offers[b].Ticket) << "slots " << a << " and " << b;
    EXPECT_EQ(offers[0].Price, game::HexavigesimalNumber(25));
    EXPECT_EQ(offers[4].Price, game::HexavigesimalNumber(15));
    EXPECT_EQ(offers[7].Price, game::HexavigesimalNumber(30));
}

TEST_F(TicketShopTest, UnchangedStateGivesTheSameOffersAndLeavesTheSharedGeneratorAlone) {
    // A known state is set and saved, so that a draw made on the shared generator, or a seed left
    // behind in it, would show as a difference.
    engine::Random::InitState(1234);
    const engine::Random::State before = engine::Random::GetState();
    const std::vector<int> first = OfferTickets();
    EXPECT_EQ(engine::Random::GetState(), before) << "later crits and box draws must not repeat from the offers' seed";
    // Moving the shared generator on between the two queries shows that the offers do not depend
    // on its state either.
    engine::Random::value();
    const std::vector<int> second = OfferTickets();
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first, second);
}

TEST_F(TicketShopTest, OffersRenewOncePerLocalCalendarDay) {
    // Exactly one day back, so the local calendar date differs and a renewal is due.
    users->User()->LastOffer = DateTime::Now().AddDays(-1);
    // Every slot starts as bought, which makes it visible that the reset clears all ten flags.
    users->User()->TodaysOffersBought = std::vector<bool>(10, true);
    EXPECT_TRUE(tickets->AllowResetOfOffers());

    tickets->ResetOffers();
    // Exact equality works because the test clock stands still until it is advanced.
    EXPECT_EQ(users->User()->LastOffer, DateTime::Now());
    EXPECT_EQ(Bought(), std::vector<bool>(10, false));
    EXPECT_EQ(tickets->todaysOffer.size(), 10u);
    EXPECT_FALSE(tickets->AllowResetOfOffers());

    // 23:30 local: half an hour to the next local day, which UTC has not reached either way.
    DateTime::AdvanceClockForTests(TimeSpan(0, 29, 0));
    EXPECT_FALSE(tickets->AllowResetOfOffers());
    // Local time goes from 23:59 to 00:01 on 11 March while UTC is at 22:01 on 10 March, so a
    // comparison of UTC dates would fail here.
    DateTime::AdvanceClockForTests(TimeSpan(0, 2, 0));
    EXPECT_TRUE(tickets->AllowResetOfOffers()) << "past local midnight, though UTC is still on the same day";
}

// One purchase is followed through payment, cards, bought flag and save, and then the same offer
// is tried again.
TEST_F(TicketShopTest, ABoughtOfferGivesThreeCardsOnceAndTheCardsComeBeforeTheSave) {
    // A save is made once the tower stands.
    ASSERT_TRUE(testing_support::NewTowerInAnOrdinaryTown());
    RegisterPopups();
    KeepOnly({kStartA});
    // Taken by value, so the second attempt presents the same offer whatever the first purchase
    // did to the service's own list.
    const auto offers = tickets->GetDailyOffers();
    ASSERT_EQ(offers.size(), 10u);
    // Slot 0 costs 25 boss points, so 5 must remain.
    SetBossPoints(30);
    const int savesBefore = users->saves;
    // Starts at -1, a value the save counter does not have, so the check also fails if the card
    // event never fires.
    int savesWhenCardsCame = -1;
    // The handler notes the save counter at the moment the cards change. If the save ran first,
    // the noted number would already be one higher, and a player reloading that save would find
    // the slot bought but the cards gone.
    tickets->EventTicketChanged.Add([&](int) { savesWhenCardsCame = users->saves; });

    EXPECT_TRUE(tickets->PurchaseTicketOffer(offers[0]));
    EXPECT_DOUBLE_EQ(BossPointsValue(), 5);
    EXPECT_EQ(Cards(kStartA), 3);
    EXPECT_TRUE(Bought()[0]);
    EXPECT_EQ(users->saves, savesBefore + 1);
    EXPECT_EQ(savesWhenCardsCame, savesBefore) << "the save must hold the cards of the slot it marks bought";
    // Only one ticket can still take cards, so all ten slots offer it. With slot 0 bought, the
    // first open offer for it is slot 1.
    EXPECT_EQ(tickets->DoesOfferForTicketExist(tickets->AllTickets.at(kStartA)), &tickets->todaysOffer[1]);

    // The balance is raised well above the price, so the refusal can only come from the bought
    // flag and not from a lack of points.
    SetBossPoints(100);
    EXPECT_FALSE(tickets->PurchaseTicketOffer(offers[0])) << "a bought slot is not sold again";
    EXPECT_DOUBLE_EQ(BossPointsValue(), 100);
    EXPECT_EQ(Cards(kStartA), 3);
}

TEST_F(TicketShopTest, AnOfferThePlayerCannotPayOpensTheMessageAndChangesNothing) {
    auto* popups = RegisterPopups();
    KeepOnly({kStartA});
    const auto offers = tickets->GetDailyOffers();
    // Slot 4 is the first premium slot and costs 15, so the player is exactly one short.
    users->User()->set_CurrentPremium(14);
    EXPECT_FALSE(tickets->PurchaseTicketOffer(offers[4]));
    EXPECT_EQ(users->User()->CurrentPremium(), 14);
    EXPECT_EQ(Cards(kStartA), 0);
    EXPECT_FALSE(Bought()[4]);
    EXPECT_EQ(popups->ActivePopups().size(), 1u) << "the not-enough-premium message";
}

TEST_F(TicketShopTest, WithEveryTicketCompleteThereAreNoOffersAndNoPackages) {
    // An empty set puts every ticket at the top level, so none can take cards any more. The
    // queries then answer with empty lists and null instead of filling slots with finished
    // tickets.
    KeepOnly({});
    EXPECT_TRUE(tickets->GetDailyOffers().empty());
    EXPECT_TRUE(tickets->GeneratePaymentPackages().empty());
    EXPECT_EQ(tickets->DoesOfferForTicketExist(tickets->AllTickets.at(kStartA)), nullptr);
}

// --- Store packages -----------------------------------------------------------------------

TEST_F(TicketShopTest, PackagesAreFourTicketsOfNoEventThenTheRunningEventsTickets) {
    RunEventsAt(DateTime(2026, 12, 10, 12, 0, 0, 0, DateTimeKind::Utc));
    const std::vector<int> ids = tickets->GeneratePaymentPackages();
    ASSERT_EQ(ids.size(), 6u);
    // Four different ids in the set mean that no ticket is offered twice among the ordinary
    // packages.
    EXPECT_EQ(std::set<int>(ids.begin(), ids.begin() + 4).size(), 4u);
    // An event id of -1 marks a ticket that belongs to no event.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tickets->AllTickets.at(ids[i]).EventId, -1);
    // The running event's tickets follow as a fixed tail; ticket 47 belongs to the summer event
    // and is absent.
    EXPECT_EQ(std::vector<int>(ids.begin() + 4, ids.end()), (std::vector<int>{45, 46}));
}

TEST_F(TicketShopTest, WithOnlyEventTicketsLeftThePackagesAreTheRunningEventsTickets) {
    RunEventsAt(DateTime(2026, 12, 10, 12, 0, 0, 0, DateTimeKind::Utc));
    // Ticket 47 is left open for cards as well, so its absence below is due to its event not
    // running and not to its level.
    KeepOnly({45, 46, 47});
    EXPECT_EQ(tickets->GeneratePaymentPackages(), (std::vector<int>{45, 46}));
    // Ten slots share two candidates, so the ids are gathered in a set before they are compared.
    std::set<int> offered;
    for (int id : OfferTickets()) offered.insert(id);
    EXPECT_EQ(offered, (std::set<int>{45, 46})) << "the summer event's ticket waits for its event";
}

// One finished store payment. `cards` is what the product must grant, and 0 means that the
// purchase has to be refused.
struct PackageCase {
    const char* name;
    const char* product;
    int ticketId;
    int cards;
};

class TicketPackageTest : public TicketShopTest, public ::testing::WithParamInterface<PackageCase> {};

TEST_P(TicketPackageTest, APaidPackageGrantsItsCardsAndAnythingElseGrantsNothingWithoutRaising) {
    const PackageCase& c = GetParam();
    const int before = Cards(kStartA);
    log().Clear();
    // Declared outside the macro so that the result is still available after the call has been
    // checked for exceptions.
    bool granted = false;
    EXPECT_NO_THROW(granted = tickets->PurchaseSuccessful(c.ticketId, c.product));
    EXPECT_EQ(granted, c.cards > 0);
    // The cards of the first ticket are compared in every case, so a package for an unknown ticket
    // must not credit them by mistake.
    EXPECT_EQ(Cards(kStartA), before + (c.ticketId == kStartA ? c.cards : 0));
    EXPECT_EQ(log().Count("no cards are granted", engine::LogType::Error), c.cards == 0 ? 1 : 0);
}

// The last two cases are refused for different reasons: one product is not a ticket package, the
// other is a valid package for a ticket that does not exist. Both have to log one error.
INSTANTIATE_TEST_SUITE_P(Products, TicketPackageTest,
                         ::testing::Values(PackageCase{"ThirtyCards", "hollowmarch06", kStartA, 30},
                                           PackageCase{"EightyCards", "hollowmarch07", kStartA, 80},
                                           PackageCase{"ThreeHundredThirtyCards", "hollowmarch08", kStartA, 330},
                                           PackageCase{"StarterPack", "hollowmarch.starterpack", kStartA, 15},
                                           PackageCase{"PremiumProduct", "hollowmarch01", kStartA, 0},
                                           PackageCase{"UnknownTicket", "hollowmarch07", 987654, 0}),
                         [](const ::testing::TestParamInfo<PackageCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TicketShopTest, TheStarterPacksFifteenCardsOpenTheUpgradePopup) {
    RegisterPopups();
    int opened = 0;
    tickets->EventTicketPopupOpened.Add([&](game::IPopup*) { ++opened; });
    // At level 0 without cards the next level costs 10, so the pack's 15 cards are enough to open
    // the popup.
    ASSERT_EQ(Cards(kStartB), 0);
    ASSERT_EQ(tickets->AllTickets.at(kStartB).Level, 0);
    EXPECT_TRUE(tickets->PurchaseSuccessful(kStartB, "hollowmarch.starterpack"));
    EXPECT_EQ(Cards(kStartB), 15);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(game::TicketService::GetTicketAmountForPaymentId("hollowmarch.starterpack"), 15);
    // The lookup itself throws for a product it does not know. PurchaseSuccessful must turn such a
    // product into a logged refusal, as the package cases above require.
    EXPECT_THROW(game::TicketService::GetTicketAmountForPaymentId("hollowmarch09"), std::out_of_range);
}

TEST_F(TicketShopTest, WithoutPayPackagesAPackagePurchaseIsRefusedAndGrantsNothing) {
    // The desktop's shipped settings name no save-game server, so no pay packages ever arrive.
    auto* payment = engine::GameObject::Create("Payment")->AddComponent<game::PaymentModule>();
    game::ModuleManager::RegisterModule<game::IPaymentModule>(payment);
    // Set to true beforehand, so that reading false afterwards shows the refused purchase ending
    // the payment. A flag left set would claim that a payment is still running.
    game::PaymentService::PaymentInProgress = true;
    log().Clear();
    // This overload takes a ticket id and a store product and goes through the payment module; the
    // one taking an offer pays from the player's own currencies.
    tickets->PurchaseTicketOffer(kStartA, "hollowmarch07");
    EXPECT_EQ(payment->AdditionalOptionParameter(), std::to_string(kStartA)) << "the option waits for a validation";
    EXPECT_FALSE(game::PaymentService::PaymentInProgress);
    // The ticket id is kept as the option for a later validation, but cards are not given on the
    // attempt alone.
    EXPECT_EQ(Cards(kStartA), 0);
    EXPECT_EQ(log().Count("Payment not yet Ready...", engine::LogType::Error), 1);
}

}  // namespace
}  // namespace rewards_test
