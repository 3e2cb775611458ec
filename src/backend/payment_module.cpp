/*
 * Offers the configured items to the store, starts purchases and sends each usable delivery to the
 * payment server, whose reply decides whether the store transaction is closed. Control moves by
 * callbacks: the store calls the listener, the listener calls the module, and ProcessPurchase
 * starts a routine that posts the form, retries on failure and hands the reply to InterpretReply.
 * Store controller, extensions and item list are class-wide, so they outlive a single module.
 * Items must be set before Initialize, and a player id above 0 before Purchase. Results reach the
 * game through events, which are raised after the module's own state is up to date.
 */
#include "backend/payment_module.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "backend/currency_list.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/io/hash.h"
#include "engine/io/http.h"
#include "engine/io/settings.h"
#include "engine/store/analytics.h"
#include "framework/helpers/crypto_helper.h"

namespace game {

namespace store = engine::store;
namespace http = engine::http;

namespace {

constexpr const char* kCountry = "de";
constexpr std::size_t kDefaultMaxReplyBytes = 64 * 1024;
// The time-out counts scaled time; the client's own limit only ends a request long forgotten.
constexpr double kTransportLimitSeconds = 24 * 3600;

// Folds the ASCII letters A to Z alone, whatever the locale, so "p-m-1" matches "P-M-1". Two empty
// strings are equal, which is why ProcessPurchase rules out an empty transaction id before it
// compares.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// A variable that is set but empty counts as unset and gives the fallback.
std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

/// Rounds to two decimals, halves to even (a price of a store is a decimal; the tie test allows
/// for the binary representation).
double RoundToCentsEven(double value) {
    // 0.125 gives 12.5, a tie with an even lower value, so 0.12; 0.375 gives 37.5, and the odd 37
    // goes up to 0.38.
    const double scaled = value * 100.0;
    const double lower = std::floor(scaled);
    const double fraction = scaled - lower;
    // 1.015 * 100 comes out as about 101.49999999999999. Without the tolerance it would round down
    // to 1.01; taken as a tie, the odd 101 goes up and the result is 1.02. The tolerance grows
    // with the value, as the error of a double does.
    const double tolerance = 1e-9 * std::max(1.0, std::fabs(scaled));
    double rounded;
    if (std::fabs(fraction - 0.5) <= tolerance)
        rounded = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    else
        rounded = fraction < 0.5 ? lower : lower + 1.0;
    return rounded / 100.0;
}

// A setting of zero or below falls back to the default, so a bad value can't turn the limit into
// nothing or, through the unsigned cast, into a huge number.
std::size_t MaxReplyBytes() {
    const std::int64_t n = engine::Settings::GetInt("payment.maxReplyBytes", kDefaultMaxReplyBytes);
    return n > 0 ? static_cast<std::size_t>(n) : kDefaultMaxReplyBytes;
}

// Replaces the first occurrence of each placeholder and skips one the text doesn't have, so
// callers with a single value pass "" as the second. The placeholders may stand in either order in
// the text.
std::string Format2(std::string text, const std::string& arg0, const std::string& arg1) {
    auto replace = [&text](const std::string& key, const std::string& value) {
        if (auto at = text.find(key); at != std::string::npos) text.replace(at, key.size(), value);
    };
    replace("{0}", arg0);
    replace("{1}", arg1);
    return text;
}

}  // namespace

// ---------------------------------------------------------------- records

int PaymentItem::Discount() const {
    if (Value <= 0) throw std::domain_error("PaymentItem.Discount needs a positive Value");
    // Value 100 with BonusValue 125 gives 25. Value 200 with BonusValue 225 gives 12.5, which the
    // rounding below turns into 12. A BonusValue below Value gives a negative number.
    const float ratio = static_cast<float>(BonusValue) / static_cast<float>(Value);
    const float percent = (ratio - 1.0f) * 100.0f;
    // The default rounding mode rounds halves to even.
    return static_cast<int>(std::nearbyint(percent));
}

// ---------------------------------------------------------------- the store listener

class PaymentModule::StoreListener : public store::StoreListener {
  public:
    explicit StoreListener(PaymentModule* module) : module_(module) {}
    void OnInitializeFailed(store::InitializationFailureReason reason) override {
        // The callbacks of this class go through this check: when the reference yields no module,
        // the store's call is dropped.
        if (PaymentModule* m = module_.get()) m->OnInitializeFailed(reason);
    }
    // The module's own return value is not used. Pending is returned even without a module, so the
    // store keeps the transaction open instead of taking it as settled.
    store::PurchaseProcessingResult ProcessPurchase(const store::ProductPtr& product) override {
        if (PaymentModule* m = module_.get()) m->ProcessPurchase(product);
        // Closed only once the payment server has confirmed it.
        return store::PurchaseProcessingResult::Pending;
    }
    void OnPurchaseFailed(const store::ProductPtr& product, store::PurchaseFailureReason reason) override {
        if (PaymentModule* m = module_.get()) m->OnPurchaseFailed(product, reason);
    }
    void OnInitialized(std::shared_ptr<store::StoreController> controller,
                       std::shared_ptr<store::ExtensionProvider> extensions) override {
        if (PaymentModule* m = module_.get()) m->OnInitialized(std::move(controller), std::move(extensions));
    }

