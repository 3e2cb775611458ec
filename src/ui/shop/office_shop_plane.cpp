/*
 * Runs the office supply plane of the complete shop: a collection of upgradable tickets on one tab
 * and the daily ticket offers, one row per currency, on the other. BuildOfficeShopPlane lays out
 * the pages and the card templates; Awake fills them from TicketService, and OnEnable brings them
 * up to date at each opening. Ticket entries point at the service's own tickets, so a refresh only
 * re-reads them, while offer cards hold copies and are rebuilt after a renewal. Whether an offer
 * is sold is read from the user's TodaysOffersBought flags. Clicks travel from a card's event to
 * the plane, then to the service, and the plane then hides or redraws cards and tells the shop
 * controller whether anything is left to sell.
 */
#include "ui/shop/office_shop_plane.h"

#include <algorithm>
#include <cstdio>

#include "backend/backend_core_module.h"
#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/ticket_service.h"
#include "simulation/tutorial_gates.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "ui/kit/format.h"
#include "ui/shop/shop_builders.h"
#include "ui/shop/shop_layout.h"
#include "ui/shop/ui_complete_shop_controller.h"

namespace game {

namespace ui = engine::ui;
using T = TranslationManager;

namespace {

// Gives null for a rarity the table doesn't list, so the callers then assign an empty sprite
// instead of failing.
engine::SpritePtr RarityBackground(int rarity) {
    const auto& table = ResourcesHelper::RarityBackground();
    auto it = table.find(rarity);
    return it != table.end() ? it->second : nullptr;
}

// Reads the flag at the offer's id. A missing user, a missing list, a negative id or an id past
// the end counts as not bought: with flags {true, false}, id 0 is bought while ids 1 and 2 are
// still open.
bool OfferBought(const UserService* users, int id) {
    const UserData* user = users ? users->User() : nullptr;
    if (!user || !user->TodaysOffersBought || id < 0) return false;
    const auto& flags = *user->TodaysOffersBought;
    return id < static_cast<int>(flags.size()) && flags[static_cast<std::size_t>(id)];
}

/// The offers need the save-game server's clock: they are hidden while a configured server cannot
/// be reached. A game without a server (a setting) sells them.
bool OffersUnreachable() { return BackendCoreModule::Offline && BackendCoreModule::ServerConfigured(); }

// Pads to two digits, so 7 gives "07". The clamp to 0..99 keeps the result at exactly two
// characters, well within the buffer.
std::string TwoDigits(int v) {
    char out[8];
    std::snprintf(out, sizeof out, "%02d", std::clamp(v, 0, 99));
    return out;
}

}  // namespace

// Counts to the midnight after the last offer's day, not 24 hours from it: a last offer at 15:00
// seen at 21:30 the same day leaves 2 h 30 min. The span turns negative once that midnight has
// passed; CountdownText handles that case.
engine::TimeSpan TimeToNextOffers(const engine::DateTime& lastOffer) {
    return lastOffer.Date().AddDays(1) - engine::DateTime::Now();
}

// ---------------------------------------------------------------- cards

void TicketUpgradeItem::SetTicket(Ticket* t) {
    // The pointer is kept, not a copy, so the ticket must outlive the entry. A null ticket is
    // stored too: UpdateValues and OnTicketClick then do nothing, and the entry keeps its former
    // look.
    ShownTicket = t;
    if (!t) return;
    if (ui::Image* image = TicketImage.get()) image->sprite = ResourcesHelper::GetTicketIcon(t->IconId);
    if (ui::Image* image = BackgroundImage.get()) image->sprite = RarityBackground(t->Rarity);
    if (ui::Text* name = NameText.get()) name->set_text(t->Name);
    UpdateValues();
}

// Redraws only what changes with play, namely stars, progress and the finished ribbon. Icon, name
// and background are set once in SetTicket.
void TicketUpgradeItem::UpdateValues() {
    const Ticket* t = ShownTicket;
    if (!t) return;
    // Stars fill from the left: at level 3 the stars 0, 1 and 2 are full and the others empty.
    for (std::size_t i = 0; i < StarImages.size(); ++i)
        if (ui::Image* star = StarImages[i].get()) star->sprite = static_cast<int>(i) < t->Level ? StarFull : StarEmpty;
    const bool done = t->Level >= Ticket::MaxLevel;
    // The ribbon and the progress bar share the bottom of the card, so exactly one of them is
    // switched on.
    if (engine::GameObject* go = DoneImage.get()) go->SetActive(done);
    kit::Bar* slider = TicketProgressSlider.get();
    if (slider) slider->gameObject()->SetActive(!done);
    // A finished ticket has no next upgrade, so the cost lookup is not made for the maximum level.
    if (done) return;
    const int cost = LoadPartsOfConfig::GetTicketUpgradeCost(t->Level);
    // The fill stops at 1 when more cards are held than needed, and a cost of zero or less counts
    // as full, which also avoids dividing by it. With 3 of 4 cards the bar stands at 0.75; the
    // cast keeps the division from being cut to 0. The text still shows the real amounts, for
    // example 6 of 4.
    if (slider)
        slider->SetFill(t->CurrentAmount >= cost || cost <= 0 ? 1.0 : static_cast<double>(t->CurrentAmount) / cost);
    if (ui::Text* text = TicketProgressText.get())
        text->set_text(kit::Amount(t->CurrentAmount) + "/" + kit::Amount(cost));
}

void TicketUpgradeItem::OnTicketClick() {
    if (ShownTicket) EventTicketClick.Invoke(ShownTicket);
}

// Copies the offer into the card, so the card doesn't depend on the list it came from. Amount and
// price are shown even when the offer has no ticket; picture, background and name then stay as
// they were.
void ShopTicketItem::SetTicket(const TicketShopOffer& o) {
    Offer = o;
    if (ui::Text* t = AmountText.get()) t->set_text("+" + kit::Amount(TicketService::kCardsPerDailyOffer));
    if (ui::Text* t = PriceText.get()) t->set_text(kit::Amount(o.Price));
    if (!o.Ticket) return;
    if (ui::Image* image = TicketIcon.get()) image->sprite = ResourcesHelper::GetTicketIcon(o.Ticket->IconId);
    if (ui::Image* image = BackgroundImage.get()) image->sprite = RarityBackground(o.Ticket->Rarity);
    if (ui::Text* name = NameText.get()) name->set_text(o.Ticket->Name);
}

// Before SetTicket has run, or for an offer without a ticket, the click does nothing, so listeners
// get a ticket that isn't null.
void ShopTicketItem::OnInfoButtonClick() {
    if (Offer && Offer->Ticket) EventInfoButtonClick.Invoke(Offer->Ticket);
}

void ShopTicketItem::OnPurchaseClick() {
    if (!Offer) return;
    // A copy: the handler may rebuild the cards.
    const TicketShopOffer offer = *Offer;
    EventPurchaseButtonClick.Invoke(offer);
}

// ---------------------------------------------------------------- the plane

void OfficeShopPlane::Awake() {
    ShopPlaneController::Awake();
    ticketService = ServiceManager::TryGetService<TicketService>();
    userService = ServiceManager::TryGetService<UserService>();
    if (ui::Text* t = NewOffersInText.get()) t->set_text(T::GetTranslation(TranslationKeys::NewOfferIn));
    // Without the ticket service neither entries nor offer cards are built. The other methods cope
    // with the empty maps and the null service.
    if (!ticketService) return;
    // The pool is brought up to date first, because ShowTicketInList is asked for each ticket
    // below.
    ticketService->GenerateUnlockedPool();
    std::vector<Ticket*> order;
    for (auto& [id, ticket] : ticketService->AllTickets) order.push_back(&ticket);
    // Higher level first, then more cards held: level 3 with 2 cards comes before level 2 with 9,
    // and that before level 2 with 4. SortEntries uses the same order, so keep the two comparisons
    // alike.
    std::stable_sort(order.begin(), order.end(), [](const Ticket* a, const Ticket* b) {
        if (a->Level != b->Level) return a->Level > b->Level;
        return a->CurrentAmount > b->CurrentAmount;
    });
    engine::Transform* parent = TicketProgressParent.get();
    for (Ticket* ticket : order) {
        // Entries need both the template and the grid's content; without either the collection
        // stays empty, but the offers below are still built.
        if (!TicketProgressItemPrefab || !parent) break;
        engine::GameObject* go = TicketProgressItemPrefab->Instantiate(parent);
        auto* entry = go ? go->GetComponent<TicketUpgradeItem>() : nullptr;
        if (!entry) continue;
        go->set_name("Ticket_" + std::to_string(ticket->ID));
        entry->SetTicket(ticket);
        allTickets[ticket->ID] = entry;
        entry->EventTicketClick.Add(engine::NewEventToken(), [this](Ticket* t) {
            if (ticketService && t) ticketService->OpenUpgradePopupNoPopup(*t);
        });
        // A ticket that isn't to be listed yet still gets its entry, only hidden. UpdateAllTickets
        // and UpdateTicketList can therefore reveal it later without building anything.
        if (!ticketService->ShowTicketInList(ticket->ID)) go->SetActive(false);
    }
    GenerateOfferButtons();
}

// Rebuilds the offer cards from scratch. The old cards are discarded before the map is cleared, as
// the map is how they are found. Bought offers get no card, so allOffers may hold fewer ids than
// there are daily offers.
void OfficeShopPlane::GenerateOfferButtons() {
    for (auto& [id, ref] : allOffers)
        if (ShopTicketItem* card = ref.get()) shop_layout::Discard(card->gameObject());
    allOffers.clear();
    if (!ticketService || !ShopTicketPrefab) return;
    const std::vector<TicketShopOffer> offers = ticketService->GetDailyOffers();
    for (const TicketShopOffer& offer : offers) {
        if (OfferBought(userService, offer.Id)) continue;
        engine::Transform* parent = nullptr;
        // The currency picks the row, since each row shows one currency's icon.
        switch (offer.Type) {
            case OfferType::BossPointOffer:
                parent = ShopBossParent.get();
                break;
            case OfferType::OlympiaOffer:
                parent = ShopOlympiaParent.get();
                break;
            case OfferType::HardCurrencyOffer:
                parent = ShopPremiumParent.get();
                break;
            default:
                engine::Log::Error("Daily ticket offer " + std::to_string(offer.Id) +
                                   " has a currency no offer row sells");
                return;
        }
        if (!parent) continue;
        engine::GameObject* go = ShopTicketPrefab->Instantiate(parent);
        auto* card = go ? go->GetComponent<ShopTicketItem>() : nullptr;
        if (!card) continue;
        go->set_name("Offer_" + std::to_string(offer.Id));
        card->SetTicket(offer);
        allOffers[offer.Id] = card;
        ShowPriceLook(card);
        card->EventInfoButtonClick.Add(engine::NewEventToken(), [this](Ticket* t) {
            if (ticketService && t) ticketService->OpenUpgradePopupNoPopup(*t);
        });
        card->EventPurchaseButtonClick.Add(this, &OfficeShopPlane::PurchaseTicketOffer);
        // Cards are built even while the server can't be reached, but hidden; UpdateAllOffers
        // shows them once it can be.
        go->SetActive(!OffersUnreachable());
    }
}

void OfficeShopPlane::OnEnable() {
    UICompleteShopController* shop = Controller.get();
    // The buttons are unlocked here only after the tutorial is done, so that opening the plane
    // doesn't undo locks during it.
    if (shop && TutorialGates::Done) shop->UnlockAllCurrentButtons();
    UpdateOlympiaText();
    UpdateAllOffers();
    UpdateAllTickets();
    // Removing before adding keeps a single subscription however often the plane is enabled.
    // OnDisable drops it, so changes made while the plane is hidden arrive through the
    // UpdateAllTickets call above instead.
    if (ticketService) ticketService->EventTicketChanged.RemoveThenAdd(this, &OfficeShopPlane::UpdateTicketList);
    // Only the offers tab can run empty; the collection tab always puts the shop into its normal
    // state.
    if (currentTab != kCollectionTab)
        CheckRemainingOffers();
    else if (shop)
        shop->ShopFunctionsNormally();
}

void OfficeShopPlane::OnDisable() {
    if (ticketService) ticketService->EventTicketChanged.Remove(this, &OfficeShopPlane::UpdateTicketList);
}

void OfficeShopPlane::UpdateOlympiaText() {
    if (ui::Text* t = OlympiaCurrencyText.get(); t && userService)
        t->set_text(kit::Amount(userService->GetCurrency(OfferType::OlympiaOffer)));
}

// Passes the price button the offer's price and currency and whether the user can pay. Without a
// user service the price is shown as not affordable.
void OfficeShopPlane::ShowPriceLook(ShopTicketItem* card) const {
    if (!card || !card->Offer) return;
    const bool affordable = userService && userService->CanAfford(card->Offer->Price, card->Offer->Type);
    if (kit::PriceButton* price = card->PriceButton.get())
        price->Show(card->Offer->Price, card->Offer->Type, affordable);
}

// Shows or hides existing cards and renews their price look, but never creates one; new offers
// need GenerateOfferButtons.
void OfficeShopPlane::UpdateAllOffers() {
    for (auto& [id, ref] : allOffers) {
        ShopTicketItem* card = ref.get();
        if (!card) continue;
        if (OffersUnreachable() || OfferBought(userService, id)) {
            card->gameObject()->SetActive(false);
            continue;
        }
        ShowPriceLook(card);
        card->gameObject()->SetActive(true);
    }
}

// Reveals tickets that have become listable and redraws them. It doesn't hide entries again: one
// that isn't to be listed is simply skipped. Sorting comes last, because it places only active
// entries and needs their final state.
void OfficeShopPlane::UpdateAllTickets() {
    if (!ticketService) return;
    ticketService->GenerateUnlockedPool();
    int shown = 0;
    for (auto& [id, ref] : allTickets) {
        TicketUpgradeItem* entry = ref.get();
        if (!entry || !ticketService->ShowTicketInList(id)) continue;
        ++shown;
        entry->gameObject()->SetActive(true);
        entry->UpdateValues();
    }
    engine::Log::Info("Show Tickets: " + std::to_string(shown));
    SortEntries();
}

void OfficeShopPlane::SortEntries() {
    // Ties keep the ticket table's order (the map is in id order, as the table is read).
    std::vector<TicketUpgradeItem*> active;
    for (auto& [id, ref] : allTickets)
        if (TicketUpgradeItem* entry = ref.get(); entry && entry->ShownTicket && entry->gameObject()->activeSelf())
            active.push_back(entry);
    std::stable_sort(active.begin(), active.end(), [](const TicketUpgradeItem* a, const TicketUpgradeItem* b) {
        if (a->ShownTicket->Level != b->ShownTicket->Level) return a->ShownTicket->Level > b->ShownTicket->Level;
        return a->ShownTicket->CurrentAmount > b->ShownTicket->CurrentAmount;
    });
    // Moving each entry to the end in turn leaves them in sorted order: for A, B, C the last three
    // places are A, B, C. Hidden entries end up in front of them, where they take no part in the
    // order seen.
    for (TicketUpgradeItem* entry : active) entry->transform()->SetAsLastSibling();
}

// Handles one changed ticket. The entry is switched on without asking ShowTicketInList, and the
// list is sorted again because a new level or amount can move it. An unknown id is ignored.
void OfficeShopPlane::UpdateTicketList(int changedTicket) {
    auto it = allTickets.find(changedTicket);
    if (it == allTickets.end()) return;
    if (TicketUpgradeItem* entry = it->second.get()) {
        entry->gameObject()->SetActive(true);
        entry->UpdateValues();
    }
    SortEntries();
}

// Works because BuildTicketEntry puts the button on the same object as the entry. Null for an id
// without an entry.
engine::ui::Button* OfficeShopPlane::GetTicketButton(int id) const {
    auto it = allTickets.find(id);
    TicketUpgradeItem* entry = it != allTickets.end() ? it->second.get() : nullptr;
    return entry ? entry->GetComponent<ui::Button>() : nullptr;
}

// Decides by the bought flags of the ids 0 to kDailyOfferCount - 1 and not by the cards, so it
// also holds when cards are missing or hidden. An unreachable server counts as an empty shop
// whatever the flags say.
void OfficeShopPlane::CheckRemainingOffers() {
    UICompleteShopController* shop = Controller.get();
    if (!shop) return;
    if (OffersUnreachable()) {
        shop->ShopEmpty();
        return;
    }
    bool anyLeft = false;
    for (int id = 0; id < TicketService::kDailyOfferCount && !anyLeft; ++id) anyLeft = !OfferBought(userService, id);
    if (anyLeft)
        shop->ShopFunctionsNormally();
    else
        shop->ShopEmpty();
}

void OfficeShopPlane::TabClickAddition(int tabId) {
    if (tabId == kOffersTab) CheckRemainingOffers();
    if (tabId == kCollectionTab) {
        if (!AllGrids.empty()) UpgradeGridLayoutGroup(AllGrids[0].get());
        // Leaving an emptied offers tab must lift the empty state, as the collection can still be
        // used.
        if (UICompleteShopController* shop = Controller.get()) shop->ShopFunctionsNormally();
    }
}

void OfficeShopPlane::OnNewOffersClicked() {
    if (!ticketService || !ticketService->AllowResetOfOffers()) return;
    // The reset has to come before the cards are rebuilt: GenerateOfferButtons reads the daily
    // offers and the bought flags anew.
    ticketService->ResetOffers();
    if (UICompleteShopController* shop = Controller.get()) shop->ShopFunctionsNormally();
    GenerateOfferButtons();
}

void OfficeShopPlane::PurchaseTicketOffer(const TicketShopOffer& offer) {
    // The service decides on the purchase; when it refuses, cards, currency text and shop state
    // stay untouched.
    if (!ticketService || !ticketService->PurchaseTicketOffer(offer)) return;
    auto it = allOffers.find(offer.Id);
    // The card is only hidden, not discarded, because this call comes from within its own click
    // event. It stays in allOffers until the next rebuild.
    if (it != allOffers.end())
        if (ShopTicketItem* card = it->second.get()) card->gameObject()->SetActive(false);
    if (offer.Type == OfferType::OlympiaOffer) UpdateOlympiaText();
    CheckRemainingOffers();
}

std::string OfficeShopPlane::CountdownText(engine::TimeSpan remaining) {
    // Covers the last second and negative spans, so a passed midnight reads as zero rather than as
    // a clamped negative time.
    if (remaining.TotalSeconds() <= 1) return "00:00:00";
    return TwoDigits(remaining.Hours()) + ":" + TwoDigits(remaining.Minutes()) + ":" + TwoDigits(remaining.Seconds());
}

// Recomputes the remaining time from the clock on each call instead of counting down, so it can't
// drift and needs no start when the plane is enabled.
void OfficeShopPlane::Update() {
    const UserData* user = userService ? userService->User() : nullptr;
    if (!user) return;
    nextOffers = TimeToNextOffers(user->LastOffer);
    if (ui::Text* t = NewOffersTimerText.get()) t->set_text(CountdownText(nextOffers));
}

// ---------------------------------------------------------------- layout

namespace {

// Makes one collection entry; the factory behind TicketProgressItemPrefab. The background doubles
// as the click area, so the picture, stars and ribbon have raycastTarget off to let clicks through
// to it. The texts and sprites stay blank until SetTicket.
engine::GameObject* BuildTicketEntry(engine::Transform* parent) {
    ui::Image* back = ui::NewImage("TicketUpgradeItem", parent, engine::Color::white());
    back->preserveAspect = false;
    auto* button = back->gameObject()->AddComponent<ui::Button>();
    button->targetGraphic = back;
    auto* entry = back->gameObject()->AddComponent<TicketUpgradeItem>();
    entry->BackgroundImage = back;
    engine::Transform* card = back->transform();
    ui::Image* icon = ui::NewImage("TicketImage", card, engine::Color::white());
    // Measured from the card's top edge: the picture starts at 8 and is 84 high, so it ends at 92,
    // where the name begins.
    kit::Place(icon->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -8}, {84, 84});
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    entry->TicketImage = icon;
    ui::Text* name =
        kit::Label(card, "NameText", 17, kit::kInk, kit::Wrap::Lines, engine::TextAnchor::MiddleCenter, 10);
    kit::Place(name->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -92}, {-16, 30});
    name->fontStyle = engine::FontStyle::Bold;
    entry->NameText = name;
    // Both star sprites have to be set before the loop below, which gives each star the empty one
    // to start with.
    entry->StarFull = kit::KitSprite("star_on");
    entry->StarEmpty = kit::KitSprite("star_off");
    engine::RectTransform* stars = kit::Place(ui::NewRect("Stars", card, {0.5f, 0}, {0.5f, 0}, {0, 0}, {0, 0}),
                                              {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 46}, {130, 26});
    for (int i = 0; i < 5; ++i) {
        ui::Image* star = ui::NewImage("Star" + std::to_string(i), stars, engine::Color::white(), entry->StarEmpty);
        // Five stars in steps of 26 around the middle: x is -52, -26, 0, 26 and 52, which fills
        // the 130 wide row.
        kit::Place(star->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-52.f + 26.f * i, 0}, {24, 24});
        star->raycastTarget = false;
        entry->StarImages.emplace_back(star);
    }
    kit::Bar* bar = kit::NewBar(card, "TicketProgressSlider", {128, 30}, engine::Color{0.33f, 0.72f, 0.35f, 1});
    kit::Place(static_cast<engine::RectTransform*>(bar->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 10},
               {128, 30});
    entry->TicketProgressSlider = bar;
    entry->TicketProgressText = bar->label.get();
    ui::Image* done = ui::NewImage("DoneImage", card, engine::Color::white(), kit::KitSprite("shop_ribbon"));
    kit::Place(done->rectTransform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 6}, {128, 38});
    done->type = ui::Image::Type::Sliced;
    done->raycastTarget = false;
    ui::Text* max = kit::Label(done->transform(), "MaxText", 20, kit::kWhite);
    max->set_text("MAX");
    max->fontStyle = engine::FontStyle::Bold;
    done->gameObject()->SetActive(false);
    entry->DoneImage = done->gameObject();
    button->onClick.Add(entry, &TicketUpgradeItem::OnTicketClick);
    return back->gameObject();
}

