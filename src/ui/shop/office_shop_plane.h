#pragma once
// The office shop's plane of the complete shop: tab 0 the ticket collection (one entry per ticket
// the player may see, by level and cards; an entry opens the ticket popup), tab 1 today's ticket
// offers by currency with the countdown to the next renewal and the button that renews them once
// the day has changed.
#include <map>
#include <optional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "engine/io/datetime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "progression/ticket.h"
#include "progression/ticket_shop_offer.h"
#include "ui/kit/widgets.h"
#include "ui/shop/shop_plane_controller.h"

namespace game {

class TicketService;
class UserService;

/// One entry of the ticket collection.
class TicketUpgradeItem : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> TicketProgressText;
    engine::Ref<kit::Bar> TicketProgressSlider;
    engine::Ref<engine::GameObject> DoneImage;
    engine::Ref<engine::ui::Image> TicketImage, BackgroundImage;
    /// The ticket's name under its picture.
    engine::Ref<engine::ui::Text> NameText;
    std::vector<engine::Ref<engine::ui::Image>> StarImages;
    engine::SpritePtr StarFull, StarEmpty;
    engine::Event<Ticket*> EventTicketClick;
    Ticket* ShownTicket = nullptr;

    void SetTicket(Ticket* t);
    void UpdateValues();
    void OnTicketClick();
};

/// One card of today's offers.
class ShopTicketItem : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> AmountText, PriceText;
    /// The offered ticket's name under its picture.
    engine::Ref<engine::ui::Text> NameText;
    engine::Ref<engine::ui::Image> PriceImage, TicketIcon, BackgroundImage;
    engine::Ref<engine::ui::Outline> PriceOutline;
    engine::Ref<kit::PriceButton> PriceButton;
    std::optional<TicketShopOffer> Offer;
    engine::Event<Ticket*> EventInfoButtonClick;
    engine::Event<const TicketShopOffer&> EventPurchaseButtonClick;

    void SetTicket(const TicketShopOffer& o);
    void OnInfoButtonClick();
    void OnPurchaseClick();
};

class OfficeShopPlane : public ShopPlaneController {
  public:
    static constexpr int kCollectionTab = 0, kOffersTab = 1;

    engine::Ref<engine::ui::Text> NewOffersInText, NewOffersTimerText, OlympiaCurrencyText;
    engine::TemplateRef TicketProgressItemPrefab, ShopTicketPrefab;
    engine::Ref<engine::Transform> TicketProgressParent, ShopBossParent, ShopOlympiaParent, ShopPremiumParent;
    std::map<int, engine::Ref<TicketUpgradeItem>> allTickets;
    std::map<int, engine::Ref<ShopTicketItem>> allOffers;
    engine::TimeSpan nextOffers;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void TabClickAddition(int tabId) override;

    void OnNewOffersClicked();
    /// Buys through the ticket service's one purchase (which refuses an offer bought already).
    void PurchaseTicketOffer(const TicketShopOffer& offer);
    void UpdateTicketList(int changedTicket);
    /// The button on the entry of the ticket, or null.
    engine::ui::Button* GetTicketButton(int id) const;
    void CheckRemainingOffers();

    /// The countdown text for a remaining time: "HH:mm:ss" of the day part, "00:00:00" at 1 s or less.
    static std::string CountdownText(engine::TimeSpan remaining);

  private:
    void GenerateOfferButtons();
    void UpdateAllOffers();
    void UpdateAllTickets();
    void SortEntries();
    void ShowPriceLook(ShopTicketItem* card) const;
    void UpdateOlympiaText();

    TicketService* ticketService = nullptr;
    UserService* userService = nullptr;
};

/// The midnight after the last renewal minus now (local clock).
engine::TimeSpan TimeToNextOffers(const engine::DateTime& lastOffer);

}  // namespace game
