/*
 * Builds and drives two popups: one shows a single offer with one buy button, the other a hire
 * with up to three sub-type slots. LoadTemplate registers a builder that lays out the widgets,
 * hooks up their clicks and fills the popup's references; OnOpen then prints an offer into them
 * and UpdateData redraws the prices. The offer is one object shared with the opener through a
 * shared_ptr, and the hire popup writes the chosen sub-type into it before ClickPurchaseEvent
 * hands it on. A locked sub-type goes to BossPointService instead of that event. OnDisable drops
 * the handlers, so they have to be added again for the next showing.
 */
#include "ui/menu/ui_purchase_popup.h"

#include "config/load_parts_of_config.h"
#include "engine/ui/factory.h"
#include "framework/globals.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "simulation/factory_service.h"
#include "simulation/user_service.h"
#include "ui/kit/format.h"
#include "ui/kit/widgets.h"

namespace game {

namespace {

using engine::RectTransform;
namespace ui = engine::ui;

void ReplayOpen(engine::Animator* animator) {
    if (!animator) return;
    animator->SetTrigger("Open");
    animator->ResetTrigger("Open");
}

// Gives a null sprite when the table has no entry for the type; find() is used because operator[]
// would need a table it may insert into.
engine::SpritePtr Entry(const ResourcesHelper::SpriteTable<OfferType>& table, OfferType type) {
    auto it = table.find(type);
    return it != table.end() ? it->second : nullptr;
}

/// The panel both popups share, at the lower part of the screen above the bottom bar: what is
/// bought (a room preview, a desk) stays in view above it.
kit::Panel PurchasePanel(const char* name, engine::Transform* parent, engine::Vector2 size) {
    kit::Panel panel = kit::BuildPanel(name, parent, size, kit::HeaderColour::Blue);
    kit::Place(panel.frame, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 150}, size);
    panel.root->AddComponent<engine::Animator>()->set_runtimeAnimatorController(kit::PopupAnimation());
    return panel;
}

// Takes the base type, so both builders can use it. OnClickClose is virtual, so a derived popup's
// override would be the one called.
void WireBase(UIPurchasePopup* popup, const kit::Panel& panel) {
    popup->PurchasableType = engine::Ref<ui::Text>(panel.title);
    panel.close->onClick.Add(popup, &UIPurchasePopup::OnClickClose);
}

engine::GameObject* BuildPurchasePopup(engine::Transform* parent) {
    kit::Panel panel = PurchasePanel("UIPurchasePopup", parent, {460, 340});
    ui::Text* name = kit::Label(panel.body, "PurchasableName", 30, kit::kInk, kit::Wrap::Lines);
    kit::Inset(name->rectTransform(), 8, 150, 8, 0);
    ui::Text* action = kit::Label(panel.body, "ActionName", 24, kit::kInk);
    kit::Place(action->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {0, 40});
    kit::PriceButton* buy = kit::NewPriceButton(panel.body, "BuyButton", {260, 84});
    kit::Place(static_cast<RectTransform*>(buy->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 6}, {260, 84});
    auto* popup = panel.root->AddComponent<UIPurchasePopup>();
    WireBase(popup, panel);
    popup->PurchasableName = engine::Ref<ui::Text>(name);
    popup->ActionName = engine::Ref<ui::Text>(action);
    popup->Price = buy->priceText;
    // With BuyButton set, UpdateData draws the price through the button's Show; the separate Price
    // text is then only a fallback.
    popup->BuyButton = engine::Ref<kit::PriceButton>(buy);
    if (auto* button = buy->button.get()) button->onClick.Add(popup, &UIPurchasePopup::OnClickPurchase);
    return panel.root;
}

// Leaves BuyButton, Price and ActionName of the base class unset, as prices belong to the slots
// here. The base methods test these references before using them, and a new base method has to do
// the same.
engine::GameObject* BuildPurchaseEmployeePopup(engine::Transform* parent) {
    // Low and flat: the camera shows the chosen desk with its preview in the middle of the screen.
    kit::Panel panel = PurchasePanel("UIPurchaseEmployeePopup", parent, {500, 310});
    // Replaces the position PurchasePanel has just given the frame, 124 instead of 150 above the
    // bottom edge.
    kit::Place(panel.frame, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 124}, {500, 310});
    ui::Text* name = kit::Label(panel.body, "PurchasableName", 24, kit::kInk);
    kit::Place(name->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 6}, {0, 28});
    auto* popup = panel.root->AddComponent<UIPurchaseEmployeePopup>();
    WireBase(popup, panel);
    popup->PurchasableName = engine::Ref<ui::Text>(name);
    for (int i = 0; i < UIPurchaseEmployeePopup::kSlots; ++i) {
        // Gives -150, 0 and 150 for slots 0, 1 and 2. At 140 wide the slots keep a gap of 10 and
        // span 440 of the panel's 500.
        const float x = (static_cast<float>(i) - 1) * 150;
        RectTransform* slot =
            kit::Place(ui::NewRect("Slot" + std::to_string(i), panel.body, {0, 0}, {0, 0}, {0, 0}, {0, 0}), {0.5f, 0},
                       {0.5f, 0}, {0.5f, 0}, {x, -12}, {140, 168});
        // The mark behind the circle of the sub-type being hired.
        ui::Image* mark = ui::NewImage("Selected", slot, engine::Color(0.98f, 0.78f, 0.2f, 1), kit::KitSprite("card"));
        // The mark is 80 wide against the circle's 68 and starts 6 higher, so an even rim of 6
        // shows around the circle.
        kit::Place(mark->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 2}, {80, 80});
        mark->raycastTarget = false;
        ui::Image* circle = ui::NewImage("Circle", slot);
        kit::Place(circle->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -4}, {68, 68});
        auto* circleButton = circle->gameObject()->AddComponent<ui::Button>();
        circleButton->targetGraphic = circle;
        ui::Image* lock = ui::NewImage("Lock", circle->transform(), kit::kWhite, kit::KitSprite("lock"));
        kit::Place(lock->rectTransform(), {1, 0}, {1, 0}, {1, 0}, {8, -8}, {34, 34});
        // The lock overlaps the circle's corner; without this it would catch taps meant for the
        // circle's button.
        lock->raycastTarget = false;
        ui::Text* subName = kit::Label(slot, "Name", 16, kit::kInk, kit::Wrap::Lines);
        kit::Place(subName->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 56}, {0, 30});
        kit::PriceButton* buy = kit::NewPriceButton(slot, "BuyButton" + std::to_string(i), {136, 56});
        kit::Place(static_cast<RectTransform*>(buy->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {136, 56});
        popup->EmployeeParts[i] = engine::Ref<engine::GameObject>(slot->gameObject());
        popup->EmployeePrices[i] = buy->priceText;
        popup->EmployeeNames[i] = engine::Ref<ui::Text>(subName);
        popup->EmployeeImage[i] = engine::Ref<ui::Image>(circle);
        popup->LockedImages[i] = engine::Ref<ui::Image>(lock);
        popup->ButtonImages[i] = buy->image;
        popup->SelectedMarks[i] = engine::Ref<ui::Image>(mark);
        // The handlers hold a Ref and test it on each click instead of keeping a bare pointer. The
        // slot number is captured by value, so each button keeps its own after the loop has moved
        // on.
        engine::Ref<UIPurchaseEmployeePopup> self(popup);
        if (auto* button = buy->button.get())
            button->onClick.Add([self, i] {
                if (auto* p = self.get()) p->OnBuyClick(i);
            });
        circleButton->onClick.Add([self, i] {
            if (auto* p = self.get()) p->OnEmployeeSpecialCircleClick(i);
        });
    }
    // RefreshSlot swaps these three sprites on the slot buttons. There is no red coin sprite,
    // since only the boss-point price changes its look with what the player can afford.
    popup->CoinPrice = Entry(ResourcesHelper::OfferButtonsGreen(), OfferType::SoftCurrencyOffer);
    popup->BossPrice = Entry(ResourcesHelper::OfferButtonsGreen(), OfferType::BossPointOffer);
    popup->RedBossPrice = Entry(ResourcesHelper::OfferButtonsRed(), OfferType::BossPointOffer);
    return panel.root;
}

}  // namespace

