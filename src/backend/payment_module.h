#pragma once
// The store payment module: sells store products through the device's app store and has every
// delivered purchase confirmed by the payment server before the store transaction is closed. A
// scene component of the boot scene, registered under IPaymentModule.
//
//   payment->SetPaymentItems(items);            // what to offer (from the save-game server)
//   payment->SetGameId(id); payment->SetPaymentUrl(url); payment->SetPlayerId(pid);
//   payment->OnPaymentSuccessfully().Add(...);  // handlers first: Initialize can fail at once
//   payment->Initialize();                      // OnPaymentInitialized or OnError
//   payment->Purchase("pack01");                // store dialog, then the receipt validation
//
// The goods are not granted here: the payment server, once it accepted a receipt, has the
// save-game server send a payment notification, which the payment service grants.
//
// The payment server gets one form POST per delivered purchase ("user", "game", "server", "hash",
// "receipt_id", "request", ["option",] "country", "packageId", "payMethod"); its reply decides
// whether the store transaction is closed. The hash prefix and the payment secret come from the
// settings ("payment.hashPrefix", "payment.secret") or from HOLLOWMARCH_PAYMENT_HASH_PREFIX and
// HOLLOWMARCH_PAYMENT_SECRET; neither, nor the store receipt, is ever written to a log.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/io/json.h"
#include "engine/store/store.h"
#include "framework/registry/i_module.h"

namespace game {

using StoreProduct = engine::store::ProductPtr;
using StoreProductType = engine::store::ProductType;

/// One product the module is to offer.
struct PaymentItem {
    /// Base amount of premium currency of the package.
    std::int32_t Value = 0;
    /// The amount with the bonus.
    std::int32_t BonusValue = 0;
    std::string Tier;
    bool IsBonusOffer = false;
    /// The store product id; an item without one is not offered to the store.
    std::string PackageId;
    StoreProductType Type = StoreProductType::Consumable;
    std::vector<std::int32_t> BonusItems;
    /// In-game units for the price-per-unit helpers.
    std::int32_t IngameCurrency = 0;

    /// (BonusValue / Value - 1) x 100 in single precision, rounded half to even. Value must be
    /// positive (std::domain_error otherwise).
    int Discount() const;
};

/// The payment server's JSON reply (names matched exactly).
struct ServerResponse {
    std::string Message;
    std::string ErrorCode;
    std::string Result;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("Message", &ServerResponse::Message),
                               Field("ErrorCode", &ServerResponse::ErrorCode),
                               Field("Result", &ServerResponse::Result));
    }
};

/// The Android store a build targets; only the payment method number depends on it.
enum class AndroidStore { NotSpecified, GooglePlay, Amazon, UnsupportedStoreA, UnsupportedStoreB };

using PaymentCallback = engine::Event<>;
using PaymentPurchaseCallback = engine::Event<const StoreProduct&>;
using PaymentErrorCallback = engine::Event<const std::string&>;

class IPaymentModule : public IModule {
  public:
    /// The "option" of the next receipt validation (a ticket package's ticket id); empty for
    /// none. It is sent once and then cleared.
    virtual const std::string& AdditionalOptionParameter() const = 0;
    virtual void set_AdditionalOptionParameter(std::string option) = 0;

    virtual PaymentErrorCallback& OnError() = 0;
    virtual PaymentPurchaseCallback& OnPurchase() = 0;
    virtual PaymentCallback& OnPaymentInitialized() = 0;
    virtual PaymentPurchaseCallback& OnPaymentSuccessfully() = 0;
    virtual PaymentPurchaseCallback& OnProductRestored() = 0;
    virtual PaymentCallback& OnUserCanceled() = 0;
    /// The payment server reports the purchase as processed before: the store transaction is
    /// closed and no other event follows for a consumable.
    virtual PaymentPurchaseCallback& OnPurchaseProcessedBefore() = 0;

