/*
 * Shows the player's tickets as a sorted list of cards, opens popups to upgrade one or buy more
 * copies of it, and builds the layouts of all of these in code. Cards and popups hold pointers to
 * tickets owned by the ticket service, so after a change they read the same object again instead
 * of receiving new data. A card click passes its ticket to the list controller, which opens the
 * level popup; an upgrade there refreshes the popup first and then re-sorts the list through an
 * event. The other popup also listens to the service's change event. Popup templates have to be
 * registered before a builder loads them by path.
 */
#include "ui/shop/ticket_upgrade_popups.h"

#include <algorithm>

#include "backend/payment_service.h"
#include "backend/payment_sub_module.h"
#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/culture.h"
#include "engine/ui/rect_transform.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/ticket_service.h"
#include "simulation/user_service.h"
#include "ui/kit/format.h"
#include "ui/shop/shop_builders.h"
#include "ui/shop/shop_layout.h"

namespace game {

namespace ui = engine::ui;
using T = TranslationManager;

// Gives the bare number; callers scale fractions by 100 and append the percent sign themselves.
std::string TicketValue(float value) { return engine::culture::FormatGeneral(value); }

// Names whom the effect applies to, with a trailing space so that the description can follow
// directly. Employee id 0 yields an empty string, so such a description stands alone.
std::string TicketEffectSubject(const TicketEffect& effect) {
    if (effect.EmployeeId == 0) return {};
    // Effect 7 is worded for the employee's whole sub type, so its key comes from the sub type;
    // other effects name the single employee.
    const std::string key =
        effect.EffectId == 7
            ? TranslationKeys::GetEmployeeSubTranslation(TicketService::GetSubTypeByEmployeeId(effect.EmployeeId))
            : TranslationKeys::GetEmployeeTranslation(static_cast<Employee>(effect.EmployeeId));
    return T::GetTranslation(key) + " ";
}

namespace {

// The result may still contain the "{0}" placeholder. WithoutValue cuts it out and EffectLine
// fills it in, so a new caller has to do one or the other.
std::string EffectDescription(const TicketEffect& effect) {
    return TicketEffectSubject(effect) +
           T::GetTranslation(TranslationKeys::GetTicketEffectKey(effect.EmployeeId, effect.EffectId));
}

/// What the ticket improves, without the value's place: the popup shows the values beside it.
std::string WithoutValue(std::string text) {
    const auto at = text.find("{0}");
    if (at == std::string::npos) return text;
    // Walks back over plus signs and spaces before the placeholder so that none are left dangling.
    // For "Speed +{0}" the placeholder is at 7 and the walk stops at 5, so five characters go and
    // "Speed" remains. Text after the placeholder is kept.
    std::size_t from = at;
    while (from > 0 && (text[from - 1] == '+' || text[from - 1] == ' ')) --from;
    return text.erase(from, at + 3 - from);
}

// Swaps sprites instead of hiding stars, so empty ones stay visible. At level 2 the stars with
// index 0 and 1 are full and the rest empty. The cards and the level popup switch star objects on
// and off instead.
void SetStars(std::vector<engine::Ref<ui::Image>>& stars, int level, const engine::SpritePtr& full,
              const engine::SpritePtr& empty) {
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (ui::Image* star = stars[i].get()) star->sprite = static_cast<int>(i) < level ? full : empty;
}

// Accepts an unset reference, so layouts may leave out optional parts.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.get()) g->SetActive(on);
}

// Returns null both when there is no package list and when the list lacks the starter pack, so
// callers test the result. The pointer refers to an element of that list and is used at once, not
// stored.
const PayPackage* StarterPackage() {
    const auto& packages = PaymentSubModule::PayPackages();
    if (!packages) return nullptr;
    for (const PayPackage& p : *packages)
        if (p.PackageName == UITicketUpgradeNew::kStarterPack) return &p;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- UITicketUpgradeNew

void UITicketUpgradeNew::Awake() {
    // No base creation: the popup has no animator and closes at once.
    ticketService = ServiceManager::TryGetService<TicketService>();
    popupModule = ModuleManager::GetModule<IPopupModule>();
    userService = ServiceManager::TryGetService<UserService>();
    paymentService = ServiceManager::TryGetService<PaymentService>();
    if (ui::Text* t = UpgradeButtonText.get()) t->set_text(T::GetTranslation(TranslationKeys::Upgrade));
    // Lets the popup follow changes made elsewhere, such as a purchase. OnDestroy has to undo this
    // subscription, or the event would keep calling a destroyed popup.
    if (ticketService) ticketService->EventTicketChanged.Add(this, &UITicketUpgradeNew::ExternalUpdate);
    for (ui::Button* button : GetComponentsInChildren<ui::Button>(false))
        ButtonByName.emplace(button->gameObject()->name(), button);
}

void UITicketUpgradeNew::OnDestroy() {
    // Asks the registry again instead of using the stored pointer, which may outlive its service.
    // Only when the registry still returns the same instance is there a subscription of this popup
    // to remove.
    if (TicketService* tickets = ServiceManager::TryGetService<TicketService>(); tickets && tickets == ticketService)
        tickets->EventTicketChanged.Remove(this, &UITicketUpgradeNew::ExternalUpdate);
}

std::string UITicketUpgradeNew::StarterPackPrice() const {
    const PayPackage* package = StarterPackage();
    return package ? engine::culture::FormatGeneral(package->Price) + PaymentService::LocalizedCurrencySymbol
                   : std::string();
}

// Undoes what an earlier showing left behind: buttons disabled by LockAllButtons and particles
// hidden by OnClickClose. SetTicket afterwards decides the upgrade button's state for the ticket
// at hand.
void UITicketUpgradeNew::OnEnable() {
    for (auto& [name, ref] : ButtonByName)
        if (ui::Button* button = ref.get()) button->set_interactable(true);
    Show(Particles, true);
    if (paymentService && paymentService->IsPaymentReady())
        if (ui::Text* t = PremiumPriceText.get(); t && StarterPackage()) t->set_text(StarterPackPrice());
    StartRoutine(WobbleRoutine());
}

// Runs for as long as the popup is active and nudges the player at irregular intervals. The ticket
// is read anew after each wait, so a changed ticket or a finished upgrade is respected without
// restarting the routine.
engine::Routine UITicketUpgradeNew::WobbleRoutine() {
    while (true) {
        co_await engine::WaitForSeconds(engine::Random::Range(5.f, 15.f));
        // Checked after the wait, since the popup may have been closed meanwhile. Ending here is
        // fine because OnEnable starts a new routine.
        if (!isActiveAndEnabled()) co_return;
        if (ticket && ticket->CanBeUpgraded())
            if (engine::Animator* animator = ButtonAnimator.get()) {
                // The trigger name has to match the transition defined in WobbleAnimation.
                animator->SetTrigger("PlayWobble");
                ++wobbles_;
            }
    }
}

// Returns the total effect now and after the next upgrade. Each entry in Effects holds only the
// step its level adds, so the steps are summed. With steps 2, 3 and 5 at level 2, the current
// total is 2 + 3 = 5 and the next is 10.
std::pair<std::string, std::string> UITicketUpgradeNew::EffectTexts(const Ticket& t) {
    // Keeps the indexes below within the effects even for a level outside the valid range. Effects
    // needs at least MaxLevel entries.
    const int level = std::clamp(t.Level, 0, Ticket::MaxLevel);
    float now = 0;
    for (int i = 0; i < level; ++i) now += t.Effects[static_cast<std::size_t>(i)].Amount;
    const float next = level < Ticket::MaxLevel ? now + t.Effects[static_cast<std::size_t>(level)].Amount : 0.f;
    // The first effect decides for all levels whether the amounts are fractions to be shown as
    // percentages, so a ticket can't mix both kinds here.
    if (t.Effects[0].Percentage) return {TicketValue(now * 100.f) + "%", TicketValue(next * 100.f) + "%"};
    return {TicketValue(now), TicketValue(next)};
}

// Rebuilds the whole popup for a ticket and is also the refresh after an upgrade or an outside
// change, so it has to set every part both ways. Null clears the ticket and its offer and leaves
// the widgets as they are.
void UITicketUpgradeNew::SetTicket(Ticket* t) {
    // The previous offer is dropped before anything else, so that OnPaymentButtonClick can't buy
    // an offer belonging to the ticket shown before.
    offerSet = false;
    offer.reset();
    ticket = t;
    if (!t) return;
    if (ui::Text* text = HeadText.get()) text->set_text(t->Name);
    if (ui::Image* image = TicketImage.get()) image->sprite = ResourcesHelper::GetTicketIcon(t->IconId);
    const int cost = LoadPartsOfConfig::GetTicketUpgradeCost(t->Level);
    const bool top = t->Level >= Ticket::MaxLevel;
    // Fills the bar completely when enough tickets are held, at the top level, or when the cost is
    // not positive; the last case also avoids a division by zero. Otherwise 15 tickets of 20 give
    // 0.75.
    const double fill =
        t->CurrentAmount >= cost || top || cost <= 0 ? 1.0 : static_cast<double>(t->CurrentAmount) / cost;
    engine::Log::Warning("Set Progress slider to: " + engine::culture::FormatGeneral(fill));
    if (kit::Bar* slider = ProgressSlider.get()) slider->SetFill(fill);
    // At the top level the cost looked up above plays no part: the bar is full and the text reads
    // "MAX".
    if (ui::Text* text = ProgressText.get())
        text->set_text(top ? "MAX" : kit::Amount(t->CurrentAmount) + " / " + kit::Amount(cost));
    SetStars(Stars, t->Level, FullStar, EmptyStar);
    if (ui::Text* text = DescriptionText.get()) text->set_text(WithoutValue(EffectDescription(t->Effects[0])));
    const auto [now, next] = EffectTexts(*t);
    if (ui::Text* text = CurrentLevel.get()) text->set_text(now);
    if (ui::Text* text = NextLevel.get()) text->set_text(next);

    const bool paymentReady = paymentService && paymentService->IsPaymentReady();
    // The bottom of the panel shows one of two parts. A possible upgrade comes first; failing
    // that, the shop part if payments are ready; failing both, the upgrade part with its button
    // greyed out and disabled.
    if (t->CanBeUpgraded()) {
        Show(UpgradeObject, true);
        Show(ShopObject, false);
        Show(UpgradeReadyObject, true);
        if (ui::Button* b = UpgradeButton.get()) b->set_interactable(true);
        if (ui::Outline* o = ButtonTextOutline.get()) o->effectColor = GreenOutline;
    } else if (paymentReady) {
        Show(UpgradeObject, false);
        Show(ShopObject, true);
    } else {
        Show(UpgradeObject, true);
        Show(ShopObject, false);
        Show(UpgradeReadyObject, false);
        if (ui::Button* b = UpgradeButton.get()) b->set_interactable(false);
        if (ui::Outline* o = ButtonTextOutline.get()) o->effectColor = GrayOutline;
    }

    // Fills the shop part whichever branch was taken above. The buttons set here are children of
    // ShopObject, so they become visible only if that object is on.
    const TicketShopOffer* todays = ticketService ? ticketService->DoesOfferForTicketExist(*t) : nullptr;
    if (todays) {
        // Stored by value, so a later click doesn't depend on the pointer the service returned.
        offer = *todays;
        offerSet = true;
        if (ui::Text* text = TaxText.get()) text->set_text("");
        if (ui::Text* text = PremiumAmountText.get()) text->set_text(kit::Amount(TicketService::kCardsPerDailyOffer));
        if (ui::Text* text = PremiumPriceText.get()) text->set_text(kit::Amount(offer->Price));
        // Affordability only picks green or red here. The button stays clickable, and the click
        // goes to the ticket service either way.
        const bool affordable = userService && userService->CanAfford(offer->Price, offer->Type);
        const auto& table = affordable ? ResourcesHelper::OfferButtonsGreen() : ResourcesHelper::OfferButtonsRed();
        if (ui::Image* image = PremiumPurchaseButton.get()) {
            // A currency missing from the table gets the gray button sprite rather than an empty
            // image.
            auto it = table.find(offer->Type);
            image->sprite = it != table.end() ? it->second : ResourcesHelper::GrayButton();
        }
        if (ui::Outline* o = PremiumPurchaseOutline.get())
            o->effectColor = affordable ? ResourcesHelper::PurchaseGreen() : ResourcesHelper::PurchaseRed();
        Show(PremiumButton, false);
        Show(RegularOfferButton, true);
        // Today's offer takes the place of the starter pack, so the package part below is skipped.
        return;
    }
    // Without an offer for this ticket, the starter pack is sold for real money instead, provided
    // that a package list has been loaded. The amount shown is the number of tickets the pack
    // yields.
    Show(RegularOfferButton, false);
    const auto& packages = PaymentSubModule::PayPackages();
    if (packages && !packages->empty()) {
        if (ui::Text* text = TaxText.get()) text->set_text(T::GetTranslation(TranslationKeys::TaxText));
        if (ui::Text* text = PremiumAmountText.get())
            text->set_text(kit::Amount(TicketService::GetTicketAmountForPaymentId(kStarterPack)));
        if (ui::Text* text = RealPremiumPrice.get(); text && StarterPackage()) text->set_text(StarterPackPrice());
        Show(PremiumButton, true);
    } else {
        Show(PremiumButton, false);
    }
}

// The event reports any ticket's change, so other ids are ignored. The pointer is unchanged, but
// the amount, level or offer behind it may not be.
void UITicketUpgradeNew::ExternalUpdate(int ticketId) {
    if (ticket && ticket->ID == ticketId) SetTicket(ticket);
}

void UITicketUpgradeNew::OnUpgradeClick() {
    // Checks again at click time, since the ticket may have changed after the button was enabled.
    if (!ticket || !ticket->CanBeUpgraded() || !ticketService) return;
    ticketService->UpgradeTicket(ticket->ID);
    // The service raises the level on the shared ticket object, so the new level can be read right
    // here. Below the top the popup refreshes in place; at the top it closes and hands over to the
    // max variant.
    if (ticket->Level < Ticket::MaxLevel) {
        SetTicket(ticket);
        return;
    }
    // Keeps the ticket in a local, so that handing it to the next popup doesn't depend on what
    // closing does to this one.
    Ticket* done = ticket;
    OnClickClose();
    if (!popupModule) popupModule = ModuleManager::GetModule<IPopupModule>();
    // The max variant is built without a MaxLevelPopup, so the chain of popups ends here for it.
    if (!popupModule || !MaxLevelPopup) return;
    // The cast gives null if the popup did not open or is of another type, and then no ticket is
    // set. This popup type gets its ticket through SetTicket, not through popup data.
    if (auto* max = dynamic_cast<UITicketUpgradeNew*>(
            popupModule->OpenPopup(MaxLevelPopup, nullptr, popup_layer::kMessage, kKeepOthers, kShowBlocker)))
        max->SetTicket(done);
}

// Both purchase buttons call this. What SetTicket found decides the purchase: today's offer if
// there is one, otherwise the starter pack for the shown ticket.
void UITicketUpgradeNew::OnPaymentButtonClick() {
    if (!ticketService || !ticket) return;
    if (offerSet && offer) {
        // A copy: the purchase refreshes this popup.
        const TicketShopOffer bought = *offer;
        ticketService->PurchaseTicketOffer(bought);
    } else {
        ticketService->PurchaseTicketOffer(ticket->ID, kStarterPack);
    }
}

void UITicketUpgradeNew::OnClickClose() {
    // Particles go off before the base class closes the popup; OnEnable switches them on for the
    // next showing.
    Show(Particles, false);
    UIPopup<>::OnClickClose();
}

// Holds only until the next SetTicket, which chooses the visible part anew.
void UITicketUpgradeNew::ForceHideShopObject() {
    engine::Log::Info("Force Hiding Shop part!");
    Show(ShopObject, false);
}

// Disables the buttons collected in Awake. They come back on at the next OnEnable, though
// SetTicket can enable the upgrade button sooner if the ticket can be upgraded.
void UITicketUpgradeNew::LockAllButtons() {
    for (auto& [name, ref] : ButtonByName)
        if (ui::Button* button = ref.get()) button->set_interactable(false);
}

// ---------------------------------------------------------------- the owned-ticket list

void TicketButton::SetTicket(Ticket* t) {
    // Keeps the pointer, not a copy, so UpdateContent later sees new amounts and levels. The
    // ticket has to outlive the card.
    ticket = t;
    if (!t) return;
    if (ui::Image* image = Icon.get()) image->sprite = ResourcesHelper::GetTicketIcon(t->IconId);
    const auto& backgrounds = ResourcesHelper::RarityBackground();
    // A rarity without an entry leaves the background from the layout in place; the text colour
    // below works the same way.
    if (auto it = backgrounds.find(t->Rarity); it != backgrounds.end())
        if (ui::Image* image = Background.get()) image->sprite = it->second;
    const auto& colours = ResourcesHelper::RarityTextColor();
    if (auto it = colours.find(t->Rarity); it != colours.end())
        if (ui::Text* text = NameText.get()) text->color = it->second;
    UpdateContent();
}

// Refreshes what an upgrade or purchase can change. Icon and rarity are set once in SetTicket, so
// a card given another ticket has to go through that method.
void TicketButton::UpdateContent() {
    if (!ticket) return;
    if (ui::Text* t = NameText.get()) t->set_text(ticket->Name);
    if (ui::Text* t = CurrentAmountTicketsText.get()) t->set_text(kit::Amount(ticket->CurrentAmount));
    // Every star carries the full sprite from BuildTicketButton, so level 3 simply shows three of
    // them and hides the others.
    for (std::size_t i = 0; i < Stars.size(); ++i)
        if (ui::Image* star = Stars[i].get()) star->gameObject()->SetActive(static_cast<int>(i) < ticket->Level);
    const bool ready = ticket->CanBeUpgraded();
    if (ui::Image* circle = UpgradeReadyCircle.get()) circle->gameObject()->SetActive(ready);
    if (ui::Outline* o = CurrentTicketOutline.get())
        o->effectColor = ready ? UpgradeReadyOutlineColor : UpgradeNotReadyOutlineColor;
}

void TicketButton::OnButtonClick() {
    if (ticket) OnClickEvent.Invoke(ticket);
}

void UpgradePlaneController::Awake() {
    ticketService = ServiceManager::TryGetService<TicketService>();
    popupModule = ModuleManager::GetModule<IPopupModule>();
    initialized = true;
}

// Cards are rebuilt each time the plane is shown, which picks up tickets obtained in the meantime.
// Sorting follows as its own step, because UpdateButtons also runs alone after an upgrade.
void UpgradePlaneController::OnEnable() {
    GenerateButtons();
    if (initialized) UpdateButtons();
}

void UpgradePlaneController::GenerateButtons() {
    // The card component sits on a child of the instantiated root, so its parent has to be
    // discarded; removing only the card's own object would leave empty cells in the grid. The old
    // cards go before the checks below, so a missing service leaves an empty list.
    for (auto& ref : allButtons)
        if (TicketButton* card = ref.get()) shop_layout::Discard(card->transform()->parent()->gameObject());
    allButtons.clear();
    engine::Transform* content = ScrollviewContent.get();
    if (!ticketService || !ButtonPrefab || !content) return;
    // The loop variable has to be a reference: its address is stored in the card and must point
    // into the service's own collection, not at a temporary copy.
    for (auto& [id, t] : ticketService->AllTickets) {
        // A card needs both: the service allows the ticket in the list, and the player has
        // obtained it.
        if (!ticketService->ShowTicketInList(id) || !ticketService->OneTicketObtained(id)) continue;
        engine::GameObject* root = ButtonPrefab->Instantiate(content);
        auto* card = root ? root->GetComponentInChildren<TicketButton>(true) : nullptr;
        if (!card) continue;
        root->set_name("TicketButton_" + std::to_string(id));
        card->SetTicket(&t);
        // Remove-then-add keeps a single subscription per card, so one click opens one popup.
        card->OnClickEvent.RemoveThenAdd(this, &UpgradePlaneController::OnContentClickEvent);
        allButtons.emplace_back(card);
    }
}

void UpgradePlaneController::UpdateButtons() {
    // Has to run before the sort, whose comparison dereferences both the card and its ticket
    // without checking.
    std::erase_if(allButtons, [](const engine::Ref<TicketButton>& r) { return !r.get() || !r.get()->GetTicket(); });
    // Higher levels come first, and within a level the larger amount. Level 2 with 9, level 3 with
    // 1 and level 2 with 12 become level 3 with 1, level 2 with 12, level 2 with 9. Full ties keep
    // their order, so cards don't jump about on a refresh.
    std::stable_sort(allButtons.begin(), allButtons.end(),
                     [](const engine::Ref<TicketButton>& a, const engine::Ref<TicketButton>& b) {
                         const Ticket* x = a.get()->GetTicket();
                         const Ticket* y = b.get()->GetTicket();
                         if (x->Level != y->Level) return x->Level > y->Level;
                         return x->CurrentAmount > y->CurrentAmount;
                     });
    for (std::size_t i = 0; i < allButtons.size(); ++i) {
        TicketButton* card = allButtons[i].get();
        // The grid arranges the card roots, so the index is set on the parent. Ascending positions
        // make the on-screen order match the sorted vector.
        card->transform()->parent()->SetSiblingIndex(static_cast<int>(i));
        card->UpdateContent();
    }
}

void UpgradePlaneController::OnContentClickEvent(Ticket* t) {
    if (!popupModule) popupModule = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule || !UpgradeTicketPopupPrefab || !t) return;
    auto* popup = dynamic_cast<UITicketUpgradePopup*>(
        popupModule->OpenPopup(UpgradeTicketPopupPrefab, std::make_shared<UITicketUpgradePopupData>(t),
                               popup_layer::kOverScreen, kKeepOthers, kNoBlocker));
    // Each upgrade click in the popup then re-sorts and refreshes the cards behind it.
    // Remove-then-add prevents a double call should the same popup object be returned again.
    if (popup) popup->UpdateMainWindow.RemoveThenAdd(this, &UpgradePlaneController::UpdateButtons);
}

// ---------------------------------------------------------------- UITicketUpgradePopup

void UITicketUpgradePopup::Awake() {
    UIPopup<UITicketUpgradePopupData>::Awake();
    // The outline is looked up on the text's own object, where BuildLevelPopup adds it.
    // UpdateContent recolours it to show whether an upgrade is possible.
    if (ui::Text* t = CurrentTicketsText.get()) currentTicketOutline = t->GetComponent<ui::Outline>();
    if (ui::Text* t = UpgradeInfoText.get()) t->set_text(T::GetTranslation(TranslationKeys::RequiredTickets));
    if (ui::Text* t = UpgradeButtonText.get()) t->set_text(T::GetTranslation(TranslationKeys::Upgrade));
    if (ui::Text* t = OverviewButtonText.get()) t->set_text(T::GetTranslation(TranslationKeys::Overview));
    ticketService = ServiceManager::TryGetService<TicketService>();
}

// Describes one level's own step, not the running total that EffectTexts computes. An amount of
// 0.25 marked as a percentage becomes "25%", so "Speed +{0}" reads "Speed +25%".
std::string UITicketUpgradePopup::EffectLine(const TicketEffect& effect) {
    const std::string text = EffectDescription(effect);
    const std::string value = effect.Percentage ? TicketValue(effect.Amount * 100.f) + "%" : TicketValue(effect.Amount);
    if (auto at = text.find("{0}"); at != std::string::npos) return std::string(text).replace(at, 3, value);
    // A description without a placeholder gets the value appended, so "Speed" also ends up as
    // "Speed +25%".
    return text + " +" + value;
}

void UITicketUpgradePopup::OnOpen(PopupDataPtr data) {
    if (engine::Animator* animator = Animator()) {
        animator->SetTrigger("Open");
        animator->ResetTrigger("Open");
    }
    UIPopup<UITicketUpgradePopupData>::OnOpen(data);
    // The popup data is read only after the base class has handled the opening. Without a ticket
    // the rest is skipped, as the content below depends on it.
    if (!Data() || !Data()->ticket) {
        engine::Log::Error("The ticket level popup was opened without its ticket");
        return;
    }
    ticket = Data()->ticket;
    if (ui::Image* image = Icon.get()) image->sprite = ResourcesHelper::GetTicketIcon(ticket->IconId);
    // The lines are written once per opening, since a level's step doesn't change with upgrades;
    // UpdateContent only recolours them. The loop stops at the shorter of the two lists.
    for (std::size_t i = 0; i < UpgradeText.size() && i < ticket->Effects.size(); ++i)
        if (ui::Text* t = UpgradeText[i].get()) t->set_text(EffectLine(ticket->Effects[i]));
    UpdateContent();
}

// Called on opening and after each upgrade click, so each state set here is set in both
// directions.
void UITicketUpgradePopup::UpdateContent() {
    if (!ticket) return;
    if (ui::Text* t = Headline.get()) t->set_text(ticket->Name);
    // At the top level there is no next price: the count reads "MAX", as on the ticket's card.
    const bool top = ticket->Level >= Ticket::MaxLevel;
    if (ui::Text* t = CurrentTicketsText.get()) t->set_text(top ? "MAX" : kit::Amount(ticket->CurrentAmount));
    if (ui::Text* t = NeededAmountText.get()) {
        t->set_text(top ? std::string() : kit::Amount(LoadPartsOfConfig::GetTicketUpgradeCost(ticket->Level)));
        // The slash between the two counts is found by name beside the needed amount, so renaming
        // or moving it in BuildLevelPopup would leave it visible at the top level.
        if (engine::Transform* slash = t->transform()->parent() ? t->transform()->parent()->Find("Slash") : nullptr)
            slash->gameObject()->SetActive(!top);
    }
    // Row i stands for the upgrade from level i to i + 1, so it counts as bought when i is below
    // the current level.
    for (std::size_t i = 0; i < 5; ++i) {
        const bool bought = static_cast<int>(i) < ticket->Level;
        if (i < Stars.size())
            if (ui::Image* star = Stars[i].get()) star->gameObject()->SetActive(bought);
        const engine::Color colour = bought ? UpgradeTextColorBought : UpgradeTextColorNotReady;
        if (i < UpgradeLevel.size())
            if (ui::Text* t = UpgradeLevel[i].get()) t->color = colour;
        if (i < UpgradeText.size())
            if (ui::Text* t = UpgradeText[i].get()) t->color = colour;
    }
    const bool ready = ticket->CanBeUpgraded();
    if (ui::Button* b = UpgradeButton.get()) b->set_interactable(ready);
    if (ui::Outline* o = UpgradeButtonOutline.get())
        o->effectColor = ready ? UpgradeReadyButtonOutline : UpgradeNotReadyButtonOutline;
    if (ui::Image* image = UpgradeReadyImage.get()) image->gameObject()->SetActive(ready);
    if (ui::Outline* o = currentTicketOutline.get())
        o->effectColor = ready ? UpgradeReadyOutline : UpgradeNotReadyOutline;
    if (ui::Text* t = NeededAmountText.get()) t->color = ready ? TextColorUpgradeReady : TextColorUpgradeNotReady;
    // Has to follow the loop, which has just painted this row as not ready. With a ready ticket at
    // level 2, rows 0 and 1 are bought, row 2 gets the ready colour, and rows 3 and 4 stay not
    // ready. The level check keeps the index within the five rows.
    if (ready && ticket->Level < 5) {
        const auto next = static_cast<std::size_t>(ticket->Level);
        if (next < UpgradeLevel.size())
            if (ui::Text* t = UpgradeLevel[next].get()) t->color = UpgradeTextColorReady;
        if (next < UpgradeText.size())
            if (ui::Text* t = UpgradeText[next].get()) t->color = UpgradeTextColorReady;
    }
}

// The popup redraws from the ticket the service has just changed, then tells the list, whose order
// depends on level and amount. Raising the event before the upgrade would sort by old values.
void UITicketUpgradePopup::OnUpgradeClick() {
    if (!ticket || !ticketService) return;
    ticketService->UpgradeTicket(ticket->ID);
    UpdateContent();
    UpdateMainWindow.Invoke();
}

// ---------------------------------------------------------------- layout

namespace {

engine::AnimatorControllerPtr WobbleAnimation() {
    // Built on the first call and shared by every popup after that, so changes to the returned
    // controller would affect all of them.
    static const engine::AnimatorControllerPtr controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("TicketUpgradeWobble");
        c->AddState("Idle", 1, true)
            .Curve(engine::AnimatedProperty::RotationZ, engine::AnimationCurve::Constant(0, 1, 0));
        engine::AnimationCurve wobble;
        // Pairs of time in seconds and rotation in degrees. The swing dies down from 8 to 0 and
        // ends at 0.56, the length of the state, so the button is upright again when Idle takes
        // over.
        const float keys[][2] = {{0, 0}, {0.08f, 8}, {0.2f, -8}, {0.32f, 6}, {0.44f, -4}, {0.56f, 0}};
        for (const auto& k : keys) wobble.AddKey(k[0], k[1]);
        c->AddState("Wobble", 0.56f).Curve(engine::AnimatedProperty::RotationZ, wobble);
        c->AddExitTransition("Wobble", "Idle");
        c->AddTriggerTransition("", "Wobble", "PlayWobble");
        return c;
    }();
    return controller;
}

// Lays out five stars centred on the row. The width is five stars plus four gaps of 4: for size 38
// that is 206, with centres at -84, -42, 0, 42 and 84.
std::vector<engine::Ref<ui::Image>> StarRow(engine::Transform* parent, float y, float size) {
    std::vector<engine::Ref<ui::Image>> stars;
    engine::RectTransform* row = kit::Place(ui::NewRect("Stars", parent, {0.5f, 1}, {0.5f, 1}, {0, 0}, {0, 0}),
                                            {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, y}, {5 * size + 16, size});
    for (int i = 0; i < 5; ++i) {
        ui::Image* star =
            ui::NewImage("Star" + std::to_string(i), row, engine::Color::white(), kit::KitSprite("star_off"));
        kit::Place(star->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {(i - 2) * (size + 4), 0},
                   {size, size});
        // Stars must not catch clicks, because on a ticket card they lie on top of the button.
        star->raycastTarget = false;
        stars.emplace_back(star);
    }
    return stars;
}

// Builds both variants from one layout. The max variant differs in its red header and in having no
// follow-up popup.
engine::GameObject* BuildTicketUpgradeNew(const std::string& name, engine::Transform* parent, bool max) {
    kit::Panel panel =
        kit::BuildPanel(name, parent, {480, 760}, max ? kit::HeaderColour::Red : kit::HeaderColour::Blue);
    auto* popup = panel.root->AddComponent<UITicketUpgradeNew>();
    popup->HeadText = panel.title;
    engine::Transform* body = panel.body;
    ui::Image* glow = shop_layout::Picture(body, "Particles", kit::KitSprite("ticket_glow"), {0, 220}, {230, 230});
    popup->Particles = glow->gameObject();
    ui::Image* card = shop_layout::Picture(body, "TicketBackground", kit::KitSprite("shop_card"), {0, 220}, {170, 190});
    card->type = ui::Image::Type::Sliced;
    popup->TicketImage = shop_layout::Picture(card->transform(), "TicketImage", nullptr, {0, 0}, {140, 160});
    popup->FullStar = kit::KitSprite("star_on");
    popup->EmptyStar = kit::KitSprite("star_off");
    popup->Stars = StarRow(body, -230, 38);
    kit::Bar* bar = kit::NewBar(body, "ProgressSlider", {360, 40}, engine::Color{0.33f, 0.72f, 0.35f, 1});
    kit::Place(static_cast<engine::RectTransform*>(bar->transform()), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 52},
               {360, 40});
    popup->ProgressSlider = bar;
    popup->ProgressText = bar->label.get();
    popup->DescriptionText = shop_layout::Text(body, "DescriptionText", 24, kit::kInk, {0, -6}, {400, 60});
    popup->CurrentLevel = shop_layout::Text(body, "CurrentLevel", 32, kit::kInk, {-90, -70}, {150, 50});
    shop_layout::Text(body, "Arrow", 32, kit::kInk, {0, -70}, {40, 50})->set_text(">");
    popup->NextLevel =
        shop_layout::Text(body, "NextLevel", 32, engine::Color{0.15f, 0.5f, 0.2f, 1}, {90, -70}, {150, 50});
    popup->CurrentLevel->fontStyle = popup->NextLevel->fontStyle = engine::FontStyle::Bold;