// Makes one offer card. The background takes no clicks; the picture opens the ticket's details and
// the price button buys.
engine::GameObject* BuildOfferCard(engine::Transform* parent) {
    ui::Image* back = ui::NewImage("ShopTicketItem", parent, engine::Color::white());
    back->raycastTarget = false;
    auto* card = back->gameObject()->AddComponent<ShopTicketItem>();
    card->BackgroundImage = back;
    // From the top, inside the card's frame: the cards it grants, the picture, the name, the price.
    ui::Button* info = shop_layout::PictureButton(back->transform(), "InfoButton", nullptr, {0, 0}, {72, 72});
    kit::Place(static_cast<engine::RectTransform*>(info->transform()), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -34},
               {72, 72});
    info->GetComponent<ui::Image>()->preserveAspect = true;
    card->TicketIcon = info->GetComponent<ui::Image>();
    ui::Text* amount = kit::Label(back->transform(), "AmountText", 22, kit::kInk);
    kit::Place(amount->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -9}, {-16, 26});
    ui::Text* name =
        kit::Label(back->transform(), "NameText", 15, kit::kInk, kit::Wrap::Lines, engine::TextAnchor::MiddleCenter, 9);
    kit::Place(name->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -106}, {-14, 26});
    card->NameText = name;
    amount->fontStyle = engine::FontStyle::Bold;
    card->AmountText = amount;
    kit::PriceButton* price = kit::NewPriceButton(back->transform(), "PurchaseButton", {104, 46});
    // The parts fill the card's height of 184 without a gap: amount from 9, picture from 34 to
    // 106, name to 132, then the price button, whose top lies at 184 - 6 - 46 = 132. Changing one
    // height means moving the others.
    kit::Place(static_cast<engine::RectTransform*>(price->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 6},
               {104, 46});
    card->PriceButton = price;
    card->PriceText = price->priceText;
    card->PriceImage = price->image;
    card->PriceOutline = price->outline;
    info->onClick.Add(card, &ShopTicketItem::OnInfoButtonClick);
    price->button->onClick.Add(card, &ShopTicketItem::OnPurchaseClick);
    return back->gameObject();
}

