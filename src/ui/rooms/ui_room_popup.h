#pragma once
// The office popups, opened by a tap on an office (RoomUpgrade) on layer 2 and bound to it with
// SetRoom: the four desks with their staff (fire an employee, or hire one for a free desk), the
// sale of the floor (asked first), and by the office's state the choice of a specialisation
// (UIRoomPopupBasic), the next upgrade level (UIRoomPopupAdvanced) or, at the last level, the
// same without an upgrade control. Every level of every office type is researched once with boss
// points and then bought with money for each office; the popups offer the research step
// themselves while it is missing.
//
// UISpecialiseOverlay is a chooser with the same research-then-buy rule that only reports the
// chosen type; nothing opens it.
#include <array>
#include <map>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "engine/gfx/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/types/room_type.h"
#include "ui/kit/widgets.h"
#include "ui/rooms/tower_object_popup.h"

namespace game {

class OfficeRoomBehaviour;
class FactoryService;
class BossPointService;
class UserService;
class IPopupModule;
class UIMainBottom;

/// One desk's card in an office popup.
struct EmployeeInformations {
    engine::Ref<engine::ui::Image> BackgroundImage;
    engine::Ref<engine::ui::Image> ForegroundImage;
    engine::Ref<engine::ui::Button> FireButton;
    engine::Ref<engine::ui::Image> EmployeeCard;
};

class UIRoomPopup : public UITowerObjectPopup<> {
  public:
    static constexpr int kNoEmployee = -1;

    engine::Ref<OfficeRoomBehaviour> ThisRoom;
    std::vector<EmployeeInformations> EmployeePart;
    engine::SpritePtr HireEmployeeSprite, FireEmployeeSprite, NoEmployeeCircle;
    engine::Ref<engine::ui::Image> OfficeImage;
    engine::Ref<engine::ui::Text> HeadText;
    engine::AudioClipPtr FireEmployeeClip;
    int lastSelectedEmployee = kNoEmployee;

    FactoryService* factoryService = nullptr;
    BossPointService* bossService = nullptr;
    UserService* userService = nullptr;
    IPopupModule* popupModule = nullptr;
    engine::Ref<UIMainBottom> mainBottom;

    /// Binds the popup to the office and shows it.
    void SetRoom(OfficeRoomBehaviour* office);
    /// The part that depends on the office's state.
    virtual void SetupUIAtRoom() {}
    void UpdateEmployeePart();
    /// A desk card: a free desk leads to hiring, an occupied one asks to fire its employee.
    void FireEmployeeByID(int id);
    void FireEmployee();
    /// The sell-floor button: asks first, then sells (nothing is paid back).
    void OnDestroyClick();
    /// The sale confirmed.
    void SellFloor();

    void Awake() override;

  protected:
    void Unbind() override;
    /// The tower of the bound office.
    class FactoryBehaviour* Tower() const;
};

/// One specialisation of the chooser.
class SpecialiseSlot : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> HeadText, PriceText;
    engine::Ref<engine::ui::Button> PurchaseButton;
    engine::Ref<kit::PriceButton> PriceLook;
    engine::Ref<engine::ui::Image> ImprovementImage, DeskImage;
    engine::Ref<engine::GameObject> Ribbon, Price, LockObject;
    OfficeType Type = OfficeType::Default;
    engine::Event<OfficeType> EventButtonClick;

    void Lock(bool value);
    void OnButtonClick();
};

class UIRoomPopupBasic : public UIRoomPopup {
  public:
    engine::TemplateRef SpecialisedRoomPopup;
    engine::TemplateRef SpecialiseSlotPrefab;
    engine::Ref<engine::Transform> SpecialisePart;
    engine::Ref<engine::ui::Text> SpecialiseText;
    engine::AudioClipPtr SpecialiseRoomClip;
    std::map<OfficeType, engine::Ref<SpecialiseSlot>> SpecialiseSlots;
    /// Where the slots stand: three to a row, in type order.
    static constexpr float kSlotWidth = 150, kSlotHeight = 170;

    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    void UpdateButtons();
    void UpgradeResponse(OfficeType type);
    void RoomPurchaseResponse(bool success);
};

class UIRoomPopupAdvanced : public UIRoomPopup {
  public:
    engine::Ref<kit::PriceButton> PaymentButtonImage;
    engine::TemplateRef BasicRoomPopup, MaxRoomPopup;
    engine::Ref<engine::ui::Text> CurrentLevel, Level, CurrentDescription, RemoveSpecialisation, UpgradeToText,
        NextLevelDescription, UpgradePriceText;
    engine::AudioClipPtr SpecialiseRoomClip;

    void SetupUIAtRoom() override;
    void OnUpgradeClick();
    void TryUnlockRoomCallback(bool success);
    void OnRemoveSpecialisationClick();
    void ResetOffice();
};

/// A row button of the overlay chooser.
struct SpecialiseButton {
    engine::Ref<engine::ui::Text> PriceText;
    engine::Ref<engine::ui::Button> Button;
    engine::Ref<engine::ui::Text> NameText;
    OfficeType Type = OfficeType::Default;
    engine::Ref<engine::ui::Image> BackgroundImage, PriceBackGround, DeskImage, EffectImage, LockImage;
};

class UISpecialiseOverlay : public UIPopup<> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UISpecialiseOverlay";

    std::vector<SpecialiseButton> SpecialiseButtons;
    engine::SpritePtr NormalBackground, CanAffordBossSprite, CantAffordBossSprite, CanAffordSoftSprite,
        CantAffordSoftSprite;
    OfficeType selectedOffice = OfficeType::Default;
    engine::Event<OfficeType> EventUpgradeResponse;

    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    void UpdateSpecialiseButtons();
    void OnSelectButtonClick(int id);
    void OnConfirmClick();
    void UnlockRoomCallback(bool success);

  private:
    BossPointService* bossService_ = nullptr;
    UserService* userService_ = nullptr;
};

/// The price of level n of an office type: its research in boss points while it is not
/// researched, else its money price for one office.
struct OfficeLevelPrice {
    bool researched = false;
    HexavigesimalNumber price;
    OfferType currency = OfferType::SoftCurrencyOffer;
};
OfficeLevelPrice PriceOfOfficeLevel(const BossPointService* boss, OfficeType type, int level);

}  // namespace game
