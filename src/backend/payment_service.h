#pragma once
// The game's store purchases.
#include <string>

#include "backend/payment_module.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "framework/registry/i_service.h"
#include "framework/registry/module_manager.h"

namespace game {

class PaymentService : public IService {
  public:
    /// True while a store purchase is under way.
    static inline bool PaymentInProgress = false;

    /// Starts the store purchase of a package. There is no store on the desktop: the purchase is
    /// logged as not possible, the option set for it is cleared and nothing is granted.
    void Purchase(const std::string& packageName) {
        PaymentInProgress = false;
        if (auto* payment = ModuleManager::GetModule<IPaymentModule>()) payment->set_AdditionalOptionParameter({});
        engine::Log::Warning("No store on this device: the package " + packageName + " cannot be bought");
    }
};

}  // namespace game
