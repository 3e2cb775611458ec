#pragma once
// The complete shop: one popup with three shops by index (0 premium, 1 boss, 2 office), each a
// tabbed plane under its own header; the shop-wide empty and not-ready notice, the tax notes under
// real-money prices and the table of its buttons by name, through which the tutorial locks and
// unlocks them.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/popup/ui_popup.h"
#include "ui/shop/i_shop_navigation.h"

namespace game {

class ShopPlaneController;
class ScreenAnimationService;

class UICompleteShopController : public UIPopup<>, public IShopNavigation {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UICompleteShop";
    static constexpr int kPremiumShop = 0, kBossShop = 1, kOfficeShop = 2;

    /// Raised with the shop index whenever a shop is selected.
    engine::Event<int> EventTabChanged;
    /// Per shop: the header shown while selected, the clickable header shown while not, the
    /// content plane and its component.
    std::vector<engine::Ref<engine::GameObject>> ClickedShops, ClickShopButtons, ContentPlanes;
    std::vector<engine::Ref<ShopPlaneController>> Controller;
    std::vector<engine::Ref<engine::ui::Text>> MwstTexts;
    engine::Ref<engine::GameObject> ShopEmptyNotReadyPart;
    engine::Ref<engine::ui::Text> ShopEmptyNotReadyText;
    std::string shopNotReady, shopEmpty, purchasesNotAvailable;
    std::vector<engine::Ref<engine::ui::Button>> allButtons;
    std::map<std::string, engine::Ref<engine::ui::Button>> ButtonsByName;

    /// Translates the notices and tax notes and shows the office shop.
    void Awake() override;
    void OnEnable() override;
    /// Plays the fly-ins the shops queued while the popup was open, 0.15 s apart.
    void OnDisable() override;

    /// Selects a shop; after the tutorial it also gives back what the tutorial's lock took.
    void OnShopButtonClick(int shopId);
    /// An opener's choice: the shop, then its plane's tab (a negative tab keeps the plane's own).
    void ShowShopTab(int shop, int tab) override;
    /// Gives back the lock and closes.
    void OnClickClose() override;

    /// Collects every active button under the popup, and the first of each name by name.
    void RecollectButtons();
    /// Makes every active button under the popup non-interactable, remembering which were on.
    void LockAllCurrentButtons();
    /// Makes interactable again what the last locks switched off (and only that, so a button a
    /// plane disabled on purpose stays disabled).
    void UnlockAllCurrentButtons();

    void ShopEmpty();
    void ShopNotReady();
    /// The device has no store: the premium tabs say so instead of their cards.
    void PurchasesNotAvailable();
    void ShopFunctionsNormally();

    /// The plane of a shop index (null outside the list).
    ShopPlaneController* Plane(int shopId) const;
    /// The shop shown (-1 before the first selection).
    int selectedShop() const { return selectedShop_; }

    /// Registers the popup (and the shop popups beside it) when nothing is registered there.
    static engine::TemplateRef LoadTemplate();

  private:
    void CollectActiveButtons();
    engine::Ref<ScreenAnimationService> animationService;
    std::vector<engine::Ref<engine::ui::Button>> locked_;
    int selectedShop_ = -1;
};

/// Registers every shop screen's template at its path (once; a path already taken is kept).
void RegisterShopTemplates();

}  // namespace game
