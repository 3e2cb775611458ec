#pragma once
// Buying a side room beside a floor (UIAddSideRoom: one card per vending-machine type and per
// investor playground, opened by the button on an empty pillar slot), the panel above the tower
// that buys one more floor for boss points (BuyNextLevelPanel), and the floor counter of the
// head-up display (HeigthCounter).
#include <vector>

#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/popup/ui_popup.h"
#include "progression/purchase.h"
#include "ui/kit/widgets.h"

namespace engine::ui {
class Canvas;
}

namespace game {

class FactoryService;
class UserService;
class TicketService;
class BossPointService;
struct VendingMachineData;

/// A group of cards with its title.
class AddonHolder : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> HeadText;
    engine::Ref<engine::Transform> CardSlotParent;
};

/// One side room on offer.
class AdditionalRoomCard : public engine::Component {
  public:
    static constexpr int kVendingMachine = 0, kInvestorPlayground = 1;

    engine::Ref<engine::ui::Text> HeadText, PriceText, UnlockText;
    engine::Ref<engine::ui::Image> PosterImage;
    engine::Ref<kit::PriceButton> PurchaseButtonImage;
    int ButtonId = 0;
    engine::Event<int> EventButtonClicked;
    UserService* userService = nullptr;
    TicketService* ticketService = nullptr;
    int type = kVendingMachine;

    void Awake() override;
    void SetType(int id, int type);
    void UpdateSelf();
    void OnButtonClick();
    /// Whether the card offers something to buy (an unlocked type).
    bool Unlocked() const;

  private:
    void ShowLocked();
};

class UIAddSideRoom : public UIPopup<> {
  public:
    static constexpr int kNoHeight = -1;

    engine::TemplateRef CardHolderPrefab, CardPrefab;
    engine::Ref<engine::ui::Text> HeadText;
    engine::Ref<engine::Transform> CardHolderSlot;
    int lastOpenedHeight = kNoHeight;
    FactoryService* factoryService = nullptr;
    UserService* userService = nullptr;
    TicketService* ticketService = nullptr;
    engine::Event<> EventRoomBought;
    std::vector<engine::Ref<AdditionalRoomCard>> allCards;

    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    void OnDisable() override;
    void BuildVendingMachineRoom(int id);
    void BuildInvestorPlayground(int id);

    /// A vending machine's price now: the table price less the tickets' discount (bonus 402).
    static HexavigesimalNumber VendingMachinePrice(const VendingMachineData& row, const TicketService* tickets);

  private:
    /// The purchase commands' services, with this popup's own.
    PurchaseServices Purchases() const;
    /// Buys the side room for the floor the popup was opened for and closes the popup, or says
    /// why not.
    void Buy(SideRoomPurchase purchase);
};

/// The panel at the floor limit that offers one more floor for boss points.
class BuyNextLevelPanel : public engine::Component {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Factory/MaxLevelPanel";

    engine::Ref<engine::ui::Canvas> Canvas;
    engine::Ref<engine::ui::Text> NextLevelBossPrice;
    FactoryService* factoryService = nullptr;
    BossPointService* bossService = nullptr;
    UserService* userService = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnMaxLevelChanged();
    void NextLevelButtonClick();
    void NextLevelCallback(bool result);
};

/// The number of floors in the head-up display.
class HeigthCounter : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> RoomCounterText;
    void Awake() override;
    void OnDestroy() override;
    void OnLevelChanged(int value);

  private:
    FactoryService* factoryService_ = nullptr;
};

/// The counter as the head-up display shows it, under parent.
HeigthCounter* BuildHeigthCounter(engine::Transform* parent);
/// Registers the next-floor panel's template (BuyNextLevelPanel::kTemplatePath) when none is there.
void RegisterNextLevelPanelTemplate();

}  // namespace game
