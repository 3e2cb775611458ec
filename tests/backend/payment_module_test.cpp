// The store payment module: store initialisation and its watchdog, purchases, deliveries and the
// receipt validation against the loopback payment server.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "backend/currency_list.h"
#include "backend/payment_module.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/io/resources.h"
#include "engine/io/settings.h"
#include "engine/store/analytics.h"
#include "support/engine_fixture.h"
#include "support/loopback_server.h"
#include "support/payment_server.h"
#include "support/scripted_store.h"

namespace backend_test {
namespace {

using engine::store::InitializationFailureReason;
using engine::store::ProductType;
using engine::store::PurchaseFailureReason;
using game::PaymentModule;
using testing_support::PaymentAnswer;
using testing_support::PaymentServer;

// The tests look for this number again as text in the form, the preferences, the analytics record
// and the error messages, so a new value has to be carried into those expectations and into the
// expected hash.
constexpr std::int64_t kPlayer = 4711;

// Starts from the settings in the source assets, so the tests use the same keys and defaults as
// the game. A missing file leaves an empty text, for which parse throws, so the test stops here
// and does not run on empty settings.
nlohmann::json ShippedSettings() {
    std::ifstream in(engine::Resources::SourceAssetsDir() / "settings.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str());
}

// The same values go into each item. The 100 is the divisor in the price tests, and an empty id is
// let through because some tests need items that cannot be offered.
std::vector<game::PaymentItem> Items(std::initializer_list<const char*> ids) {
    std::vector<game::PaymentItem> out;
    for (const char* id : ids) {
        game::PaymentItem item;
        item.PackageId = id;
        item.Value = 100;
        item.BonusValue = 120;
        out.push_back(item);
    }
    return out;
}

// Joins a payment module to a scripted store and a loopback payment server. The store answers when
// a test tells it to, the server answers as scripted, and the outcomes are written into events as
// short texts. A validation test initialises the store, sets the answer, buys and delivers, and
// then waits for the payment routine to end.
class PaymentModuleTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Whether the store is initialised and other module state is static, so a previous test
        // would otherwise leave a store that counts as ready.
        PaymentModule::ResetStaticsForTests();
        engine::analytics::ResetForTests();
        // Some tests run frames of one full second. The limit on a frame's delta time has to allow
        // that, or the routines would see less time than the test counts.
        engine::Time::SetMaximumDeltaTime(1.0f);
        nlohmann::json settings = ShippedSettings();
        // Points the payment entries of the shipped settings at the loopback server. This has to
        // happen before the text is installed as the settings document.
        pay.UseInSettings(settings);
        engine::Settings::SetDocumentForTests(settings.dump());

        store = std::make_shared<testing_support::ScriptedStore>();
        // Prices and currency are known values that return in the analytics record and in the
        // price tests. The starter pack is the one non-consumable product, which is treated
        // differently when it was processed before.
        store->AddProduct("hollowmarch07", 4.99, "EUR");
        store->AddProduct("hollowmarch01", 0.99, "EUR");
        store->AddProduct("hollowmarch.starterpack", 1.99, "EUR", ProductType::NonConsumable);

        module = engine::GameObject::Create("Payment")->AddComponent<PaymentModule>();
        module->OnRegister();
        // The scripted store replaces the platform's store before Initialize is called, which is
        // where the module turns to its store.
        module->SetPurchasingModule(store);
        module->SetPaymentItems(Items({"hollowmarch07", "hollowmarch01", "hollowmarch.starterpack"}));
        module->SetGameId(PaymentServer::kGameId);
        module->SetPaymentUrl(pay.url());
        module->SetPlayerId(kPlayer);
        module->SetServerId(1);
        Record();
    }
    void TearDown() override {
        // Removing the world first ends the module and its routines before the static state they
        // work with is reset. Afterwards module points to nothing usable.
        engine::World::Reset();
        PaymentModule::ResetStaticsForTests();
        engine::analytics::ResetForTests();
        // Drops the test's document again, so later tests read the normal settings.
        engine::Settings::Reload();
        EngineTest::TearDown();
    }

    // Turns each event into a text with a prefix, so a test can compare kind, product and order in
    // a single list. An event that is not expected appears as an extra entry and fails the
    // comparison.
    void Record() {
        module->OnPaymentInitialized().Add([this] { events.push_back("initialized"); });
        module->OnError().Add([this](const std::string& e) { events.push_back("error:" + e); });
        module->OnUserCanceled().Add([this] { events.push_back("canceled"); });
        module->OnPurchase().Add(
            [this](const game::StoreProduct& p) { events.push_back("purchase:" + p->definition.id); });
        module->OnPaymentSuccessfully().Add(
            [this](const game::StoreProduct& p) { events.push_back("success:" + p->definition.id); });
        module->OnProductRestored().Add(
            [this](const game::StoreProduct& p) { events.push_back("restored:" + p->definition.id); });
        module->OnPurchaseProcessedBefore().Add(
            [this](const game::StoreProduct& p) { events.push_back("before:" + p->definition.id); });
    }

