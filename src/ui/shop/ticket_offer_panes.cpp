/*
 * Shows the daily ticket offers in two planes that share one slot type. Each plane asks
 * TicketService for the offers, creates a BuyTicketSlot per offer and listens to its buy event; a
 * click travels from the slot to the plane, which makes the purchase and then refreshes. Whether
 * an offer is sold is read from the user's TodaysOffersBought flags by slot position, so slot
 * lists must keep the order of the offers. Update rewrites the countdown on each call. The Build
 * functions at the end create the objects and connect them.
 */
#include "ui/shop/ticket_offer_panes.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "framework/enum_names.h"
#include "framework/globals.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/ticket_service.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "ui/kit/format.h"
#include "ui/kit/widgets.h"
#include "ui/shop/office_shop_plane.h"
#include "ui/shop/shop_layout.h"

namespace game {

namespace ui = engine::ui;
using T = TranslationManager;

namespace {

// Pads to two digits and clamps to 0 to 99: 7 gives "07" and 120 gives "99". The clamp also keeps
// the text within the small buffer.
std::string TwoDigits(int v) {
    char out[8];
    std::snprintf(out, sizeof out, "%02d", std::clamp(v, 0, 99));
    return out;
}

// Answers false when there is no user, no flag list, or an id outside the list, so an unknown
// offer counts as still for sale.
bool Bought(const UserService* users, int id) {
    const UserData* user = users ? users->User() : nullptr;
    if (!user || !user->TodaysOffersBought || id < 0) return false;
    const auto& flags = *user->TodaysOffersBought;
    return id < static_cast<int>(flags.size()) && flags[static_cast<std::size_t>(id)];
}

// Creates the flags, all unsold, only if the user has none. Existing flags are kept, since
// replacing them would put bought offers back on sale.
void EnsureFlags(UserService* users, std::size_t count) {
    UserData* user = users ? users->User() : nullptr;
    if (user && !user->TodaysOffersBought) user->TodaysOffersBought = std::vector<bool>(count, false);
}

// Placeholder entries and slots that are already gone hold no object and are skipped; clearing the
// list afterwards drops them too.
void DestroySlots(std::vector<engine::Ref<BuyTicketSlot>>& slots) {
    for (auto& ref : slots)
        if (BuyTicketSlot* slot = ref.get()) shop_layout::Discard(slot->gameObject());
    slots.clear();
}

engine::TimeSpan Remaining(const UserService* users) {
    const UserData* user = users ? users->User() : nullptr;
    return user ? TimeToNextOffers(user->LastOffer) : engine::TimeSpan();
}

}  // namespace

// ---------------------------------------------------------------- the slot

void BuyTicketSlot::Awake() {
    userService = ServiceManager::TryGetService<UserService>();
    ticketService = ServiceManager::TryGetService<TicketService>();
}

void BuyTicketSlot::SetOffer(const TicketShopOffer& o) {
    offer = o;
    UpdateSlot();
}

// Redraws the slot from the stored offer, and does nothing until an offer with a ticket is set. It
// can be repeated at any time, which the planes use after a purchase to recheck what the player
// can still afford.
void BuyTicketSlot::UpdateSlot() {
    if (!offer || !offer->Ticket) return;
    const int price = LoadPartsOfConfig::GetTicketPrice(offer->Type);
    if (ui::Text* t = PriceText.get()) t->set_text(kit::Amount(price));
    const Ticket& ticket = *offer->Ticket;
    if (ui::Text* t = Name.get()) {
        t->set_text(ticket.Name);
        const auto& colours = ResourcesHelper::RarityTextColor();
        // A rarity missing from the table leaves the current colour in place; the background below
        // is handled the same way.
        if (auto it = colours.find(ticket.Rarity); it != colours.end()) t->color = it->second;
    }
    const auto& backgrounds = ResourcesHelper::RarityBackground();
    if (auto it = backgrounds.find(ticket.Rarity); it != backgrounds.end())
        if (ui::Image* image = BackgroundImage.get()) image->sprite = it->second;
    if (ui::Image* image = TicketIcon.get()) image->sprite = ResourcesHelper::GetTicketIcon(ticket.IconId);
    // Without a user service the offer counts as too expensive and gets the red button. The red
    // button is only a picture: clicks still go through, and PurchaseTicketOffer decides.
    const bool affordable = userService && userService->CanAfford(price, offer->Type);
    engine::SpritePtr sprite;
    switch (offer->Type) {
        case OfferType::OlympiaOffer:
            sprite = affordable ? OlympiaButton : RedOlympiaButton;
            break;
        case OfferType::HardCurrencyOffer:
            sprite = affordable ? PremiumButton : RedPremiumButton;
            break;
        case OfferType::BossPointOffer:
            sprite = affordable ? BossButton : RedBossButton;
            break;
        default:
            // A new offer type needs its own case and pair of sprites here, or drawing its slot
            // throws.
            throw ArgumentOutOfRangeError("offer.Type");
    }
    if (ui::Image* image = ButtonImage.get()) image->sprite = sprite;
}

void BuyTicketSlot::OnTicketIconClick() {
    if (ticketService && offer && offer->Ticket) ticketService->OpenUpgradePopup(*offer->Ticket);
}

void BuyTicketSlot::OnBuyButtonClick() {
    if (!offer) return;
    // The handler receives a reference, and a successful purchase makes the plane discard this
    // slot during the call. The local copy keeps the offer valid until the handler returns.
    const TicketShopOffer o = *offer;
    BuyButtonClickEvent.Invoke(o);
}

// ---------------------------------------------------------------- TicketPlaneController

void TicketPlaneController::Awake() {
    if (ui::Text* t = NewOfferInText.get()) t->set_text(T::GetTranslation(TranslationKeys::NewOfferIn));
    if (ui::Text* t = NoOfferAvailable.get()) t->set_text(T::GetTranslation(TranslationKeys::NoOfferAvailable));
    ticketService = ServiceManager::TryGetService<TicketService>();
    popupModule = ModuleManager::GetModule<IPopupModule>();
    userService = ServiceManager::TryGetService<UserService>();
    // Comes after the services are fetched, because without ticketService the offer list would be
    // empty.
    GenerateButtons();
}

// Refreshes the slots that Awake built, so that balances and purchases changed while the plane was
// hidden show up. OfficeSupplyPlaneController rebuilds its slots at this point instead.
void TicketPlaneController::OnEnable() { UpdateButtons(); }

// Replaces the slots with one entry per daily offer, in the order of the offers. The closing
// UpdateButtons removes the slots of offers that are already bought, so these are created briefly
// and then discarded.
void TicketPlaneController::GenerateButtons() {
    const std::vector<TicketShopOffer> offers =
        ticketService ? ticketService->GetDailyOffers() : std::vector<TicketShopOffer>{};
    if (ui::Text* t = NoOfferAvailable.get()) t->gameObject()->SetActive(offers.empty());
    if (offers.empty()) return;
    DestroySlots(allSlots);
    EnsureFlags(userService, offers.size());
    engine::Transform* parent = ContentPlane.get();
    for (const TicketShopOffer& offer : offers) {
        engine::GameObject* go = BuyTicketAnchor && parent ? BuyTicketAnchor->Instantiate(parent) : nullptr;
        auto* slot = go ? go->GetComponent<BuyTicketSlot>() : nullptr;
        if (!slot) {
            // An empty entry holds the place of a slot that could not be created. Without it all
            // later slots would move up by one and be checked against the wrong bought flag.
            allSlots.emplace_back();
            continue;
        }
        go->set_name("Slot_" + std::to_string(offer.Id));
        slot->SetOffer(offer);
        slot->BuyButtonClickEvent.Add(this, &TicketPlaneController::TicketBuyButtonClick);
        allSlots.emplace_back(slot);
    }
    UpdateButtons();
}

// Writes both balances, then discards each slot whose flag says bought and redraws the others. The
// list is not shortened, so that positions keep matching the flags.
void TicketPlaneController::UpdateButtons() {
    const UserData* user = userService ? userService->User() : nullptr;
    if (ui::Text* t = PremiumText.get()) t->set_text(kit::Amount(user ? user->CurrentPremium() : 0));
    if (ui::Text* t = OlympiaCurrencyText.get()) t->set_text(kit::Amount(user ? user->CurrentOlympiaCurrency : 0));
    for (std::size_t i = 0; i < allSlots.size(); ++i) {
        BuyTicketSlot* slot = allSlots[i].get();
        if (!slot) continue;
        if (Bought(userService, static_cast<int>(i)))
            shop_layout::Discard(slot->gameObject());
        else
            slot->UpdateSlot();
    }
}

// Switches units by size: 3 hours 5 minutes gives "03:05 h", while 4 minutes 9 seconds gives
// "04:09 m". A negative time, meaning new offers are due, shows as zero.
std::string TicketPlaneController::CountdownText(engine::TimeSpan remaining) {
    if (remaining.TotalSeconds() < 0) return "00:00 m";
    if (remaining.Hours() != 0) return TwoDigits(remaining.Hours()) + ":" + TwoDigits(remaining.Minutes()) + " h";
    return TwoDigits(remaining.Minutes()) + ":" + TwoDigits(remaining.Seconds()) + " m";
}

void TicketPlaneController::Update() {
    if (ui::Text* t = RemainingTimeText.get()) t->set_text(CountdownText(Remaining(userService)));
}

void TicketPlaneController::OnResetButtonClick() {
    if (ticketService && ticketService->AllowResetOfOffers()) {
        ticketService->ResetOffers();
        GenerateButtons();
        return;
    }
    // Only one blink may run at a time. A second one would take the half-changed colour and scale
    // for the originals and restore those at the end.
    if (!blinking_) StartRoutine(BlinkRoutine());
}

// Signals a refused reset by swelling the countdown and turning it red for about a second, then
// putting it back. The original colour and scale are read before the first change, since every
// frame is computed from them and not from the last frame.
engine::Routine TicketPlaneController::BlinkRoutine() {
    ui::Text* text = RemainingTimeText.get();
    if (!text) co_return;
    blinking_ = true;
    // The text can be destroyed while the routine waits for the next frame, so it is looked up
    // again through this reference on each pass.
    engine::Ref<ui::Text> ref(text);
    const engine::Color colour = text->color;
    const engine::Vector3 scale = text->transform()->localScale();
    float t = 0;
    while (true) {
        ui::Text* live = ref.get();
        if (!live) break;
        if (t > 1) {
            live->color = colour;
            live->transform()->set_localScale(scale);
            break;
        }
        t += engine::Time::deltaTime();
        // Rises from 0 to 1 in the first half second and falls back in the second: t = 0.25 gives
        // 0.5, t = 0.5 gives 1, t = 0.75 gives 0.5. The clamp covers a last step that overshoots
        // 1, where the formula turns negative.
        const float f = std::clamp(t < 0.5f ? 2 * t : 2 - 2 * t, 0.f, 1.f);
        // At the peak the text is 1.5 times its original size.
        live->transform()->set_localScale(scale * (1 + 0.5f * f));
        // Moves red towards 1 and green and blue towards 0 as f grows, so the peak is pure red
        // with the original alpha.
        live->color = engine::Color{colour.r + (1 - colour.r) * f, colour.g * (1 - f), colour.b * (1 - f), colour.a};
        co_await engine::WaitForEndOfFrame();
    }
    blinking_ = false;
}

void TicketPlaneController::TicketBuyButtonClick(const TicketShopOffer& offer) {
    engine::Log::Info("Offertype: " + std::string(EnumName(offer.Type)));
    if (!ticketService || !ticketService->PurchaseTicketOffer(offer)) return;
    // Redraws every slot, not just the bought one, because the lower balance may make other offers
    // too expensive.
    UpdateButtons();
    // Looked up again in case the module was not available during Awake. The purchase is already
    // complete here, so without the module only the message is left out.
    if (!popupModule) popupModule = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule) return;
    auto data = std::make_shared<UIBasicPopupData>();
    data->HeadText = T::GetTranslation(TranslationKeys::PurchaseSuccessfull);
    data->BodyText = T::GetTranslation(TranslationKeys::TicketsBought) + " " + (offer.Ticket ? offer.Ticket->Name : "");
    data->ButtonText = T::GetTranslation(TranslationKeys::OK);
    popupModule->OpenPopup(UIBasicPopup::LoadTemplate(), data, popup_layer::kMessage, kKeepOthers, kShowBlocker);
}

