#pragma once
// What the game's services ask of the device's store: the purchase of a pay package. The payment
// service (the backend) implements it and is found under it in the service registry.
#include <string>

namespace game {

class StorePurchases {
  public:
    virtual ~StorePurchases() = default;
    /// Starts the store purchase of a package; the goods come with the payment notification,
    /// which carries option back (a ticket package's ticket id).
    virtual void PurchasePackage(const std::string& packageName, const std::string& option) = 0;
};

}  // namespace game
