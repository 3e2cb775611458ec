/*
 * Runs the shop's premium plane, whose three tabs sell buffs for in-game currency and ticket and
 * currency packages for real money. Awake looks up the services, creates the buff cards and tries
 * to create the package cards; OnEnable repeats that last step until the store is ready, which the
 * initialized flag records. Clicks travel from a card's event to a handler here and on to the
 * buff, payment or ticket service. In the other direction, service events refresh the ticket cards
 * and the random machine's card. The builders at the end supply the templates and grids that Awake
 * fills.
 */
#include "ui/shop/premium_plane_controller.h"

#include <cmath>
#include <cstdio>

#include "backend/backend_core_module.h"
#include "backend/payment_module.h"
#include "backend/payment_service.h"
#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "progression/buff_service.h"
#include "progression/ticket_service.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "ui/hud/buff_items.h"
#include "ui/hud/main_top.h"
#include "ui/kit/format.h"
#include "ui/shop/shop_builders.h"
#include "ui/shop/shop_layout.h"
#include "ui/shop/shop_popups.h"
#include "ui/shop/store_packages.h"
#include "ui/shop/ticket_upgrade_popups.h"
#include "ui/shop/ui_complete_shop_controller.h"

namespace game {

namespace ui = engine::ui;
using T = TranslationManager;

namespace {

void SetText(const engine::Ref<ui::Text>& text, const std::string& value) {
    if (ui::Text* t = text.get()) t->set_text(value);
}

// Switches an optional part of a card and ignores a reference that yields null.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.get()) g->SetActive(on);
}

// Returns null for an unknown key, so the picture loses its sprite instead of keeping one from an
// earlier value.
engine::SpritePtr Lookup(const ResourcesHelper::SpriteTable<int>& table, int key) {
    auto it = table.find(key);
    return it != table.end() ? it->second : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- ticket-package card

void CombiOffer::Awake() {
    // OnEnable and OnDisable depend on this pointer; without the service the card still displays
    // what it was given but does not follow changes.
    ticketService = ServiceManager::TryGetService<TicketService>();
    engine::Log::Info("PaymentModule initialized!");
}

void CombiOffer::OnEnable() {
    // RemoveThenAdd with the card's own token keeps a single registration even if enabling happens
    // twice in a row. The lambda captures this, so the registration must not outlive the card;
    // OnDisable takes it away.
    if (ticketService)
        ticketService->EventTicketChanged.RemoveThenAdd(ticketToken_, [this](int id) { OnTicketChanged(id); });
}

void CombiOffer::OnDisable() {
    if (ticketService) ticketService->EventTicketChanged.Remove(ticketToken_);
}

// The event carries just an id and reaches each enabled card, so a card reacts only to its own
// ticket.
void CombiOffer::OnTicketChanged(int id) {
    if (id == ticketId) RefreshTicketValues();
}

// Stores the id that refreshes, purchases and the info click use later, then draws the progress
// towards the next level. With 15 cards and a cost of 20 the text holds 15 and 20 and the bar
// fills to 0.75; with 25 cards it stays at 1.0. The comparison also keeps a cost of 0 away from
// the division, since an amount of 0 is not below 0.
void CombiOffer::SetTicket(const Ticket& t) {
    ticketId = t.ID;
    const int need = LoadPartsOfConfig::GetTicketUpgradeCost(t.Level);
    SetText(TicketProgressText, kit::Amount(t.CurrentAmount) + "/" + kit::Amount(need));
    if (ui::Image* icon = TicketIcon.get()) icon->sprite = ResourcesHelper::GetTicketIcon(t.IconId);
    if (kit::Bar* bar = ProgressSlider.get())
        bar->SetFill(t.CurrentAmount < need ? static_cast<double>(t.CurrentAmount) / need : 1.0);
    if (ui::Image* back = BackgroundImage.get()) back->sprite = Lookup(ResourcesHelper::RarityBackground(), t.Rarity);
}

// The price arrives as finished text from the store and is not formed from p.Price; the id kept
// here is what the purchase event sends.
void CombiOffer::SetPayItem(const PayPackage& p, const std::string& priceText) {
    payItem = p;
    paymentId = p.PackageName;
    SetText(PriceText, priceText);
    SetText(PremiumAmount, kit::Amount(p.Bonus));
}

void CombiOffer::RefreshTicketValues() {
    // The service's ticket, so that cards added since show.
    if (!ticketService) return;
    // If the service no longer lists the ticket, the card keeps its last values.
    auto it = ticketService->AllTickets.find(ticketId);
    if (it != ticketService->AllTickets.end()) SetTicket(it->second);
}

void CombiOffer::OnPurchaseButtonClick() {
    if (!EventPaymentPurchaseClick.empty()) EventPaymentPurchaseClick.Invoke(ticketId, paymentId);
}

void CombiOffer::OnInfoBannerClick() {
    if (!ticketService) return;
    auto it = ticketService->AllTickets.find(ticketId);
    if (it == ticketService->AllTickets.end()) return;
    // The popup pointer may be null, and its component may be of another type, in which case the
    // cast gives null. Only a UITicketUpgradeNew is told to hide its shop object.
    IPopup* popup = ticketService->OpenUpgradePopup(it->second);
    if (auto* upgrade = popup ? dynamic_cast<UITicketUpgradeNew*>(popup->PopupComponent()) : nullptr)
        upgrade->ForceHideShopObject();
}

// ---------------------------------------------------------------- currency-package card

void CurrencyItem::Awake() {
    // Both captions are fixed, so they are written once here; afterwards the banners are merely
    // switched on and off.
    SetText(BestPriceText, T::GetTranslation(TranslationKeys::BestPrice));
    SetText(OfferText, T::GetTranslation(TranslationKeys::Offer));
}

// Fills the card from the package, with the price text supplied by the caller.
// GeneratePremiumCards overwrites the amount for the random machine, so it has to do that after
// this call.
void CurrencyItem::SetPayItem(const PayPackage& p, const std::string& priceText) {
    payItem = p;
    paymentId = p.PackageName;
    const auto& pictures = ResourcesHelper::PaymentSprites();
    if (ui::Image* icon = PaymentIcon.get()) {
        auto it = pictures.find(p.PackageName);
        icon->sprite = it != pictures.end() ? it->second : nullptr;
    }
    SetText(PriceText, priceText);
    SetText(PremiumAmountText, kit::Amount(p.Bonus));
    // An empty optional means there is no discount to show: the banner is hidden and its old text
    // is left alone.
    const std::optional<std::string> discount = store_packages::DiscountText(p.Price, p.Bonus);
    Show(DiscountBanner, discount.has_value());
    if (discount) SetText(DiscountText, *discount);
}

// The offer look consists of a glow behind the card's content and a ribbon in front, so both parts
// are switched together.
void CurrencyItem::ShowOfferBanner(bool on) {
    Show(OfferBackground, on);
    Show(OfferForeground, on);
}

void CurrencyItem::ShowBestPriceBanner(bool on) { Show(BestPriceBanner, on); }

void CurrencyItem::OnPurchaseButtonClick() {
    if (!EventPurchaseButtonClick.empty()) EventPurchaseButtonClick.Invoke(paymentId);
}

// ---------------------------------------------------------------- the plane

std::string PremiumPlaneController::DurationText(float seconds) {
    // Up to and including 180 the value is shown in seconds, above that in minutes with at most
    // one decimal. 270 seconds become 4.5 and 300 become 5. In the default rounding mode nearbyint
    // takes halves to the even neighbour, so 255 seconds, 4.25 minutes, give 42.5, then 42, and
    // show as 4.2.
    if (seconds > 180.f) {
        const double minutes = std::nearbyint(static_cast<double>(seconds) / 60.0 * 10.0) / 10.0;
        char number[32];
        // Whole minutes are printed without a decimal, so 5.0 appears as "5".
        if (minutes == std::floor(minutes))
            std::snprintf(number, sizeof number, "%.0f", minutes);
        else
            std::snprintf(number, sizeof number, "%.1f", minutes);
        return std::string(number) + " " + T::GetTranslation(TranslationKeys::ShortFormMinutes);
    }
    char number[32];
    // NaN fails the comparison with 180 and ends up here, as do negative values; both are shown as
    // 0.
    std::snprintf(number, sizeof number, "%.0f", std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f);
    return std::string(number) + " " + T::GetTranslation(TranslationKeys::ShortFormSeconds);
}

void PremiumPlaneController::Awake() {
    ShopPlaneController::Awake();
    buffService = ServiceManager::TryGetService<BuffService>();
    userService = ServiceManager::TryGetService<UserService>();
    ticketService = ServiceManager::TryGetService<TicketService>();
    paymentService = ServiceManager::TryGetService<PaymentService>();
    bossService = ServiceManager::TryGetService<BossPointService>();
    // Registered in Awake and removed in OnDestroy, not on enabling and disabling, so a payment
    // that completes while the plane is hidden is still noticed.
    if (paymentService)
        paymentService->EventPaymentSuccessful.RemoveThenAdd(
            paymentToken_, [this](const std::string& name) { CheckForVendingCard(name); });

    engine::Transform* parent = BuffParent.get();
    if (buffService && parent) {
        // Two kinds of id are in play. The map key is the shop id, which the card stores and
        // BuyBuff receives; InternalBuffId selects the template here and the target in the top bar
        // later.
        for (const auto& [id, buff] : buffService->GetAllShopBuffs()) {
            const bool tripleA = buff.InternalBuffId == kTripleABuff;
            const engine::TemplateRef& prefab = tripleA ? TripleAItemPrefab : BuffItemPrefab;
            engine::GameObject* go = prefab ? prefab->Instantiate(parent) : nullptr;
            auto* card = go ? go->GetComponent<ShopBuffItem>() : nullptr;
            if (!card) continue;
            go->set_name("Buff_" + std::to_string(id));
            // Asks the component actually found on the template rather than the tripleA flag, so
            // the extra texts are touched only where they exist.
            if (auto* tripleACard = dynamic_cast<TripleABuffItem*>(card)) {
                // Set once here; the card follows the money itself.
                SetText(tripleACard->SCText,
                        kit::Amount(userService ? userService->GetCurrency(OfferType::SoftCurrencyOffer)
                                                : HexavigesimalNumber()));
                SetText(tripleACard->BPText, kit::Amount(buffService->GetBosspointsForTripleA()));
            }
            SetText(card->HeadName, buff.BuffName);
            if (ui::Image* image = card->BuffImage.get()) image->sprite = buff.BuffShopSprite;
            if (ui::Image* image = card->EffectImage.get()) image->sprite = buff.EffectSprite;
            SetText(card->PriceText, kit::Amount(buff.Price));
            SetText(card->DurationText, DurationText(buff.Duration));
            // Must be set before ShowPriceLook, which uses this id to find the buff.
            card->BuffShopId = id;
            card->ButtonClickEvent.Add(this, &PremiumPlaneController::BuyBuff);
            card->ShowTimer(buff.EffectType == EffectType::Timed);
            card->ShowShopBadge(buff.ShowDiscountBadge);
            // UpdateBuffs and GetBuffButton work from this list, so a card left out of it would
            // keep its first price look and could not be found by shop id.
            allBuffItems.emplace_back(card);
            ShowPriceLook(card);
        }
    }
    // May return early without creating cards; OnEnable then calls it again.
    GeneratePremiumCards();
    // The buff tab was selected when the plane was built (so an opener's first choice raises the
    // only tab event); its cards exist now.
    if (currentTab == kBuffsTab) TabClickAddition(kBuffsTab);
}

void PremiumPlaneController::OnDestroy() {
    // The stored pointer is used only if the registry still returns the same service. During
    // shutdown the service may be gone first, and then the pointer must be compared but not
    // followed.
    if (paymentService && ServiceManager::TryGetService<PaymentService>() == paymentService)
        paymentService->EventPaymentSuccessful.Remove(paymentToken_);
}

void PremiumPlaneController::GeneratePremiumCards() {
    // The checks run from the lasting obstacle to the passing one: a device without a store gets
    // its own notice, offline mode returns without a notice, and an unready store or missing
    // package list reports that the shop is not ready. Each return comes before any card is made,
    // so repeated calls from Awake and OnEnable do not produce duplicates.
    if (!PaymentService::DeviceHasStore()) {
        if (UICompleteShopController* shop = Controller.get()) shop->PurchasesNotAvailable();
        return;
    }
    if (BackendCoreModule::Offline) return;
    IPaymentModule* store = ModuleManager::GetModule<IPaymentModule>();
    const auto& packages = PaymentSubModule::PayPackages();
    if (!store || !store->IsInitialized() || !packages) {
        if (UICompleteShopController* shop = Controller.get()) shop->ShopNotReady();
        return;
    }
    // Set before the cards are made, so OnEnable does not call this again even if a parent or
    // template below is missing.
    initialized = true;

    // A row of the three ticket packages per offered ticket; a package the server or the store
    // does not offer would show no price, so it gets no card.
    engine::Transform* combiParent = CombiParent.get();
    if (ticketService && combiParent && CombiItemPrefab) {
        for (int id : ticketService->GeneratePaymentPackages()) {
            auto ticket = ticketService->AllTickets.find(id);
            // An offered id without an entry in AllTickets is skipped, as the card would have no
            // ticket to show.
            if (ticket == ticketService->AllTickets.end()) continue;
            for (const char* productId : kTicketPackages) {
                const PayPackage* package = store_packages::Find(*packages, productId);
                const std::string price = store_packages::PriceText(store, productId);
                if (!package || price.empty()) continue;
                engine::GameObject* go = CombiItemPrefab->Instantiate(combiParent);
                auto* card = go ? go->GetComponent<CombiOffer>() : nullptr;
                if (!card) continue;
                go->set_name("Combi_" + std::to_string(id) + "_" + productId);
                // Gives the card its ticket id, which the purchase event and later refreshes rely
                // on.
                card->SetTicket(ticket->second);
                card->SetPayItem(*package, price);
                card->EventPaymentPurchaseClick.Add(this, &PremiumPlaneController::PurchaseTicketPackage);
                // The number of cards depends on the product, not on the ticket, so neither
                // SetTicket nor SetPayItem writes it.
                SetText(card->TicketAmount, "+" + kit::Amount(TicketService::GetTicketAmountForPaymentId(productId)));
                allCombiOffers.emplace_back(card);
            }
        }
    }

    // Tested only after the ticket cards, so a layout without a currency area still gets those.
    engine::Transform* currencyParent = CurrencyParent.get();
    if (!currencyParent || !CurrencyItemPrefab) return;
    for (const PayPackage* package : store_packages::CurrencyPackages(*packages, store)) {
        engine::Log::Warning("Packagename: " + package->PackageName);
        engine::GameObject* go = CurrencyItemPrefab->Instantiate(currencyParent);
        auto* card = go ? go->GetComponent<CurrencyItem>() : nullptr;
        if (!card) continue;
        go->set_name(package->PackageName);
        card->SetPayItem(*package, store_packages::PriceText(store, package->PackageName));
        card->EventPurchaseButtonClick.Add(this, &PremiumPlaneController::PurchasePackage);
        // A package name from which no number can be read counts as 0. The number then decides the
        // banners: one value marks the random machine, another the last currency package.
        const int number = store_packages::PackageNumber(package->PackageName).value_or(0);
        // Replaces the bonus that SetPayItem has just written, because the machine is sold as one
        // piece.
        if (number == store_packages::kRandomMachineNumber) SetText(card->PremiumAmountText, "1x");
        card->ShowOfferBanner(number == store_packages::kRandomMachineNumber);
        card->ShowBestPriceBanner(number == store_packages::kLastCurrencyNumber);
        // Stored under the package name so that ShowVendingCard can find the random machine's card
        // directly. If a name came twice, the later card would take the entry.
        allPackages[package->PackageName] = card;
    }
}

void PremiumPlaneController::OnEnable() {
    // Catches up when the store or the packages were not ready in Awake. Once the cards exist the
    // flag prevents a second set.
    if (!initialized) GeneratePremiumCards();
    // Searched for on each enabling; BuyBuff uses it to find where the purchase animation should
    // fly.
    mainTop = engine::Object::FindObjectOfType<MainTop>();
    if (UICompleteShopController* shop = Controller.get()) {
        const bool paymentReady = paymentService && paymentService->IsPaymentReady();
        // Decides the notice last, so it overrides one raised by GeneratePremiumCards a moment
        // earlier. On the buff tab, for instance, an unready store ends in ShopFunctionsNormally,
        // since buffs are not paid for through the store.
        const bool premiumTab = currentTab == kPackagesTab || currentTab == kPremiumTab;
        if (premiumTab && !PaymentService::DeviceHasStore())
            shop->PurchasesNotAvailable();
        else if (premiumTab && !paymentReady)
            shop->ShopNotReady();
        else
            shop->ShopFunctionsNormally();
    }
    // Offline is tested again because the connection state may have changed since the cards were
    // made.
    if (!BackendCoreModule::Offline && initialized) {
        UpdateCombiCards();
        ShowVendingCard();
    }
    // Runs in any payment state, because the buff cards depend on currency, unlocks and running
    // buffs.
    UpdateBuffs();
}

void PremiumPlaneController::ShowVendingCard() {
    // There is no entry when the package was not offered or the cards have not been made yet, and
    // then nothing happens.
    auto it = allPackages.find(PaymentService::kRandomVendingMachine);
    if (it == allPackages.end()) return;
    if (CurrencyItem* card = it->second.get())
        card->gameObject()->SetActive(
            store_packages::RandomMachineOffered(userService ? userService->User() : nullptr));
}

// Reacts only to the random machine's own purchase, and only for a user with InvestorUnlocked set;
// other payments leave the card as it is.
void PremiumPlaneController::CheckForVendingCard(const std::string& packageName) {
    if (packageName != PaymentService::kRandomVendingMachine) return;
    const UserData* user = userService ? userService->User() : nullptr;
    if (user && user->InvestorUnlocked) ShowVendingCard();
}

// Reads price and currency type from the service by the card's shop id on each call, so the look
// follows the current data. Without a user service the buff counts as not affordable.
void PremiumPlaneController::ShowPriceLook(ShopBuffItem* card) const {
    if (!card || !buffService) return;
    const auto& buffs = buffService->GetAllShopBuffs();
    auto it = buffs.find(card->BuffShopId);
    if (it == buffs.end()) return;
    const bool affordable = userService && userService->CanAfford(it->second.Price, it->second.Type);
    // The argument true includes inactive objects, which matters because UpdateBuffs may have
    // switched this card off.
    if (auto* price = card->GetComponentInChildren<kit::PriceButton>(true))
        price->Show(kit::Amount(it->second.Price), it->second.Type, affordable);
}

// Refreshes the price look of each buff card and then the visibility of five particular shop ids;
// cards with other ids stay as visible as they were.
void PremiumPlaneController::UpdateBuffs() {
    const UserData* user = userService ? userService->User() : nullptr;
    for (auto& ref : allBuffItems) {
        ShopBuffItem* card = ref.get();
        if (!card) continue;
        ShowPriceLook(card);
        const int id = card->BuffShopId;
        // These two depend on the user's quests being unlocked and are hidden while there is no
        // user.
        if (id == 9 || id == 10) {
            card->gameObject()->SetActive(user && user->QuestsUnlocked);
            continue;
        }
        if (id != 12 && id != 13 && id != 14) continue;
        // Comes before the room check, so a card whose buff is already running stays hidden even
        // when its room is unlocked.
        if (buffService && buffService->IsBuffActiveShopId(id)) {
            card->gameObject()->SetActive(false);
            continue;
        }
        // The filter above lets only 12, 13 and 14 through, so the final alternative can only be
        // 14.
        const RoomType room = id == 12 ? RoomType::Toilet : id == 13 ? RoomType::Diner : RoomType::Funzone;
        card->gameObject()->SetActive(bossService && bossService->IsNeedRoomUnlocked(room));
    }
}

// Needed on enabling because a ticket card drops its subscription while disabled and can miss
// changes in that time.
void PremiumPlaneController::UpdateCombiCards() {
    for (auto& ref : allCombiOffers)
        if (CombiOffer* card = ref.get()) card->RefreshTicketValues();
}

void PremiumPlaneController::TabClickAddition(int tabId) {
    UICompleteShopController* shop = Controller.get();
    const bool paymentReady = paymentService && paymentService->IsPaymentReady();
    // An index past the end of AllGrids gives null instead of reading outside the vector; the cast
    // avoids comparing signed with unsigned.
    auto grid = [this](int i) {
        return i < static_cast<int>(AllGrids.size()) ? AllGrids[static_cast<std::size_t>(i)].get() : nullptr;
    };
    switch (tabId) {
        // Buffs need no store, so this tab clears a notice that one of the payment tabs may have
        // left, then updates prices and visibility for the moment it is opened.
        case kBuffsTab:
            if (shop) shop->ShopFunctionsNormally();
            UpgradeGridLayoutGroup(grid(kBuffGrid));
            UpdateBuffs();
            break;
        // A device without a store takes precedence over a store that is not ready. If payments
        // are ready, neither payment tab changes the shop's notice here.
        case kPackagesTab:
            if (shop && !PaymentService::DeviceHasStore())
                shop->PurchasesNotAvailable();
            else if (shop && !paymentReady)
                shop->ShopNotReady();
            UpgradeGridLayoutGroup(grid(kCombiGrid));
            break;
        case kPremiumTab:
            if (shop && !PaymentService::DeviceHasStore())
                shop->PurchasesNotAvailable();
            else if (shop && !paymentReady)
                shop->ShopNotReady();
            UpgradeGridLayoutGroup(grid(kCurrencyGrid));
            break;
        default:
            break;
    }
}

// Continues only if the service accepted the purchase. The animation runs from the clicked card's
// rectangle to the buff's place in the top bar; without a top bar the target is null.
void PremiumPlaneController::BuyBuff(int buffId, engine::RectTransform* rect) {
    if (!buffService || !buffService->BuyBuff(buffId)) return;
    const auto& buffs = buffService->GetAllShopBuffs();
    auto it = buffs.find(buffId);
    if (it != buffs.end() && animationService) {
        MainTop* top = mainTop.get();
        engine::RectTransform* target = top ? top->GetBuffRectTransform(it->second.InternalBuffId) : nullptr;
        animationService->RegisterUIFlowAnimation(it->second.BuffShopSprite, "", target, rect);
    }
    // Spending may make other buffs unaffordable, and a bought buff with id 12, 13 or 14 has to
    // disappear once it is active.
    UpdateBuffs();
}

void PremiumPlaneController::PurchasePackage(const std::string& productId) {
    if (PaymentService::PaymentInProgress) return;
    if (paymentService) paymentService->Purchase(productId);
}

// The ticket service starts this purchase because it needs both ids; a click during a running
// payment is dropped.
void PremiumPlaneController::PurchaseTicketPackage(int ticketId, const std::string& productId) {
    if (PaymentService::PaymentInProgress) return;
    if (ticketService) ticketService->PurchaseTicketOffer(ticketId, productId);
}

// Finds the buy button of a buff by shop id, even on a hidden card, since the child search
// includes inactive objects. The result is null if there is no such card or it has no price
// button.
ui::Button* PremiumPlaneController::GetBuffButton(int shopId) const {
    for (const auto& ref : allBuffItems)
        if (ShopBuffItem* card = ref.get(); card && card->BuffShopId == shopId)
            if (auto* price = card->GetComponentInChildren<kit::PriceButton>(true)) return price->button.get();
    return nullptr;
}

// ---------------------------------------------------------------- layout

namespace {

// Sliced drawing keeps the corners unstretched at any card size, and with raycastTarget off the
// back does not take pointer input meant for what lies behind it.
ui::Image* CardBack(const std::string& name, engine::Transform* parent) {
    ui::Image* back = ui::NewImage(name, parent, engine::Color::white(), kit::KitSprite("shop_card"));
    back->type = ui::Image::Type::Sliced;
    back->raycastTarget = false;
    return back;
}

// Hangs a label from the card's upper edge: y is negative and counts downwards, and the width is
// the card's less 12.
ui::Text* TopLabel(engine::Transform* parent, const std::string& name, int size, float y, float height) {
    ui::Text* text = kit::Label(parent, name, size, kit::kInk, kit::Wrap::Lines, engine::TextAnchor::MiddleCenter, 10);
    kit::Place(text->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {-12, height});
    return text;
}

// The one anchor serves as minimum, maximum and pivot, so the banner is held by the matching point
// of its own shape. With {1, 1} its upper right corner is tied to the card's, and an x of 6 lets
// it stick out by 6. The label is returned through the pointer, which must not be null.
ui::Image* Banner(engine::Transform* parent, const std::string& name, const char* sprite, engine::Vector2 anchor,
                  engine::Vector2 position, engine::Vector2 size, ui::Text** label, const std::string& labelName) {
    ui::Image* banner = ui::NewImage(name, parent, engine::Color::white(), kit::KitSprite(sprite));
    banner->type = ui::Image::Type::Sliced;
    banner->raycastTarget = false;
    kit::Place(banner->rectTransform(), anchor, anchor, anchor, position, size);
    *label = kit::Label(banner->transform(), labelName, 16, kit::kWhite, kit::Wrap::OneLine);
    kit::Inset((*label)->rectTransform(), 10, 4, 10, 6);
    (*label)->fontStyle = engine::FontStyle::Bold;
    return banner;
}

engine::GameObject* BuildBuffCard(engine::Transform* parent, bool tripleA) {
    // One builder makes both variants. The component type is chosen here, and Awake later
    // recognises the triple-A card by it.
    ui::Image* back = CardBack(tripleA ? "TripleABuffItem" : "ShopBuffItem", parent);
    ShopBuffItem* card = tripleA ? back->gameObject()->AddComponent<TripleABuffItem>()
                                 : back->gameObject()->AddComponent<ShopBuffItem>();
    engine::Transform* t = back->transform();
    // TopLabel's placement is replaced at once by a narrower one. In a card 150 wide the label is
    // 104 wide and shifted left by 17, so it covers 6 to 110; the badge, 40 wide and sticking out
    // by 4, begins at 114.
    card->HeadName = TopLabel(t, "HeadName", 17, -6, 40);
    // Beside the badge in the upper right corner, not under it.
    kit::Place(card->HeadName->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {-17, -6}, {-46, 40});
    ui::Image* image = ui::NewImage("BuffImage", t, engine::Color::white());
    kit::Place(image->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 18}, {74, 74});
    image->preserveAspect = true;
    image->raycastTarget = false;
    card->BuffImage = image;
    ui::Image* effect = ui::NewImage("EffectImage", t, engine::Color::white());
    kit::Place(effect->rectTransform(), {0, 1}, {0, 1}, {0, 1}, {6, -46}, {32, 32});
    effect->preserveAspect = true;
    effect->raycastTarget = false;
    card->EffectImage = effect;
    ui::Image* badge = ui::NewImage("ShopBadge", t, engine::Color::white(), kit::KitSprite("premium_badge"));
    kit::Place(badge->rectTransform(), {1, 1}, {1, 1}, {1, 1}, {4, 4}, {40, 40});
    badge->preserveAspect = true;
    badge->raycastTarget = false;
    card->ShopBadge = badge;
    if (tripleA) {
        // The money the buff turns into boss points, and the boss points it gives.
        auto* tripleACard = static_cast<TripleABuffItem*>(card);
        ui::Text* money = kit::Label(t, "SCText", 16, kit::kInk, kit::Wrap::OneLine);
        kit::Place(money->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 74}, {-12, 22});
        tripleACard->SCText = money;
        ui::Text* boss = kit::Label(t, "BPText", 16, kit::kInk, kit::Wrap::OneLine);
        kit::Place(boss->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 54}, {-12, 22});
        tripleACard->BPText = boss;
    }
    ui::Image* timer = ui::NewImage("TimerPart", t, engine::Color::white(), kit::KitSprite("bar_back"));
    timer->type = ui::Image::Type::Sliced;
    timer->raycastTarget = false;
    kit::Place(timer->rectTransform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 56}, {96, 28});
    // The duration text is a child of this object, so switching the timer part off hides the text
    // as well.
    card->TimerPart = timer->gameObject();
    ui::Text* duration = kit::Label(timer->transform(), "DurationText", 16, kit::kWhite, kit::Wrap::OneLine);
    kit::Inset(duration->rectTransform(), 4, 2, 4, 2);
    card->DurationText = duration;
    kit::PriceButton* price = kit::NewPriceButton(t, "PurchaseButton", {110, 46});
    kit::Place(static_cast<engine::RectTransform*>(price->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 6},
               {110, 46});
    // The card keeps references to the parts of the price button, while ShowPriceLook reaches the
    // same button through a child search.
    card->PriceImage = price->image;
    card->PriceText = price->priceText;
    card->PriceOutline = price->outline;
    price->button->onClick.Add(card, &ShopBuffItem::OnPurchaseButtonClick);
    return back->gameObject();
}