// ---------------------------------------------------------------- one offer

engine::TemplateRef UIPurchasePopup::LoadTemplate() {
    // The builder is registered only when the first Load finds nothing, so a template already
    // known under this path stays in use.
    if (!engine::Templates::Load(kTemplatePath)) engine::Templates::Register(kTemplatePath, BuildPurchasePopup);
    return engine::Templates::Load(kTemplatePath);
}

// Handlers last for one showing. Without the clearing, an opener that subscribes on every opening
// would have its handler run several times for one click.
void UIPurchasePopup::OnDisable() {
    ClickCloseEvent.Clear();
    ClickPurchaseEvent.Clear();
    EventClose().Clear();
}

void UIPurchasePopup::OnOpen(PopupDataPtr data) {
    ReplayOpen(Animator());
    UIPopup::OnOpen(data);
    // Data() is read after the base OnOpen has been given the new data. If there is no offer the
    // method stops below, and the texts keep what they showed before.
    popupData = Data();
    const AbstractPurchasable* offer = popupData ? popupData->Purchasable.get() : nullptr;
    if (!offer) return;
    if (PurchasableType)
        PurchasableType->set_text(
            TranslationManager::GetTranslation(TranslationKeys::GetPurchasableTypeTranslation(offer->Type)));
    if (PurchasableName) PurchasableName->set_text(offer->PurchasableName);
    if (ActionName) ActionName->set_text(offer->ActionName);
    // A virtual call: in the hire popup it runs the override, before that class has taken over the
    // new offer.
    UpdateData();
}

