#pragma once
// The purchase popups of the bottom menu: one offer (a floor or a transport) with its price and a
// buy button, and the hire popup with the role's basic sub-type and its two specialisations, the
// locked ones unlocked with boss points. Their buttons only raise events; the game menu pays and
// asks the tower.
#include <array>
#include <memory>

#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "engine/gfx/texture.h"
#include "engine/ui/graphic.h"
#include "framework/popup/ui_popup.h"
#include "ui/menu/purchasables.h"

namespace game {

class UserService;
class FactoryService;
class BossPointService;
namespace kit {
class PriceButton;
}

class UIPurchasePopup : public UIPopup<UIPurchasePopupData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIPurchasePopup";
    static engine::TemplateRef LoadTemplate();

    engine::Event<> ClickCloseEvent;
    engine::Event<std::shared_ptr<AbstractPurchasable>> ClickPurchaseEvent;
    engine::Ref<engine::ui::Text> PurchasableType, PurchasableName, ActionName, Price;
    /// The buy button with the price on it (the floor and transport popup).
    engine::Ref<kit::PriceButton> BuyButton;
    std::shared_ptr<UIPurchasePopupData> popupData;

    void OnDisable() override;
    void OnOpen(PopupDataPtr data) override;
    /// The close button: raises ClickCloseEvent only; the popup does not close itself.
    void OnClickClose() override;
    /// The buy button: raises ClickPurchaseEvent with the offer.
    void OnClickPurchase();
    const std::shared_ptr<UIPurchasePopupData>& GetData() const { return popupData; }
    /// Prints the offer's price again.
    virtual void UpdateData();
};

class UIPurchaseEmployeePopup : public UIPurchasePopup {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIPurchaseEmployeePopup";
    static engine::TemplateRef LoadTemplate();
    static constexpr int kSlots = 3;

    std::array<engine::Ref<engine::GameObject>, kSlots> EmployeeParts;
    std::array<engine::Ref<engine::ui::Text>, kSlots> EmployeePrices, EmployeeNames;
    std::array<engine::Ref<engine::ui::Image>, kSlots> EmployeeImage, LockedImages, ButtonImages;
    /// The circle of the sub-type being hired is marked.
    std::array<engine::Ref<engine::ui::Image>, kSlots> SelectedMarks;
    std::shared_ptr<PurchasableEmployee> purchasable;
    engine::SpritePtr CoinPrice, BossPrice, RedBossPrice;
    UserService* userService = nullptr;
    FactoryService* factoryService = nullptr;
    BossPointService* bossService = nullptr;

    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    void UpdateData() override;
    /// The buy button of a slot: hires the slot's sub-type, or unlocks it with boss points.
    void OnBuyClick(int number);
    void UnlockCallback(bool success);
    /// A tap on a slot's circle: the hire takes that sub-type.
    void OnEmployeeSpecialCircleClick(int number);

  private:
    bool SlotShown(int slot) const;
    void RefreshSlot(int slot);
    std::string moneyPrice_;
};

}  // namespace game
