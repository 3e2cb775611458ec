#pragma once
// The platform's app store: products sold for real money, purchases and their receipts.
//
//   auto store = engine::store::StandardPurchasingModule();      // this device's store
//   store->Initialize(listener, {{"pack01", ProductType::Consumable}});
//   // later, on the main thread: listener->OnInitialized(controller, extensions)
//   controller->InitiatePurchase(controller->WithID("pack01"));
//   // listener->ProcessPurchase(product) with its receipt and transaction id; answered Pending,
//   // the transaction stays open until:
//   controller->ConfirmPendingPurchase(product);
//
// A store answers through its listener, on the main thread and never from inside the call that
// asked (the desktop store answers in the network step of the next frame). The listener is held
// weakly: a listener that is gone hears nothing.
//
// The desktop has no app store: its store initialises with no products at all, so nothing can be
// bought. Tests and other platforms replace it with SetStandardPurchasingModule.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::store {

enum class ProductType { Consumable, NonConsumable, Subscription };

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
};

struct ProductMetadata {
    /// The price as the store shows it, with its currency ("0,99 €").
    std::string localizedPriceString;
    /// The price in the store's currency.
    double localizedPrice = 0;
    /// ISO 4217 code of the store's currency ("EUR").
    std::string isoCurrencyCode;
};

struct Product {
    ProductDefinition definition;
    ProductMetadata metadata;
    bool availableToPurchase = false;
    /// The store's receipt of the purchase being delivered; empty otherwise.
    std::string receipt;
    /// The store's id of that purchase; empty otherwise.
    std::string transactionID;
    bool hasReceipt() const { return !receipt.empty(); }
};
using ProductPtr = std::shared_ptr<Product>;

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
const char* ReasonName(InitializationFailureReason reason);

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};
const char* ReasonName(PurchaseFailureReason reason);

enum class PurchaseProcessingResult { Complete, Pending };

/// The products and purchases of an initialised store.
class StoreController {
  public:
    virtual ~StoreController() = default;
    /// For log lines.
    virtual std::string name() const = 0;
    /// The product with this id, or null when the store offers none.
    virtual ProductPtr WithID(const std::string& id) const = 0;
    virtual std::vector<ProductPtr> all() const = 0;
    /// Starts the store's purchase dialog; the outcome comes through the listener.
    virtual void InitiatePurchase(const ProductPtr& product) = 0;
    /// Closes a transaction answered Pending (its goods have been delivered).
    virtual void ConfirmPendingPurchase(const ProductPtr& product) = 0;
};

/// Store-specific extras.
class ExtensionProvider {
  public:
    virtual ~ExtensionProvider() = default;
    virtual std::string name() const = 0;
    /// Asks the store to deliver earlier purchases again (through ProcessPurchase); done tells
    /// whether the store took the request. False when this store cannot restore.
    virtual bool RestoreTransactions(std::function<void(bool)> done) {
        (void)done;
        return false;
    }
};

class StoreListener {
  public:
    virtual ~StoreListener() = default;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    /// A purchase delivered with its receipt. Answer Pending to keep the transaction open.
    virtual PurchaseProcessingResult ProcessPurchase(const ProductPtr& product) = 0;
    virtual void OnPurchaseFailed(const ProductPtr& product, PurchaseFailureReason reason) = 0;
    virtual void OnInitialized(std::shared_ptr<StoreController> controller,
                               std::shared_ptr<ExtensionProvider> extensions) = 0;
};

/// A store implementation.
class PurchasingModule {
  public:
    virtual ~PurchasingModule() = default;
    virtual std::string name() const = 0;
    /// Starts initialisation with the products to offer; the answer comes through the listener.
    virtual void Initialize(std::weak_ptr<StoreListener> listener, std::vector<ProductDefinition> products) = 0;
};

/// This device's store: the desktop store unless replaced.
std::shared_ptr<PurchasingModule> StandardPurchasingModule();
/// Replaces this device's store (null: the desktop store again).
void SetStandardPurchasingModule(std::shared_ptr<PurchasingModule> module);
/// Whether this device has an app store at all (the desktop has none).
bool DeviceHasStore();

/// Runs fn in the network step of the next frame (dropped by World::Reset).
void Post(std::function<void()> fn);

}  // namespace engine::store