/// A real-money buy button: the store's price text on green.
ui::Text* MoneyButton(engine::Transform* parent, engine::ui::Button** out) {
    ui::Button* buy = kit::NewButton(parent, "PurchaseButton", kit::ButtonColour::Green, {120, 46});
    kit::Place(static_cast<engine::RectTransform*>(buy->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 6},
               {120, 46});
    *out = buy;
    ui::Text* label = kit::ButtonLabel(buy);
    // Empty until SetPayItem writes the store's price.
    label->set_text("");
    return label;
}

engine::GameObject* BuildCombiCard(engine::Transform* parent) {
    ui::Image* back = ui::NewImage("CombiOffer", parent, engine::Color::white(), kit::KitSprite("premium_combi"));
    back->type = ui::Image::Type::Sliced;
    back->raycastTarget = false;
    auto* card = back->gameObject()->AddComponent<CombiOffer>();
    engine::Transform* t = back->transform();
    // From the top the ticket, the cards the package grants and the ticket's progress; from the
    // bottom the price and the premium bonus; in a card of 150 x 225 the two stacks keep apart.
    ui::Image* rarity = ui::NewImage("BackgroundImage", t, engine::Color::white());
    // Measured from the top, the rarity square covers 6 to 90, the amount 90 to 112 and the bar
    // 114 to 134. From the bottom, the button covers 6 to 52 and the premium row 54 to 78, which
    // is 147 from the top in a card 225 high. That leaves 13 between the stacks, so anything made
    // taller has to fit into it.
    kit::Place(rarity->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -6}, {84, 84});
    rarity->raycastTarget = false;
    card->BackgroundImage = rarity;
    ui::Button* info = shop_layout::PictureButton(rarity->transform(), "InfoBanner", nullptr, {0, 0}, {70, 70});
    info->GetComponent<ui::Image>()->preserveAspect = true;
    // The button's own image is the ticket icon, so the sprite set by SetTicket is also what the
    // player clicks for the upgrade popup.
    card->TicketIcon = info->GetComponent<ui::Image>();
    ui::Text* amount = kit::Label(t, "TicketAmount", 18, kit::kInk, kit::Wrap::OneLine);
    kit::Place(amount->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -90}, {-12, 22});
    amount->fontStyle = engine::FontStyle::Bold;
    card->TicketAmount = amount;
    kit::Bar* bar = kit::NewBar(t, "ProgressSlider", {110, 20}, engine::Color{0.33f, 0.72f, 0.35f, 1});
    kit::Place(static_cast<engine::RectTransform*>(bar->transform()), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -114},
               {110, 20});
    card->ProgressSlider = bar;
    // The progress text is the label the bar brings along, not a separate object.
    card->TicketProgressText = bar->label.get();
    engine::RectTransform* premium = kit::Place(ui::NewRect("Premium", t, {0, 0}, {1, 0}, {0, 0}, {0, 0}), {0, 0},
                                                {1, 0}, {0.5f, 0}, {0, 54}, {-12, 24});
    const auto& icons = ResourcesHelper::OfferTypeIcons();
    auto gem = icons.find(OfferType::HardCurrencyOffer);
    // If the table has no icon for this currency, the picture is created without a sprite.
    shop_layout::Picture(premium, "PremiumIcon", gem != icons.end() ? gem->second : nullptr, {-34, 0}, {24, 24});
    ui::Text* bonus = kit::Label(premium, "PremiumAmount", 18, kit::kInk, kit::Wrap::OneLine);
    kit::Inset(bonus->rectTransform(), 44, 0, 0, 0);
    card->PremiumAmount = bonus;
    ui::Button* buy = nullptr;
    card->PriceText = MoneyButton(t, &buy);
    buy->onClick.Add(card, &CombiOffer::OnPurchaseButtonClick);
    info->onClick.Add(card, &CombiOffer::OnInfoBannerClick);
    return back->gameObject();
}