// ---------------------------------------------------------------- OfficeSupplyPlaneController

void OfficeSupplyPlaneController::Awake() {
    ticketService = ServiceManager::TryGetService<TicketService>();
    userService = ServiceManager::TryGetService<UserService>();
    if (ui::Text* t = NewOffersInText.get()) t->set_text(T::GetTranslation(TranslationKeys::NewOfferIn));
}

void OfficeSupplyPlaneController::OnEnable() {
    // The slots are built on every showing.
    SetBalances();
    GenerateButtons();
}

void OfficeSupplyPlaneController::SetBalances() {
    if (!userService) return;
    if (ui::Text* t = BossCurrencyText.get())
        t->set_text(kit::Amount(userService->GetCurrency(OfferType::BossPointOffer)));
    if (ui::Text* t = OlympiaCurrencyText.get())
        t->set_text(kit::Amount(userService->GetCurrency(OfferType::OlympiaOffer)));
    const UserData* user = userService->User();
    if (ui::Text* t = PremiumCurrencyText.get()) t->set_text(kit::Amount(user ? user->CurrentPremium() : 0));
}

// Rebuilds all slots and sorts them into three bars by the currency they cost. allSlots still
// holds them in offer order across the bars, which UpdateButtons needs to match them to the bought
// flags.
void OfficeSupplyPlaneController::GenerateButtons() {
    const std::vector<TicketShopOffer> offers =
        ticketService ? ticketService->GetDailyOffers() : std::vector<TicketShopOffer>{};
    // Clears the old slots even when no offers are left, so the bars end up empty.
    DestroySlots(allSlots);
    EnsureFlags(userService, offers.size());
    for (const TicketShopOffer& offer : offers) {
        engine::Transform* parent = nullptr;
        switch (offer.Type) {
            case OfferType::BossPointOffer:
                parent = BossBar.get();
                break;
            case OfferType::OlympiaOffer:
                parent = OlympiaBar.get();
                break;
            case OfferType::HardCurrencyOffer:
                parent = PremiumBar.get();
                break;
            default:
                throw ArgumentOutOfRangeError("offer.Type");
        }
        engine::GameObject* go = BuyTicketPrefab && parent ? BuyTicketPrefab->Instantiate(parent) : nullptr;
        auto* slot = go ? go->GetComponent<BuyTicketSlot>() : nullptr;
        if (!slot) {
            // Keeps the position of an offer without a slot, for instance when its bar is not set.
            allSlots.emplace_back();
            continue;
        }
        go->set_name("Slot_" + std::to_string(offer.Id));
        slot->SetOffer(offer);
        slot->BuyButtonClickEvent.Add(this, &OfficeSupplyPlaneController::TicketBuyButtonClick);
        allSlots.emplace_back(slot);
    }
    UpdateButtons();
}