  private:
    engine::Ref<PaymentModule> module_;
};

// ---------------------------------------------------------------- lifecycle

void PaymentModule::OnRegister() { listener_ = std::make_shared<StoreListener>(this); }

// Drops the listener and the handlers but leaves the static store and item list alone, so a module
// registered later finds the store already initialised.
void PaymentModule::Dispose() {
    listener_.reset();
    onError_.Clear();
    onPurchase_.Clear();
    onPaymentInitialized_.Clear();
    onPaymentSuccessfully_.Clear();
    onProductRestored_.Clear();
    onUserCanceled_.Clear();
    onPurchaseProcessedBefore_.Clear();
}

void PaymentModule::OnDestroy() { listener_.reset(); }

// After this, Initialize needs SetPaymentItems again, or it ends with "No payment config!".
void PaymentModule::ResetStaticsForTests() {
    storeController_.reset();
    storeExtensionProvider_.reset();
    paymentItems_.reset();
}

// A module given through SetPurchasingModule takes precedence over the standard one.
std::shared_ptr<store::PurchasingModule> PaymentModule::purchasing() {
    return purchasingModule_ ? purchasingModule_ : store::StandardPurchasingModule();
}

// The environment wins over the settings, here and in SecretKey. BuildForm puts both values at the
// front of the text it hashes.
std::string PaymentModule::HashPrefix() const {
    return EnvOr("HOLLOWMARCH_PAYMENT_HASH_PREFIX", engine::Settings::GetString("payment.hashPrefix", ""));
}

std::string PaymentModule::SecretKey() const {
    return EnvOr("HOLLOWMARCH_PAYMENT_SECRET", engine::Settings::GetString("payment.secret", ""));
}

void PaymentModule::RaiseError(const std::string& text) {
    if (!onError_.empty()) onError_.Invoke(text);
}

// ---------------------------------------------------------------- store initialisation

bool PaymentModule::IsInitialized() const { return storeController_ && storeExtensionProvider_; }

// Clearing the paused flag matters as much as stopping the routine: otherwise the next resume
// would start a watchdog for an initialisation that is already settled.
void PaymentModule::StopWatchdog() {
    if (CheckInitializedRoutine) StopRoutine(CheckInitializedRoutine);
    CheckInitializedRoutine = {};
    watchdogPaused_ = false;
}

void PaymentModule::Initialize() {
    engine::Log::Info("Initializing..");
    // A repeated call replaces the wait of the earlier one, so two watchdogs don't run side by
    // side.
    StopWatchdog();
    // The store is shared by the class, so a second call, or another instance, gets its event at
    // once without asking the store again.
    if (IsInitialized()) {
        if (!onPaymentInitialized_.empty()) onPaymentInitialized_.Invoke();
        return;
    }
    if (!paymentItems_ || paymentItems_->empty()) {
        engine::Log::Warning("No payment config!");
        RaiseError("No payment config!");
        return;
    }
    std::vector<store::ProductDefinition> products;
    for (const PaymentItem& item : *paymentItems_)
        if (!item.PackageId.empty()) products.push_back({item.PackageId, item.Type});
    // Dispose and OnDestroy drop the listener, so it may have to be made again here.
    if (!listener_) listener_ = std::make_shared<StoreListener>(this);
    // The count is reset here and not in the routine, because a resume starts the same routine
    // again and must go on counting.
    watchdogElapsed_ = 0;
    // Started before the store is asked: if the store answers within the call, OnInitialized or
    // OnInitializeFailed must find this handle to stop it.
    CheckInitializedRoutine = StartRoutine(CheckIfInitializingFailed());
    try {
        purchasing()->Initialize(listener_, std::move(products));
    } catch (const std::exception& e) {
        RaiseError(e.what());
    }
}

// Runs once per frame and adds up the frame times in a member, so the sum survives a stop. With 4
// s counted before a pause, 6 s are left after the resume.
engine::Routine PaymentModule::CheckIfInitializingFailed() {
    while (true) {
        if (watchdogElapsed_ >= kInitializeTimeoutSeconds) {
            // This routine ends here: nothing is to stop it.
            CheckInitializedRoutine = {};
            // The time-out is not final for the store: OnInitialized still accepts a later answer
            // and raises its event after this error.
            OnInitializeFailed(store::InitializationFailureReason::AppNotKnown);
            co_return;
        }
        if (IsInitialized()) co_return;
        watchdogElapsed_ += engine::Time::deltaTime();
        co_await engine::WaitForEndOfFrame();
    }
}

void PaymentModule::OnApplicationPause(bool paused) {
    if (paused) {
        // A watchdog that has already ended is not marked as paused, so the resume won't bring it
        // back.
        if (CheckInitializedRoutine && IsRoutineRunning(CheckInitializedRoutine)) {
            StopRoutine(CheckInitializedRoutine);
            watchdogPaused_ = true;
        }
        return;
    }
    // A watchdog stopped for good would leave a store that never answers without an error.
    if (watchdogPaused_ && !IsInitialized()) CheckInitializedRoutine = StartRoutine(CheckIfInitializingFailed());
    watchdogPaused_ = false;
}

void PaymentModule::OnInitialized(std::shared_ptr<store::StoreController> controller,
                                  std::shared_ptr<store::ExtensionProvider> extensions) {
    // The first complete answer wins; a repeated one changes nothing and raises no second event.
    if (IsInitialized()) return;
    // An answer that lacks either part counts as no answer: the watchdog is left as it is and can
    // still report the time-out.
    if (!controller || !extensions) return;
    // Both parts are stored before the event is raised, so a handler can call Purchase or read
    // prices straight away.
    storeController_ = std::move(controller);
    storeExtensionProvider_ = std::move(extensions);
    StopWatchdog();
    engine::Log::Info("Payment successfully initialized. Controller: " + storeController_->name() +
                      ", Extensions: " + storeExtensionProvider_->name());
    if (!onPaymentInitialized_.empty()) onPaymentInitialized_.Invoke();
}

void PaymentModule::OnInitializeFailed(store::InitializationFailureReason reason) {
    // Stopped before the error is raised: a handler may call Initialize again, and stopping
    // afterwards would end the new watchdog.
    StopWatchdog();
    const std::string name = store::ReasonName(reason);
    engine::Log::Warning(name);
    RaiseError(name);
}

// ---------------------------------------------------------------- items and products

void PaymentModule::SetPaymentItems(std::vector<PaymentItem> items) { paymentItems_ = std::move(items); }

// Returns a reference to the class-wide list, so a later SetPaymentItems changes what the caller
// sees. An unset optional means that no items were given, unlike an empty list.
const std::optional<std::vector<PaymentItem>>& PaymentModule::GetPaymentItems() {
    if (!IsInitialized()) engine::Log::Warning("Payment not yet initialized");
    return paymentItems_;
}

StoreProduct PaymentModule::GetProduct(const std::string& packageId) const {
    return storeController_ ? storeController_->WithID(packageId) : nullptr;
}

StoreProduct PaymentModule::GetFirstPaymentItem() {
    if (!IsInitialized()) {
        engine::Log::Warning("Payment not initialzed yet! Cannot return price per coin");
        return nullptr;
    }
    if (!paymentItems_ || paymentItems_->empty()) return nullptr;
    const std::string& id = paymentItems_->front().PackageId;
    StoreProduct product = storeController_->WithID(id);
    if (!product) engine::Log::Warning("Product with id " + id + " not found! Cannot return price per coin");
    return product;
}

float PaymentModule::GetPricePerPremium() {
    StoreProduct product = GetFirstPaymentItem();
    // A product implies a non-empty item list, so front() is valid once the first test has passed;
    // the order of the two tests matters.
    if (!product || paymentItems_->front().Value == 0) return 0;
    // Uses the base amount without the bonus: a price of 4.99 for a Value of 100 is 0.0499 per
    // unit, rounded to 0.05.
    return static_cast<float>(RoundToCentsEven(product->metadata.localizedPrice / paymentItems_->front().Value));
}

// Unlike GetPricePerPremium this is not rounded. 0 stands for an unknown product as well as for an
// item without in-game units.
double PaymentModule::GetPricePerIngameUnit(const PaymentItem& item) const {
    StoreProduct product = GetProduct(item.PackageId);
    if (!product || item.IngameCurrency == 0) return 0;
    return product->metadata.localizedPrice / item.IngameCurrency;
}

double PaymentModule::GetPricePer100IngameUnit(const PaymentItem& item) const {
    StoreProduct product = GetProduct(item.PackageId);
    if (!product || item.IngameCurrency == 0) return 0;
    // A price of 4.99 for 1000 units is divided by 10 and gives 0.499 per 100 units.
    return product->metadata.localizedPrice / (item.IngameCurrency * 0.01);
}

std::string PaymentModule::GetLocalizedCurrencySymbol() {
    StoreProduct product = GetFirstPaymentItem();
    return product ? CurrencyList::GetSymbol(product->metadata.isoCurrencyCode) : std::string();
}

void PaymentModule::SetPlayerId(std::int64_t playerId) {
    PlayerId = playerId;
    // The id has 64 bits and is stored as decimal text.
    engine::PlayerPrefs::SetString(kPlayerIdPreference, std::to_string(playerId));
}

// ---------------------------------------------------------------- purchase

bool PaymentModule::Purchase(const std::string& packageId) {
    // Refusals are logged and return false without raising OnError, so the caller has to look at
    // the result. The throw for a missing player id ends in the handler at the bottom of this
    // method.
    if (!IsInitialized()) {
        engine::Log::Error("Purchasing item '" + packageId + "' failed! Purchasing not yet initialized!");
        return false;
    }
    try {
        // An id below 1 is no id the payment server knows (-1 marks an unreadable player file).
        if (PlayerId <= 0)
            throw std::runtime_error("Player ID was not set! Check the module documentation for further informations!");
        // One purchase at a time. The slot is freed when the store reports a failure, when the
        // transaction is finished, or when the store call below throws.
        if (ProductPurchaseInProgress) {
            engine::Log::Error("A purchase is already in process!");
            return false;
        }
        StoreProduct product = storeController_->WithID(packageId);
        if (product && product->availableToPurchase) {
            // Set before the store is called, because a delivery may arrive within that call and
            // ProcessPurchase uses this slot to tell a purchase started here from an older one.
            ProductPurchaseInProgress = product;
            engine::Log::Info("Purchasing product asynchronously: '" + packageId + "'");
            try {
                storeController_->InitiatePurchase(product);
            } catch (...) {
                // Not started: it must not block every later purchase of the run.
                ProductPurchaseInProgress.reset();
                throw;
            }
            // True means that the store took the request, not that anything was paid; the outcome
            // comes through the events.
            return true;
        }
        engine::Log::Error("Purchasing item '" + packageId + "' failed! Product not available!");
    } catch (const std::exception& e) {
        engine::Log::Error("Purchasing item '" + packageId + "' failed! Error: " + e.what());
    }
    return false;
}

store::PurchaseProcessingResult PaymentModule::ProcessPurchase(const StoreProduct& product) {
    try {
        // With no purchase running, the delivery belongs to an earlier, still open transaction.
        // Such a delivery is compared with the last one, so that the same transaction doesn't
        // start a second validation.
        if (!ProductPurchaseInProgress) {
            // Without a transaction id there is nothing to tell two deliveries apart by.
            if (ProductPendingInProgress && product && !product->transactionID.empty() &&
                EqualsIgnoreCase(pendingTransactionId_, product->transactionID)) {
                engine::Log::Warning("Duplicate pendings");
                return store::PurchaseProcessingResult::Pending;
            }
            ProductPendingInProgress = product;
            // The id is copied because comparing the product with itself would always match once
            // the store reuses the object. Only the latest id is kept.
            pendingTransactionId_ = product ? product->transactionID : std::string();
        }
        engine::Log::Info("Purchase in progress " + (product ? product->transactionID : std::string()));
        // Without a product id or a receipt there is nothing to validate: an error is raised and
        // the transaction stays open.
        if (product && !product->definition.id.empty() && product->hasReceipt()) {
            validationStarted_ = true;
            // The handle refers to the latest validation; an earlier one still running is not
            // stopped by this.
            CurrentPaymentRoutine = StartRoutine(ServerPaymentRequest(product, product->receipt));
            // OnPurchase is raised only while a purchase started here is in progress; older
            // deliveries are validated without it.
            if (ProductPurchaseInProgress && !onPurchase_.empty()) onPurchase_.Invoke(product);
        } else {
            RaiseError("Product purchase failed! Please contact our support team.");
        }
    } catch (const std::exception& e) {
        engine::Log::Warning(e.what());
    }
    return store::PurchaseProcessingResult::Pending;
}

void PaymentModule::OnPurchaseFailed(const StoreProduct& product, store::PurchaseFailureReason reason) {
    const std::string name = store::ReasonName(reason);
    engine::Log::Info("Purchase failed. Reason " + name);
    // Freed before the events, so a handler can start the next purchase at once.
    ProductPurchaseInProgress.reset();
    // A cancel by the user has its own event and is not reported as an error.
    if (reason == store::PurchaseFailureReason::UserCancelled) {
        if (!onUserCanceled_.empty()) onUserCanceled_.Invoke();
        return;
    }
    RaiseError(name + " \nProductID was: " + (product ? product->definition.id : std::string()));
}

// Reached when the server accepts a purchase, when it has processed it before, and for the code
// "P-MA-4". A null product skips the store and the transaction report, but the purchase slot is
// freed all the same.
void PaymentModule::SetTransactionAsFinished(const StoreProduct& product) {
    if (product && storeController_) storeController_->ConfirmPendingPurchase(product);
    engine::analytics::SetUserId(std::to_string(PlayerId));
    if (product)
        engine::analytics::Transaction(product->definition.id, product->metadata.localizedPrice,
                                       product->metadata.isoCurrencyCode);
    ProductPurchaseInProgress.reset();
}

void PaymentModule::RestorePurchases() {
    if (!IsInitialized()) {
        engine::Log::Info("RestorePurchases FAIL. Not initialized.");
        return;
    }
    const std::string platform = engine::SystemInfo::platform();
    if (platform == "IPhonePlayer" || platform == "OSXPlayer") {
        engine::Log::Info("RestorePurchases started ...");
        // The callback captures nothing and just logs, so it doesn't matter whether the module
        // still exists when the store answers.
        storeExtensionProvider_->RestoreTransactions([](bool result) {
            engine::Log::Info(std::string("RestorePurchases continuing: ") + (result ? "True" : "False") +
                              ". If no further messages, no purchases available to restore.");
        });
        return;
    }
    engine::Log::Info("RestorePurchases FAIL. Not supported on this platform. Current = " + platform);
}

// ---------------------------------------------------------------- receipt validation

int PaymentModule::PaymentMethodFor(std::string_view platform, AndroidStore store) {
    // The store matters on Android alone; the other platforms ignore it. Stores without a number
    // throw, so no form is built for them.
    if (platform == "Android") {
        switch (store) {
            case AndroidStore::GooglePlay:
            case AndroidStore::NotSpecified:
                return 71;
            case AndroidStore::Amazon:
                return 88;
            case AndroidStore::UnsupportedStoreA:
            case AndroidStore::UnsupportedStoreB:
                throw std::runtime_error("Store not yet supported!");
        }
        // Reached only by a value cast from outside the enum, since each named store returns or
        // throws above.
        throw std::out_of_range("The Android store value is out of range");
    }
    if (platform == "IPhonePlayer" || platform == "OSXEditor" || platform == "OSXPlayer" || platform == "WindowsPlayer")
        return 64;
    if (platform == "WindowsEditor" || platform == "LinuxPlayer" || platform == "WebGLPlayer") return 71;
    // An unknown platform is not refused here: BuildForm would send it as "-1".
    return -1;
}

int PaymentModule::PaymentMethod() const {
    return PaymentMethodFor(engine::SystemInfo::platform(), CurrentAndroidStore);
}

std::vector<std::pair<std::string, std::string>> PaymentModule::BuildForm(const store::Product& product,
                                                                          const std::string& receipt,
                                                                          const std::string& receiptId) {
    const std::string playerId = std::to_string(PlayerId);
    const std::string gameId = std::to_string(GameId);
    const std::string serverId = std::to_string(ServerId);
    const std::string payMethod = std::to_string(PaymentMethod());
    const std::string& productId = product.definition.id;
    // The parts are joined without separators, and the order is part of the agreement with the
    // server: another order gives another hash. Player 42, game 7, server 1, method 71 and product
    // "pack01" add "427de171pack01" after prefix and secret, followed by the receipt id.
    const std::string hash = CryptoHelper::CreateMD5(HashPrefix() + SecretKey() + playerId + gameId + kCountry +
                                                     serverId + payMethod + productId + receiptId);
    // The address decides the names of three fields. Their values and the hash are the same for
    // both sets of names.
    const bool shortNames = ServerUrl.find("mobilepay.php") != std::string::npos;

    std::vector<std::pair<std::string, std::string>> form = {
        {"user", playerId}, {"game", gameId},          {"server", serverId},
        {"hash", hash},     {"receipt_id", receiptId}, {"request", receipt},
    };
    // The option is used up here, so building a second form for the same purchase would lose it.
    // It is not part of the hash.
    if (!additionalOption_.empty()) {
        form.emplace_back("option", additionalOption_);
        additionalOption_.clear();
    }
    form.emplace_back(shortNames ? "land" : "country", kCountry);
    form.emplace_back(shortNames ? "packid" : "packageId", productId);
    form.emplace_back(shortNames ? "payart" : "payMethod", payMethod);
    return form;
}

// A new form field appears in the logs unless it is added to this filter.
std::string PaymentModule::FormToString(const std::vector<std::pair<std::string, std::string>>& form) {
    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& field : form)
        if (field.first != "hash" && field.first != "request") shown.push_back(field);
    return http::EncodeForm(shown);
}