    void InitializeStore() {
        module->Initialize();
        store->CompleteInitialization();
        // Drops the "initialized" entry, so the tests that start here find only the events of the
        // purchase.
        events.clear();
    }
    /// Buys and delivers a product, then runs frames until the validation has an outcome.
    void BuyAndValidate(const std::string& id = "hollowmarch07", const std::string& tx = "TX-1") {
        // A failed ASSERT leaves this helper but not the calling test, which goes on and fails at
        // its own expectations.
        ASSERT_TRUE(module->Purchase(id));
        // The receipt contains the transaction id and a fixed beginning, so log lines can be
        // searched for any receipt of the test.
        store->Deliver(id, "receipt-of-" + tx, tx);
        WaitForOutcome();
    }
    void WaitForOutcome() {
        // Waits for the routine and not for an event, because success, refusal and giving up raise
        // different events while each of them ends the routine.
        ASSERT_TRUE(testing_support::PumpUntil([&] { return !module->IsRoutineRunning(module->CurrentPaymentRoutine); },
                                               15, 0.25))
            << "the validation never ended";
    }
    bool Has(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }

    PaymentServer pay;
    std::shared_ptr<testing_support::ScriptedStore> store;
    PaymentModule* module = nullptr;
    std::vector<std::string> events;
};

// ---------------------------------------------------------------- initialisation

TEST_F(PaymentModuleTest, InitializeOffersTheItemsWithAnIdAndReportsTheStore) {
    module->SetPaymentItems(Items({"hollowmarch07", "", "hollowmarch01"}));
    module->Initialize();
    ASSERT_EQ(store->initializeCalls, 1);
    // The item without an id is skipped and the order of the others is kept, so hollowmarch01
    // moves up from the third place to the second.
    ASSERT_EQ(store->requested.size(), 2u) << "an item without id is not offered";
    EXPECT_EQ(store->requested[1].id, "hollowmarch01");
    // Asking the store starts a watchdog that reports an error if no answer comes. Until the
    // answer arrives the module must not count as initialised.
    EXPECT_TRUE(module->IsRoutineRunning(module->CheckInitializedRoutine));
    EXPECT_FALSE(module->IsInitialized());

    store->CompleteInitialization();
    EXPECT_TRUE(module->IsInitialized());
    EXPECT_EQ(events, std::vector<std::string>{"initialized"});
    // The answer stops the watchdog. If it kept running, it would later report an error for a
    // store that is ready.
    EXPECT_FALSE(module->IsRoutineRunning(module->CheckInitializedRoutine));
    EXPECT_EQ(log().Count("Payment successfully initialized. Controller: ScriptedStore, Extensions: ScriptedStore"), 1);

    // Initialised already: reported at once, the store is not asked again, no watchdog.
    module->Initialize();
    EXPECT_EQ(store->initializeCalls, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"initialized", "initialized"}));
    // The handle itself is empty here, which is more than a routine that has stopped: the second
    // Initialize did not start one.
    EXPECT_FALSE(module->CheckInitializedRoutine);
}

TEST_F(PaymentModuleTest, InitializeWithoutItemsOrWithEmptyIdsAndStoreFailures) {
    module->SetPaymentItems({});
    module->Initialize();
    // An empty item list is reported at once and the store is not asked, in contrast to a list
    // with nothing but empty ids.
    EXPECT_EQ(events, std::vector<std::string>{"error:No payment config!"});
    EXPECT_EQ(store->initializeCalls, 0);

    // Only empty ids: the store is still asked, with nothing.
    events.clear();
    module->SetPaymentItems(Items({"", ""}));
    module->Initialize();
    EXPECT_EQ(store->initializeCalls, 1);
    EXPECT_TRUE(store->requested.empty());
    // The request is a real one even though it names no product, so it is watched like any other.
    EXPECT_TRUE(module->IsRoutineRunning(module->CheckInitializedRoutine));

    // The reason goes out as its bare name, both in the error event and in a warning. The watchdog
    // ends too, so the player does not get a second error for the same start.
    store->FailInitialization(InitializationFailureReason::PurchasingUnavailable);
    EXPECT_EQ(events, std::vector<std::string>{"error:PurchasingUnavailable"});
    EXPECT_FALSE(module->IsRoutineRunning(module->CheckInitializedRoutine));
    EXPECT_EQ(log().Count("PurchasingUnavailable", engine::LogType::Warning), 1);
}

TEST_F(PaymentModuleTest, TheWatchdogCountsScaledTimeAndSurvivesAPause) {
    module->Initialize();
    // Nine seconds are still within the watchdog's limit, so nothing is reported yet.
    RunFrames(9, 1.0);
    EXPECT_TRUE(events.empty());

    // Time scale 0: no time passes for the watchdog.
    engine::Time::SetTimeScale(0);
    // Twenty frames pass at scale 0. Had they counted, the total would be 29 seconds and the error
    // would already be in the list.
    RunFrames(20, 1.0);
    EXPECT_TRUE(events.empty());
    engine::Time::SetTimeScale(1);

    engine::World::Get().SendApplicationPause(true);
    // A pause stops the routine, and the return from the pause has to start it again.
    EXPECT_FALSE(module->IsRoutineRunning(module->CheckInitializedRoutine));
    engine::World::Get().SendApplicationPause(false);
    RunFrames(3, 1.0);
    // Three seconds after the pause are enough for the error, so the nine seconds from before
    // still count: 9 + 3 = 12. A fresh start would have reached only 3.
    EXPECT_EQ(events, std::vector<std::string>{"error:AppNotKnown"});
    EXPECT_FALSE(module->IsRoutineRunning(module->CheckInitializedRoutine));

    // The store answering later still counts.
    store->CompleteInitialization();
    // The error does not close the door: a store that is slower than the watchdog still becomes
    // usable.
    EXPECT_TRUE(module->IsInitialized());
}

