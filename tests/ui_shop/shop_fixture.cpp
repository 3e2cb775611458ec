/*
 * Prepares a known starting state for the shop tests and gives them ways to reach the open shop
 * and the user's data. SetUp fetches the services and the user first, and the other helpers rely
 * on those pointers. OpenShop has to run before the plane lookups, which search the scene on each
 * call and give null when no shop exists.
 */
#include "shop_fixture.h"

#include <cmath>

#include "engine/io/datetime.h"
#include "framework/registry/module_manager.h"

namespace shop_test {

void ShopTest::SetUp() {
    ui_test::UiTest::SetUp();
    LoadShippedTexts();
    users = game::ServiceManager::GetService<game::UserService>();
    tickets = game::ServiceManager::GetService<game::TicketService>();
    bossPoints = game::ServiceManager::GetService<game::BossPointService>();
    factory = game::ServiceManager::GetService<game::FactoryService>();
    user = users->User();
    // A fatal failure here keeps the test body from running with a null user.
    ASSERT_NE(user, nullptr);
    // Today's offers, renewed today: the renewal button waits for tomorrow.
    user->LastOffer = engine::DateTime::Now();
    user->TodaysOffersBought = std::vector<bool>(10, false);
}

void ShopTest::TearDown() { ui_test::UiTest::TearDown(); }

game::UICompleteShopController* ShopTest::OpenShop() {
    game::IPopup* popup =
        popups->OpenPopup(engine::Templates::Load(game::UICompleteShopController::kTemplatePath), nullptr,
                          game::popup_layer::kOverScreen, game::kCloseOthers, game::kShowBlocker);
    ui.Frames(2);
    // Null when no popup opened or when its component is of another type.
    return popup ? dynamic_cast<game::UICompleteShopController*>(popup->PopupComponent()) : nullptr;
}

game::BossShopPlaneController* ShopTest::BossPlane() {
    auto* shop = engine::Object::FindObjectOfType<game::UICompleteShopController>(true);
    return shop ? dynamic_cast<game::BossShopPlaneController*>(shop->Plane(1)) : nullptr;
}

game::OfficeShopPlane* ShopTest::OfficePlane() {
    auto* shop = engine::Object::FindObjectOfType<game::UICompleteShopController>(true);
    return shop ? dynamic_cast<game::OfficeShopPlane*>(shop->Plane(2)) : nullptr;
}

double ShopTest::Balance(game::OfferType type) const {
    // The amount is Number times 1000 to the power Exponent, so 1.5 with exponent 1 gives 1500.
    const game::HexavigesimalNumber n = users->GetCurrency(type).Normalized();
    return n.Number * std::pow(1000.0, n.Exponent);
}

bool ShopTest::Bought(int id) const {
    if (!user->TodaysOffersBought || id >= static_cast<int>(user->TodaysOffersBought->size())) return false;
    return (*user->TodaysOffersBought)[static_cast<std::size_t>(id)];
}

}  // namespace shop_test