// Product and receipt are taken by value: the routine outlives the call that starts it, and
// references to the caller's objects could dangle after the first wait.
engine::Routine PaymentModule::ServerPaymentRequest(StoreProduct product, std::string receipt) {
    // Deliveries can arrive without a call to Purchase, so its check of the player id doesn't
    // cover them. The transaction stays open.
    if (PlayerId <= 0) {
        engine::Log::Error("Player Id may not be 0!");
        co_return;
    }
    const std::string productId = product->definition.id;
    // Copied at the start, since the store may give the same product object a new transaction id
    // while this routine waits.
    const std::string transactionId = product->transactionID;
    // Built once, before the loop, so that a retry carries the same receipt id, hash and option as
    // the first request.
    const auto form = BuildForm(*product, receipt, CryptoHelper::GetRandomString(16));

    int tries = 1;
    int sent = 0;
    bool failed = false;
    std::string errorText;
    std::string replyText;
    // At most two requests are sent. If both time out, the waits add up to about 30 + 5 + 30 + 5 =
    // 70 seconds before the error is raised.
    while (true) {
        engine::Log::Info(Format2("Contacting Marlix payment server because of purchase with id {1}...try #{0}",
                                  std::to_string(tries), transactionId));
        http::Request request = http::Request::PostForm(ServerUrl, form, kTransportLimitSeconds);
        request.maxResponseBytes = MaxReplyBytes();
        http::ScopedCall call = http::Send(std::move(request));
        ++sent;
        double elapsed = 0;
        bool timedOut = false;
        while (!call.done()) {
            co_await engine::NextFrame();
            // Checked again after the wait, so a reply that came in during this frame is not
            // counted as a time-out.
            if (call.done()) break;
            elapsed += engine::Time::deltaTime();
            if (elapsed > kValidationTimeoutSeconds) {
                call.Cancel();
                timedOut = true;
                break;
            }
        }
        const http::Response& r = call.response();
        if (timedOut) {
            errorText = "Request timeout";
            replyText.clear();
        } else {
            // The body of a completed reply is kept even if its status is an error, for the log
            // line after the loop.
            replyText = r.completed() ? r.text() : std::string();
            if (r.ok()) {
                // Clears the mark left by a failed first try; without this, a successful second
                // try would be reported as given up.
                failed = false;
                break;
            }
            errorText = r.completed() ? "HTTP/1.1 " + std::to_string(r.status)
                                      : (r.error.empty() ? std::string(http::OutcomeName(r.outcome)) : r.error);
        }
        failed = true;
        engine::Log::Error("Got a WWW error (" + errorText +
                           ") when contacting Marlix payment server. Params: " + FormToString(form));
        ++tries;
        co_await engine::WaitForSeconds(kRetryDelaySeconds);
        // Tested after the wait, so the last failure is also followed by the delay before the
        // routine gives up.
        if (sent >= kMaxValidationRequests) break;
    }

    engine::Log::Info("Marlix payment server response was: " + replyText);
    // Giving up confirms nothing: the transaction stays open in the store.
    if (failed) {
        const std::string text = "Giving up. Got a WWW error (" + errorText +
                                 ") when contacting Marlix payment server. Package for player " +
                                 std::to_string(PlayerId) + " was " + productId + ". Tried it " + std::to_string(sent) +
                                 " times.";
        engine::Log::Error(text);
        RaiseError(text);
        co_return;
    }
    InterpretReply(product, replyText);
}