// ---------------------------------------------------------------- purchase

struct RefusalCase {
    // Used as the test's name as well, so it may contain only letters and digits and has to differ
    // from the others.
    const char* name;
    // Runs after the store is initialised and spoils one condition. The other conditions stay
    // fulfilled, so the refusal has a single cause.
    std::function<void(PaymentModule*, testing_support::ScriptedStore*)> arrange;
    const char* product;
    // A part of the error line that is enough to tell this reason from the others.
    const char* logged;
};

class PurchaseRefusalTest : public PaymentModuleTest, public testing::WithParamInterface<RefusalCase> {};

// A refusal is visible in the return value and in one error line. No event is raised, so code that
// listens only to OnError does not learn of it.
TEST_P(PurchaseRefusalTest, IsLoggedAndStartsNothing) {
    const RefusalCase& c = GetParam();
    InitializeStore();
    c.arrange(module, store.get());
    // Counted after arrange, because the case with a purchase in progress starts one itself. Only
    // a purchase beyond that would be wrong.
    const std::size_t started = store->purchasesStarted.size();
    EXPECT_FALSE(module->Purchase(c.product));
    EXPECT_EQ(store->purchasesStarted.size(), started);
    EXPECT_EQ(log().Count(c.logged, engine::LogType::Error), 1) << c.logged;
    EXPECT_TRUE(events.empty()) << "a refused purchase raises no event";
}

