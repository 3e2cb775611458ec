/*
 * Plays the app store and its controller in one object. Products move from known_ (added by the
 * test) to offered_ once initialisation completes and their ids were requested; purchases and
 * confirmations are only recorded. The listener is held weakly and locked for each call, so the
 * store never keeps it alive.
 */
#include "support/scripted_store.h"

#include <stdexcept>

namespace testing_support {

namespace store = engine::store;

store::ProductPtr ScriptedStore::AddProduct(const std::string& id, double price, const std::string& isoCode,
                                            store::ProductType type, bool available) {
    auto p = std::make_shared<store::Product>();
    p->definition = {id, type};
    p->metadata.localizedPrice = price;
    p->metadata.isoCurrencyCode = isoCode;
    // to_string writes six decimals, so 0.99 and EUR give "0.990000 EUR".
    p->metadata.localizedPriceString = std::to_string(price) + " " + isoCode;
    p->availableToPurchase = available;
    known_.push_back(p);
    return p;
}

void ScriptedStore::Initialize(std::weak_ptr<store::StoreListener> listener,
                               std::vector<store::ProductDefinition> products) {
    ++initializeCalls;
    listener_ = std::move(listener);
    requested = std::move(products);
}

store::ProductPtr ScriptedStore::WithID(const std::string& id) const {
    for (const auto& p : offered_)
        if (p->definition.id == id) return p;
    return nullptr;
}

void ScriptedStore::InitiatePurchase(const ProductPtr& product) {
    // A null product is recorded as an empty string, so the list still has one entry per call.
    purchasesStarted.push_back(product ? product->definition.id : std::string());
}

void ScriptedStore::ConfirmPendingPurchase(const ProductPtr& product) {
    confirmed.push_back(product ? product->transactionID : std::string());
}

// The offer is rebuilt from nothing, so initialising again does not add to the old one. With A and
// B known and B and C requested, only B is offered. The store must be owned by a shared_ptr,
// because it passes itself on through shared_from_this.
void ScriptedStore::CompleteInitialization() {
    offered_.clear();
    for (const auto& p : known_)
        for (const auto& d : requested)
            if (d.id == p->definition.id) offered_.push_back(p);
    if (auto l = listener_.lock()) l->OnInitialized(shared_from_this(), shared_from_this());
}

void ScriptedStore::FailInitialization(store::InitializationFailureReason reason) {
    if (auto l = listener_.lock()) l->OnInitializeFailed(reason);
}

store::PurchaseProcessingResult ScriptedStore::Deliver(const std::string& id, const std::string& receipt,
                                                       const std::string& transactionId) {
    ProductPtr p = WithID(id);
    if (!p) throw std::invalid_argument("the scripted store offers no " + id);
    // Written into the shared product itself, so a later ConfirmPendingPurchase of it records this
    // transaction id.
    p->receipt = receipt;
    p->transactionID = transactionId;
    return DeliverProduct(p);
}

store::PurchaseProcessingResult ScriptedStore::DeliverProduct(const ProductPtr& product) {
    auto l = listener_.lock();
    // Throws where the other calls quietly skip a missing listener, because there is no processing
    // result to return.
    if (!l) throw std::logic_error("the scripted store has no listener");
    return l->ProcessPurchase(product);
}

void ScriptedStore::FailPurchase(const std::string& id, store::PurchaseFailureReason reason) {
    // An id that is not offered reaches the listener as a null product.
    if (auto l = listener_.lock()) l->OnPurchaseFailed(WithID(id), reason);
}

}  // namespace testing_support