// Can be called again while the popup is open, for example after the player's money changed.
// Without a UserService the offer counts as not affordable.
void UIPurchasePopup::UpdateData() {
    const AbstractPurchasable* offer = popupData ? popupData->Purchasable.get() : nullptr;
    if (!offer) return;
    if (auto* buy = BuyButton.get()) {
        auto* users = ServiceManager::TryGetService<UserService>();
        buy->Show(offer->Price, OfferType::SoftCurrencyOffer,
                  users && users->CanAfford(offer->Price, OfferType::SoftCurrencyOffer));
    } else if (Price) {
        Price->set_text(kit::Amount(offer->Price));
    }
}

void UIPurchasePopup::OnClickClose() {
    if (IsClosing()) return;
    if (!ClickCloseEvent.empty()) ClickCloseEvent.Invoke();
}

// Ignores presses while the popup is closing or hidden, so a late second tap raises no second
// purchase. Subscribers receive the same offer object the popup holds, so a change they make to it
// is visible here too.
void UIPurchasePopup::OnClickPurchase() {
    if (IsClosing() || !gameObject()->activeInHierarchy()) return;
    if (popupData && popupData->Purchasable && !ClickPurchaseEvent.empty())
        ClickPurchaseEvent.Invoke(popupData->Purchasable);
}

// ---------------------------------------------------------------- the hire

engine::TemplateRef UIPurchaseEmployeePopup::LoadTemplate() {
    if (!engine::Templates::Load(kTemplatePath)) engine::Templates::Register(kTemplatePath, BuildPurchaseEmployeePopup);
    return engine::Templates::Load(kTemplatePath);
}

// Any of the three services may be null, and each use below tests for it. Without BossPointService
// every sub-type counts as locked.
void UIPurchaseEmployeePopup::Awake() {
    UIPurchasePopup::Awake();
    userService = ServiceManager::TryGetService<UserService>();
    factoryService = ServiceManager::TryGetService<FactoryService>();
    bossService = ServiceManager::TryGetService<BossPointService>();
}

// Slot 0, the basic sub-type, needs no condition. Slots 1 and 2 share one condition that does not
// depend on the slot number, so they appear or vanish together and SlotShown(1) answers for both.
bool UIPurchaseEmployeePopup::SlotShown(int slot) const {
    if (slot == 0) return true;
    const UserData* user = userService ? userService->User() : nullptr;
    return purchasable && user && user->QuestsUnlocked && Globals::EmployeeHasUpgrades(purchasable->Data.Type);
}

void UIPurchaseEmployeePopup::OnOpen(PopupDataPtr data) {
    // This already runs UpdateData once, with purchasable still null or left from the previous
    // opening. The call at the end of this method redraws the slots for the new offer.
    UIPurchasePopup::OnOpen(data);
    // The cast gives null for a room or transport offer, and the slots are then left untouched.
    purchasable = popupData ? std::dynamic_pointer_cast<PurchasableEmployee>(popupData->Purchasable) : nullptr;
    if (!purchasable) return;
    const Employee role = purchasable->Data.Type;
    // A role without specialisations shows its one slot in the middle.
    if (auto* first = EmployeeParts[0].get())
        if (auto* rect = dynamic_cast<engine::RectTransform*>(first->transform()))
            rect->set_anchoredPosition({SlotShown(1) ? -150.f : 0.f, rect->anchoredPosition().y});
    // The slot index doubles as the sub-type code within the role. Names and circle pictures are
    // set only here, while UpdateData covers prices, locks and marks.
    for (int i = 0; i < kSlots; ++i) {
        const bool shown = SlotShown(i);
        if (auto* part = EmployeeParts[i].get()) part->SetActive(shown);
        if (!shown) continue;
        const EmployeeSubType sub = ResourcesHelper::GetSubTypeByCode(role, i);
        if (auto* name = EmployeeNames[i].get())
            name->set_text(TranslationManager::GetTranslation(TranslationKeys::GetEmployeeSubTranslation(sub)));
        if (auto* image = EmployeeImage[i].get()) {
            const bool unlocked = bossService && bossService->IsEmployeeUnlocked(sub);
            const auto& table =
                unlocked ? ResourcesHelper::SubTypeFullCircles() : ResourcesHelper::SubTypeFullCirclesBW();
            auto it = table.find(sub);
            image->sprite = it != table.end() ? it->second : nullptr;
        }
    }
    UpdateData();
}