// The conditions are independent. Resetting the static state takes back the initialisation, ids of
// 0 and -1 both count as no player, and an unknown product gets the same message as one the store
// has marked as not available.
INSTANTIATE_TEST_SUITE_P(
    Payment, PurchaseRefusalTest,
    testing::Values(
        RefusalCase{"NotInitialized",
                    [](PaymentModule*, testing_support::ScriptedStore*) { PaymentModule::ResetStaticsForTests(); },
                    "hollowmarch07", "Purchasing item 'hollowmarch07' failed! Purchasing not yet initialized!"},
        RefusalCase{"NoPlayerId", [](PaymentModule* m, testing_support::ScriptedStore*) { m->SetPlayerId(0); },
                    "hollowmarch07",
                    "Purchasing item 'hollowmarch07' failed! Error: Player ID was not set! Check the module "
                    "documentation for further informations!"},
        RefusalCase{"UnreadablePlayerFileId",
                    [](PaymentModule* m, testing_support::ScriptedStore*) { m->SetPlayerId(-1); }, "hollowmarch07",
                    "failed! Error: Player ID was not set!"},
        RefusalCase{
            "AlreadyInProgress",
            [](PaymentModule* m, testing_support::ScriptedStore*) { ASSERT_TRUE(m->Purchase("hollowmarch01")); },
            "hollowmarch07", "A purchase is already in process!"},
        RefusalCase{"UnknownProduct", [](PaymentModule*, testing_support::ScriptedStore*) {}, "hollowmarch99",
                    "Purchasing item 'hollowmarch99' failed! Product not available!"},
        RefusalCase{"NotAvailable",
                    [](PaymentModule* m, testing_support::ScriptedStore*) {
                        // GetProduct gives access to the store's own entry, so the change is seen
                        // by the following Purchase.
                        m->GetProduct("hollowmarch07")->availableToPurchase = false;
                    },
                    "hollowmarch07", "Purchasing item 'hollowmarch07' failed! Product not available!"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(PaymentModuleTest, StoreFailuresEndThePurchase) {
    InitializeStore();
    ASSERT_TRUE(module->Purchase("hollowmarch07"));
    store->FailPurchase("hollowmarch07", PurchaseFailureReason::UserCancelled);
    // A cancellation has its own event and does not raise OnError, so the game can stay silent
    // when the player changes their mind.
    EXPECT_EQ(events, std::vector<std::string>{"canceled"});
    // The purchase has to be released on each kind of failure. Otherwise the next Purchase would
    // be refused as already in process.
    EXPECT_FALSE(module->ProductPurchaseInProgress);

    ASSERT_TRUE(module->Purchase("hollowmarch07")) << "a cancelled purchase does not block the next";
    store->FailPurchase("hollowmarch07", PurchaseFailureReason::PaymentDeclined);
    // The blank before the line break belongs to the text and is compared with it.
    EXPECT_EQ(events.back(), "error:PaymentDeclined \nProductID was: hollowmarch07");
    EXPECT_EQ(log().Count("Purchase failed. Reason PaymentDeclined"), 1);
    EXPECT_FALSE(module->ProductPurchaseInProgress);
    // A purchase that fails in the store has no receipt, so there is nothing to send to the
    // payment server.
    EXPECT_TRUE(pay.Received().empty());
}

// ---------------------------------------------------------------- the form

TEST_F(PaymentModuleTest, TheFormHasItsFieldsInOrderTheHashAndTheOptionOnce) {
    InitializeStore();
    const auto& product = *module->GetProduct("hollowmarch07");
    // The option is meant for one form only. It is set here and must be gone after the first
    // BuildForm.
    module->set_AdditionalOptionParameter("12");
    // The receipt id is passed in as a fixed value, because it enters the hash and a changing one
    // would not give a result that can be written down.
    const auto form = module->BuildForm(product, "the-receipt", "0123456789abcdef");
    // The list compares names, values and order. The hash depends on several of the other values,
    // so a change to the player, game, server, country, package or pay method changes the fourth
    // entry too.
    const std::vector<std::pair<std::string, std::string>> expected = {{"user", "4711"},
                                                                       {"game", "4242"},
                                                                       {"server", "1"},
                                                                       {"hash", "163557efc031896e144632d33eada043"},
                                                                       {"receipt_id", "0123456789abcdef"},
                                                                       {"request", "the-receipt"},
                                                                       {"option", "12"},
                                                                       {"country", "de"},
                                                                       {"packageId", "hollowmarch07"},
                                                                       {"payMethod", "71"}};
    EXPECT_EQ(form, expected);
    // BuildForm uses the option up: reading it returns an empty text afterwards, although no
    // request has been sent.
    EXPECT_EQ(module->AdditionalOptionParameter(), "");

    // No option the second time; the short names for the older endpoint.
    module->SetPaymentUrl(pay.http().Url("mobilepay.php"));
    const auto second = module->BuildForm(product, "the-receipt", "0123456789abcdef");
    std::vector<std::string> names;
    for (const auto& f : second) names.push_back(f.first);
    EXPECT_EQ(names, (std::vector<std::string>{"user", "game", "server", "hash", "receipt_id", "request", "land",
                                               "packid", "payart"}));

    // For log lines: neither the hash nor the receipt.
    const std::string shown = PaymentModule::FormToString(form);
    EXPECT_EQ(shown.find("163557efc031896e144632d33eada043"), std::string::npos);
    EXPECT_EQ(shown.find("the-receipt"), std::string::npos);
    EXPECT_NE(shown.find("packageId=hollowmarch07"), std::string::npos);
}

TEST_F(PaymentModuleTest, TheHashPartsComeFromTheEnvironmentBeforeTheSettings) {
    InitializeStore();
    ::setenv("HOLLOWMARCH_PAYMENT_HASH_PREFIX", "Zz9Yy", 1);
    ::setenv("HOLLOWMARCH_PAYMENT_SECRET", "Q1w2E3r", 1);
    // The variables are read when the form is built and not when the module starts, so setting
    // them after the initialisation still takes effect.
    const auto form = module->BuildForm(*module->GetProduct("hollowmarch07"), "r", "0123456789abcdef");
    // Has to come before the variables are removed, since it reads the environment as well.
    EXPECT_EQ(module->SecretKey(), "Q1w2E3r");
    ::unsetenv("HOLLOWMARCH_PAYMENT_HASH_PREFIX");
    ::unsetenv("HOLLOWMARCH_PAYMENT_SECRET");
    // md5("Zz9Yy" "Q1w2E3r" "4711" "4242" "de" "1" "71" "hollowmarch07" "0123456789abcdef")
    EXPECT_EQ(form[3].second, "0b5048048520e894f7e536b55fe4632e");
}

TEST(PaymentMethod, ByPlatformAndStore) {
    using game::AndroidStore;
    EXPECT_EQ(PaymentModule::PaymentMethodFor("LinuxPlayer", AndroidStore::GooglePlay), 71);
    EXPECT_EQ(PaymentModule::PaymentMethodFor("Android", AndroidStore::GooglePlay), 71);
    // A build without a named Android store is treated like one for Google Play.
    EXPECT_EQ(PaymentModule::PaymentMethodFor("Android", AndroidStore::NotSpecified), 71);
    EXPECT_EQ(PaymentModule::PaymentMethodFor("Android", AndroidStore::Amazon), 88);
    // The two exceptions differ on purpose: a store that is listed but has no payment method gives
    // runtime_error, while a number outside the list gives out_of_range.
    EXPECT_THROW(PaymentModule::PaymentMethodFor("Android", AndroidStore::UnsupportedStoreA), std::runtime_error);
    EXPECT_THROW(PaymentModule::PaymentMethodFor("Android", static_cast<AndroidStore>(42)), std::out_of_range);
    EXPECT_EQ(PaymentModule::PaymentMethodFor("IPhonePlayer", AndroidStore::GooglePlay), 64);
    // The Windows player and the Windows editor get different methods, so the platform name has to
    // be compared in full and not by its beginning.
    EXPECT_EQ(PaymentModule::PaymentMethodFor("WindowsPlayer", AndroidStore::GooglePlay), 64);
    EXPECT_EQ(PaymentModule::PaymentMethodFor("WindowsEditor", AndroidStore::GooglePlay), 71);
    // An unknown platform gives -1 and does not throw, so the caller has to check the value.
    EXPECT_EQ(PaymentModule::PaymentMethodFor("PS4", AndroidStore::GooglePlay), -1);
}

// ---------------------------------------------------------------- validation

TEST_F(PaymentModuleTest, AConfirmedReceiptFinishesTheTransactionAndReportsIt) {
    InitializeStore();
    module->set_AdditionalOptionParameter("12");
    BuyAndValidate("hollowmarch07", "TX-1");

    ASSERT_EQ(pay.Received().size(), 1u);
    // A copy of the first request. It is still needed at the end of the test, when a second one
    // has been added to the list.
    const auto got = pay.Received()[0];
    // The server examines the form itself, including the values that the test does not list here,
    // and leaves this text empty when it finds nothing wrong.
    EXPECT_EQ(got.problem, "") << "the server found the form sound";
    EXPECT_EQ(got.Field("request"), "receipt-of-TX-1");
    EXPECT_EQ(got.Field("option"), "12");
    EXPECT_EQ(events, (std::vector<std::string>{"purchase:hollowmarch07", "success:hollowmarch07"}));
    // Confirming tells the store that the transaction is finished. Without it the store would
    // deliver the purchase again in a later run.
    EXPECT_EQ(store->confirmed, std::vector<std::string>{"TX-1"});
    EXPECT_FALSE(module->ProductPurchaseInProgress);
    // This stays true after the success although no purchase is in progress any more, so it does
    // not tell whether a new purchase can start.
    EXPECT_TRUE(module->RequestIsPending());
    // The player id is kept in the preferences as text.
    EXPECT_EQ(engine::PlayerPrefs::GetString("Payment_PlayerId"), "4711");

    ASSERT_EQ(engine::analytics::Transactions().size(), 1u);
    const auto& t = engine::analytics::Transactions()[0];
    EXPECT_EQ(t.userId, "4711");
    EXPECT_EQ(t.productId, "hollowmarch07");
    EXPECT_DOUBLE_EQ(t.price, 4.99);
    EXPECT_EQ(t.currencyCode, "EUR");

    // The option went once: the next validation has none.
    BuyAndValidate("hollowmarch01", "TX-2");
    ASSERT_EQ(pay.Received().size(), 2u);
    EXPECT_FALSE(pay.Received()[1].Has("option"));
    EXPECT_EQ(pay.Received()[1].problem, "");
    // Goes through the whole log of both purchases. The common beginning of the receipts covers
    // both of them, while the hash looked for is that of the first form.
    for (const auto& line : log().lines()) {
        EXPECT_EQ(line.text.find("receipt-of-"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(got.Field("hash")), std::string::npos) << line.text;
    }
}

struct ReplyCase {
    const char* name;
    PaymentAnswer answer;
    /// Transactions closed with the store.
    bool finished;
    // The events after "purchase", which comes first in every case and is added by the test.
    std::vector<std::string> events;
};

class ReplyRuleTest : public PaymentModuleTest, public testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyRuleTest, GivesOneOutcome) {
    const ReplyCase& c = GetParam();
    InitializeStore();
    // Has to be set before the purchase, because the request goes out as soon as the store
    // delivers.
    pay.Answer(c.answer);
    BuyAndValidate("hollowmarch07", "TX-9");
    std::vector<std::string> expected = {"purchase:hollowmarch07"};
    expected.insert(expected.end(), c.events.begin(), c.events.end());
    EXPECT_EQ(events, expected);
    EXPECT_EQ(store->confirmed.size(), c.finished ? 1u : 0u);
    // The two sides have to agree: a confirmed transaction frees the module for the next purchase,
    // and an unconfirmed one keeps it occupied.
    EXPECT_EQ(static_cast<bool>(module->ProductPurchaseInProgress), !c.finished)
        << "an unconfirmed purchase stays in progress with the store";
}

// Has to match the module's wording letter by letter, as the events are compared as whole strings.
// The server's own text follows directly.
const std::string kRefused = "error:Payment server responded with an error mesage: ";

// In JSON the status and the processed-before codes are read without regard to case, but a plain
// text reply has to be exactly "ok", so "OK" is a refusal. A reply that is not a JSON object, such
// as an array or HTML, is refused with its full text in the error.
INSTANTIATE_TEST_SUITE_P(
    Payment, ReplyRuleTest,
    testing::Values(
        ReplyCase{"JsonOk", PaymentAnswer::Ok(), true, {"success:hollowmarch07"}},
        ReplyCase{"JsonOkLowerCase", PaymentAnswer::Json("ok", "", ""), true, {"success:hollowmarch07"}},
        ReplyCase{"PlainOk", PaymentAnswer::Plain("ok"), true, {"success:hollowmarch07"}},
        ReplyCase{"PlainUpperCaseOkRefuses", PaymentAnswer::Plain("OK"), false, {kRefused + "OK"}},
        ReplyCase{"ProcessedBefore1", PaymentAnswer::ProcessedBefore("P-M-1"), true, {"before:hollowmarch07"}},
        ReplyCase{"ProcessedBefore3LowerCase", PaymentAnswer::ProcessedBefore("p-m-3"), true, {"before:hollowmarch07"}},
        ReplyCase{"WrongTransactionFinishesAndRefuses",
                  PaymentAnswer::WrongTransaction(),
                  true,
                  {kRefused + "Transaction id is wrong"}},
        ReplyCase{
            "OtherErrorRefuses", PaymentAnswer::Refused("Receipt invalid"), false, {kRefused + "Receipt invalid"}},
        ReplyCase{"MalformedRefusesWithTheText",
                  PaymentAnswer::Plain("<html>oops</html>"),
                  false,
                  {kRefused + "<html>oops</html>"}},
        ReplyCase{"JsonArrayRefuses", PaymentAnswer::Plain(R"(["OK"])"), false, {kRefused + R"(["OK"])"}}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

// A consumable that was processed before raises one event, a non-consumable raises two. The
// restored event comes first, so the game can grant the product again before it hears that the
// purchase is old.
TEST_F(PaymentModuleTest, ProcessedBeforeForANonConsumableRestoresIt) {
    InitializeStore();
    pay.Answer(PaymentAnswer::ProcessedBefore("P-M-1"));
    BuyAndValidate("hollowmarch.starterpack", "TX-3");
    EXPECT_EQ(events, (std::vector<std::string>{"purchase:hollowmarch.starterpack", "restored:hollowmarch.starterpack",
                                                "before:hollowmarch.starterpack"}));
    EXPECT_EQ(log().Count("User already purchased item with transactionId TX-3", engine::LogType::Warning), 1);
}

struct FailedTryCase {
    const char* name;
    // Changes the server after the store is initialised and before the purchase, so both tries
    // meet the same failure.
    std::function<void(PaymentServer&)> arrange;
    // A part of the final error text. Where an HTTP status was received it is the status;
    // otherwise it is only the general wording about the failed contact.
    const char* why;
};

class FailedTryTest : public PaymentModuleTest, public testing::WithParamInterface<FailedTryCase> {};

// A failed contact differs from a refusal: it is tried again, and the transaction stays open with
// the store, so the purchase is not lost when the server cannot be reached.
TEST_P(FailedTryTest, IsTriedTwiceFiveSecondsApartThenGivenUp) {
    const FailedTryCase& c = GetParam();
    InitializeStore();
    c.arrange(pay);
    std::vector<double> tries;
    double errorAt = -1;
    // The handler writes to local variables, so it has to be removed by this token before the test
    // returns. A log line after that would write to variables that no longer exist.
    auto token = engine::NewEventToken();
    // The log shows when each try starts, and the engine's clock gives the time. For a start at
    // second 2 the second try comes at 7 or later and the giving up at 12 or later.
    engine::Log::MessageReceived().Add(token, [&](const std::string& text, const std::string&, engine::LogType) {
        if (text.find("Contacting Marlix payment server") != std::string::npos)
            tries.push_back(engine::Time::timeAsDouble());
        if (text.find("Giving up.") != std::string::npos) errorAt = engine::Time::timeAsDouble();
    });
    BuyAndValidate("hollowmarch07", "TX-5");
    engine::Log::MessageReceived().Remove(token);

    ASSERT_EQ(tries.size(), 2u);
    EXPECT_EQ(log().Count("try #1"), 1);
    EXPECT_EQ(log().Count("try #2"), 1);
    // One error event reaches the game after both tries. The first failure is visible in the log
    // only.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].rfind("error:Giving up. Got a WWW error (", 0), 0u) << events[1];
    EXPECT_NE(events[1].find(c.why), std::string::npos) << events[1];
    EXPECT_NE(events[1].find("Package for player 4711 was hollowmarch07. Tried it 2 times."), std::string::npos)
        << events[1];
    EXPECT_TRUE(store->confirmed.empty());
    for (const auto& line : log().lines()) EXPECT_EQ(line.text.find("receipt-of-TX-5"), std::string::npos) << line.text;
    // Each failed try logs one error with the form's parameters. The check before it makes sure
    // that the receipt is not among them.
    EXPECT_EQ(log().Count("when contacting Marlix payment server. Params: user=4711", engine::LogType::Error), 2);
    // The second try starts five seconds (of scaled time) after the first failed, the error five
    // seconds after the second.
    const double wait = tries[1] - tries[0];
    // A lower limit and not an exact value, since the failing request and the length of the frames
    // add to the delay.
    EXPECT_GE(wait, PaymentModule::kRetryDelaySeconds);
    EXPECT_GE(errorAt - tries[1], PaymentModule::kRetryDelaySeconds);
}

// The cases cover no connection, two error statuses and a reply that is too large. The large reply
// is dropped as a failed contact and so leads to another try, where a refusal would end the
// validation.
INSTANTIATE_TEST_SUITE_P(
    Payment, FailedTryTest,
    testing::Values(
        FailedTryCase{"ServerDown", [](PaymentServer& p) { p.Stop(); }, "when contacting"},
        FailedTryCase{"Status500", [](PaymentServer& p) { p.Answer(PaymentAnswer::Status(500)); }, "(HTTP/1.1 500)"},
        FailedTryCase{"Status404", [](PaymentServer& p) { p.Answer(PaymentAnswer::Status(404)); }, "(HTTP/1.1 404)"},
        FailedTryCase{"OversizedReply", [](PaymentServer& p) { p.Answer(PaymentAnswer::Oversized(16 * 1024)); },
                      "when contacting"}),
    [](const testing::TestParamInfo<FailedTryCase>& info) { return std::string(info.param.name); });

TEST_F(PaymentModuleTest, AValidationThatHangsTimesOutAfterThirtySecondsOfScaledTime) {
    InitializeStore();
    // The delay has to be longer in real time than the frames below take, so that the timeout ends
    // the try and not the server's answer.
    pay.Answer(PaymentAnswer::Slow(testing_support::LoopbackServer::kMaxDelayMs));
    // Bought and delivered by hand, because BuyAndValidate would wait for the outcome and hide the
    // moment of the timeout.
    ASSERT_TRUE(module->Purchase("hollowmarch07"));
    store->Deliver("hollowmarch07", "receipt-of-TX-6", "TX-6");
    // One second short of the limit, so no timeout may be logged yet. The three frames after it
    // bring the total to 32 seconds and pass the limit of 30.
    RunFrames(29, 1.0);
    EXPECT_EQ(log().Count("Request timeout"), 0);
    RunFrames(3, 1.0);
    EXPECT_EQ(log().Count("Got a WWW error (Request timeout)", engine::LogType::Error), 1);
    pay.Stop();  // the second try is refused at once
    WaitForOutcome();
    // The purchase and one final error. The timeout of the first try does not raise an event of
    // its own.
    EXPECT_EQ(events.size(), 2u);
    EXPECT_TRUE(store->confirmed.empty());
}

// ---------------------------------------------------------------- deliveries

TEST_F(PaymentModuleTest, ARepeatedDeliveryOfAnEarlierRunIsValidatedOnce) {
    InitializeStore();
    // Nothing bought in this run: an unfinished purchase of an earlier run comes again.
    store->Deliver("hollowmarch07", "receipt-of-TX-7", "tx-abc");
    // The same transaction id in other letters. The comparison ignores case, so this is a
    // duplicate and is dropped with a warning while the first is still being validated.
    store->Deliver("hollowmarch07", "receipt-of-TX-7", "TX-ABC");
    WaitForOutcome();
    EXPECT_EQ(pay.Received().size(), 1u);
    EXPECT_EQ(log().Count("Duplicate pendings", engine::LogType::Warning), 1);
    // A delivery without a Purchase in this run still leads to the success event, so the game has
    // to be ready to grant goods it did not just sell.
    EXPECT_EQ(events, std::vector<std::string>{"success:hollowmarch07"}) << "no OnPurchase: not bought in this run";

    // Another transaction is validated.
    store->Deliver("hollowmarch07", "receipt-of-TX-8", "TX-8");
    WaitForOutcome();
    EXPECT_EQ(pay.Received().size(), 2u);
}

TEST_F(PaymentModuleTest, ADeliveryWithoutReceiptOrIdIsAnError) {
    InitializeStore();
    auto noReceipt = std::make_shared<engine::store::Product>();
    noReceipt->definition.id = "hollowmarch07";
    auto noId = std::make_shared<engine::store::Product>();
    noId->receipt = "r";
    // Three incomplete deliveries: no product at all, a product without a receipt and a product
    // without an id. The null pointer comes first, so the module has to test for it before it
    // reads any field.
    for (const auto& product : {engine::store::ProductPtr{}, noReceipt, noId}) {
        events.clear();
        // Pending tells the store not to finish the transaction, so it remains open although the
        // module reports an error.
        EXPECT_EQ(store->DeliverProduct(product), engine::store::PurchaseProcessingResult::Pending);
        EXPECT_EQ(events, std::vector<std::string>{"error:Product purchase failed! Please contact our support team."});
    }
    // A request started by mistake would need a moment to arrive, so frames pass before the
    // server's list is checked.
    RunFrames(3);
    EXPECT_TRUE(pay.Received().empty());
    EXPECT_FALSE(module->RequestIsPending());
}

// ---------------------------------------------------------------- prices and symbols

TEST_F(PaymentModuleTest, PricesAndTheCurrencySymbolNeedTheStore) {
    // Before the store is ready there are no products to ask, so the symbol is empty and the price
    // is 0. Both calls log the same warning, which is why it is counted twice below.
    EXPECT_EQ(module->GetLocalizedCurrencySymbol(), "");
    EXPECT_EQ(module->GetPricePerPremium(), 0.f);
    EXPECT_EQ(log().Count("Payment not initialzed yet! Cannot return price per coin", engine::LogType::Warning), 2);
    EXPECT_EQ(module->GetProduct("hollowmarch07"), nullptr);

    InitializeStore();
    // The symbol belongs to the currency of the store's product, in this case EUR.
    EXPECT_EQ(module->GetLocalizedCurrencySymbol(), "€");
    // 4.99 / 100 = 0.0499, two decimals.
    EXPECT_FLOAT_EQ(module->GetPricePerPremium(), 0.05f);
    // Both methods give the rounded price: 0.0499 becomes 0.05. The prices per ingame unit below
    // are not rounded.
    EXPECT_FLOAT_EQ(module->GetPricePerCoin(), 0.05f);
    game::PaymentItem item = Items({"hollowmarch01"})[0];
    // With 0.99 for 50 units, one unit costs 0.0198 and a hundred units cost 1.98. The second
    // expectation writes this as 0.99 / 0.5.
    item.IngameCurrency = 50;
    EXPECT_DOUBLE_EQ(module->GetPricePerIngameUnit(item), 0.99 / 50);
    EXPECT_DOUBLE_EQ(module->GetPricePer100IngameUnit(item), 0.99 / 0.5);
    item.PackageId = "hollowmarch99";
    // A product the store does not know gives 0, so callers have to expect a price of 0 for an
    // item they cannot sell.
    EXPECT_EQ(module->GetPricePerIngameUnit(item), 0.0);

    module->SetPaymentItems(Items({"hollowmarch99"}));
    // The symbol is looked up through the configured items. When their product is unknown to the
    // store the result is empty and the log names the id.
    EXPECT_EQ(module->GetLocalizedCurrencySymbol(), "");
    EXPECT_EQ(log().Count("Product with id hollowmarch99 not found! Cannot return price per coin"), 1);
}

// The discount is the bonus over the value in percent: (120 - 100) / 100 gives 20. Halves go to
// the even neighbour, so ordinary rounding up would show 13 for the second case and break it.
TEST(PaymentItemDiscount, RoundsHalvesToEven) {
    auto discount = [](int value, int bonus) {
        game::PaymentItem item;
        item.Value = value;
        item.BonusValue = bonus;
        return item.Discount();
    };
    EXPECT_EQ(discount(100, 120), 20);
    EXPECT_EQ(discount(8, 9), 12);   // 12.5 -> 12
    EXPECT_EQ(discount(8, 11), 38);  // 37.5 -> 38
    EXPECT_EQ(discount(100, 100), 0);
    // One third is 33.3 percent and rounds down in the usual way, as it is not a half.
    EXPECT_EQ(discount(3, 4), 33);
    // A value of 0 would divide by zero, so it throws and does not return a made-up percentage.
    EXPECT_THROW(discount(0, 10), std::domain_error);
}

TEST(CurrencyList, SymbolsAndCulturesAsListed) {
    using game::CurrencyList;
    // The counts notice an entry that is added or lost by accident. A deliberate change to the
    // tables has to change these numbers too.
    EXPECT_EQ(CurrencyList::CurrencyCount(), 103u);
    EXPECT_EQ(CurrencyList::CountryCount(), 91u);
    EXPECT_EQ(CurrencyList::GetSymbol("EUR"), "€");
    EXPECT_EQ(CurrencyList::GetSymbol("USD"), "$");
    // Different currencies can share a symbol, so the symbol cannot be turned back into a currency
    // code.
    EXPECT_EQ(CurrencyList::GetSymbol("CAD"), "$");
    // The lookup is case-sensitive and returns the text "missing" for an unknown code. It does not
    // return an empty string, so callers have to compare with this word.
    EXPECT_EQ(CurrencyList::GetSymbol("eur"), "missing");
    EXPECT_EQ(CurrencyList::GetSymbol("VEF"), "Bs. F.");

    // Code points: two letters each followed by a full stop, the right-to-left mark, a blank.
    auto codePoints = [](const std::string& s) {
        std::vector<char32_t> out;
        for (std::size_t i = 0; i < s.size();) {
            // Plain char may be signed. Without the cast a byte from 0x80 upwards would be
            // negative and pass as a one-byte character in the next line.
            const unsigned char c = static_cast<unsigned char>(s[i]);
            // The first byte of a UTF-8 sequence gives its length: below 0x80 one byte, below 0xE0
            // two, below 0xF0 three, otherwise four. The text is expected to be valid, as the
            // bytes that follow are not checked.
            const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            // Keeps the payload bits of the first byte. With three bytes the mask is 0xFF >> 4 =
            // 0x0F, so the first byte 0xE2 gives 2.
            char32_t cp = n == 1 ? c : (c & (0xFF >> (n + 1)));
            // Each following byte adds six bits. For E2 80 8F the value goes from 2 to 0x80 and
            // then to 0x200F, the right-to-left mark.
            for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            out.push_back(cp);
            i += n;
        }
        return out;
    };
    const auto bhd = codePoints(CurrencyList::GetSymbol("BHD"));
    // The comparison uses code points because the mark is invisible and the direction of the
    // letters makes the string hard to check by eye in an editor.
    EXPECT_EQ(bhd, (std::vector<char32_t>{0x62F, U'.', 0x628, U'.', 0x200F, U' '}));
    const auto aed = codePoints(CurrencyList::GetSymbol("AED"));
    // Two letters, two stops and the mark: this symbol ends without the blank that follows the
    // mark in the one for BHD, so the entries must not be made uniform.
    ASSERT_EQ(aed.size(), 5u);
    EXPECT_EQ(aed.back(), 0x200Fu);
    EXPECT_EQ(codePoints(CurrencyList::GetSymbol("AFN")), (std::vector<char32_t>{0x60B, U' '}));
    EXPECT_EQ(codePoints(CurrencyList::GetSymbol("YER")).size(), 6u);

    EXPECT_EQ(CurrencyList::GetCountryCode("ENU"), "en-US");
    // The codes are matched as a whole. "ES" has an entry of its own, while "ESP" is not found and
    // is not shortened to it.
    EXPECT_EQ(CurrencyList::GetCountryCode("ES"), "es-PR");
    EXPECT_EQ(CurrencyList::GetCountryCode("ESP"), "missing");
}

}  // namespace
}  // namespace backend_test
