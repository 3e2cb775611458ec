/*
 * Runs premium shop tests against a scripted store. SetUp clears the static payment state and
 * installs the store before the shop scene and the payment module are created; TearDown takes the
 * scene down first and the static state after it. DeliverPackages puts each package into a server
 * reply and, unless it is listed in notInStore, into the store as a product, so the two sides can
 * be made to differ. Tests of the money cards call it before OpenPremium, because the cards are
 * built when the plane is shown.
 */
#include "premium_fixture.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "backend/backend_core_module.h"
#include "backend/payment_sub_module.h"
#include "framework/registry/module_manager.h"
#include "framework/translation/translation_manager.h"

namespace premium_test {

std::vector<TestPackage> StandardPackages() {
    return {{"hollowmarch03", 9.99f, 130},   {"hollowmarch01", 0.99f, 10},          {"hollowmarch02", 4.99f, 60},
            {"hollowmarch05", 49.99f, 800},  {"hollowmarch04", 19.99f, 280},        {"hollowmarch06", 2.99f, 30},
            {"hollowmarch07", 9.99f, 100},   {"hollowmarch08", 29.99f, 350},        {"hollowmarch09", 1.99f, 0},
            {"hollowmarch10", 99.99f, 2000}, {"hollowmarch.starterpack", 1.99f, 50}};
}

void PremiumTest::SetUp() {
    game::PaymentModule::ResetStaticsForTests();
    game::PaymentSubModule::ResetStaticsForTests();
    game::BackendCoreModule::Offline = false;
    game::PaymentService::PaymentInProgress = false;
    game::PaymentService::LocalizedCurrencySymbol.clear();
    store = std::make_shared<testing_support::ScriptedStore>();
    engine::store::SetStandardPurchasingModule(store);
    ShopTest::SetUp();
    // A fatal failure in the base SetUp ends only that function, so without this check the lines
    // below would go on with a half-built scene.
    if (HasFatalFailure()) return;
    service = game::ServiceManager::GetService<game::PaymentService>();
    payment = engine::GameObject::Create("Payment")->AddComponent<game::PaymentModule>();
    game::ModuleManager::RegisterModule<game::IPaymentModule>(payment);
}

void PremiumTest::TearDown() {
    ShopTest::TearDown();
    engine::store::SetStandardPurchasingModule(nullptr);
    game::PaymentSubModule::ResetStaticsForTests();
    game::PaymentModule::ResetStaticsForTests();
    game::BackendCoreModule::ResetStaticsForTests();
    game::PaymentService::PaymentInProgress = false;
}

void PremiumTest::DeliverPackages(const std::vector<TestPackage>& packages, bool storeAnswers,
                                  const std::vector<std::string>& notInStore) {
    // The server gave the player a payment id: its packages count.
    if (!game::BackendCoreModule::PlayerData) game::BackendCoreModule::PlayerData.emplace();
    game::BackendCoreModule::PlayerData->PaymentID = 4711;
    nlohmann::json list = nlohmann::json::array();
    for (const TestPackage& p : packages) {
        list.push_back({{"ID", "p-" + p.name},
                        {"Base", p.bonus},
                        {"Bonus", p.bonus},
                        {"Price", p.price},
                        {"Tier", "t"},
                        {"Action", ""},
                        {"PackageName", p.name},
                        {"Created", ""}});
        // The package is already in the server's list at this point; skipping the rest leaves it
        // listed there but without a store product.
        if (std::find(notInStore.begin(), notInStore.end(), p.name) != notInStore.end()) continue;
        // As a store writes it.
        char price[32];
        // 4.99f becomes "4.99 €". The euro sign takes three bytes in UTF-8, so even "99.99 €"
        // needs just 10 of the 32 bytes with its terminator.
        std::snprintf(price, sizeof price, "%.2f €", static_cast<double>(p.price));
        store->AddProduct(p.name, p.price, "EUR")->metadata.localizedPriceString = price;
    }
    game::PaymentSubModule::DeserializePaymentPackages(nlohmann::json{{"Success", true}, {"Packages", list}}.dump());
    // paymentReady() already holds once the packages are configured, while IsPaymentReady() is
    // expected after the store has answered. With storeAnswers false the fixture stays between the
    // two.
    ASSERT_TRUE(service->paymentReady()) << "the packages configure the payment module";
    if (storeAnswers) {
        store->CompleteInitialization();
        ASSERT_TRUE(service->IsPaymentReady());
    }
}

game::PremiumPlaneController* PremiumTest::OpenPremium(int tab) {
    game::UICompleteShopController* shop = OpenShop();
    if (!shop) return nullptr;
    shop->ShowShopTab(game::UICompleteShopController::kPremiumShop, tab);
    ui.Frames(2);
    return dynamic_cast<game::PremiumPlaneController*>(shop->Plane(0));
}

std::vector<std::string> PremiumTest::ShownCards(engine::Transform* parent) const {
    std::vector<std::string> names;
    if (!parent) return names;
    for (int i = 0; i < parent->childCount(); ++i) {
        engine::GameObject* go = parent->GetChild(i)->gameObject();
        // Looks at the card's own flag, so cards on a tab that is hidden at the moment still
        // count.
        if (go->activeSelf()) names.push_back(go->name());
    }
    return names;
}

std::string PremiumTest::NoticeText() {
    return ui.Shows("UICompleteShop/ShopEmptyNotReadyPart") ? ui.Text("UICompleteShop/ShopEmptyNotReadyText") : "";
}

}  // namespace premium_test
