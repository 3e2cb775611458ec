#pragma once
// The game scene's menu controller: it sets up the playing field (the bottom bar, the tower, the
// panels above it) and answers the bottom bar. It owns the four fold-outs, the placement preview
// of a purchase, the open purchase and sell popups, and the looks of the olympia and project
// entries. The bar only raises events; every decision is taken here.
//
// Purchases are paid only for what the tower then does: the tower's conditions are tested first,
// the balance is tested and paid in one step, and an offer acts once.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/gfx/texture.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/employee.h"
#include "framework/types/room_type.h"
#include "framework/types/ui_types.h"
#include "progression/purchase.h"
#include "ui/menu/purchasables.h"
#include "ui/shop/i_shop_navigation.h"

namespace game {

class HighlightFadeController;
class IPopupModule;
class IPopup;
class UIMainBottom;
class UIPurchasePopup;
class UISellPopup;
class UISellPopupData;
class FactoryBehaviour;
class UserService;
class CameraController;
class FactoryService;
class TicketService;
class BossPointService;
class WorkTimeService;
class EventService;
class QuestService;
class NewRoomPanel;
class TowerView;

class GameMenu : public engine::Component {
  public:
    static constexpr const char* kCompleteShopPath = "Prefabs/Popups/UICompleteShop";
    static constexpr const char* kMaxLevelPanelPath = "Prefabs/Factory/MaxLevelPanel";
    static constexpr const char* kExplanationPath = "Prefabs/Popups/UIUnlockExplanation";
    /// The complete shop's boss plane and its tabs of employee and room unlocks.
    static constexpr int kBossShop = 1, kEmployeeUnlockTab = 1, kRoomUnlockTab = 2;

    engine::TemplateRef HighlighterPrefab, NewRoomPanelPrefab, MaxLevelPanel, CompleteShopPrefab,
        ExplanationPopupPrefab;
    /// Raised when the placement preview is removed.
    engine::Event<> EventRemovePreview;
    engine::Ref<HighlightFadeController> highlighter;
    IPopupModule* popupModule = nullptr;
    engine::Ref<UIMainBottom> uiMainBottom;
    engine::Ref<UIPurchasePopup> uiPurchasePopup;
    engine::Ref<UISellPopup> uiSellPopup;
    engine::Ref<FactoryBehaviour> factory;
    UserService* userService = nullptr;
    std::vector<engine::Ref<engine::Animator>> menuAnimators;
    engine::Ref<engine::GameObject> currentPreview;
    engine::Ref<CameraController> cameraController;
    Employee currentEmployee = Employee::Default;
    EmployeeSubType currentSubType = EmployeeSubType::Default;
    FactoryService* factoryService = nullptr;
    TicketService* ticketService = nullptr;
    BossPointService* bossService = nullptr;
    WorkTimeService* workTimeService = nullptr;
    EventService* eventService = nullptr;
    QuestService* questService = nullptr;
    engine::SpritePtr OlympiaUnlockedSprite, OlympiaLockedSprite, QuestsUnlockedSprite, QuestsLockedSprite;
    engine::Ref<NewRoomPanel> newRoomPanel;
    engine::Ref<engine::GameObject> maxLevelPanel;
    engine::Ref<TowerView> towerView;

    /// The start-up: the bar, the tower, the panels and every subscription.
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // ---- the menu
    void UnlockOlympia();
    void UnlockQuests();
    /// Points the menu (and the tower's view and the hire subscription) at a new tower.
    void SetFactory(FactoryBehaviour* newFactory);
    bool HasPreview() const;
    void RemoveCurrentPreview();
    void KillPreview();
    void CheckOlympiaHighlight();
    void SetQuestStatus(bool active);
    void UpdateQuestProgress(float progress);
    void OnRewardReady();
    void CloseAllMenus();
    void CloseOtherMenus(engine::Animator* animator);
    void OverrideCurrentlySelected(Employee type, EmployeeSubType subType);

    // ---- the bar's handlers
    void OnClickRoomsMenu();
    void OnClickElevatorsMenu();
    void OnClickEventsMenu();
    void OnClickEmployeesMenu();
    void OnClickSellMenu();
    void OnClickShopMenu();
    void OnClickShopMenuItem(ShopMenuType type);
    void OnClickEventsMenuItem(EventMenuType type);
    void OnClickQuestButton();
    void OnClickVideoButton();
    void OnUpgradeButton();

    // ---- purchases
    void OnClickRoomsMenuItem(RoomType roomType);
    void OnClickElevatorsMenuItem(ElevatorType type);
    void OnClickEmployeesMenuItem(Employee employee, EmployeeSubType subType);
    HexavigesimalNumber GetEmployeePrice(Employee employee) const;
    void OnHireTableSelect();
    UIPurchasePopup* OpenPurchasePopup(std::shared_ptr<UIPurchasePopupData> popupData, bool specialEmployee);
    void BuyPurchasable(std::shared_ptr<AbstractPurchasable> purchasable);
    /// Opens the complete shop on a shop and tab (layer 3, the other popups of the layer hidden).
    IPopup* OpenCompleteShop(int shop, int tab);

    // ---- selling
    void OnClickSellMenuItem(PurchasableType type);
    UISellPopup* OpenSellPopup(std::shared_ptr<UISellPopupData> popupData);
    void OpenConfirmSalePopup();
    void ShowRoomNotSellable(int level);
    void CheckHighlighter(engine::Transform* parent);
    void CloseHighlighter();
    void SellRoom();
    void ResetGameMode(IPopup* popup);

  private:
    /// Fold-out steps 1 to 5 (stop after 4 when toggle is false).
    void FoldOut(engine::Animator* animator, bool toggle, bool purchaseFirst = false);
    void ClosePopupsAtOnce(bool purchaseFirst = false);
    void SetOpen(engine::Animator* animator, bool open);
    bool IsOpen(engine::Animator* animator) const;
    void RefreshRoleIcons();
    /// Opens a template (a plain stand-in when it is not registered yet) on a layer.
    IPopup* OpenByPath(const std::string& path, int layer, bool closeOthers);
    /// The popup of the tower's shaft (which researches the next step first).
    void OpenShaftPopup();
    /// The purchase commands' services, for this menu's tower.
    PurchaseServices Purchases() const;
    /// The answer of the transport or cabin purchase, asked or executed.
    PurchaseAnswer TransportAnswer(ElevatorType type, bool execute) const;
    /// Whether the tower would do this transport purchase now (the balance aside).
    bool TransportPossible(ElevatorType type) const;
    /// A message with an OK button on the message layer.
    void OpenMessage(const std::string& head, const std::string& body, bool closeOthers);
    void OpenNotEnoughMoney();
    void BuyEmployee(PurchasableEmployee& offer);
    void EndHireSeries();
    FactoryBehaviour* subscribedFactory_ = nullptr;
    bool olympiaSubscribed_ = false;
    int lastPurchaseFrame_ = -1;
};

}  // namespace game
