#pragma once
// The premium shop as a player meets it with a store: the shop scene of the shop tests, the
// payment module on a scripted store, and the save-game server's package list handed to the
// payment sub-module as its reply would.
#include <memory>
#include <string>
#include <vector>

#include "backend/payment_module.h"
#include "backend/payment_service.h"
#include "support/scripted_store.h"
#include "ui/shop/premium_plane_controller.h"
#include "ui_shop/shop_fixture.h"

namespace premium_test {

struct TestPackage {
    std::string name;
    float price;
    int bonus;
};

/// Packages 01 to 10 and the starter pack, in an order other than their prices'.
std::vector<TestPackage> StandardPackages();

class PremiumTest : public shop_test::ShopTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// The server's package list arrives (the store sells each but those notInStore); with
    /// storeAnswers the store then reports itself.
    void DeliverPackages(const std::vector<TestPackage>& packages, bool storeAnswers = true,
                         const std::vector<std::string>& notInStore = {});
    /// The complete shop on the premium shop's tab.
    game::PremiumPlaneController* OpenPremium(int tab);
    /// The names of the shown cards under a parent, in order.
    std::vector<std::string> ShownCards(engine::Transform* parent) const;
    std::string NoticeText();

    std::shared_ptr<testing_support::ScriptedStore> store;
    game::PaymentModule* payment = nullptr;
    game::PaymentService* service = nullptr;
};

}  // namespace premium_test
