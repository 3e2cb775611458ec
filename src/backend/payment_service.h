#pragma once
// The game's store purchases.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class PaymentService : public IService {
  public:
    /// True while a store purchase is under way.
    static inline bool PaymentInProgress = false;
};

}  // namespace game
