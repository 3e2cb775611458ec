/*
 * Turns the store packages into clickable cards and passes each click on to a purchase. The two
 * Build functions at the end lay out the areas and register templates. The controllers instantiate
 * those templates and copy a package or note record into each card. A click runs from the card's
 * event to the controller, which drops it while PaymentService::PaymentInProgress is set and
 * otherwise calls the payment or ticket service. The package plane fills itself once, on the first
 * enabling that finds packages and a content area, while the notes plane builds its buttons in
 * Awake and refreshes only the balance on enabling.
 */
#include "ui/shop/package_planes.h"

#include <charconv>
#include <cmath>
#include <set>

#include "backend/payment_module.h"
#include "backend/payment_service.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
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
#include "ui/shop/premium_plane_controller.h"
#include "ui/shop/shop_layout.h"
#include "ui/shop/store_packages.h"

namespace game {

namespace ui = engine::ui;
using T = TranslationManager;

namespace {

// A reference that yields null is skipped, so a card whose layout leaves out a text still fills
// its other fields.
void SetText(const engine::Ref<ui::Text>& text, const std::string& value) {
    if (ui::Text* t = text.get()) t->set_text(value);
}

}  // namespace

// to_chars without a precision writes the shortest text that reads back as the same float, so
// 4.99f gives "4.99" and 5.0f gives "5". Widening to double and printing all digits would show
// 4.98999977 instead. It also ignores the locale, so the separator stays a point. NaN and
// infinities become "0".
std::string PriceNumber(float price) {
    if (!std::isfinite(price)) return "0";
    char out[32];
    auto [end, ec] = std::to_chars(out, out + sizeof out, price);
    return ec == std::errc() ? std::string(out, end) : std::string("0");
}

// ---------------------------------------------------------------- package cards

void PayItemAnchor::SetPayItem(const PayPackage& p) {
    // The copy must be stored before AdditionalEdits runs at the end, because the overrides read
    // payItem rather than receive the package.
    payItem = p;
    const auto& pictures = ResourcesHelper::PaymentSprites();
    // A package without a picture gets a null sprite, which also clears whatever an earlier
    // package had left on the card.
    if (ui::Image* icon = PackageIcon.get()) {
        auto it = pictures.find(p.PackageName);
        icon->sprite = it != pictures.end() ? it->second : nullptr;
    }
    PaymentId = p.PackageName;
    // The number comes from the package and only the symbol from the payment service, so 4.99 with
    // "€" reads "4.99 €".
    SetText(PriceText, PriceNumber(p.Price) + " " + PaymentService::LocalizedCurrencySymbol);
    // The hook comes last so that subclasses can build on, or overwrite, the common fields.
    AdditionalEdits();
}

void PayItemAnchor::OnButtonClick() {
    if (!EventPaymentPurchaseClick.empty()) EventPaymentPurchaseClick.Invoke(PaymentId);
}

void PayItemAnchorCombo::Awake() { ticketService = ServiceManager::TryGetService<TicketService>(); }

// ReferredTicketId has to be set before SetPayItem, which calls this: the ticket's icon is looked
// up here by that id, and with the default -1 the search would run for -1. If the service or the
// ticket is missing, the centre picture stays as it was and the two amounts are still written.
void PayItemAnchorCombo::AdditionalEdits() {
    SetText(TopAmountText, kit::Amount(TicketService::GetTicketAmountForPaymentId(payItem.PackageName)));
    if (ticketService)
        if (auto it = ticketService->AllTickets.find(ReferredTicketId); it != ticketService->AllTickets.end())
            if (ui::Image* image = CenterImage.get()) image->sprite = ResourcesHelper::GetTicketIcon(it->second.IconId);
    SetText(BotAmountText, kit::Amount(payItem.Bonus));
}

// Replaces the base behaviour completely: a combo card raises its own event and not
// EventPaymentPurchaseClick. The ticket id has to travel along because the same product ids are
// offered for each ticket.
void PayItemAnchorCombo::OnButtonClick() {
    if (!EventComboPurchaseClick.empty()) EventComboPurchaseClick.Invoke(ReferredTicketId, PaymentId);
}

// The ticket is looked up at the click, so the popup gets the service's current entry, and an id
// no longer in AllTickets opens nothing.
void PayItemAnchorCombo::OnTicketIconClick() {
    if (!ticketService) return;
    if (auto it = ticketService->AllTickets.find(ReferredTicketId); it != ticketService->AllTickets.end())
        ticketService->OpenUpgradePopup(it->second);
}

// The random machine is headed by its name; other packages show their bonus followed by the
// translated currency word.
void PayItemAnchorItem::AdditionalEdits() {
    if (payItem.PackageName == PaymentService::kRandomVendingMachine)
        SetText(HeadText, T::GetTranslation(TranslationKeys::RandomMachine));
    else
        SetText(HeadText, kit::Amount(payItem.Bonus) + " " + T::GetTranslation(TranslationKeys::Notes));
}

// The qualified call runs the parent's version to fill HeadText; an unqualified one would call
// this override again without end.
void PayItemAnchorSpecialOffer::AdditionalEdits() {
    SetText(AdditionalTextLine, T::GetTranslation(TranslationKeys::SpecialOfferLine));
    PayItemAnchorItem::AdditionalEdits();
}

// ---------------------------------------------------------------- the package plane

void PackagePlaneController::OnEnable() {
    // Both lookups stand before the initialized check, so each enabling refreshes the raw pointers
    // the purchase handlers use, even when the cards already exist.
    paymentService = ServiceManager::TryGetService<PaymentService>();
    ticketService = ServiceManager::TryGetService<TicketService>();
    const auto& packages = PaymentSubModule::PayPackages();
    // Returning here or at the missing content area leaves initialized false, so the next enabling
    // tries again.
    if (!packages) {
        engine::Log::Error("PayPackages are null ... god knows why...");
        return;
    }
    if (initialized) return;
    engine::Transform* area = PayItemContentArea.get();
    if (!area) return;
    // The store may be null. The ticket loop below then skips the product check and relies on the
    // server's packages alone.
    const IPaymentModule* store = ModuleManager::GetModule<IPaymentModule>();
    for (const PayPackage* package : store_packages::CurrencyPackages(*packages, store)) {
        engine::GameObject* go = PayItemPrefab ? PayItemPrefab->Instantiate(area) : nullptr;
        auto* card = go ? go->GetComponent<PayItemAnchor>() : nullptr;
        // A missing template, a failed instantiation and a template without the expected component
        // all end here, and the loop goes on with the next package.
        if (!card) continue;
        go->set_name(package->PackageName);
        card->SetPayItem(*package);
        // A plain Add is enough because the card is new and this code runs to its end only once
        // per plane.
        card->EventPaymentPurchaseClick.Add(this, &PackagePlaneController::PurchasePackage);
    }
    if (ticketService && PayItemComboPrefab) {
        for (int id : ticketService->GeneratePaymentPackages()) {
            for (const char* productId : PremiumPlaneController::kTicketPackages) {
                const PayPackage* package = store_packages::Find(*packages, productId);
                // A package the server or the store does not offer would buy nothing.
                if (!package || (store && !store->GetProduct(productId))) continue;
                engine::GameObject* go = PayItemComboPrefab->Instantiate(area);
                auto* card = go ? go->GetComponent<PayItemAnchorCombo>() : nullptr;
                if (!card) continue;
                go->set_name("Combo_" + std::to_string(id) + "_" + productId);
                // Must precede SetPayItem, whose AdditionalEdits step uses the id to find the
                // ticket icon.
                card->ReferredTicketId = id;
                card->SetPayItem(*package);
                card->EventComboPurchaseClick.Add(this, &PackagePlaneController::PurchaseTicketPackage);
            }
        }
    }
    // Set even if no card came out of the loops. From then on, enabling the plane keeps the
    // existing cards and does not pick up changed packages or newly offered tickets.
    initialized = true;
}

void PackagePlaneController::PurchasePackage(const std::string& productId) {
    if (PaymentService::PaymentInProgress) return;
    if (paymentService) paymentService->Purchase(productId);
}

// Goes through the ticket service instead of straight to the payment service, since the product id
// alone does not say which ticket the cards are for.
void PackagePlaneController::PurchaseTicketPackage(int ticketId, const std::string& productId) {
    if (PaymentService::PaymentInProgress) return;
    if (ticketService) ticketService->PurchaseTicketOffer(ticketId, productId);
}

// ---------------------------------------------------------------- the notes plane

void NoteButton::SetData(const BuyNoteData& data) {
    // The button keeps its own copy, which UpdateButton reads and the purchase event later hands
    // out, so the caller's record may be a temporary.
    ownData = data;
    UpdateButton();
}

// The first line joins the translated package name and the amount in brackets. The price is the
// plain number with the store's symbol directly behind it, as in "4.99€", or the number alone when
// there is no store module.
void NoteButton::UpdateButton() {
    std::string amount = T::GetTranslation(ownData.PackageName) + " (" + kit::Amount(ownData.MoneyAmount) + ")";
    IPaymentModule* store = ModuleManager::GetModule<IPaymentModule>();
    SetText(ButtonPriceText,
            PriceNumber(ownData.Price) + (store ? store->GetLocalizedCurrencySymbol() : std::string()));
    // Chooses between the plain look and the ticket look, which needs both a positive amount and a
    // ticket. Records from GenerateNoteData leave the ticket fields at their defaults, so they
    // take this branch.
    if (ownData.TicketAmount <= 0 || !ownData.TicketType) {
        if (engine::GameObject* go = ComboImageObject.get()) go->SetActive(false);
        const auto& icons = ResourcesHelper::MoneyIcons();
        // If the table has no entry for the icon id, the picture keeps the sprite from the
        // template.
        if (auto it = icons.find(ownData.MoneyIconId); it != icons.end())
            if (ui::Image* image = MoneySprite.get()) image->sprite = engine::Sprites::Load(it->second);
    } else {
        // The money picture and the combo image occupy the same spot on the button, so one is
        // hidden before the other is shown.
        if (ui::Image* image = MoneySprite.get()) image->gameObject()->SetActive(false);
        if (engine::GameObject* go = ComboImageObject.get()) go->SetActive(true);
        if (ui::Image* image = TicketImage.get())
            image->sprite = ResourcesHelper::GetTicketIcon(ownData.TicketType->IconId);
        // Adds a second line with the number of cards and the ticket's name below the package
        // line.
        amount += "\n" + kit::Amount(ownData.TicketAmount) + " " + ownData.TicketType->Name;
    }
    SetText(MoneyAmountText, amount);
}

void NoteButton::OnPurchaseClick() {
    if (!PurchaseEvent.empty()) PurchaseEvent.Invoke(ownData);
}

// The services come first because UpdateNotes reads the balance through userService. The buttons
// reflect the packages known at this moment; a later change shows only after another
// GenerateButtons call.
void NotePlaneController::Awake() {
    userService = ServiceManager::TryGetService<UserService>();
    payService = ServiceManager::TryGetService<PaymentService>();
    GenerateButtons();
    UpdateNotes();
}

void NotePlaneController::OnEnable() { UpdateNotes(); }

std::vector<BuyNoteData> NotePlaneController::GenerateNoteData() const {
    std::vector<BuyNoteData> out;
    const auto& packages = PaymentSubModule::PayPackages();
    if (!packages) return out;
    // Only what the notes buy without a ticket: the ticket packages and the starter pack would
    // be paid for cards of no ticket.
    std::set<const PayPackage*> sold;
    // The set holds addresses, which works because these pointers refer to elements of the same
    // package list that the next loop walks by reference.
    for (const PayPackage* p : store_packages::CurrencyPackages(*packages, ModuleManager::GetModule<IPaymentModule>()))
        sold.insert(p);
    // Walking the full list, with the set as a mere filter, keeps the server's order whatever
    // order CurrencyPackages returns.
    for (const PayPackage& p : *packages) {
        if (!sold.count(&p)) continue;
        BuyNoteData data;
        data.MoneyAmount = p.Bonus;
        // Read before push_back, so it is the position among the records kept, not in the server's
        // list: of three packages with the middle one filtered out, the first gets icon 0 and the
        // last gets icon 1.
        data.MoneyIconId = static_cast<int>(out.size());
        data.Price = p.Price;
        data.PackageName = p.PackageName;
        out.push_back(std::move(data));
    }
    return out;
}

void NotePlaneController::GenerateButtons() {
    // Old buttons are discarded before the new ones are made, so calling this again does not
    // double the list. References that yield null are passed over.
    for (auto it = allButtons.rbegin(); it != allButtons.rend(); ++it)
        if (NoteButton* button = it->get()) shop_layout::Discard(button->gameObject());
    allButtons.clear();
    engine::Transform* parent = NotesPlane.get();
    // Checked after the clearing, so a missing parent or template leaves an empty list and not the
    // old buttons.
    if (!parent || !BuyNotePrefab) return;
    for (const BuyNoteData& data : GenerateNoteData()) {
        engine::GameObject* go = BuyNotePrefab->Instantiate(parent);
        auto* button = go ? go->GetComponent<NoteButton>() : nullptr;
        if (!button) continue;
        go->set_name("Note_" + data.PackageName);
        button->SetData(data);
        allButtons.emplace_back(button);
        button->PurchaseEvent.RemoveThenAdd(this, &NotePlaneController::OnClickBuyNotes);
    }
}

void NotePlaneController::UpdateNotes() {
    // Without a service or a user the balance reads as 0.
    const UserData* user = userService ? userService->User() : nullptr;
    SetText(CurrentNoteValue, kit::Amount(user ? user->CurrentPremium() : 0));
}

void NotePlaneController::OnClickBuyNotes(const BuyNoteData& data) {
    if (PaymentService::PaymentInProgress) return;
    if (payService) payService->Purchase(data.PackageName);
}

// ---------------------------------------------------------------- layout

namespace {

// Returns the label, which the card keeps as its PriceText, and hands the button out through the
// last parameter so that the caller can attach its own click handler. The label stays empty until
// a package is set.
ui::Text* BuyButton(engine::Transform* parent, const std::string& name, engine::Vector2 size, ui::Button** out) {
    ui::Button* buy = kit::NewButton(parent, name, kit::ButtonColour::Green, size);
    kit::Place(static_cast<engine::RectTransform*>(buy->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 6}, size);
    *out = buy;
    ui::Text* label = kit::ButtonLabel(buy);
    label->set_text("");
    return label;
}

engine::GameObject* BuildPayItemCard(engine::Transform* parent) {
    ui::Image* back = ui::NewImage("PayItemAnchorItem", parent, engine::Color::white(), kit::KitSprite("shop_card"));
    back->type = ui::Image::Type::Sliced;
    back->raycastTarget = false;
    kit::Place(back->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {150, 200});
    auto* card = back->gameObject()->AddComponent<PayItemAnchorItem>();
    ui::Text* head = kit::Label(back->transform(), "HeadText", 18, kit::kInk, kit::Wrap::Lines);
    // The anchors span the card's width, so a size of -12 means 12 less than the card: 138 of 150.
    kit::Place(head->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -6}, {-12, 40});
    card->HeadText = head;
    card->PackageIcon = shop_layout::Picture(back->transform(), "PackageIcon", nullptr, {0, 10}, {80, 80});
    ui::Button* buy = nullptr;
    card->PriceText = BuyButton(back->transform(), "BuyButton", {120, 44}, &buy);
    buy->onClick.Add(card, &PayItemAnchor::OnButtonClick);
    return back->gameObject();
}

engine::GameObject* BuildPayComboCard(engine::Transform* parent) {
    ui::Image* back =
        ui::NewImage("PayItemAnchorCombo", parent, engine::Color::white(), kit::KitSprite("premium_combi"));
    back->type = ui::Image::Type::Sliced;
    back->raycastTarget = false;
    kit::Place(back->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {150, 200});
    auto* card = back->gameObject()->AddComponent<PayItemAnchorCombo>();
    ui::Text* top = kit::Label(back->transform(), "TopAmountText", 18, kit::kInk, kit::Wrap::OneLine);
    kit::Place(top->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -6}, {-12, 26});
    card->TopAmountText = top;
    ui::Button* icon = shop_layout::PictureButton(back->transform(), "TicketIcon", nullptr, {0, 24}, {70, 70});
    icon->GetComponent<ui::Image>()->preserveAspect = true;
    // The button's own image serves as the centre picture, so the ticket icon assigned in
    // AdditionalEdits is also the area that opens the upgrade popup.
    card->CenterImage = icon->GetComponent<ui::Image>();
    icon->onClick.Add(card, &PayItemAnchorCombo::OnTicketIconClick);
    card->PackageIcon = shop_layout::Picture(back->transform(), "PackageIcon", nullptr, {-48, -20}, {30, 30});
    ui::Text* bottom = kit::Label(back->transform(), "BotAmountText", 18, kit::kInk, kit::Wrap::OneLine);
    kit::Place(bottom->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 56}, {-12, 26});
    card->BotAmountText = bottom;
    ui::Button* buy = nullptr;
    card->PriceText = BuyButton(back->transform(), "BuyButton", {120, 44}, &buy);
    // The handler is named through the base class, but OnButtonClick is virtual, so the combo
    // override runs and raises EventComboPurchaseClick.
    buy->onClick.Add(card, &PayItemAnchor::OnButtonClick);
    return back->gameObject();
}

