#pragma once
// The two boss-shop popups beside the complete shop's boss plane: UIBossShopNew (company and
// employee panes of cards kept across openings) and the older UIBossShop (a list of slots). Both
// list BossPointService::GetAllBossOffers and buy through each offer's buy event; both show the
// offers' prices of the moment they open, and neither sells a floor at the highest tower.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/popup/ui_popup.h"
#include "progression/boss_shop_offer.h"

namespace game {

class BossPointService;
class UserService;

/// The identity of an offer across offer lists: the sub-type of an employee offer, the (level,
/// office type) of a room offer, the title key of any other.
std::string BossOfferKey(const BossShopOfferBase& offer);
/// Whether the offer is the one more floor while the tower is at its highest.
bool IsFloorOfferAtCap(const BossShopOfferBase& offer);

class BossShopItem : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> ItemName, PriceText;
    engine::Ref<engine::ui::Image> ItemImage;
    engine::Ref<engine::ui::Button> PurchaseButton;
    engine::SpritePtr BossSprite, RedBossSprite;
    std::shared_ptr<BossShopOfferBase> Offer;
    engine::Event<BossShopItem*> EventDestroy;

    void SetOffer(std::shared_ptr<BossShopOfferBase> offerData);
    /// Takes the price of the same offer in a fresh list; the card removes itself when the offer
    /// is gone.
    void UpdateSlot();
    void OnPurchaseClick();

  private:
    UserService* userService = nullptr;
    BossPointService* bossPointService = nullptr;
};

class BossShopNewController : public engine::Component {
  public:
    engine::TemplateRef BossOfferPrefab;
    engine::Ref<engine::Transform> EmployeePlane, CompanyPlane;
    std::vector<engine::Ref<BossShopItem>> AllItems;
    std::vector<BossShopItem*> RemoveList;
    std::vector<engine::Ref<engine::ui::Button>> AllButtons;
    std::map<std::string, engine::Ref<engine::ui::Button>> ButtonByName;

    void Awake() override;
    void OnEnable() override;
    void OrderOffers();
    void BuyCallback(bool success);
    void RemoveFromList(BossShopItem* item);
    void LockAllButtons();
    void UnlockAllButtons();

  private:
    void AddCard(const std::shared_ptr<BossShopOfferBase>& offer);
    BossPointService* bossPointService = nullptr;
};

class UIBossShopNew : public UIPopup<> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIBossShopNew";
    engine::Ref<engine::ui::Text> CompanyText, CompanyTabText, EmployeeText, EmployeeTabText;
    std::vector<engine::Ref<engine::GameObject>> TopPanelTabs, ContentArea;

    void Awake() override;
    void OnTabClick(int TabId);
};

class BuyBossShopItem : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> Name, PriceText, BuyButtonText;
    engine::Ref<engine::ui::Image> BonusIcon, BonusIconFG;
    engine::Ref<engine::ui::Button> PurchaseButton;
    std::shared_ptr<BossShopOfferBase> offer;

    void Awake() override;
    void SetOffer(std::shared_ptr<BossShopOfferBase> o);
    void UpdateSlot();
    void OnBuyButtonClick();
};

class UIBossShop : public UIPopup<> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIBossShop";
    engine::Ref<engine::ui::Text> Headline;
    engine::Ref<engine::Transform> SlotPlane;
    engine::TemplateRef SlotItemPrefab;
    std::vector<engine::Ref<BuyBossShopItem>> allSlots;
    std::vector<engine::Ref<engine::ui::Button>> AllButtons;
    std::map<std::string, engine::Ref<engine::ui::Button>> ButtonByName;

    void Awake() override;
    /// Builds the slots again: the prices shown are the prices of this opening.
    void OnEnable() override;
    void GenerateButtons();
    void BuyCallback(bool success);
    void LockAllButtons();

  private:
    BossPointService* bossPointService = nullptr;
};

}  // namespace game