engine::GameObject* BuildCurrencyCard(engine::Transform* parent) {
    ui::Image* back = CardBack("CurrencyItem", parent);
    auto* card = back->gameObject()->AddComponent<CurrencyItem>();
    engine::Transform* t = back->transform();
    // Created before the other children so that it is drawn behind them.
    ui::Image* offerBack =
        ui::NewImage("OfferBackground", t, engine::Color::white(), kit::KitSprite("premium_offer_glow"));
    offerBack->rectTransform()->StretchToParent();
    offerBack->raycastTarget = false;
    card->OfferBackground = offerBack->gameObject();
    ui::Image* icon = ui::NewImage("PaymentIcon", t, engine::Color::white());
    kit::Place(icon->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 22}, {86, 86});
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    card->PaymentIcon = icon;
    ui::Text* amount = kit::Label(t, "PremiumAmountText", 22, kit::kInk, kit::Wrap::OneLine);
    kit::Place(amount->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 56}, {-12, 30});
    amount->fontStyle = engine::FontStyle::Bold;
    card->PremiumAmountText = amount;
    ui::Button* buy = nullptr;
    card->PriceText = MoneyButton(t, &buy);
    buy->onClick.Add(card, &CurrencyItem::OnPurchaseButtonClick);
    // Reused for three banners: each Banner call overwrites it, so it must be stored in the card
    // before the next call.
    ui::Text* label = nullptr;
    card->BestPriceBanner =
        Banner(t, "BestPriceBanner", "premium_best_price", {0.5f, 1}, {0, 6}, {130, 34}, &label, "BestPriceText")
            ->gameObject();
    card->BestPriceText = label;
    // Takes the same place and size as the best-price banner, so the two would cover each other if
    // both were shown.
    card->OfferForeground =
        Banner(t, "OfferForeground", "premium_offer", {0.5f, 1}, {0, 6}, {130, 34}, &label, "OfferText")->gameObject();
    card->OfferText = label;
    // Starts 30 below the card's upper edge, just clear of the other banners, which stick out 6
    // above it and, being 34 high, end 28 below.
    card->DiscountBanner =
        Banner(t, "DiscountBanner", "premium_discount", {1, 1}, {6, -30}, {78, 30}, &label, "DiscountText")
            ->gameObject();
    card->DiscountText = label;
    // All three banners start hidden; the discount is decided in SetPayItem and the other two in
    // GeneratePremiumCards.
    card->ShowBestPriceBanner(false);
    card->ShowOfferBanner(false);
    card->DiscountBanner.get()->SetActive(false);
    return back->gameObject();
}

}  // namespace