    /// Both the store controller and its extensions are there.
    virtual bool IsInitialized() const = 0;
    virtual void Initialize() = 0;
    virtual void SetPaymentItems(std::vector<PaymentItem> items) = 0;
    /// The items; warns "Payment not yet initialized" first while the store is not initialised.
    virtual const std::optional<std::vector<PaymentItem>>& GetPaymentItems() = 0;
    /// The store's product with this id; null when the store has none (or is not initialised).
    virtual StoreProduct GetProduct(const std::string& packageId) const = 0;
    virtual float GetPricePerCoin() = 0;
    virtual float GetPricePerPremium() = 0;
    virtual double GetPricePerIngameUnit(const PaymentItem& item) const = 0;
    virtual double GetPricePer100IngameUnit(const PaymentItem& item) const = 0;
    /// Starts a store purchase. True when the store's purchase was started; a refusal is logged.
    virtual bool Purchase(const std::string& packageId) = 0;
    virtual void RestorePurchases() = 0;
    virtual void SetPlayerId(std::int64_t playerId) = 0;
    virtual void SetPaymentUrl(std::string url) = 0;
    virtual void SetAndroidStore(AndroidStore store) = 0;
    virtual void SetGameId(std::int32_t gameId) = 0;
    virtual void SetServerId(std::int32_t serverId) = 0;
    /// The display symbol of the first item's store currency; empty without a product.
    virtual std::string GetLocalizedCurrencySymbol() = 0;
    /// Closes the store transaction, reports it to analytics and ends the purchase in progress.
    virtual void SetTransactionAsFinished(const StoreProduct& product) = 0;
};

class PaymentModule : public engine::Component, public IPaymentModule {
  public:
    static constexpr double kInitializeTimeoutSeconds = 10;
    static constexpr double kRetryDelaySeconds = 5;
    static constexpr double kValidationTimeoutSeconds = 30;
    static constexpr int kMaxValidationRequests = 2;
    static constexpr const char* kPlayerIdPreference = "Payment_PlayerId";

    // ---------------------------------------------------------------- IModule
    void OnRegister() override;
    void OnGameInitialized() override {}
    void Dispose() override;

    // ---------------------------------------------------------------- IPaymentModule
    const std::string& AdditionalOptionParameter() const override { return additionalOption_; }
    void set_AdditionalOptionParameter(std::string option) override { additionalOption_ = std::move(option); }
    PaymentErrorCallback& OnError() override { return onError_; }
    PaymentPurchaseCallback& OnPurchase() override { return onPurchase_; }
    PaymentCallback& OnPaymentInitialized() override { return onPaymentInitialized_; }
    PaymentPurchaseCallback& OnPaymentSuccessfully() override { return onPaymentSuccessfully_; }
    PaymentPurchaseCallback& OnProductRestored() override { return onProductRestored_; }
    PaymentCallback& OnUserCanceled() override { return onUserCanceled_; }
    PaymentPurchaseCallback& OnPurchaseProcessedBefore() override { return onPurchaseProcessedBefore_; }

    bool IsInitialized() const override;
    void Initialize() override;
    void SetPaymentItems(std::vector<PaymentItem> items) override;
    const std::optional<std::vector<PaymentItem>>& GetPaymentItems() override;
    StoreProduct GetProduct(const std::string& packageId) const override;
    float GetPricePerCoin() override { return GetPricePerPremium(); }
    float GetPricePerPremium() override;
    double GetPricePerIngameUnit(const PaymentItem& item) const override;
    double GetPricePer100IngameUnit(const PaymentItem& item) const override;
    bool Purchase(const std::string& packageId) override;
    void RestorePurchases() override;
    void SetPlayerId(std::int64_t playerId) override;
    void SetPaymentUrl(std::string url) override { ServerUrl = std::move(url); }
    void SetAndroidStore(AndroidStore store) override { CurrentAndroidStore = store; }
    void SetGameId(std::int32_t gameId) override { GameId = gameId; }
    void SetServerId(std::int32_t serverId) override { ServerId = serverId; }
    std::string GetLocalizedCurrencySymbol() override;
    void SetTransactionAsFinished(const StoreProduct& product) override;

