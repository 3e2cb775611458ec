// The game's store purchases: configuration on the pay packages, purchases, the waiting popup,
// cancellations and errors, and the grant of a payment notification.
#include <gtest/gtest.h>

#include <cmath>

#include "backend/backend_core_module.h"
#include "backend/logging_sub_module.h"
#include "backend/notification_sub_module.h"
#include "backend/payment_module.h"
#include "backend/payment_service.h"
#include "backend/payment_sub_module.h"
#include "config/load_parts_of_config.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/io/datetime.h"
#include "engine/io/files.h"
#include "engine/io/settings.h"
#include "engine/store/analytics.h"
#include "engine/store/attribution.h"
#include "framework/feedback/ui_effects.h"
#include "framework/popup/popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "progression/event_service.h"
#include "progression/ticket_service.h"
#include "services/tracking_service.h"
#include "simulation/save/save_data.h"
#include "simulation/user_service.h"
#include "support/game_fixture.h"
#include "support/local_save.h"
#include "support/payment_server.h"
#include "support/save_game_server.h"
#include "support/scripted_store.h"
#include "ui/popups/system_popups.h"

namespace backend_test {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using game::BackendCoreModule;
using game::NotificationSubModule;
using game::OfferType;
using game::PaymentService;
using game::VendingMachineType;
using testing_support::PaymentAnswer;
using testing_support::PaymentServer;

// Has to agree with the "12" that the tests write as text in payment Actions, in the expected
// "option" field and in the "cards:12" entry. Changing the number alone makes those checks fail.
constexpr int kTicket = 12;
// Runs only because SetUp pins the clock to 10 July 2026. Investment() reads this event's counter,
// so a different date would leave nothing to measure.
constexpr int kSummerEvent = 1;

// Base is half of Bonus by integer division, so a bonus of 250 gives a base of 125. Since the two
// differ, the expected gain of 250 premium shows that Bonus is what gets credited.
nlohmann::json Package(const std::string& name, int bonus, double price) {
    return {{"ID", "p-" + name}, {"Base", bonus / 2}, {"Bonus", bonus},      {"Price", price},
            {"Tier", "t"},       {"Action", ""},      {"PackageName", name}, {"Created", ""}};
}

// The user is the same 4711 that SetUp stores as the player's PaymentID. The transaction id is the
// same for each payment built here, so tests that send two notifications tell them apart by the
// notification id given to Notify.
game::Payment PaymentOf(const std::string& package, const std::string& action = "") {
    game::Payment p;
    p.User = "4711";
    p.Package = package;
    p.Action = action;
    p.TransactionId = "TX-1";
    return p;
}

// Runs the real payment module, service and backend against a scripted store and two test servers.
// A purchase goes from the service to the store, whose receipt the payment module sends to the
// payment server. The grant is separate: Notify raises the notification event directly, so a test
// decides when, and whether, the goods arrive.
class PaymentServiceTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        // These statics outlive a single test, so they are cleared before anything is built. A
        // purchase flag or a list of notification ids left by an earlier test would otherwise
        // change the results of this one.
        game::PaymentModule::ResetStaticsForTests();
        BackendCoreModule::ResetStaticsForTests();
        engine::analytics::ResetForTests();
        PaymentService::PaymentInProgress = false;
        PaymentService::LocalizedCurrencySymbol.clear();
        engine::Application::SetInternetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        // 10 July 2026: the summer event runs.
        DateTime::SetUtcNowForTests(DateTime(2026, 7, 10, 12, 0, 0, 0, DateTimeKind::Utc));
        saveServer = std::make_unique<testing_support::SaveGameServer>();
        // Both servers share one settings document: the save server supplies it, the payment
        // server adds its part, and only then is it installed. Installing it earlier would leave
        // out the payment server's entries.
        nlohmann::json settings = saveServer->Settings();
        pay.UseInSettings(settings);
        engine::Settings::SetDocumentForTests(settings.dump());
        // The packages cover the different grants: plain premium, premium with cards, a starter
        // pack, a machine with a bonus of 0, and a package without an icon. The name hollowmarch99
        // is left out on purpose, because a test needs a package that is not found.
        saveServer->Route("api/payment/mobilepackages", [](const testing_support::SaveRequest&) {
            return nlohmann::json{{"Success", true},
                                  {"Packages",
                                   {Package("hollowmarch01", 100, 0.99), Package("hollowmarch07", 250, 4.99),
                                    Package("hollowmarch.starterpack", 50, 1.99), Package("hollowmarch09", 0, 2.99),
                                    Package("hollowmarch.special", 10, 0.49)}}};
        });
        saveServer->Route("api/payment/payitems", [](const auto&) { return nlohmann::json{{"Success", true}}; });
        saveServer->Route("api/payment/payevents", [](const auto&) { return nlohmann::json{{"Success", true}}; });