// Sorts the reply into accepted, processed before, or error. Result is looked at before ErrorCode,
// so a reply with Result "ok" is accepted whatever code it carries.
void PaymentModule::InterpretReply(const StoreProduct& product, const std::string& reply) {
    std::string error;
    std::optional<engine::json::Json> parsed = engine::json::TryParse(reply, &error);
    ServerResponse response;
    bool read = false;
    if (parsed && parsed->is_object()) {
        try {
            engine::json::Read(*parsed, response);
            read = true;
        } catch (const std::exception& e) {
            error = e.what();
        }
    } else if (parsed) {
        error = std::string("the reply is ") + engine::json::KindName(*parsed) + ", not an object";
    }

    // Covers text that isn't JSON, JSON that isn't an object, and fields that can't be read. The
    // bare text must be exactly "ok" here, while the Result field below ignores case: a bare "OK"
    // ends as an error.
    if (!read) {
        engine::Log::Warning("Exception was thrown " + error);
        // One outcome per validation: only the plain "ok" confirms.
        if (reply == "ok")
            OnServerOk(product);
        else
            OnServerError(reply);
        return;
    }
    if (EqualsIgnoreCase(response.Result, "OK")) {
        OnServerOk(product);
        return;
    }
    if (EqualsIgnoreCase(response.ErrorCode, "P-M-1") || EqualsIgnoreCase(response.ErrorCode, "P-M-3")) {
        engine::Log::Warning(Format2("User already purchased item with transactionId {0}", product->transactionID, ""));
        // Closed before the events, so their handlers can start a new purchase. A non-consumable
        // raises OnProductRestored first and then OnPurchaseProcessedBefore.
        SetTransactionAsFinished(product);
        if (product->definition.type != StoreProductType::Consumable && !onProductRestored_.empty())
            onProductRestored_.Invoke(product);
        if (!onPurchaseProcessedBefore_.empty()) onPurchaseProcessedBefore_.Invoke(product);
        return;
    }
    if (EqualsIgnoreCase(response.ErrorCode, "P-MA-4")) {
        engine::Log::Error(
            Format2("TransactionID is wrong. Client is forced to finish this purchase. TransactionID: {0}",
                    product->transactionID, ""));
        // No return follows: the transaction is closed, and the player still gets the server's
        // message as an error. Other error codes leave the transaction open.
        SetTransactionAsFinished(product);
    }
    OnServerError(response.Message);
}

void PaymentModule::OnServerOk(const StoreProduct& product) {
    engine::Log::Info("Payment server says that the purchase was successful.");
    // The transaction is closed and the purchase slot freed before the success event, so a handler
    // can call Purchase again.
    SetTransactionAsFinished(product);
    if (!onPaymentSuccessfully_.empty()) onPaymentSuccessfully_.Invoke(product);
}

void PaymentModule::OnServerError(const std::string& message) {
    const std::string text = "Payment server responded with an error mesage: " + message;
    engine::Log::Error(text);
    RaiseError(text);
}

}  // namespace game