// Refreshes balances and slots together, since a purchase changes both; bought slots are discarded
// but their entries stay.
void OfficeSupplyPlaneController::UpdateButtons() {
    SetBalances();
    for (std::size_t i = 0; i < allSlots.size(); ++i) {
        BuyTicketSlot* slot = allSlots[i].get();
        if (!slot) continue;
        if (Bought(userService, static_cast<int>(i)))
            shop_layout::Discard(slot->gameObject());
        else
            slot->UpdateSlot();
    }
}

// Shows hours and minutes only: 3 hours 5 minutes gives "03:05". The last minute therefore reads
// "00:00" until new offers arrive.
std::string OfficeSupplyPlaneController::CountdownText(engine::TimeSpan remaining) {
    if (remaining.TotalSeconds() <= 1) return "00:00";
    return TwoDigits(remaining.Hours()) + ":" + TwoDigits(remaining.Minutes());
}

void OfficeSupplyPlaneController::Update() {
    if (ui::Text* t = TimerText.get()) t->set_text(CountdownText(Remaining(userService)));
}

// A reset that is not allowed is ignored here without the blink that TicketPlaneController shows.
void OfficeSupplyPlaneController::OnResetButtonClick() {
    if (!ticketService || !ticketService->AllowResetOfOffers()) return;
    ticketService->ResetOffers();
    GenerateButtons();
}