/// A row of offer cards of one currency, with the currency's picture at its start.
engine::Transform* OfferRow(engine::Transform* page, const std::string& name, OfferType currency, float y) {
    ui::Image* back = ui::NewImage(name, page, engine::Color::white(), kit::KitSprite("shop_card"));
    back->type = ui::Image::Type::Sliced;
    back->raycastTarget = false;
    kit::Place(back->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {-4, 196});
    // A currency without an icon in the table still gets its row, with an empty picture.
    const auto& icons = ResourcesHelper::OfferTypeIcons();
    auto icon = icons.find(currency);
    ui::Image* currencyIcon = shop_layout::Picture(back->transform(), "CurrencyIcon",
                                                   icon != icons.end() ? icon->second : nullptr, {0, 0}, {34, 34});
    kit::Place(currencyIcon->rectTransform(), {0, 1}, {0, 1}, {0, 1}, {4, -4}, {34, 34});
    engine::RectTransform* cards = shop_layout::Area(back->transform(), "Cards", 34, 4, 6, 4);
    auto* layout = cards->gameObject()->AddComponent<ui::HorizontalLayoutGroup>();
    layout->spacing = 6;
    layout->childAlignment = engine::TextAnchor::MiddleCenter;
    layout->childForceExpandWidth = false;
    // The layout only positions the cards and leaves their size alone, so each card must bring its
    // own; the ShopTicketItem template sets it.
    layout->childControlWidth = false;
    layout->childControlHeight = false;
    // Returns the inner area and not the row, so that cards become children of the layout group
    // and don't mix with the currency icon.
    return cards;
}

}  // namespace

