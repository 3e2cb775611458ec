#include "ui/shop/premium_shop_opener.h"

#include "backend/backend_core_module.h"
#include "engine/core/templates.h"
#include "engine/store/store.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/no_connection_notice.h"
#include "framework/registry/module_manager.h"
#include "simulation/user_service.h"
#include "ui/shop/premium_plane_controller.h"
#include "ui/shop/ui_complete_shop_controller.h"

namespace game {

void OpenPremiumShop() {
    // Without a configured server the game is offline by setting, not by a lost connection; without
    // a store the shop's premium tab says what this device lacks.
    if (BackendCoreModule::Offline && BackendCoreModule::ServerConfigured() && engine::store::DeviceHasStore()) {
        NoConnectionNotice::Show();
        return;
    }
    auto* popupModule = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule) return;
    auto tpl = engine::Templates::Load(UICompleteShopController::kTemplatePath);
    if (!tpl) return;
    auto* shop = dynamic_cast<UICompleteShopController*>(
        popupModule->OpenPopup(tpl, nullptr, popup_layer::kOverScreen, kCloseOthers, kShowBlocker));
    if (!shop) return;
    shop->ShowShopTab(UICompleteShopController::kPremiumShop, PremiumPlaneController::kPremiumTab);
}

void InstallPremiumShopOpener() {
    static int token = 0;
    UserService::PremiumShopWanted.RemoveThenAdd(engine::EventToken{&token, 0}, &OpenPremiumShop);
}

}  // namespace game
