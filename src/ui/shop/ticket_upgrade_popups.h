#pragma once
// The ticket popups: UITicketUpgradeNew (progress, the effect now and after the next level, the
// upgrade and a purchase part that sells today's offer of the ticket or the store starter pack;
// its max-level variant for a ticket at the top level), and the older owned-ticket list with its
// cards and its level popup.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/popup/ui_popup.h"
#include "progression/ticket.h"
#include "progression/ticket_shop_offer.h"
#include "ui/kit/widgets.h"

namespace game {

class TicketService;
class IPopupModule;
class PaymentService;
class UserService;

class UITicketUpgradeNew : public UIPopup<> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UITicketUpgradeNew";
    static constexpr const char* kMaxTemplatePath = "Prefabs/Popups/UITicketUpgradeMax";
    static constexpr const char* kStarterPack = "hollowmarch.starterpack";

    engine::Ref<engine::ui::Text> HeadText, ProgressText, DescriptionText, CurrentLevel, NextLevel, UpgradeButtonText;
    engine::Ref<engine::ui::Image> TicketImage;
    engine::Ref<kit::Bar> ProgressSlider;
    std::vector<engine::Ref<engine::ui::Image>> Stars;
    engine::SpritePtr FullStar, EmptyStar;
    engine::Ref<engine::ui::Button> UpgradeButton;
    engine::Ref<engine::ui::Outline> ButtonTextOutline;
    engine::Color GreenOutline{0.13f, 0.42f, 0.1f, 1}, GrayOutline{0.35f, 0.35f, 0.38f, 1};
    engine::Ref<engine::GameObject> UpgradeObject, UpgradeReadyObject, ShopObject, RegularOfferButton, PremiumButton;
    engine::Ref<engine::ui::Text> PremiumPriceText, PremiumAmountText, TaxText, RealPremiumPrice;
    engine::Ref<engine::ui::Image> PremiumPurchaseButton;
    engine::Ref<engine::ui::Outline> PremiumPurchaseOutline;
    engine::TemplateRef MaxLevelPopup;
    engine::Ref<engine::GameObject> Particles;
    engine::Ref<engine::Animator> ButtonAnimator;
    Ticket* ticket = nullptr;
    std::optional<TicketShopOffer> offer;
    bool offerSet = false;
    std::map<std::string, engine::Ref<engine::ui::Button>> ButtonByName;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void SetTicket(Ticket* t);
    void ExternalUpdate(int ticketId);
    void OnUpgradeClick();
    void OnPaymentButtonClick();
    void OnClickClose() override;
    void ForceHideShopObject();
    void LockAllButtons();

    /// The effect summed over the levels reached ("now") and with the next level ("next"), as
    /// shown: percentages for a percentage effect.
    static std::pair<std::string, std::string> EffectTexts(const Ticket& t);
    /// How many wobble triggers the popup has set (for the screens' tests).
    int wobbles() const { return wobbles_; }

  private:
    engine::Routine WobbleRoutine();
    std::string StarterPackPrice() const;
    TicketService* ticketService = nullptr;
    IPopupModule* popupModule = nullptr;
    UserService* userService = nullptr;
    PaymentService* paymentService = nullptr;
    int wobbles_ = 0;
};

/// One card of the owned-ticket list.
class TicketButton : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> NameText, CurrentAmountTicketsText;
    std::vector<engine::Ref<engine::ui::Image>> Stars;
    engine::Ref<engine::ui::Image> Icon, Background, UpgradeReadyCircle;
    engine::Ref<engine::ui::Outline> CurrentTicketOutline;
    engine::Color UpgradeReadyOutlineColor{0.13f, 0.42f, 0.1f, 1}, UpgradeNotReadyOutlineColor{0.2f, 0.2f, 0.25f, 1};
    engine::Event<Ticket*> OnClickEvent;

    void SetTicket(Ticket* t);
    void UpdateContent();
    Ticket* GetTicket() const { return ticket; }
    void OnButtonClick();

  private:
    Ticket* ticket = nullptr;
};

class UITicketUpgradePopupData : public IPopupData {
  public:
    explicit UITicketUpgradePopupData(Ticket* t) : ticket(t) {}
    Ticket* ticket = nullptr;
};

/// The older level popup of the owned-ticket list: all five level effects and the upgrade.
class UITicketUpgradePopup : public UIPopup<UITicketUpgradePopupData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UITicketUpgradePopup";

    engine::Ref<engine::ui::Text> Headline, CurrentTicketsText, NeededAmountText, UpgradeInfoText, UpgradeButtonText,
        OverviewButtonText;
    engine::Ref<engine::ui::Image> Icon, UpgradeReadyImage;
    std::vector<engine::Ref<engine::ui::Image>> Stars;
    std::vector<engine::Ref<engine::ui::Text>> UpgradeLevel, UpgradeText;
    engine::Ref<engine::ui::Button> UpgradeButton, OverviewButton;
    engine::Ref<engine::ui::Outline> UpgradeButtonOutline, currentTicketOutline;
    engine::Color UpgradeTextColorBought{0.15f, 0.5f, 0.2f, 1}, UpgradeTextColorReady{0.85f, 0.5f, 0.05f, 1},
        UpgradeTextColorNotReady{0.45f, 0.45f, 0.5f, 1};
    engine::Color TextColorUpgradeReady{0.15f, 0.5f, 0.2f, 1}, TextColorUpgradeNotReady{0.6f, 0.15f, 0.15f, 1};
    engine::Color UpgradeReadyOutline{0.13f, 0.42f, 0.1f, 1}, UpgradeNotReadyOutline{0.2f, 0.2f, 0.25f, 1};
    engine::Color UpgradeReadyButtonOutline{0.13f, 0.42f, 0.1f, 1},
        UpgradeNotReadyButtonOutline{0.35f, 0.35f, 0.38f, 1};
    engine::Event<> UpdateMainWindow;

    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    void UpdateContent();
    void OnUpgradeClick();
    Ticket* ShownTicket() const { return ticket; }

    /// The line of one level's effect: the text with the value inside ("{0}") or after " +".
    static std::string EffectLine(const TicketEffect& effect);

  private:
    Ticket* ticket = nullptr;
    TicketService* ticketService = nullptr;
};

/// The owned-ticket list: one card per ticket held, by level and cards; a card opens the level popup.
class UpgradePlaneController : public engine::Component {
  public:
    engine::Ref<engine::Transform> ScrollviewContent;
    engine::TemplateRef ButtonPrefab, UpgradeTicketPopupPrefab;
    std::vector<engine::Ref<TicketButton>> allButtons;

    void Awake() override;
    void OnEnable() override;
    void GenerateButtons();
    void UpdateButtons();
    void OnContentClickEvent(Ticket* t);

  private:
    TicketService* ticketService = nullptr;
    IPopupModule* popupModule = nullptr;
    bool initialized = false;
};

/// The effect's subject: the role, or for effect 7 the sub-type, followed by a blank; empty
/// without an employee.
std::string TicketEffectSubject(const TicketEffect& effect);
/// A value as the ticket screens print it (a 32-bit float in the general format).
std::string TicketValue(float value);

/// Builds the owned-ticket list under parent (used by the office shop popup's upgrade tab).
UpgradePlaneController* BuildUpgradePlane(engine::Transform* parent);

}  // namespace game