ShopPlaneController* BuildOfficeShopPlane(engine::Transform* area, UICompleteShopController*) {
    engine::RectTransform* root = shop_layout::Area(area, "OfficePlane", 0, 0, 0, 0);
    auto* plane = root->gameObject()->AddComponent<OfficeShopPlane>();
    // The tabs come first, since the pages in Planes are filled right after. The order of the
    // titles fixes the page index: 0 is the collection, 1 the offers.
    shop_layout::BuildTabs(
        plane, root,
        {T::GetTranslation(TranslationKeys::Tickets), T::GetTranslation(TranslationKeys::OfficeSupplyHead)});
    kit::CardGrid* grid = shop_layout::Grid(plane, plane->Planes[0].get()->transform(), "TicketGrid", 3, 1.3f);
    plane->TicketProgressParent = grid->content.get();

    engine::Transform* offers = plane->Planes[1].get()->transform();
    engine::RectTransform* strip = kit::Place(ui::NewRect("OfferHeader", offers, {0, 1}, {1, 1}, {0, 0}, {0, 0}),
                                              {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 78});
    const auto& icons = ResourcesHelper::OfferTypeIcons();
    auto medal = icons.find(OfferType::OlympiaOffer);
    shop_layout::Picture(strip, "OlympiaIcon", medal != icons.end() ? medal->second : nullptr, {-222, 0}, {40, 40});
    plane->OlympiaCurrencyText = shop_layout::Text(strip, "OlympiaCurrencyText", 24, kit::kInk, {-150, 0}, {100, 40});
    plane->NewOffersInText = shop_layout::Text(strip, "NewOffersInText", 18, kit::kInk, {30, 16}, {200, 28});
    plane->NewOffersTimerText = shop_layout::Text(strip, "NewOffersTimerText", 26, kit::kInk, {30, -14}, {200, 34});
    plane->NewOffersTimerText->fontStyle = engine::FontStyle::Bold;
    ui::Button* renew =
        shop_layout::PictureButton(strip, "NewOffersButton", kit::KitSprite("button_blue"), {190, 0}, {100, 64});
    renew->GetComponent<ui::Image>()->type = ui::Image::Type::Sliced;
    shop_layout::Picture(renew->transform(), "Icon", kit::KitSprite("shop_renew"), {0, 0}, {48, 48});
    renew->onClick.Add(plane, &OfficeShopPlane::OnNewOffersClicked);
    // The rows are 196 high and 202 apart, which leaves gaps of 6. The first starts at 84, which
    // is the header's 78 plus the same gap.
    plane->ShopBossParent = OfferRow(offers, "BossOffers", OfferType::BossPointOffer, -84);
    plane->ShopPremiumParent = OfferRow(offers, "PremiumOffers", OfferType::HardCurrencyOffer, -286);
    plane->ShopOlympiaParent = OfferRow(offers, "OlympiaOffers", OfferType::OlympiaOffer, -488);

    // Both templates must be set before Awake runs, as it builds the entries and the first offer
    // cards from them.
    plane->TicketProgressItemPrefab =
        std::make_shared<engine::Template>("Prefabs/Shop/TicketProgressItem", BuildTicketEntry);
    plane->ShopTicketPrefab =
        std::make_shared<engine::Template>("Prefabs/Shop/ShopTicketItem", [](engine::Transform* p) {
            engine::GameObject* go = BuildOfferCard(p);
            // The row's layout group doesn't size its children, so the size is fixed here; the
            // positions in BuildOfferCard count on the height of 184.
            static_cast<engine::RectTransform*>(go->transform())->set_sizeDelta({112, 184});
            return go;
        });
    // The plane starts on the offers tab. This stands last so that the pages, rows and header it
    // may touch exist.
    plane->OnTabClicked(OfficeShopPlane::kOffersTab);
    return plane;
}

}  // namespace game