// Success is shown only by the slot disappearing and the balances changing; no message popup
// opens. A failed purchase leaves everything as it is.
void OfficeSupplyPlaneController::TicketBuyButtonClick(const TicketShopOffer& offer) {
    if (ticketService && ticketService->PurchaseTicketOffer(offer)) UpdateButtons();
}

// ---------------------------------------------------------------- layout

namespace {

// Gives null when the table has no sprite for the type, so a missing picture does not stop the
// slot from being built.
engine::SpritePtr Button(bool green, OfferType type) {
    const auto& table = green ? ResourcesHelper::OfferButtonsGreen() : ResourcesHelper::OfferButtonsRed();
    auto it = table.find(type);
    return it != table.end() ? it->second : nullptr;
}

// Creates an empty slot for both planes: name, price and ticket picture stay blank until SetOffer
// is called. All six button sprites are stored up front, because the same slot may switch between
// its green and red look on any refresh.
engine::GameObject* BuildSlot(engine::Transform* parent) {
    ui::Image* back = ui::NewImage("BuyTicketSlot", parent, engine::Color::white());
    back->rectTransform()->set_sizeDelta({112, 190});
    back->raycastTarget = false;
    auto* slot = back->gameObject()->AddComponent<BuyTicketSlot>();
    slot->BackgroundImage = back;
    ui::Button* icon = shop_layout::PictureButton(back->transform(), "TicketIcon", nullptr, {0, 30}, {84, 84});
    icon->GetComponent<ui::Image>()->preserveAspect = true;
    slot->TicketIcon = icon->GetComponent<ui::Image>();
    slot->Name = shop_layout::Text(back->transform(), "Name", 16, kit::kInk, {0, 80}, {106, 28});
    slot->BossButton = Button(true, OfferType::BossPointOffer);
    slot->RedBossButton = Button(false, OfferType::BossPointOffer);
    slot->PremiumButton = Button(true, OfferType::HardCurrencyOffer);
    slot->RedPremiumButton = Button(false, OfferType::HardCurrencyOffer);
    slot->OlympiaButton = Button(true, OfferType::OlympiaOffer);
    slot->RedOlympiaButton = Button(false, OfferType::OlympiaOffer);
    ui::Button* buy = shop_layout::PictureButton(back->transform(), "BuyButton", nullptr, {0, -66}, {104, 46});
    slot->ButtonImage = buy->GetComponent<ui::Image>();
    slot->PriceText = kit::Label(buy->transform(), "PriceText", 20, kit::kWhite);
    kit::Inset(slot->PriceText.get()->rectTransform(), 36, 4, 6, 4);
    icon->onClick.Add(slot, &BuyTicketSlot::OnTicketIconClick);
    buy->onClick.Add(slot, &BuyTicketSlot::OnBuyButtonClick);
    return back->gameObject();
}

// Creates a bar across the full width of the parent, with its upper edge `top` units below the
// parent's. The offset is negated because y grows upwards.
engine::RectTransform* Row(engine::Transform* parent, const std::string& name, float top, float height) {
    engine::RectTransform* row = kit::Place(ui::NewRect(name, parent, {0, 1}, {1, 1}, {0, 0}, {0, 0}), {0, 1}, {1, 1},
                                            {0.5f, 1}, {0, -top}, {0, height});
    auto* layout = row->gameObject()->AddComponent<ui::HorizontalLayoutGroup>();
    layout->spacing = 6;
    layout->childAlignment = engine::TextAnchor::MiddleCenter;
    // Expansion and size control are both off so that slots keep the 112 by 190 set in BuildSlot;
    // a bar with few offers centres them instead of stretching them.
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    layout->childControlWidth = layout->childControlHeight = false;
    return row;
}

}  // namespace

