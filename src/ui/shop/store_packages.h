#pragma once
// What the premium screens read from the store packages of the save-game server: the package
// number in a product id ("hollowmarch05" is 5), the currency packages a screen lists and in which
// order, the discount a package gives over the plain rate, and whether the random vending machine
// may be offered.
#include <optional>
#include <string>
#include <vector>

#include "backend/payment_sub_module.h"

namespace game {

class IPaymentModule;
class UserData;

namespace store_packages {

/// The random vending machine's package number, and the last plain currency package's.
constexpr int kRandomMachineNumber = 9;
constexpr int kLastCurrencyNumber = 5;
/// Premium currency per unit of price that counts as no discount.
constexpr int kPlainRate = 10;

/// The whole number after the first "0" of a product id, up to the next "0" or the end
/// ("hollowmarch05" is 5). None when the name has no "0" or no number follows it.
std::optional<int> PackageNumber(const std::string& productId);

/// The packages a premium screen sells for currency: the plain currency packages (1 to 5) and the
/// random vending machine (9), cheapest first (equal prices in the server's order). Skipped: the
/// starter pack and the ticket packages; a name without a package number (with a warning); a
/// package the store does not offer (it would show no price), when a payment module is given; a
/// package without its picture.
std::vector<const PayPackage*> CurrencyPackages(const std::vector<PayPackage>& packages, const IPaymentModule* store);

/// The package of a product id among the server's, or null.
const PayPackage* Find(const std::vector<PayPackage>& packages, const std::string& productId);

/// "+ 20%" for a package that gives more than the plain rate for its price rounded (half to
/// even); none when it gives no more, or when the rounded price is 0.
std::optional<std::string> DiscountText(float price, int bonus);

/// The store's price text of a product, or empty when the store has none.
std::string PriceText(const IPaymentModule* store, const std::string& productId);

/// Whether the random vending machine has a type left to draw for this player (and investors are
/// unlocked, which the machine needs).
bool RandomMachineOffered(const UserData* user);

}  // namespace store_packages
}  // namespace game