        store = std::make_shared<testing_support::ScriptedStore>();
        // The EUR currency is where the "€" expected in LocalizedCurrencySymbol comes from. The
        // package hollowmarch.special is not put on sale here; it is used only through
        // notifications, which do not go through the store.
        for (const char* id : {"hollowmarch01", "hollowmarch07", "hollowmarch.starterpack", "hollowmarch09"})
            store->AddProduct(id, 4.99, "EUR");
        engine::store::SetStandardPurchasingModule(store);

        GameTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failure inside the base
        // SetUp returns here as if nothing had happened. Without this check the lines below would
        // go on with a game that was not built.
        if (HasFatalFailure()) return;
        engine::Time::SetMaximumDeltaTime(1.0f);
        users = game::ServiceManager::GetService<game::UserService>();
        tickets = game::ServiceManager::GetService<game::TicketService>();
        events = game::ServiceManager::GetService<game::EventService>();
        tracking = game::ServiceManager::GetService<game::TrackingService>();
        service = game::ServiceManager::GetService<PaymentService>();
        // Uses the pinned clock, so DateTime::SetUtcNowForTests must have run before. The
        // assertion that follows also guards Investment(), which dereferences the event without
        // checking it.
        events->Initialize(game::LoadPartsOfConfig::GetEvents(), DateTime::UtcNow());
        ASSERT_TRUE(events->IsEventRunning(kSummerEvent));

