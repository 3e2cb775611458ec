#pragma once
// The popups of the rooms of a floor other than offices, each opened by its room on layer 2 and
// bound to it: a need room's capacity, premium upgrade and floor sale (UISpecialRoomPopup), a
// vending machine's charges and refill (UIRefillMachine, which follows the machine while open)
// and a broken investor playground's repair (UIRepairRoom).
#include "config/investor_data.h"
#include "config/vending_machine_data.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "ui/kit/widgets.h"
#include "ui/rooms/tower_object_popup.h"

namespace game {

class NeedRoomBehaviour;
class VendingMachineRoomBehaviour;
class InvestorRoomBehaviour;
class FactoryService;
class IPopupModule;
class UserService;
class BuffService;
class TicketService;

class UISpecialRoomPopup : public UITowerObjectPopup<> {
  public:
    engine::Ref<NeedRoomBehaviour> ThisRoom;
    engine::Ref<engine::ui::Image> RoomImage;
    engine::Ref<engine::ui::Button> RemoveLevelButton, UpgradeButton;
    engine::Ref<kit::PriceButton> UpgradePriceLook;
    engine::Ref<engine::ui::Text> HeadText, UpgradeButtonPrice, CapacityValue, RemoveRoomInfo;
    engine::Ref<engine::GameObject> PurchaseButton, UpgradeDoneBanner, UpgradeReadyBanner;
    FactoryService* factoryService = nullptr;
    IPopupModule* popupModule = nullptr;
    UserService* userService = nullptr;
    BuffService* buffService = nullptr;

    void Awake() override;
    void SetRoom(NeedRoomBehaviour* room);
    /// The sell-floor button: asks first, then sells (nothing is paid back).
    void RemoveRoomClick();
    void SellFloor();
    void OnUpgradeClick();

  protected:
    void Unbind() override;
};

class UIRefillMachine : public UITowerObjectPopup<> {
  public:
    engine::Ref<engine::ui::Text> HeadText, ChargesHead, CurrentCharges, MaximumCharges, Recharge, RechargeCost,
        OutOfOrder;
    engine::Ref<kit::PriceButton> CurrencyImage;
    engine::Ref<engine::ui::Image> PosterImage, MachineImage;
    engine::Ref<engine::GameObject> OutOfOrderBlock;
    engine::Ref<VendingMachineRoomBehaviour> currentRoom;
    const VendingMachineData* currentData = nullptr;
    std::string of;
    HexavigesimalNumber refillPrice;
    UserService* userService = nullptr;
    TicketService* ticketService = nullptr;

    void Awake() override;
    void SetMachineType(VendingMachineRoomBehaviour* room);
    void UpdateCurrentCharges(int value);
    void CheckCharges(int value);
    void OnRefillButtonClick();
    void OnClickClose() override;

    /// The price of filling a machine from the given charges up to its maximum (the sheet's plus
    /// the tickets' extra charges): the sheet's refill price times the missing share, never below 0.
    static HexavigesimalNumber RefillPrice(const VendingMachineData& data, int charges, int maxCharges);

  protected:
    void Unbind() override;
};

class UIRepairRoom : public UITowerObjectPopup<> {
  public:
    engine::Ref<engine::ui::Text> HeadText, RepairHeadText, RepairPriceText, OutOfOrderText;
    engine::Ref<engine::ui::Image> RoomImage;
    engine::Ref<kit::PriceButton> ButtonImage;
    engine::Ref<engine::GameObject> OutOfOrderBlock;
    engine::Ref<InvestorRoomBehaviour> ownRoom;
    const InvestorData* data = nullptr;
    UserService* userService = nullptr;

    void Awake() override;
    void SetRoom(InvestorRoomBehaviour* room);
    void OnRefillClick();

  protected:
    void Unbind() override;
};

}  // namespace game
