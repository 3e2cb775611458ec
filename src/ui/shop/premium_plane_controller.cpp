#include "ui/shop/premium_plane_controller.h"

#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "ui/shop/shop_builders.h"
#include "ui/shop/shop_layout.h"
#include "ui/shop/ui_complete_shop_controller.h"

namespace game {

using T = TranslationManager;

void PremiumPlaneController::OnEnable() {
    if (UICompleteShopController* shop = Controller.get()) shop->ShopNotReady();
}

void PremiumPlaneController::TabClickAddition(int) {
    if (UICompleteShopController* shop = Controller.get()) shop->ShopNotReady();
}

ShopPlaneController* BuildPremiumPlane(engine::Transform* area, UICompleteShopController* shop) {
    engine::RectTransform* root = shop_layout::Area(area, "PremiumPlane", 0, 0, 0, 0);
    auto* plane = root->gameObject()->AddComponent<PremiumPlaneController>();
    shop_layout::BuildTabs(plane, root,
                           {T::GetTranslation(TranslationKeys::Buffs), T::GetTranslation(TranslationKeys::PackagesHead),
                            T::GetTranslation(TranslationKeys::Notes)});
    // Real-money prices carry the tax note.
    engine::ui::Text* tax = shop_layout::Text(plane->Planes[PremiumPlaneController::kPremiumTab].get()->transform(),
                                              "TaxText", 18, kit::kInk, {0, -330}, {440, 30});
    shop->MwstTexts.emplace_back(tax);
    plane->OnTabClicked(PremiumPlaneController::kBuffsTab);
    return plane;
}

}  // namespace game
