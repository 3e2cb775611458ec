/*
 * Turns the server's package list into what the shop screens can show. CurrencyPackages sorts by
 * price, then filters by name, package number, picture and store product, using PackageNumber to
 * read the number. The other functions answer single questions about a package or player. Nothing
 * is kept between calls, and returned package pointers point into the caller's vector, which must
 * stay unchanged while they are used.
 */
#include "ui/shop/store_packages.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "backend/payment_module.h"
#include "engine/core/log.h"
#include "framework/resources/resources_helper.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"

namespace game::store_packages {

std::optional<int> PackageNumber(const std::string& productId) {
    const std::size_t zero = productId.find('0');
    if (zero == std::string::npos) return std::nullopt;
    const std::size_t from = zero + 1;
    std::size_t to = productId.find('0', from);
    if (to == std::string::npos) to = productId.size();
    // Two zeros in a row leave no digits between them, so "x00" has no number.
    if (to == from) return std::nullopt;
    int value = 0;
    const char* begin = productId.data() + from;
    const char* end = productId.data() + to;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole stretch must be a number: "x05a" fails because parsing stops at the letter. A
    // value too large for int fails too, and the sign check is needed because from_chars accepts a
    // minus.
    if (ec != std::errc() || ptr != end || value < 0) return std::nullopt;
    return value;
}

const PayPackage* Find(const std::vector<PayPackage>& packages, const std::string& productId) {
    for (const PayPackage& p : packages)
        if (p.PackageName == productId) return &p;
    return nullptr;
}

std::vector<const PayPackage*> CurrencyPackages(const std::vector<PayPackage>& packages, const IPaymentModule* store) {
    std::vector<const PayPackage*> order;
    for (const PayPackage& p : packages) order.push_back(&p);
    std::stable_sort(order.begin(), order.end(),
                     [](const PayPackage* a, const PayPackage* b) { return a->Price < b->Price; });
    const auto& pictures = ResourcesHelper::PaymentSprites();
    std::vector<const PayPackage*> out;
    for (const PayPackage* p : order) {
        const std::string& name = p->PackageName;
        // The starter pack is sold with a ticket's popup, and "10" is no currency package.
        if (name.find("starterpack") != std::string::npos || name.find("10") != std::string::npos) continue;
        const std::optional<int> number = PackageNumber(name);
        if (!number) {
            engine::Log::Warning("Store package " + name + " skipped: its name has no package number");
            continue;
        }
        // Other numbers, such as 7, are dropped without a warning, as they are valid names that
        // just do not belong in this list.
        if (*number > kLastCurrencyNumber && *number != kRandomMachineNumber) continue;
        if (*number < 1) continue;
        auto picture = pictures.find(name);
        if (picture == pictures.end() || !picture->second) {
            engine::Log::Warning("Store package " + name + " skipped: it has no picture");
            continue;
        }
        // Without a payment module this check is skipped and the package stays listed.
        if (store && !store->GetProduct(name)) {
            engine::Log::Warning("Store package " + name + " skipped: the store does not offer it");
            continue;
        }
        out.push_back(p);
    }
    return out;
}

std::optional<std::string> DiscountText(float price, int bonus) {
    const float rounded = std::nearbyint(price);  // the default rounding is half to even
    // Written as a negated comparison so that a NaN price also ends here, before the division
    // below.
    if (!(rounded >= 1)) return std::nullopt;
    const float plain = rounded * static_cast<float>(kPlainRate);
    if (plain >= static_cast<float>(bonus)) return std::nullopt;
    // A price of 2.99 rounds to 3 and a plain amount of 30; a bonus of 40 gives 33.3, cut to "+
    // 33%".
    const float percent = static_cast<float>(bonus) / plain * 100.f - 100.f;
    return "+ " + std::to_string(static_cast<int>(percent)) + "%";
}

std::string PriceText(const IPaymentModule* store, const std::string& productId) {
    StoreProduct product = store ? store->GetProduct(productId) : nullptr;
    return product ? product->metadata.localizedPriceString : std::string();
}

bool RandomMachineOffered(const UserData* user) {
    return user && user->InvestorUnlocked && UserService::RandomVendingMachineLeft(user->UnlockedVendingMachines);
}

}  // namespace game::store_packages