    // The upgrade part and the purchase part share the bottom of the panel.
    engine::RectTransform* upgrade =
        kit::Place(ui::NewRect("UpgradeObject", body, {0.5f, 0}, {0.5f, 0}, {0, 0}, {0, 0}), {0.5f, 0}, {0.5f, 0},
                   {0.5f, 0}, {0, 0}, {420, 150});
    ui::Button* upgradeButton = kit::NewButton(upgrade, "UpgradeButton", kit::ButtonColour::Green, {280, 84});
    kit::Place(static_cast<engine::RectTransform*>(upgradeButton->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0},
               {0, 10}, {280, 84});
    popup->UpgradeButton = upgradeButton;
    popup->UpgradeButtonText = kit::ButtonLabel(upgradeButton);
    // Takes the outline that comes with the button's label; SetTicket colours it green or gray
    // with the button's state.
    popup->ButtonTextOutline = popup->UpgradeButtonText->GetComponent<ui::Outline>();
    auto* animator = upgradeButton->gameObject()->AddComponent<engine::Animator>();
    animator->set_runtimeAnimatorController(WobbleAnimation());
    popup->ButtonAnimator = animator;
    ui::Image* ready =
        shop_layout::Picture(upgrade, "UpgradeReadyObject", kit::KitSprite("shop_ribbon"), {0, 118}, {200, 40});
    ready->type = ui::Image::Type::Sliced;
    kit::Label(ready->transform(), "ReadyText", 20, kit::kWhite)->set_text("!");
    popup->UpgradeReadyObject = ready->gameObject();
    popup->UpgradeObject = upgrade->gameObject();

