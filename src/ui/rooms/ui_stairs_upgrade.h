#pragma once
// The shaft's popups, opened by a tap on the shaft (ShaftUpgradeCanvas): the current transport
// on the left, the next on the right, and one button that researches the next type with boss
// points or, once researched, buys it with money for this tower (UIStairsUpgrade). The lift's
// popup adds the cabin counter and the research or purchase of one more cabin
// (UIStairsUpgradeElevator).
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/room_type.h"
#include "progression/purchase.h"
#include "ui/kit/widgets.h"
#include "ui/rooms/tower_object_popup.h"

namespace game {

class UserService;
class FactoryService;
class BossPointService;
class IPopupModule;
class FactoryBehaviour;

class UIStairsUpgrade : public UITowerObjectPopup<> {
  public:
    engine::Ref<engine::ui::Text> HeadText, LeftName, RightName, PriceText;
    engine::Ref<engine::ui::Image> LeftImage, RightImage;
    engine::Ref<kit::PriceButton> ConfirmButton;
    bool unlocked = false;
    std::string upgradeHeadText, unlockHeadText;
    UserService* userService = nullptr;
    FactoryService* factoryService = nullptr;
    BossPointService* bossService = nullptr;

    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    void OnUpgradeButtonClick();
    void LiftBuyCallback(bool result);

  protected:
    FactoryBehaviour* Tower() const;
    /// The purchase commands' services, for this popup's tower.
    PurchaseServices Purchases() const;
};

class UIStairsUpgradeElevator : public UIStairsUpgrade {
  public:
    engine::Ref<engine::ui::Text> LiftCabinCounter, BuyLiftCabinText, CabinText;
    engine::Ref<kit::PriceButton> BuyLiftCabinButton;
    IPopupModule* popupModule = nullptr;

    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    void UpdateLayout();
    HexavigesimalNumber GetCabinPrice() const;
    void OnCabinClick();
    void LiftUnlockCallback(bool success);
};

}  // namespace game