engine::GameObject* BuildNoteButton(engine::Transform* parent) {
    ui::Image* back = ui::NewImage("NoteButton", parent, engine::Color::white(), kit::KitSprite("shop_card"));
    back->type = ui::Image::Type::Sliced;
    back->raycastTarget = false;
    kit::Place(back->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {460, 90});
    auto* note = back->gameObject()->AddComponent<NoteButton>();
    ui::Image* money =
        shop_layout::Picture(back->transform(), "MoneySprite", kit::KitSprite("shop_premium"), {-180, 0}, {70, 70});
    note->MoneySprite = money;
    ui::Image* combo = ui::NewImage("ComboImageObject", back->transform(), engine::Color::white());
    // Same centre offset and size as the money picture: both cover 15 to 85 of the 460 width. That
    // is why the combo image starts inactive and UpdateButton shows only one of them.
    kit::Place(combo->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-180, 0}, {70, 70});
    combo->raycastTarget = false;
    note->ComboImageObject = combo->gameObject();
    note->TicketImage = shop_layout::Picture(combo->transform(), "TicketImage", nullptr, {0, 0}, {60, 60});
    combo->gameObject()->SetActive(false);
    note->MoneyAmountText = shop_layout::Text(back->transform(), "MoneyAmountText", 20, kit::kInk, {-20, 0}, {230, 76},
                                              engine::TextAnchor::MiddleLeft);
    ui::Button* buy = kit::NewButton(back->transform(), "BuyButton", kit::ButtonColour::Green, {120, 56});
    kit::Place(static_cast<engine::RectTransform*>(buy->transform()), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-10, 0},
               {120, 56});
    note->ButtonPriceText = kit::ButtonLabel(buy);
    buy->onClick.Add(note, &NoteButton::OnPurchaseClick);
    return back->gameObject();
}