    engine::RectTransform* shopPart = kit::Place(ui::NewRect("ShopObject", body, {0.5f, 0}, {0.5f, 0}, {0, 0}, {0, 0}),
                                                 {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {420, 150});
    kit::PriceButton* regular = kit::NewPriceButton(shopPart, "RegularOfferButton", {280, 84});
    kit::Place(static_cast<engine::RectTransform*>(regular->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 10},
               {280, 84});
    popup->RegularOfferButton = regular->gameObject();
    // These point at the parts inside the price button, so SetTicket can change price, sprite and
    // outline by currency and affordability.
    popup->PremiumPriceText = regular->priceText.get();
    popup->PremiumPurchaseButton = regular->image.get();
    popup->PremiumPurchaseOutline = regular->outline.get();
    // Occupies the same place as the regular offer button. SetTicket shows at most one of the two.
    ui::Button* premium = kit::NewButton(shopPart, "PremiumButton", kit::ButtonColour::Orange, {280, 84});
    kit::Place(static_cast<engine::RectTransform*>(premium->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 10},
               {280, 84});
    popup->PremiumButton = premium->gameObject();
    popup->RealPremiumPrice = kit::ButtonLabel(premium);
    popup->PremiumAmountText = shop_layout::Text(shopPart, "PremiumAmountText", 26, kit::kInk, {0, 0}, {200, 36});
    kit::Place(popup->PremiumAmountText->rectTransform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 100}, {200, 36});
    popup->TaxText = shop_layout::Text(shopPart, "TaxText", 16, kit::kInk, {0, 0}, {300, 24});
    kit::Place(popup->TaxText->rectTransform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, -14}, {300, 24});
    // Starts hidden because it overlaps the upgrade part; SetTicket then picks which one is
    // visible.
    shopPart->gameObject()->SetActive(false);
    popup->ShopObject = shopPart->gameObject();

    upgradeButton->onClick.Add(popup, &UITicketUpgradeNew::OnUpgradeClick);
    regular->button->onClick.Add(popup, &UITicketUpgradeNew::OnPaymentButtonClick);
    premium->onClick.Add(popup, &UITicketUpgradeNew::OnPaymentButtonClick);
    panel.close->onClick.Add(popup, &UITicketUpgradeNew::OnClickClose);
    // Loaded while the popup is being built, so the max template has to be registered by then.
    // Without it the popup just closes on reaching the top level.
    if (!max) popup->MaxLevelPopup = engine::Templates::Load(UITicketUpgradeNew::kMaxTemplatePath);
    return panel.root;
}