        popups = game::PopupModule::CreateInScene();
        game::ModuleManager::RegisterModule<game::IPopupModule>(popups);
        payment = engine::GameObject::Create("Payment")->AddComponent<game::PaymentModule>();
        game::ModuleManager::RegisterModule<game::IPaymentModule>(payment);
        backend = engine::GameObject::Create("BackendModule")->AddComponent<BackendCoreModule>();
        backend->SetApiKey(testing_support::SaveGameServer::kApiKey, testing_support::SaveGameServer::kApiKey,
                           testing_support::SaveGameServer::kSecretKey, true, false);
        game::ModuleManager::RegisterModule<BackendCoreModule>(backend);
        // The registration save of the new player answers with an identity of the server's: the
        // test's own comes after it, so that no late reply replaces it.
        ASSERT_TRUE(testing_support::PumpUntil([] { return !BackendCoreModule::SgId().empty(); }));
        // Must be set before ConfigurePayment, because the payment module takes its PlayerId from
        // here; the end-to-end test expects 4711 there.
        BackendCoreModule::PlayerData->PaymentID = 4711;
        BackendCoreModule::PlayerData->Sgid = "sg-1";
        users->InitializedLoad();
    }
    // The world is cleared first, while the scripted store and both servers still exist, so game
    // objects do not outlive what they talk to. The overrides for clock, network and settings are
    // lifted last, because they would otherwise carry over into tests outside this fixture.
    void TearDown() override {
        engine::World::Reset();
        engine::store::SetStandardPurchasingModule(nullptr);
        GameTest::TearDown();
        saveServer.reset();
        BackendCoreModule::ResetStaticsForTests();
        game::PaymentModule::ResetStaticsForTests();
        PaymentService::PaymentInProgress = false;
        DateTime::SetUtcNowForTests(std::nullopt);
        engine::Application::SetInternetReachabilityOverride(std::nullopt);
        engine::Settings::Reload();
    }

    /// The payment sub-module as the game registers it: the packages arrive and configure the
    /// payment module, whose store then reports itself.
    void ConfigurePayment(bool storeAnswers = true) {
        BackendCoreModule::RegisterSubModule<NotificationSubModule>();
        BackendCoreModule::RegisterSubModule<game::PaymentSubModule>();
        // paymentReady() turns true once the packages have configured the module, while
        // IsPaymentReady() also needs the store to have initialised. With storeAnswers false a
        // test stops between the two: the first is true, the second still false.
        ASSERT_TRUE(testing_support::PumpUntil([&] { return service->paymentReady(); }))
            << "the pay packages never configured the payment module";
        if (storeAnswers) store->CompleteInitialization();
    }
    // Returns null for a name that is not among the packages, and Notify passes that null on; this
    // is how the unknown package case is produced. The packages must have arrived, so
    // ConfigurePayment comes first.
    const game::PayPackage* Find(const std::string& name) const {
        for (const auto& p : *game::PaymentSubModule::PayPackages())
            if (p.PackageName == name) return &p;
        return nullptr;
    }
    /// What the notification sub-module hands the service for a payment notification.
    void Notify(const game::Payment& p, const std::string& nid) {
        NotificationSubModule::OnPayCoinsReceived().Invoke(p, Find(p.Package), nid);
    }
    // Plays the store's delivery of a receipt and then runs the game until the module's payment
    // routine has ended, whatever its result. An answer other than the default must therefore be
    // given to the payment server before this call.
    void Confirm(const std::string& id, const std::string& tx) {
        store->Deliver(id, "receipt-" + tx, tx);
        ASSERT_TRUE(testing_support::PumpUntil(
            [&] { return !payment->IsRoutineRunning(payment->CurrentPaymentRoutine); }, 15, 0.25));
    }
    /// The wait popup the service holds, as the interface draws it.
    game::UIWaitingForPayment* WaitPopup() const {
        // Null as long as the service has opened no popup, so tests assert PopupShowing() before
        // they read the popup's texts.
        return dynamic_cast<game::UIWaitingForPayment*>(service->paymentPopup());
    }
    // False both when no popup was ever opened and when one exists but is hidden. A test that must
    // tell these apart checks paymentPopup() for null.
    bool PopupShowing() const {
        auto* popup = WaitPopup();
        return popup && popup->gameObject()->activeInHierarchy();
    }
    int Premium() const { return users->User()->CurrentPremium(); }
    int Cards(int id) const { return tickets->AllTickets.at(id).CurrentAmount; }
    std::size_t Sparkles() const { return engine::Object::FindObjectsOfType<game::PurchaseSparkle>(true).size(); }
    float Investment() { return events->GetEvent(kSummerEvent)->Investment; }
    /// The record in the local save file, as a relaunch would read it.
    game::SaveData SavedRecord() {
        EXPECT_TRUE(engine::files::FileExists(BackendCoreModule::kLocalSaveFile));
        auto save = nlohmann::json::parse(
            testing_support::LocalFileText(engine::files::Resolve(BackendCoreModule::kLocalSaveFile)));
        game::SaveData record;
        // The blob is JSON stored as a string inside the JSON save file, so it takes two parses:
        // one for the file, one for the text under UserData.
        engine::json::Read(engine::json::Parse(save["Blobs"]["UserData"].get<std::string>()), record);
        return record;
    }

    // Held by pointer because it is created in SetUp and must be released at a set point in
    // TearDown, after the game has shut down. The payment server is a plain member and lives as
    // long as the fixture.
    std::unique_ptr<testing_support::SaveGameServer> saveServer;
    PaymentServer pay;
    std::shared_ptr<testing_support::ScriptedStore> store;
    // This and the raw pointers below are borrowed from the scene and the service manager. The
    // fixture never deletes them, and they must not be used once TearDown has reset the world.
    game::PopupModule* popups = nullptr;
    game::PaymentModule* payment = nullptr;
    BackendCoreModule* backend = nullptr;
    game::UserService* users = nullptr;
    game::TicketService* tickets = nullptr;
    game::EventService* events = nullptr;
    game::TrackingService* tracking = nullptr;
    PaymentService* service = nullptr;
};