/// A vertical list that scrolls, its content the returned transform.
engine::Transform* ScrollList(engine::Transform* area, const std::string& name, engine::Vector2 cell, int columns) {
    kit::CardGrid* grid = kit::NewCardGrid(area, name, cell, columns);
    return grid->content.get();
}

}  // namespace

PackagePlaneController* BuildPackagePlane(engine::Transform* area) {
    engine::RectTransform* root = shop_layout::Area(area, "PackagePlane", 0, 0, 0, 0);
    auto* plane = root->gameObject()->AddComponent<PackagePlaneController>();
    // The cell size repeats the 150 x 200 that both card builders use; change them together.
    plane->PayItemContentArea = ScrollList(root, "PayItems", {150, 200}, 3);
    plane->PayItemPrefab = std::make_shared<engine::Template>("Prefabs/Shop/PayItemAnchorItem", BuildPayItemCard);
    plane->PayItemComboPrefab =
        std::make_shared<engine::Template>("Prefabs/Shop/PayItemAnchorCombo", BuildPayComboCard);
    return plane;
}

NotePlaneController* BuildNotePlane(engine::Transform* area) {
    engine::RectTransform* root = shop_layout::Area(area, "NotePlane", 0, 0, 0, 0);
    auto* plane = root->gameObject()->AddComponent<NotePlaneController>();
    engine::RectTransform* balance = kit::Place(ui::NewRect("Balance", root, {0, 1}, {1, 1}, {0, 0}, {0, 0}), {0, 1},
                                                {1, 1}, {0.5f, 1}, {0, 0}, {0, 50});
    shop_layout::Picture(balance, "NoteIcon", kit::KitSprite("shop_premium"), {-60, 0}, {40, 40});
    plane->CurrentNoteValue = shop_layout::Text(balance, "CurrentNoteValue", 26, kit::kInk, {30, 0}, {140, 40});
    // The inset of 56 keeps the list below the balance strip, which is 50 high, with 6 to spare.
    engine::RectTransform* list = shop_layout::Area(root, "Notes", 0, 0, 0, 56);
    plane->NotesPlane = ScrollList(list, "NotesList", {460, 90}, 1);
    plane->BuyNotePrefab = std::make_shared<engine::Template>("Prefabs/Shop/NoteButton", BuildNoteButton);
    return plane;
}

}  // namespace game