// Makes two levels: a plain root that the grid positions and a child that carries the button and
// the card. UpgradePlaneController relies on this when it discards or reorders a card through its
// parent.
engine::GameObject* BuildTicketButton(engine::Transform* parent) {
    engine::RectTransform* root =
        ui::NewRect("TicketButtonRoot", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {150, 200});
    ui::Image* back = ui::NewImage("TicketButton", root, engine::Color::white());
    back->rectTransform()->StretchToParent();
    auto* button = back->gameObject()->AddComponent<ui::Button>();
    button->targetGraphic = back;
    auto* card = back->gameObject()->AddComponent<TicketButton>();
    card->Background = back;
    card->Icon = shop_layout::Picture(back->transform(), "Icon", nullptr, {0, 20}, {100, 100});
    card->NameText = shop_layout::Text(back->transform(), "NameText", 18, kit::kInk, {0, -54}, {140, 40});
    card->CurrentAmountTicketsText =
        shop_layout::Text(back->transform(), "CurrentAmountTicketsText", 22, kit::kWhite, {48, 76}, {44, 34});
    card->CurrentTicketOutline = card->CurrentAmountTicketsText->gameObject()->AddComponent<ui::Outline>();
    card->UpgradeReadyCircle = shop_layout::Picture(back->transform(), "UpgradeReadyCircle",
                                                    kit::KitSprite("shop_ribbon"), {-48, 76}, {34, 34});
    card->Stars = StarRow(back->transform(), -184, 22);
    // StarRow creates empty stars; the card only switches stars on and off, so all of them get the
    // full sprite here.
    for (auto& star : card->Stars) star.get()->sprite = kit::KitSprite("star_on");
    button->onClick.Add(card, &TicketButton::OnButtonClick);
    return root->gameObject();
}