ShopPlaneController* BuildPremiumPlane(engine::Transform* area, UICompleteShopController* shop) {
    // Needs a shop that is not null, since its list of tax texts is extended below without a
    // check.
    engine::RectTransform* root = shop_layout::Area(area, "PremiumPlane", 0, 0, 0, 0);
    auto* plane = root->gameObject()->AddComponent<PremiumPlaneController>();
    // Must come before the grids, because it creates the pages that Planes is indexed for. The
    // order of the captions has to agree with the tab constants used as indices.
    shop_layout::BuildTabs(plane, root,
                           {T::GetTranslation(TranslationKeys::Buffs), T::GetTranslation(TranslationKeys::PackagesHead),
                            T::GetTranslation(TranslationKeys::Notes)});
    // Height over width: a card 150 wide becomes 225 high, the size the stacks in BuildCombiCard
    // are measured for.
    constexpr float kAspect = 1.5f;
    plane->BuffParent = shop_layout::Grid(plane, plane->Planes[PremiumPlaneController::kBuffsTab].get()->transform(),
                                          "BuffGrid", 3, kAspect)
                            ->content.get();
    plane->CombiParent =
        shop_layout::Grid(plane, plane->Planes[PremiumPlaneController::kPackagesTab].get()->transform(), "CombiGrid", 3,
                          kAspect)
            ->content.get();
    engine::Transform* premiumPage = plane->Planes[PremiumPlaneController::kPremiumTab].get()->transform();
    kit::CardGrid* currency = shop_layout::Grid(plane, premiumPage, "CurrencyGrid", 3, kAspect);
    // Keeps 34 free at the bottom for the tax note, which starts at 2 and is 30 high, so it ends
    // at 32.
    kit::Inset(static_cast<engine::RectTransform*>(currency->transform()), 0, 34, 0, 0);
    plane->CurrencyParent = currency->content.get();
    // Real-money prices carry the tax note.
    ui::Text* tax = kit::Label(premiumPage, "TaxText", 16, kit::kInk, kit::Wrap::OneLine);
    kit::Place(tax->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 2}, {0, 30});
    shop->MwstTexts.emplace_back(tax);
    // The template takes a builder with just the parent as argument, so the lambdas fix the
    // tripleA flag for each variant.
    plane->BuffItemPrefab = std::make_shared<engine::Template>(
        "Prefabs/Shop/ShopBuffItem", [](engine::Transform* p) { return BuildBuffCard(p, false); });
    plane->TripleAItemPrefab = std::make_shared<engine::Template>(
        "Prefabs/Shop/TripleABuffItem", [](engine::Transform* p) { return BuildBuffCard(p, true); });
    plane->CombiItemPrefab = std::make_shared<engine::Template>("Prefabs/Shop/CombiOffer", BuildCombiCard);
    plane->CurrencyItemPrefab = std::make_shared<engine::Template>("Prefabs/Shop/CurrencyItem", BuildCurrencyCard);
    // Comes last so that the pages, grids and templates are in place when the tab is selected.
    plane->OnTabClicked(PremiumPlaneController::kBuffsTab);
    return plane;
}

}  // namespace game
