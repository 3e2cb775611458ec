#pragma once
// Two panes that sell today's ten ticket offers as a row of slots, beside the office shop plane:
// TicketPlaneController (one list, a message after each purchase, a countdown that blinks when
// new offers are asked for too early) and OfficeSupplyPlaneController (three bars by currency).
// Both buy through the ticket service, so an offer bought anywhere is bought everywhere.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/core/templates.h"
#include "engine/io/datetime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "progression/ticket_shop_offer.h"

namespace game {

class TicketService;
class UserService;
class IPopupModule;

class BuyTicketSlot : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> Name, PriceText;
    engine::Ref<engine::ui::Image> TicketIcon, BackgroundImage, ButtonImage;
    engine::SpritePtr BossButton, RedBossButton, PremiumButton, RedPremiumButton, OlympiaButton, RedOlympiaButton;
    std::optional<TicketShopOffer> offer;
    engine::Event<const TicketShopOffer&> BuyButtonClickEvent;

    void Awake() override;
    void SetOffer(const TicketShopOffer& o);
    void UpdateSlot();
    void OnTicketIconClick();
    void OnBuyButtonClick();

  private:
    UserService* userService = nullptr;
    TicketService* ticketService = nullptr;
};

class TicketPlaneController : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> NewOfferInText, RemainingTimeText, NoOfferAvailable, PremiumText, OlympiaCurrencyText;
    engine::Ref<engine::Transform> ContentPlane;
    engine::TemplateRef BuyTicketAnchor;
    /// Index = offer id; a bought offer's slot is destroyed at the next refresh.
    std::vector<engine::Ref<BuyTicketSlot>> allSlots;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnResetButtonClick();
    void TicketBuyButtonClick(const TicketShopOffer& offer);
    void GenerateButtons();
    void UpdateButtons();
    bool Blinking() const { return blinking_; }

    /// "hh:mm h", or "mm:ss m" within the last hour; "00:00 m" once past.
    static std::string CountdownText(engine::TimeSpan remaining);

  private:
    engine::Routine BlinkRoutine();
    TicketService* ticketService = nullptr;
    IPopupModule* popupModule = nullptr;
    UserService* userService = nullptr;
    bool blinking_ = false;
};

class OfficeSupplyPlaneController : public engine::Component {
  public:
    engine::TemplateRef BuyTicketPrefab;
    engine::Ref<engine::Transform> BossBar, PremiumBar, OlympiaBar;
    engine::Ref<engine::ui::Text> BossCurrencyText, PremiumCurrencyText, OlympiaCurrencyText, NewOffersInText,
        TimerText;
    std::vector<engine::Ref<BuyTicketSlot>> allSlots;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnResetButtonClick();
    void TicketBuyButtonClick(const TicketShopOffer& offer);
    void GenerateButtons();
    void UpdateButtons();

    /// "hh:mm"; "00:00" at 1 s or less.
    static std::string CountdownText(engine::TimeSpan remaining);

  private:
    void SetBalances();
    UserService* userService = nullptr;
    TicketService* ticketService = nullptr;
};

/// Builders of the panes' layouts, for the shop popups that host them.
TicketPlaneController* BuildTicketPlane(engine::Transform* parent);
OfficeSupplyPlaneController* BuildOfficeSupplyPlane(engine::Transform* parent);

}  // namespace game