// Follows one purchase through three stages: the store purchase, the payment server's
// confirmation, and the notification that grants the goods. After the second stage the popup and
// the flag are still up and nothing has been credited.
TEST_F(PaymentServiceTest, ATicketPackageIsBoughtEndToEndAndGrantedOnlyByTheNotification) {
    // The record goes into the save once the tower stands.
    ASSERT_TRUE(testing_support::NewTowerInAnOrdinaryTown());
    ConfigurePayment();
    EXPECT_TRUE(service->IsPaymentReady());
    EXPECT_EQ(PaymentService::LocalizedCurrencySymbol, "€");
    EXPECT_EQ(payment->PlayerId, 4711);
    EXPECT_EQ(payment->GameId, PaymentServer::kGameId);

    // Registered before the notification, because the grant is logged while it is handled and the
    // queue is checked afterwards.
    BackendCoreModule::RegisterSubModule<game::LoggingSubModul>();
    users->User()->HighestAchievedLevel = 9;

    // Starts at the ticket service rather than the payment service, so the ticket id must travel
    // along with the purchase. It arrives at the payment server as the text "12" in the field
    // "option".
    tickets->PurchaseTicketOffer(kTicket, "hollowmarch07");
    EXPECT_EQ(store->purchasesStarted, std::vector<std::string>{"hollowmarch07"});
    EXPECT_TRUE(PaymentService::PaymentInProgress);
    Confirm("hollowmarch07", "TX-1");

    ASSERT_EQ(pay.Received().size(), 1u);
    EXPECT_EQ(pay.Received()[0].problem, "");
    EXPECT_EQ(pay.Received()[0].Field("option"), "12");
    EXPECT_EQ(store->confirmed, std::vector<std::string>{"TX-1"});
    // A confirmed payment shortens the polling for notifications to 3, so the grant is fetched
    // soon. A cancellation puts it back to 30, as the cancellation test checks.
    EXPECT_EQ(NotificationSubModule::ActualNotificationInterval(), 3.f);
    ASSERT_TRUE(PopupShowing());
    EXPECT_EQ(WaitPopup()->Layer(), 5);
    EXPECT_TRUE(PaymentService::PaymentInProgress);
    // The store's and the payment server's answers alone grant nothing.
    const int premium = Premium();
    EXPECT_EQ(Cards(kTicket), 0);
    EXPECT_EQ(Investment(), 0.f);

    // The grant, with what has happened before each observable step.
    std::vector<std::string> order;
    // Each handler records the state at the moment it is called, which turns the order of the
    // steps into text. Premium is credited while the cards are still 0; the cards change when
    // premium is already 250 up; the success event comes last, after investment, sparkle, tracking
    // and acknowledgement.
    users->EventAddedCurrency.Add([&](OfferType, game::HexavigesimalNumber) {
        order.push_back("bonus cards=" + std::to_string(Cards(kTicket)));
    });
    tickets->EventTicketChanged.Add([&](int id) {
        order.push_back("cards:" + std::to_string(id) + " premium=" + std::to_string(Premium() - premium));
    });
    service->EventPaymentSuccessful.Add([&](const std::string& id) {
        // The investment is a float, so 4.99 times 100 may land slightly off 499. Rounding keeps
        // the text exact where truncation could give 498.
        order.push_back("event:" + id + " investment=" + std::to_string(std::lround(Investment() * 100)) +
                        " sparkles=" + std::to_string(Sparkles()) +
                        " tracked=" + std::to_string(engine::attribution::Events().size()) +
                        " acknowledged=" + std::to_string(NotificationSubModule::RelevantNIDs.size()));
    });
    Notify(PaymentOf("hollowmarch07", "12"), "nid-1");

    EXPECT_EQ(order,
              (std::vector<std::string>{"bonus cards=0", "cards:12 premium=250",
                                        "event:hollowmarch07 investment=499 sparkles=1 tracked=1 acknowledged=1"}));
    EXPECT_EQ(Premium(), premium + 250);
    EXPECT_EQ(Cards(kTicket), 80);
    EXPECT_FALSE(PopupShowing());
    EXPECT_FALSE(PaymentService::PaymentInProgress);
    EXPECT_EQ(NotificationSubModule::RelevantNIDs, std::vector<std::string>{"nid-1"});
    EXPECT_EQ(BackendCoreModule::PlayerData->NIDs, std::vector<std::string>{"nid-1"});
    // The game's logging service queues the grant with the player's highest level.
    ASSERT_EQ(game::LoggingSubModul::Queue().size(), 1u);
    EXPECT_EQ(game::LoggingSubModul::Queue()[0].text, "Buy_Premium_hollowmarch07");
    EXPECT_EQ(game::LoggingSubModul::Queue()[0].money, 250);
    EXPECT_EQ(game::LoggingSubModul::Queue()[0].userLevel, 9);

    // A kill right after the grant: the local save already holds the goods.
    const game::SaveData saved = SavedRecord();
    EXPECT_EQ(saved.UserData->CurrentPremium(), premium + 250);
    // Stays false if ticket 12 is missing from the save as well as if its amount is not 80, so the
    // one check below covers both.
    bool found = false;
    for (const auto& t : saved.TicketSave)
        if (t.TicketId == kTicket) found = t.CurrentAmount == 80;
    EXPECT_TRUE(found) << "the 80 cards are in the saved record";
}

