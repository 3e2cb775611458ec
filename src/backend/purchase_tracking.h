#pragma once
// What the payments report to the attribution tracking (services/tracking_service.h provides it).
#include <string>

#include "engine/store/store.h"

namespace game {

struct PayPackage;

class PurchaseTracking {
  public:
    virtual ~PurchaseTracking() = default;
    /// A granted store purchase: revenue (the package's price) in currencyCode, with the store
    /// product's transaction id.
    virtual void TrackPurchaseEvent(const engine::store::ProductPtr& product, const PayPackage& package,
                                    const std::string& currencyCode) = 0;
};

}  // namespace game
