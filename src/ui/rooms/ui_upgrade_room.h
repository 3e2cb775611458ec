#pragma once
// An overview of the office specialisations (UIUpgradeRoom: eight roles with the money price of
// their first level, a buy button once researched) and the confirmation of one upgrade
// (UIUpgradeInfoPopup). Neither pays nor upgrades: a confirmed purchase is raised as UpgradeEvent
// for a subscriber to carry out. Nothing in the game opens the overview.
#include <map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "engine/gfx/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/popup/ui_popup.h"
#include "framework/types/room_type.h"

namespace game {

class IPopupModule;
class UserService;
class BossPointService;

class UIUpgradeInfoPopupData : public IPopupData {
  public:
    OfficeType Type = OfficeType::Default;
    int CurrentLevel = 0;
    int TargetLevel = 0;
    HexavigesimalNumber Price;
};

class UIUpgradeRoom : public UIPopup<> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIUpgradeRoom";
    /// The roles of the rows, in their order (Support has none).
    static const std::vector<OfficeType>& Roles();

    /// One role's row.
    struct Row {
        engine::Ref<engine::ui::Text> OfficeName, UpgradePrice, NotResearched;
        engine::Ref<engine::ui::Button> Button;
    };
    std::map<OfficeType, Row> Rows;
    engine::SpritePtr GreenBuyButton, RedBuyButton;
    /// The level the overview assumes the offices have (a setting).
    int RoomLevel = 0;
    engine::Event<OfficeType, int> UpgradeEvent;
    IPopupModule* popupModule = nullptr;
    UserService* userService = nullptr;
    BossPointService* bossService = nullptr;

    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    void FixedUpdate() override;
    void UpdateButtonSprites();
    void OnUpgradeButtonClick(int officeTypeId);
    void UpgradeRoom(OfficeType type, int targetLevel);
};

class UIUpgradeInfoPopup : public UIPopup<UIUpgradeInfoPopupData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIUpgradeInfoPopup";

    engine::Ref<engine::ui::Text> Headline, CurrentLevel, CurrentLevelDescription, UpgradeHeadText, UpgradeLevelText,
        UpgradeLevelDescription, ButtonText, NotResearchedText;
    engine::Ref<engine::ui::Image> EmployeeCircleImage, EmployeeHeadImage;
    engine::Ref<engine::GameObject> PurchaseButton;
    std::shared_ptr<UIUpgradeInfoPopupData> ownData;
    engine::Event<OfficeType, int> UpgradeEvent;

    void OnOpen(PopupDataPtr data) override;
    void RefreshUi();
    void OnButtonClick();
};

}  // namespace game