// One row of the grant table. The numbers are gains rather than totals, and the action is text
// because a notification carries it that way. An empty warning means that the log is not checked.
struct GrantCase {
    const char* name;
    const char* package;
    const char* action;
    int premium;
    int cards;  // of ticket 12
    std::size_t sparkles;
    const char* warning;
};

class GrantTest : public PaymentServiceTest, public testing::WithParamInterface<GrantCase> {};

// Sends the notification without any purchase before it, which shows that the grant depends on the
// notification and the package alone.
TEST_P(GrantTest, GivesThePackagesGoods) {
    const GrantCase& c = GetParam();
    ConfigurePayment();
    const int premium = Premium();
    const std::size_t machines = users->User()->UnlockedVendingMachines.size();
    std::vector<std::string> raised;
    service->EventPaymentSuccessful.Add([&](const std::string& id) { raised.push_back(id); });
    Notify(PaymentOf(c.package, c.action), "nid-7");
    EXPECT_EQ(Premium() - premium, c.premium);
    EXPECT_EQ(Cards(kTicket), c.cards);
    EXPECT_EQ(Sparkles(), c.sparkles);
    // Only hollowmarch09 unlocks a machine, so the list grows by one for it and must stay the same
    // for the others.
    EXPECT_EQ(users->User()->UnlockedVendingMachines.size(),
              machines + (std::string(c.package) == "hollowmarch09" ? 1 : 0));
    if (*c.warning) {
        EXPECT_EQ(log().Count(c.warning, engine::LogType::Warning), 1);
    }
    EXPECT_EQ(raised, std::vector<std::string>{c.package});
    EXPECT_EQ(NotificationSubModule::RelevantNIDs, std::vector<std::string>{"nid-7"});
}

// The action decides about cards: "12x" is not a number, so that row still gets its 100 premium
// but no cards. The starter pack has a bonus of 50, yet with action "12" it gives 15 cards and no
// premium. A package without an icon only loses the sparkle: its 10 premium are credited and the
// notification is acknowledged.
INSTANTIATE_TEST_SUITE_P(Payment, GrantTest,
                         testing::Values(GrantCase{"PremiumWithIcon", "hollowmarch01", "", 100, 0, 1, ""},
                                         GrantCase{"PremiumActionNotANumber", "hollowmarch01", "12x", 100, 0, 1, ""},
                                         GrantCase{"TicketPackageEmptyAction", "hollowmarch07", "", 250, 0, 1, ""},
                                         GrantCase{"StarterPackCardsOnly", "hollowmarch.starterpack", "12", 0, 15, 1,
                                                   ""},
                                         GrantCase{"RandomVendingMachine", "hollowmarch09", "", 0, 0, 1, ""},
                                         GrantCase{"NoIcon", "hollowmarch.special", "", 10, 0, 0,
                                                   "Package Image not in Dicitionary!: hollowmarch.special"}),
                         [](const testing::TestParamInfo<GrantCase>& info) { return std::string(info.param.name); });