TicketPlaneController* BuildTicketPlane(engine::Transform* parent) {
    engine::RectTransform* root = shop_layout::Area(parent, "TicketPlane", 0, 0, 0, 0);
    auto* plane = root->gameObject()->AddComponent<TicketPlaneController>();
    plane->NewOfferInText = shop_layout::Text(root, "NewOfferInText", 20, kit::kInk, {-60, 360}, {220, 30});
    plane->RemainingTimeText = shop_layout::Text(root, "RemainingTimeText", 28, kit::kInk, {-60, 326}, {220, 40});
    ui::Button* reset = kit::NewButton(root, "ResetButton", kit::ButtonColour::Blue, {120, 60});
    kit::Place(static_cast<engine::RectTransform*>(reset->transform()), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
               {150, 344}, {120, 60});
    shop_layout::Picture(reset->transform(), "Icon", kit::KitSprite("shop_renew"), {0, 0}, {44, 44});
    reset->onClick.Add(plane, &TicketPlaneController::OnResetButtonClick);
    plane->PremiumText = shop_layout::Text(root, "PremiumText", 22, kit::kInk, {-160, 280}, {120, 34});
    plane->OlympiaCurrencyText = shop_layout::Text(root, "OlympiaCurrencyText", 22, kit::kInk, {40, 280}, {120, 34});
    plane->NoOfferAvailable = shop_layout::Text(root, "NoOfferAvailable", 24, kit::kInk, {0, 0}, {400, 60});
    engine::RectTransform* list = shop_layout::Area(root, "ContentPlane", 0, 0, 0, 230);
    auto* grid = list->gameObject()->AddComponent<ui::GridLayoutGroup>();
    grid->cellSize = {112, 190};
    grid->spacing = {6, 8};
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    // Four slots of 112 with three gaps of 6 make a row 466 wide.
    grid->constraintCount = 4;
    grid->childAlignment = engine::TextAnchor::UpperCenter;
    plane->ContentPlane = list;
    // The template calls BuildSlot for each Instantiate, so every offer gets objects of its own.
    plane->BuyTicketAnchor = std::make_shared<engine::Template>("Prefabs/Shop/BuyTicketSlot", BuildSlot);
    return plane;
}