// The money price depends on the role and on how many of that role are employed, not on the
// sub-type, so it is worked out once and shared by all unlocked slots.
void UIPurchaseEmployeePopup::UpdateData() {
    if (!purchasable) return;
    const Employee role = purchasable->Data.Type;
    const int count = factoryService ? factoryService->CountEmployeeType(role) : 0;
    moneyPrice_ = kit::Amount(HexavigesimalNumber(LoadPartsOfConfig::GetEmployeePrice(role, count)));
    for (int i = 0; i < kSlots; ++i)
        if (SlotShown(i)) RefreshSlot(i);
}

// Expects purchasable to be set, which UpdateData checks first. An unlocked slot shows the hire
// price in money, a locked one its unlock cost in boss points.
void UIPurchaseEmployeePopup::RefreshSlot(int slot) {
    const EmployeeSubType sub = ResourcesHelper::GetSubTypeByCode(purchasable->Data.Type, slot);
    const bool unlocked = bossService && bossService->IsEmployeeUnlocked(sub);
    if (auto* mark = SelectedMarks[slot].get()) mark->gameObject()->SetActive(purchasable->Data.SubType == sub);
    if (auto* lock = LockedImages[slot].get()) lock->gameObject()->SetActive(!unlocked);
    auto* price = EmployeePrices[slot].get();
    auto* button = ButtonImages[slot].get();
    if (unlocked) {
        if (price) price->set_text(moneyPrice_);
        if (button) button->sprite = CoinPrice;
        return;
    }
    auto cost = LoadPartsOfConfig::EmployeeUnlockCost.find(sub);
    const HexavigesimalNumber value =
        cost != LoadPartsOfConfig::EmployeeUnlockCost.end() ? cost->second : HexavigesimalNumber();
    if (price) price->set_text(kit::Amount(value));
    const bool affordable = userService && userService->CanAfford(value, OfferType::BossPointOffer);
    if (button) button->sprite = affordable ? BossPrice : RedBossPrice;
}

// A locked sub-type can be selected as well; the choice only moves the mark and changes the shared
// offer.
void UIPurchaseEmployeePopup::OnEmployeeSpecialCircleClick(int number) {
    if (!purchasable || number < 0 || number >= kSlots || !SlotShown(number)) return;
    purchasable->Data.SubType = ResourcesHelper::GetSubTypeByCode(purchasable->Data.Type, number);
    UpdateData();
}

void UIPurchaseEmployeePopup::OnBuyClick(int number) {
    if (!purchasable || number < 0 || number >= kSlots || !SlotShown(number) || IsClosing()) return;
    const EmployeeSubType sub = ResourcesHelper::GetSubTypeByCode(purchasable->Data.Type, number);
    // Has to come before OnClickPurchase, because subscribers read the sub-type from the offer
    // they are handed.
    purchasable->Data.SubType = sub;
    if (bossService && bossService->IsEmployeeUnlocked(sub)) {
        OnClickPurchase();
    } else if (bossService) {
        // The result arrives through a callback, so the popup is reached through a tested Ref.
        // This press only asks for the unlock; hiring takes another press once the slot is
        // unlocked.
        engine::Ref<UIPurchaseEmployeePopup> self(this);
        bossService->TryBuyEmployeeUnlock(
            [self](bool success) {
                if (auto* p = self.get()) p->UnlockCallback(success);
            },
            sub);
    }
    UpdateData();
}

void UIPurchaseEmployeePopup::UnlockCallback(bool success) {
    // Reopens with the same data instead of calling UpdateData, since only OnOpen exchanges the
    // grey circle for the coloured one. The chosen sub-type lives in the offer and so survives
    // this.
    if (success && popupData) OnOpen(popupData);
}

}  // namespace game
