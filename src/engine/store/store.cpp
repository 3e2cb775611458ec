/*
 * Holds posted callbacks in one queue and runs them in the PostUpdate phase, and supplies the
 * store used when none has been set. Initialize and InitiatePurchase only post their answer, so a
 * listener is called after the asking call has returned. The current module sits in a single
 * shared slot, created on first request and replaceable at run time. A world reset empties the
 * queue, so answers still waiting there are lost.
 */
#include "engine/store/store.h"

#include <utility>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine::store {

const char* ReasonName(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown:
            return "AppNotKnown";
    }
    return "Unknown";
}

const char* ReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction:
            return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

namespace {

class Dispatcher {
  public:
    static Dispatcher& Get() {
        static Dispatcher d;
        return d;
    }
    void Post(std::function<void()> fn) {
        EnsureRegistered();
        queue_.push_back(std::move(fn));
    }

  private:
    // The flag is never cleared, so the step and the reset handler are added once per process. A
    // second step would run, in the same frame, what the first one's callbacks had posted.
    void EnsureRegistered() {
        if (registered_) return;
        registered_ = true;
        FrameSystems::Add(FramePhase::PostUpdate, [] { Get().Step(); });
        World::Resetting().Add(NewEventToken(), [] { Get().queue_.clear(); });
    }
    // A reset made by a callback clears queue_ but not the local batch, whose remaining callbacks
    // still run.
    void Step() {
        // What runs now may post again: that waits for the next frame.
        std::vector<std::function<void()>> now = std::exchange(queue_, {});
        for (auto& fn : now) {
            // Caught for each callback, so that one failing listener does not cost the others
            // their answers.
            try {
                fn();
            } catch (const std::exception& e) {
                Log::Exception(e);
            }
        }
    }
    std::vector<std::function<void()>> queue_;
    bool registered_ = false;
};

/// The desktop: no app store, so the store is there but offers nothing.
class DesktopStore : public PurchasingModule,
                     public StoreController,
                     public ExtensionProvider,
                     public std::enable_shared_from_this<DesktopStore> {
  public:
    std::string name() const override { return "DesktopStore"; }
    // The requested products are ignored. The lambda's self keeps the store alive until the answer
    // runs. shared_from_this needs an owning shared_ptr, which StandardPurchasingModule provides.
    void Initialize(std::weak_ptr<StoreListener> listener, std::vector<ProductDefinition>) override {
        listener_ = listener;
        auto self = shared_from_this();
        Post([self, listener] {
            if (auto l = listener.lock()) l->OnInitialized(self, self);
        });
    }
    ProductPtr WithID(const std::string&) const override { return nullptr; }
    std::vector<ProductPtr> all() const override { return {}; }
    // The answer goes to the listener of the latest Initialize, copied so that the lambda does not
    // depend on this object. The product may be null, as WithID returns, and is passed on
    // unchanged.
    void InitiatePurchase(const ProductPtr& product) override {
        auto listener = listener_;
        Post([listener, product] {
            if (auto l = listener.lock()) l->OnPurchaseFailed(product, PurchaseFailureReason::ProductUnavailable);
        });
    }
    // Nothing to close: this store never calls ProcessPurchase, so no transaction is open.
    void ConfirmPendingPurchase(const ProductPtr&) override {}

  private:
    std::weak_ptr<StoreListener> listener_;
};

std::shared_ptr<PurchasingModule>& Current() {
    static std::shared_ptr<PurchasingModule> current;
    return current;
}

}  // namespace

void Post(std::function<void()> fn) { Dispatcher::Get().Post(std::move(fn)); }

std::shared_ptr<PurchasingModule> StandardPurchasingModule() {
    auto& current = Current();
    if (!current) current = std::make_shared<DesktopStore>();
    return current;
}

void SetStandardPurchasingModule(std::shared_ptr<PurchasingModule> module) { Current() = std::move(module); }

// Asking creates the desktop store when the slot is empty.
bool DeviceHasStore() { return !std::dynamic_pointer_cast<DesktopStore>(StandardPurchasingModule()); }

}  // namespace engine::store