// Separates two kinds of bad data. Without a package there is nothing to grant, so the
// notification stays unacknowledged; with a known package and an unknown ticket the premium is
// still owed, so it is granted and acknowledged.
TEST_F(PaymentServiceTest, APaymentWhosePackageIsUnknownIsKeptBackUnacknowledged) {
    ConfigurePayment();
    const int premium = Premium();
    Notify(PaymentOf("hollowmarch99"), "nid-2");
    EXPECT_EQ(Premium(), premium);
    EXPECT_TRUE(NotificationSubModule::RelevantNIDs.empty());
    EXPECT_EQ(log().Count("the package hollowmarch99 is not among the pay packages", engine::LogType::Error), 1);

    // An Action naming no ticket grants no cards; the rest is granted.
    Notify(PaymentOf("hollowmarch07", "987654"), "nid-3");
    EXPECT_EQ(Premium(), premium + 250);
    // Only nid-3 is listed, so the later grant did not acknowledge nid-2 along with it.
    EXPECT_EQ(NotificationSubModule::RelevantNIDs, std::vector<std::string>{"nid-3"});
}

TEST_F(PaymentServiceTest, TheRandomMachineWithNoTypeLeftIsAcknowledgedAndNeitherPlayedNorTracked) {
    ConfigurePayment();
    // A reference into the live user record: assigning to it changes what the service sees on the
    // next call.
    auto& unlocked = users->User()->UnlockedVendingMachines;
    unlocked = {VendingMachineType::Energy, VendingMachineType::Coffee, VendingMachineType::Chocolate,
                VendingMachineType::Love, VendingMachineType::Motivation};
    Notify(PaymentOf("hollowmarch09"), "nid-4");
    EXPECT_EQ(unlocked.size(), 5u);
    EXPECT_EQ(Sparkles(), 0u);
    EXPECT_TRUE(engine::attribution::Events().empty());
    // Acknowledged although nothing was unlocked, unlike the payment with an unknown package,
    // whose notification id is held back.
    EXPECT_EQ(NotificationSubModule::RelevantNIDs, std::vector<std::string>{"nid-4"});
    EXPECT_EQ(log().Count("found no vending machine type left to unlock", engine::LogType::Warning), 1);
}

TEST_F(PaymentServiceTest, PurchasesBeforeTheConfigurationAndOfTheRandomMachine) {
    // Set by hand so that the check after the call means something: the refused purchase must
    // clear the flag, not merely leave it unset.
    PaymentService::PaymentInProgress = true;
    service->Purchase("hollowmarch01");
    EXPECT_FALSE(PaymentService::PaymentInProgress);
    EXPECT_EQ(log().Count("Payment not yet Ready...", engine::LogType::Error), 1);
    EXPECT_FALSE(service->IsPaymentReady());

    ConfigurePayment();
    auto& unlocked = users->User()->UnlockedVendingMachines;
    // Every drawable type owned: the random machine has nothing left to give and is refused.
    unlocked = {VendingMachineType::Energy, VendingMachineType::Coffee, VendingMachineType::Chocolate,
                VendingMachineType::Love, VendingMachineType::Motivation};
    log().Clear();
    service->Purchase("hollowmarch09");
    EXPECT_TRUE(store->purchasesStarted.empty());
    EXPECT_FALSE(PaymentService::PaymentInProgress);
    EXPECT_EQ(log().Count("no vending machine type is left to draw", engine::LogType::Warning), 1);

    // BubbleTea and four others: Motivation is still to draw, so the machine is sold.
    unlocked = {VendingMachineType::BubbleTea, VendingMachineType::Energy, VendingMachineType::Coffee,
                VendingMachineType::Chocolate, VendingMachineType::Love};
    service->Purchase("hollowmarch09");
    // The player owns five types here, just as in the refused case above. BubbleTea is not one of
    // the drawable types, so the service has to look at which types are owned; comparing counts
    // would refuse this sale.
    EXPECT_EQ(store->purchasesStarted, std::vector<std::string>{"hollowmarch09"});
    EXPECT_TRUE(PaymentService::PaymentInProgress);
}

