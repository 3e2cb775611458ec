#pragma once
// An app store that tests drive by hand, behind the engine's store interface.
//
//   auto store = std::make_shared<testing_support::ScriptedStore>();
//   store->AddProduct("pack01", 0.99, "EUR");
//   engine::store::SetStandardPurchasingModule(store);   // or module->SetPurchasingModule(store)
//   ... module->Initialize();
//   store->CompleteInitialization();                      // the listener's OnInitialized
//   ... module->Purchase("pack01");
//   store->Deliver("pack01", "receipt-text", "TX-1");     // the listener's ProcessPurchase
//
// The store calls its listener only when a test tells it to, on the test's (main) thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/store.h"

namespace testing_support {

class ScriptedStore : public engine::store::PurchasingModule,
                      public engine::store::StoreController,
                      public engine::store::ExtensionProvider,
                      public std::enable_shared_from_this<ScriptedStore> {
  public:
    using ProductPtr = engine::store::ProductPtr;

    /// A product the store knows; offered once it was asked for at initialisation.
    ProductPtr AddProduct(const std::string& id, double price, const std::string& isoCode,
                          engine::store::ProductType type = engine::store::ProductType::Consumable,
                          bool available = true);

    // PurchasingModule
    std::string name() const override { return "ScriptedStore"; }
    void Initialize(std::weak_ptr<engine::store::StoreListener> listener,
                    std::vector<engine::store::ProductDefinition> products) override;
    // StoreController
    ProductPtr WithID(const std::string& id) const override;
    std::vector<ProductPtr> all() const override { return offered_; }
    void InitiatePurchase(const ProductPtr& product) override;
    void ConfirmPendingPurchase(const ProductPtr& product) override;

    /// Answers the last initialisation: OnInitialized with the known products that were asked for.
    void CompleteInitialization();
    void FailInitialization(engine::store::InitializationFailureReason reason);
    /// Delivers a purchase of the product with this receipt and transaction id (ProcessPurchase).
    engine::store::PurchaseProcessingResult Deliver(const std::string& id, const std::string& receipt,
                                                    const std::string& transactionId);
    /// Delivers an unknown or broken product (none, or one without id or receipt).
    engine::store::PurchaseProcessingResult DeliverProduct(const ProductPtr& product);
    void FailPurchase(const std::string& id, engine::store::PurchaseFailureReason reason);

    int initializeCalls = 0;
    /// The products asked for at the last initialisation.
    std::vector<engine::store::ProductDefinition> requested;
    /// Ids of purchases started, in order.
    std::vector<std::string> purchasesStarted;
    /// Transaction ids of the transactions closed, in order.
    std::vector<std::string> confirmed;

  private:
    std::weak_ptr<engine::store::StoreListener> listener_;
    std::vector<ProductPtr> known_;
    std::vector<ProductPtr> offered_;
};

}  // namespace testing_support