OfficeSupplyPlaneController* BuildOfficeSupplyPlane(engine::Transform* parent) {
    engine::RectTransform* root = shop_layout::Area(parent, "OfficeSupplyPlane", 0, 0, 0, 0);
    auto* plane = root->gameObject()->AddComponent<OfficeSupplyPlaneController>();
    plane->NewOffersInText = shop_layout::Text(root, "NewOffersInText", 20, kit::kInk, {-60, 330}, {220, 30});
    plane->TimerText = shop_layout::Text(root, "TimerText", 28, kit::kInk, {-60, 296}, {220, 40});
    ui::Button* reset = kit::NewButton(root, "ResetButton", kit::ButtonColour::Blue, {120, 60});
    kit::Place(static_cast<engine::RectTransform*>(reset->transform()), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
               {150, 314}, {120, 60});
    shop_layout::Picture(reset->transform(), "Icon", kit::KitSprite("shop_renew"), {0, 0}, {44, 44});
    reset->onClick.Add(plane, &OfficeSupplyPlaneController::OnResetButtonClick);
    // The three balances the rows sell for, each with its currency's picture.
    const auto& icons = ResourcesHelper::OfferTypeIcons();
    // Each entry ends with the address of the plane's field, which lets one loop create all three
    // texts and still fill separate members.
    const std::tuple<const char*, const char*, OfferType, float, engine::Ref<ui::Text>*> balances[] = {
        {"BossCurrencyText", "BossCurrencyIcon", OfferType::BossPointOffer, -160, &plane->BossCurrencyText},
        {"PremiumCurrencyText", "PremiumCurrencyIcon", OfferType::HardCurrencyOffer, 0, &plane->PremiumCurrencyText},
        {"OlympiaCurrencyText", "OlympiaCurrencyIcon", OfferType::OlympiaOffer, 160, &plane->OlympiaCurrencyText}};
    for (const auto& [textName, iconName, currency, x, text] : balances) {
        auto icon = icons.find(currency);
        // The picture and text are placed around x: for x = 160 they sit at 108 and 174. A
        // currency without an icon gets an empty picture.
        shop_layout::Picture(root, iconName, icon != icons.end() ? icon->second : nullptr, {x - 52, 254}, {30, 30});
        *text = shop_layout::Text(root, textName, 20, kit::kInk, {x + 14, 254}, {96, 30});
    }
    // Three rows of slots within the pane, the last one above its bottom edge.
    plane->BossBar = Row(root, "BossBar", 110, 192);
    // Each bar is 192 high, just over the slot's 190. The first runs from 110 to 302 and this one
    // from 306 to 498, which leaves 4 units between bars.
    plane->PremiumBar = Row(root, "PremiumBar", 306, 192);
    plane->OlympiaBar = Row(root, "OlympiaBar", 502, 192);
    plane->BuyTicketPrefab = std::make_shared<engine::Template>("Prefabs/Shop/BuyTicketSlot", BuildSlot);
    return plane;
}

}  // namespace game