    // ---------------------------------------------------------------- the rest
    /// A validation routine has been started in this run.
    bool RequestIsPending() const { return validationStarted_; }
    /// The store product of the first item, or null (with a warning saying why).
    StoreProduct GetFirstPaymentItem();
    /// A pause stops the initialisation watchdog; the resume starts it again where it was.
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;
    /// The payment secret (settings or environment).
    std::string SecretKey() const;

    // Store listener callbacks.
    void OnInitializeFailed(engine::store::InitializationFailureReason reason);
    void OnInitialized(std::shared_ptr<engine::store::StoreController> controller,
                       std::shared_ptr<engine::store::ExtensionProvider> extensions);
    engine::store::PurchaseProcessingResult ProcessPurchase(const StoreProduct& product);
    void OnPurchaseFailed(const StoreProduct& product, engine::store::PurchaseFailureReason reason);

    /// The receipt validation of one delivered purchase.
    engine::Routine ServerPaymentRequest(StoreProduct product, std::string receipt);
    /// The initialisation watchdog: "AppNotKnown" after 10 s of scaled time without an answer.
    engine::Routine CheckIfInitializingFailed();

    /// The validation form, in the order the server expects; clears the option once written.
    std::vector<std::pair<std::string, std::string>> BuildForm(const engine::store::Product& product,
                                                               const std::string& receipt,
                                                               const std::string& receiptId);
    /// The form as text for log lines, without the hash and the store receipt.
    static std::string FormToString(const std::vector<std::pair<std::string, std::string>>& form);
    /// The payment method number of a platform and Android store (71 for this desktop).
    static int PaymentMethodFor(std::string_view platform, AndroidStore store);
    int PaymentMethod() const;
    /// The store that initialises (this device's unless another is given).
    void SetPurchasingModule(std::shared_ptr<engine::store::PurchasingModule> module) {
        purchasingModule_ = std::move(module);
    }
    /// Forgets the class-wide store and item list (tests).
    static void ResetStaticsForTests();

    std::int64_t PlayerId = 0;
    std::int32_t GameId = 0;
    std::int32_t ServerId = 1;
    std::string ServerUrl;
    AndroidStore CurrentAndroidStore = AndroidStore::GooglePlay;
    /// The purchase started in this run and not yet finished, failed or confirmed.
    StoreProduct ProductPurchaseInProgress;
    /// The last delivery of a purchase not started in this run.
    StoreProduct ProductPendingInProgress;
    engine::RoutineHandle CurrentPaymentRoutine;
    engine::RoutineHandle CheckInitializedRoutine;

  private:
    class StoreListener;
    static inline std::shared_ptr<engine::store::StoreController> storeController_;
    static inline std::shared_ptr<engine::store::ExtensionProvider> storeExtensionProvider_;
    static inline std::optional<std::vector<PaymentItem>> paymentItems_;

    void StopWatchdog();
    void RaiseError(const std::string& text);
    void OnServerOk(const StoreProduct& product);
    void OnServerError(const std::string& message);
    void InterpretReply(const StoreProduct& product, const std::string& reply);
    std::string HashPrefix() const;
    std::shared_ptr<engine::store::PurchasingModule> purchasing();

    std::string additionalOption_;
    std::shared_ptr<StoreListener> listener_;
    std::shared_ptr<engine::store::PurchasingModule> purchasingModule_;
    // The transaction id of ProductPendingInProgress when it came: a store may deliver its one
    // product object again with the id of a new transaction.
    std::string pendingTransactionId_;
    double watchdogElapsed_ = 0;
    bool watchdogPaused_ = false;
    bool validationStarted_ = false;

    PaymentErrorCallback onError_;
    PaymentPurchaseCallback onPurchase_, onPaymentSuccessfully_, onProductRestored_, onPurchaseProcessedBefore_;
    PaymentCallback onPaymentInitialized_, onUserCanceled_;
};

}  // namespace game
