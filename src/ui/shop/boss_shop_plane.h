#pragma once
// The boss shop's plane of the complete shop: permanent upgrades (one more floor, the money and
// the science boost), one card per locked employee sub-type and one per office level that can
// be researched next or need room still locked. Every purchase goes through the boss-point
// service; a successful one refreshes all three tabs.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/types/employee.h"
#include "framework/types/room_upgrade_struct.h"
#include "progression/boss_shop_offer.h"
#include "ui/kit/widgets.h"
#include "ui/shop/shop_plane_controller.h"

namespace game {

class UserService;
class BossPointService;
class FactoryService;

/// One card of a locked employee sub-type.
class EmployeeItem : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> EmployeeName, Price;
    engine::Ref<engine::ui::Image> PriceImage, EmployeeImage;
    engine::Ref<engine::ui::Outline> PriceOutline;
    engine::Ref<kit::PriceButton> PriceButton;
    std::shared_ptr<BossShopOfferEmployee> Offer;
    /// The outcome of the card's purchase.
    engine::Event<bool> PurchaseResult;

    void SetShopOffer(std::shared_ptr<BossShopOfferEmployee> offer);
    void OnPurchaseButtonClick();
    /// Queues the icon's fly-in to the bottom bar's employees after a purchase.
    void PlayPurchaseAnimation(bool success);
};

/// One card of an office level to research (and, derived, of a locked need room).
class UnlockRoomItem : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> OfficeName, CurrentBonus, NextBonus, Price;
    engine::Ref<engine::ui::Image> OfficeImage, ImprovementImage, PriceBackground;
    engine::Ref<engine::ui::Outline> PriceOutline;
    engine::Ref<kit::PriceButton> PriceButton;
    std::shared_ptr<BossShopOfferRoom> Offer;

    virtual void SetOffer(std::shared_ptr<BossShopOfferRoom> offer);
    void OnPurchaseButtonClick();
};

class UnlockNeedRoomItem : public UnlockRoomItem {
  public:
    engine::Ref<engine::ui::Image> RedIcon, BlueIcon;
    void SetOffer(std::shared_ptr<BossShopOfferRoom> offer) override;
};

class BossShopPlaneController : public ShopPlaneController {
  public:
    static constexpr int kPermanentTab = 0, kEmployeesTab = 1, kRoomsTab = 2;

    engine::Ref<engine::ui::Text> MaxLevelText, MoneyBoostText, ScienceBoostText;
    engine::Ref<engine::ui::Text> CurrentLevel, NextMaxLevel, CurrentMoneyBoost, NextMoneyBoost, ScienceBoost,
        NextScienceBoost;
    engine::Ref<kit::PriceButton> LevelPrice, MoneyPrice, SciencePrice;
    engine::Ref<engine::ui::Image> LevelButtonImage;
    engine::Ref<engine::ui::Button> BuyLevelButton;
    engine::Ref<engine::GameObject> LevelMoonBlock;
    engine::TemplateRef EmployeeItemPrefab, RoomItemPrefab, NeedRoomItemPrefab;
    engine::Ref<engine::Transform> EmployeeParent, RoomParent;
    engine::Ref<engine::GameObject> MoreEmployeePart;
    engine::Ref<engine::ui::Text> MoreEmployeeHeadText, MoreEmployeeDescription;
    std::vector<engine::Ref<EmployeeItem>> allEmployeeItems;
    std::map<EmployeeSubType, engine::Ref<EmployeeItem>> employeeItems;
    std::map<RoomUpgradeStruct, engine::Ref<UnlockRoomItem>> AllRoomItems;

    void Awake() override;
    void OnEnable() override;
    void TabClickAddition(int tabId) override;

    /// 0 one more floor, 1 money boost, 2 science boost.
    void OnPermanentButtonClick(int id);
    /// The buy button of the basic trainer's card, or null.
    engine::ui::Button* GetTrainerUnlockTransform() const;
    void UpdateButtons();
    void UpdatePermanentButtons();
    void UpdateEmployeeButtons();
    void UpdateRoomButtons();
    void PermanentPurchaseCallback(bool success);
    void EmployeePurchaseResponse(bool success);
    void PurchaseRoomCallback(bool success);

    /// The bonus texts of a room card: now and after the research.
    static std::pair<std::string, std::string> BonusTexts(OfficeType type, int level);
    /// The share a boost adds to its yield, as the cards show it ("+50%").
    static std::string BoostText(const HexavigesimalNumber& boost);

  private:
    void GenerateEmployeeItem(const std::shared_ptr<BossShopOfferEmployee>& offer);
    void UpdateEmployeeItem(EmployeeItem* card);
    void GenerateRoomButton(const std::shared_ptr<BossShopOfferRoom>& offer);
    void OrderRoomButtons();
    bool Affordable(const HexavigesimalNumber& price) const;

    UserService* userService = nullptr;
    BossPointService* bossPointService = nullptr;
    FactoryService* factoryService = nullptr;
};

/// Whether the floor limit has reached the highest tower (the moon): no further floor is sold.
bool AtFloorCap(int floorLimit);

}  // namespace game