engine::GameObject* BuildLevelPopup(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UITicketUpgradePopup", parent, {480, 780}, kit::HeaderColour::Blue);
    auto* popup = panel.root->AddComponent<UITicketUpgradePopup>();
    popup->Headline = panel.title;
    engine::Transform* body = panel.body;
    popup->Icon = shop_layout::Picture(body, "Icon", nullptr, {-120, 250}, {120, 140});
    popup->UpgradeInfoText = shop_layout::Text(body, "UpgradeInfoText", 20, kit::kInk, {80, 290}, {220, 30});
    popup->CurrentTicketsText = shop_layout::Text(body, "CurrentTicketsText", 30, kit::kInk, {40, 250}, {90, 40});
    // Awake looks for an outline on this very text, so without this component the count's colour
    // cue would be lost.
    popup->CurrentTicketsText->gameObject()->AddComponent<ui::Outline>();
    shop_layout::Text(body, "Slash", 30, kit::kInk, {90, 250}, {20, 40})->set_text("/");
    popup->NeededAmountText = shop_layout::Text(body, "NeededAmountText", 30, kit::kInk, {140, 250}, {90, 40});
    popup->UpgradeReadyImage =
        shop_layout::Picture(body, "UpgradeReadyImage", kit::KitSprite("shop_ribbon"), {80, 200}, {180, 36});
    popup->Stars = StarRow(body, -560, 34);
    // As on the cards, UpdateContent shows or hides these stars by level, so each one needs the
    // full sprite.
    for (auto& star : popup->Stars) star.get()->sprite = kit::KitSprite("star_on");
    for (int i = 0; i < 5; ++i) {
        // Rows go downwards in steps of 62: 110, 48, -14, -76 and -138. The labels count from 1
        // while the vectors count from 0, so the row labelled 3 has index 2.
        const float y = 110 - 62.f * static_cast<float>(i);
        ui::Text* level =
            shop_layout::Text(body, "UpgradeLevel" + std::to_string(i), 22, kit::kInk, {-170, y}, {80, 50});
        level->set_text(std::to_string(i + 1));
        popup->UpgradeLevel.emplace_back(level);
        popup->UpgradeText.emplace_back(shop_layout::Text(body, "UpgradeText" + std::to_string(i), 20, kit::kInk,
                                                          {40, y}, {340, 56}, engine::TextAnchor::MiddleLeft));
    }
    ui::Button* upgrade = kit::NewButton(body, "UpgradeButton", kit::ButtonColour::Green, {200, 76});
    kit::Place(static_cast<engine::RectTransform*>(upgrade->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {110, 8},
               {200, 76});
    popup->UpgradeButton = upgrade;
    popup->UpgradeButtonText = kit::ButtonLabel(upgrade);
    popup->UpgradeButtonOutline = popup->UpgradeButtonText->GetComponent<ui::Outline>();
    ui::Button* overview = kit::NewButton(body, "OverviewButton", kit::ButtonColour::Blue, {200, 76});
    kit::Place(static_cast<engine::RectTransform*>(overview->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-110, 8},
               {200, 76});
    popup->OverviewButton = overview;
    popup->OverviewButtonText = kit::ButtonLabel(overview);
    upgrade->onClick.Add(popup, &UITicketUpgradePopup::OnUpgradeClick);
    // Overview leads back to the list by closing this popup, exactly as the close button does.
    overview->onClick.Add(popup, &UITicketUpgradePopup::OnClickClose);
    panel.close->onClick.Add(popup, &UITicketUpgradePopup::OnClickClose);
    panel.root->AddComponent<engine::Animator>()->set_runtimeAnimatorController(kit::PopupAnimation());
    return panel.root;
}

}  // namespace

