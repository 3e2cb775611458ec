#pragma once
// Attribution tracking. A scene component of the boot scene.
#include <string>

#include "engine/core/object.h"
#include "engine/store/store.h"
#include "framework/registry/i_service.h"

namespace game {

struct PayPackage;

class TrackingService : public engine::Component, public IService {
  public:
    /// Tracking starts when the services are initialised; this call only marks the request.
    void StartTracking() { ++startCalls; }
    int startCalls = 0;

    /// A granted store purchase: revenue (the package's price) in currencyCode, with the store
    /// product's transaction id. Nothing is sent until attribution is built; the call is counted.
    void TrackPurchaseEvent(const engine::store::ProductPtr& product, const PayPackage& package,
                            const std::string& currencyCode) {
        (void)product;
        (void)package;
        (void)currencyCode;
        ++purchaseEventCalls;
    }
    int purchaseEventCalls = 0;
};

}  // namespace game