TEST_F(PaymentServiceTest, APurchaseTheModuleRefusesOrThatWasProcessedBeforeEndsTheFlag) {
    ConfigurePayment();
    service->Purchase("hollowmarch.unknown");
    EXPECT_FALSE(PaymentService::PaymentInProgress) << "no store purchase was started";

    // Set before Confirm, which sends the receipt. A payment processed before ends the flag and
    // shows no popup, whereas a fresh one keeps both until its notification arrives.
    pay.Answer(PaymentAnswer::ProcessedBefore("P-M-1"));
    service->Purchase("hollowmarch01");
    EXPECT_TRUE(PaymentService::PaymentInProgress);
    Confirm("hollowmarch01", "TX-2");
    EXPECT_FALSE(PaymentService::PaymentInProgress);
    EXPECT_FALSE(PopupShowing());
}

TEST_F(PaymentServiceTest, CancellationsAndErrorsUpdateTheWait) {
    ConfigurePayment();
    // A cancellation with no popup ever opened only resets.
    service->Purchase("hollowmarch01");
    // Moves the interval to 3 first, so that the 30 checked below proves the cancellation reset
    // it.
    NotificationSubModule::StartGetNotifications(3);
    store->FailPurchase("hollowmarch01", engine::store::PurchaseFailureReason::UserCancelled);
    EXPECT_FALSE(PaymentService::PaymentInProgress);
    EXPECT_EQ(service->paymentPopup(), nullptr);
    EXPECT_EQ(NotificationSubModule::ActualNotificationInterval(), 30.f);

    // A refusal of the payment server shows the error.
    pay.Answer(PaymentAnswer::Refused("Receipt invalid"));
    service->Purchase("hollowmarch01");
    Confirm("hollowmarch01", "TX-3");
    ASSERT_TRUE(PopupShowing());
    // The flag ends with the error even though the popup stays open, so the player can start
    // another purchase.
    EXPECT_FALSE(PaymentService::PaymentInProgress);
    EXPECT_EQ(WaitPopup()->BodyText->text(), "Payment server responded with an error mesage: Receipt invalid");
    EXPECT_TRUE(WaitPopup()->ConfirmButtonObject->activeSelf());

    // Closed with its button; a later error shows it again.
    WaitPopup()->ErrorConfirmClick();
    EXPECT_FALSE(PopupShowing());
    service->PaymentError("later");
    ASSERT_TRUE(PopupShowing());
    EXPECT_EQ(WaitPopup()->BodyText->text(), "later");
}

TEST_F(PaymentServiceTest, AStoreThatFailsToInitialiseShowsItsReason) {
    // The packages are configured but the store has not answered yet, which leaves room for the
    // failure to be reported next.
    ConfigurePayment(false);
    EXPECT_FALSE(service->IsPaymentReady());
    store->FailInitialization(engine::store::InitializationFailureReason::PurchasingUnavailable);
    ASSERT_TRUE(PopupShowing());
    EXPECT_EQ(WaitPopup()->BodyText->text(), "PurchasingUnavailable");
}