UpgradePlaneController* BuildUpgradePlane(engine::Transform* parent) {
    engine::RectTransform* root = shop_layout::Area(parent, "UpgradePlane", 0, 0, 0, 0);
    auto* plane = root->gameObject()->AddComponent<UpgradePlaneController>();
    kit::CardGrid* grid = kit::NewCardGrid(root, "TicketList", {146, 200}, 3);
    plane->ScrollviewContent = grid->content.get();
    // The card template is created directly and held by the plane, not registered, so it needs no
    // earlier setup.
    plane->ButtonPrefab = std::make_shared<engine::Template>("Prefabs/Shop/TicketButton", BuildTicketButton);
    // Depends on RegisterTicketPopupTemplates having run. If the path yields no template, a click
    // on a card opens nothing.
    plane->UpgradeTicketPopupPrefab = engine::Templates::Load(UITicketUpgradePopup::kTemplatePath);
    return plane;
}

void RegisterTicketPopupTemplates() {
    // Registers a path only when loading it finds nothing, so repeated calls do no harm and a
    // template already registered under that path stays in force.
    auto once = [](const char* path, engine::Template::Builder builder) {
        if (!engine::Templates::Load(path)) engine::Templates::Register(path, std::move(builder));
    };
    // The max variant first: the regular popup's template refers to it.
    once(UITicketUpgradeNew::kMaxTemplatePath,
         [](engine::Transform* p) { return BuildTicketUpgradeNew("UITicketUpgradeMax", p, true); });
    once(UITicketUpgradeNew::kTemplatePath,
         [](engine::Transform* p) { return BuildTicketUpgradeNew("UITicketUpgradeNew", p, false); });
    once(UITicketUpgradePopup::kTemplatePath, BuildLevelPopup);
}

}  // namespace game
