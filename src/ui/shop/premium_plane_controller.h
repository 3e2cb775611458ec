#pragma once
// The premium shop's plane of the complete shop: tab 0 the shop buffs for premium currency, tab 1
// the real-money ticket packages (three per offered ticket, each showing that ticket's progress),
// tab 2 the real-money premium-currency packages and the random vending machine. The buff cards
// are made once; the real-money cards once the backend is online and the payment module is
// initialised, from the store packages of the save-game server. A package press hands its
// product id to the payment service, which grants the goods when the payment is confirmed.
#include <map>
#include <string>
#include <vector>

#include "backend/payment_sub_module.h"
#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "progression/ticket.h"
#include "ui/kit/widgets.h"
#include "ui/shop/shop_plane_controller.h"

namespace game {

class BossPointService;
class BuffService;
class MainTop;
class PaymentService;
class ShopBuffItem;
class TicketService;
class UserService;

/// One ticket-package card: a package's cards of one ticket and its premium currency.
class CombiOffer : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> PriceText, TicketAmount, PremiumAmount, TicketProgressText;
    engine::Ref<kit::Bar> ProgressSlider;
    engine::Ref<engine::ui::Image> TicketIcon, BackgroundImage;
    PayPackage payItem;
    std::string paymentId;
    int ticketId = -1;
    /// The ticket id and the store product id.
    engine::Event<int, const std::string&> EventPaymentPurchaseClick;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void SetTicket(const Ticket& t);
    /// The package and the store's price text for it.
    void SetPayItem(const PayPackage& p, const std::string& priceText);
    void RefreshTicketValues();
    void OnPurchaseButtonClick();
    void OnInfoBannerClick();

  private:
    void OnTicketChanged(int id);
    TicketService* ticketService = nullptr;
    engine::EventToken ticketToken_ = engine::NewEventToken();
};

/// One premium-currency package card (or the random vending machine's).
class CurrencyItem : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> BestPriceText, PremiumAmountText, PriceText, OfferText, DiscountText;
    engine::Ref<engine::ui::Image> PaymentIcon;
    engine::Ref<engine::GameObject> BestPriceBanner, OfferBackground, OfferForeground, DiscountBanner;
    PayPackage payItem;
    std::string paymentId;
    /// The store product id.
    engine::Event<const std::string&> EventPurchaseButtonClick;

    void Awake() override;
    void SetPayItem(const PayPackage& p, const std::string& priceText);
    void ShowOfferBanner(bool on);
    void ShowBestPriceBanner(bool on);
    void OnPurchaseButtonClick();
};

class PremiumPlaneController : public ShopPlaneController {
  public:
    static constexpr int kBuffsTab = 0, kPackagesTab = 1, kPremiumTab = 2;
    static constexpr int kBuffGrid = 0, kCombiGrid = 1, kCurrencyGrid = 2;
    static constexpr int kTripleABuff = 5;
    /// The ticket packages, in the order of a row.
    static constexpr const char* kTicketPackages[] = {"hollowmarch06", "hollowmarch07", "hollowmarch08"};

    engine::TemplateRef BuffItemPrefab, TripleAItemPrefab, CombiItemPrefab, CurrencyItemPrefab;
    engine::Ref<engine::Transform> BuffParent, CombiParent, CurrencyParent;
    std::vector<engine::Ref<ShopBuffItem>> allBuffItems;
    std::map<std::string, engine::Ref<CurrencyItem>> allPackages;
    std::vector<engine::Ref<CombiOffer>> allCombiOffers;
    bool initialized = false;
    /// The top bar, found at each showing: bought buffs fly to its buff area.
    engine::Ref<MainTop> mainTop;

    /// Builds the buff cards and, when it can, the real-money cards; selects the buff tab.
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void TabClickAddition(int tabId) override;

    void GeneratePremiumCards();
    void UpdateBuffs();
    void UpdateCombiCards();
    /// After a granted store payment: the random machine's card follows what is left to draw.
    void CheckForVendingCard(const std::string& packageName);
    void BuyBuff(int buffId, engine::RectTransform* rect);

    /// The buy button of the buff card with that shop id, or null.
    engine::ui::Button* GetBuffButton(int shopId) const;
    engine::ui::Button* GetSkipADayButton() const { return GetBuffButton(0); }
    engine::ui::Button* GetEnergyDrinkProgrammerButton() const { return GetBuffButton(3); }

    /// "10 min" for durations above 180 s, else "180 s" (with the translated unit).
    static std::string DurationText(float seconds);

  private:
    void ShowPriceLook(ShopBuffItem* card) const;
    void ShowVendingCard();
    /// The payment service's purchase, once per store purchase: a press while one runs is ignored.
    void PurchasePackage(const std::string& productId);
    void PurchaseTicketPackage(int ticketId, const std::string& productId);

    BuffService* buffService = nullptr;
    UserService* userService = nullptr;
    TicketService* ticketService = nullptr;
    PaymentService* paymentService = nullptr;
    BossPointService* bossService = nullptr;
    engine::EventToken paymentToken_ = engine::NewEventToken();
};

}  // namespace game