TEST_F(PaymentServiceTest, PackagesAnnouncedAgainConfigureAgainButHoldEachHandlerOnce) {
    ConfigurePayment();
    // Calls the configuration step directly, and the reload below announces the packages once
    // more, so the handlers get several chances to be added twice.
    service->PaymentReady();
    game::PaymentSubModule::LoadPaymentPackages();
    ASSERT_TRUE(
        testing_support::PumpUntil([&] { return saveServer->Received("api/payment/mobilepackages").size() >= 2; }));
    // The wait above ends when the server has received the second request, which is before the
    // game has necessarily handled the reply. These frames give it time to configure again.
    RunFrames(5);
    EXPECT_EQ(payment->OnPaymentSuccessfully().size(), 1u);
    EXPECT_EQ(payment->OnError().size(), 1u);
    EXPECT_EQ(NotificationSubModule::OnPayCoinsReceived().size(), 1u);

    const int premium = Premium();
    Notify(PaymentOf("hollowmarch01"), "nid-5");
    // A handler held twice would credit 200 here instead of 100.
    EXPECT_EQ(Premium(), premium + 100) << "granted once";
}

TEST(PaymentUrl, PlainHttpOnlyWhenAllowed) {
    struct Case {
        const char* url;
        bool allowPlain;
        const char* expected;
    };
    // An address that is not accepted comes back as an empty string. Plain http needs the setting,
    // https does not, and ftp is refused even with the setting on.
    for (const Case& c : {Case{"https://pay.example/mobile/", false, "https://pay.example/mobile/"},
                          Case{"http://pay.example/mobile/", false, ""},
                          Case{"http://pay.example/mobile/", true, "http://pay.example/mobile/"},
                          Case{"ftp://pay.example/mobile/", true, ""}}) {
        engine::Settings::SetDocumentForTests(
            nlohmann::json{{"payment", {{"url", c.url}, {"allowPlainHttp", c.allowPlain}}}}.dump());
        EXPECT_EQ(PaymentService::PaymentUrlFromSettings(), c.expected) << c.url;
    }
    engine::Settings::Reload();
}

TEST(DesktopStore, InitialisesWithNoProductsAndSellsNothing) {
    // Writes each callback down as text, so the test can check both which ones came and in what
    // order. It keeps the controller because the purchase below is started through it.
    struct Listener : engine::store::StoreListener {
        std::vector<std::string> heard;
        std::shared_ptr<engine::store::StoreController> controller;
        void OnInitializeFailed(engine::store::InitializationFailureReason) override { heard.push_back("failed"); }
        engine::store::PurchaseProcessingResult ProcessPurchase(const engine::store::ProductPtr&) override {
            heard.push_back("purchase");
            return engine::store::PurchaseProcessingResult::Pending;
        }
        void OnPurchaseFailed(const engine::store::ProductPtr&, engine::store::PurchaseFailureReason r) override {
            heard.push_back(std::string("purchase failed ") + engine::store::ReasonName(r));
        }
        void OnInitialized(std::shared_ptr<engine::store::StoreController> c,
                           std::shared_ptr<engine::store::ExtensionProvider>) override {
            heard.push_back("initialized");
            controller = c;
        }
    };
    engine::World::Reset();
    // With no scripted module set, StandardPurchasingModule() gives the desktop store that this
    // test is about.
    engine::store::SetStandardPurchasingModule(nullptr);
    auto listener = std::make_shared<Listener>();
    engine::store::StandardPurchasingModule()->Initialize(listener, {{"hollowmarch01"}});
    EXPECT_TRUE(listener->heard.empty()) << "never from inside the call";
    engine::World::Get().Tick(1.0 / 60);
    // Fatal on purpose: if the callback did not come, the controller is null and the lines below
    // would dereference it.
    ASSERT_EQ(listener->heard, std::vector<std::string>{"initialized"});
    EXPECT_TRUE(listener->controller->all().empty());
    EXPECT_EQ(listener->controller->WithID("hollowmarch01"), nullptr);
    // The failure is reported through the listener on the next tick, like the initialisation, so
    // the world has to tick again before the result can be read.
    listener->controller->InitiatePurchase(std::make_shared<engine::store::Product>());
    engine::World::Get().Tick(1.0 / 60);
    EXPECT_EQ(listener->heard.back(), "purchase failed ProductUnavailable");
    engine::World::Reset();
}

}  // namespace
}  // namespace backend_test
