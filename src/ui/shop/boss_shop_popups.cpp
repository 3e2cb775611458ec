/*
 * Sells boss-point offers through two popups: a tabbed one whose cards stay alive and are matched
 * to the service's offers by key, and a plain list that is thrown away and rebuilt. A click runs
 * the offer's buy event, and the result comes back through the Callback that the popup stored on
 * the offer beforehand. On success the tabbed popup refreshes, drops and adds cards, then sorts
 * them, while the list regenerates every slot. The offers are fetched from the boss point service
 * for each refresh, so cards must not rely on an older copy. The last part builds both layouts and
 * registers them as templates.
 */
#include "ui/shop/boss_shop_popups.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "framework/enum_names.h"
#include "framework/feedback/sound_system.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "simulation/factory_service.h"
#include "simulation/user_service.h"
#include "ui/kit/format.h"
#include "ui/kit/widgets.h"
#include "ui/shop/boss_shop_plane.h"
#include "ui/shop/shop_builders.h"
#include "ui/shop/shop_layout.h"

namespace game {

namespace ui = engine::ui;
using T = TranslationManager;

// Gives an offer an identity that survives a refetch, because the service's offers are compared by
// this text and not by pointer. Price is left out on purpose: a boost that became dearer is still
// the same card. A room's level is part of the key, so level 2 and level 3 of one room type count
// as two offers.
std::string BossOfferKey(const BossShopOfferBase& offer) {
    if (auto* employee = dynamic_cast<const BossShopOfferEmployee*>(&offer))
        return "employee:" + std::string(EnumName(employee->EmployeeToUnlock));
    if (auto* room = dynamic_cast<const BossShopOfferRoom*>(&offer))
        return "room:" + std::string(EnumName(room->RoomStruct.Type)) + ":" + std::to_string(room->RoomStruct.Level);
    // Offers that are neither employee nor room are told apart by Name alone, so two such offers
    // with one name would share a card.
    return offer.Name;
}

// True only for the floor offer, and only once the factory's level limit has reached the cap.
// Without a factory service the answer is false, so the offer stays on sale.
bool IsFloorOfferAtCap(const BossShopOfferBase& offer) {
    if (offer.Name != TranslationKeys::BossLevelBoost) return false;
    auto* factory = ServiceManager::TryGetService<FactoryService>();
    return factory && AtFloorCap(factory->MaxLevels());
}

namespace {

// A null service yields an empty list, which callers treat like a service with nothing to sell:
// existing cards are then removed, not kept.
std::vector<std::shared_ptr<BossShopOfferBase>> FreshOffers(BossPointService* service) {
    return service ? service->GetAllBossOffers() : std::vector<std::shared_ptr<BossShopOfferBase>>{};
}

// Returns the service's own current object for the same key, or null when the offer is no longer
// sold.
std::shared_ptr<BossShopOfferBase> FindSame(const std::vector<std::shared_ptr<BossShopOfferBase>>& offers,
                                            const BossShopOfferBase& offer) {
    const std::string key = BossOfferKey(offer);
    for (const auto& o : offers)
        if (BossOfferKey(*o) == key) return o;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- UIBossShopNew

void BossShopItem::SetOffer(std::shared_ptr<BossShopOfferBase> offerData) {
    Offer = std::move(offerData);
    if (!Offer) return;
    if (ui::Text* t = ItemName.get()) t->set_text(T::GetTranslation(Offer->Name));
    if (ui::Text* t = PriceText.get()) t->set_text(kit::Amount(Offer->Price));
    if (ui::Image* image = ItemImage.get()) image->sprite = Offer->Icon;
    // Both services must be set before UpdateSlot runs. With a null bossPointService it would find
    // no offers and discard the card it was just given.
    userService = ServiceManager::TryGetService<UserService>();
    bossPointService = ServiceManager::TryGetService<BossPointService>();
    UpdateSlot();
}

// Matches the card to the service's current offers: it either removes itself because its offer is
// gone, or switches to the current offer object and redraws price, sprite and button state.
void BossShopItem::UpdateSlot() {
    if (!Offer) return;
    const auto offers = FreshOffers(bossPointService);
    std::shared_ptr<BossShopOfferBase> same = FindSame(offers, *Offer);
    if (!same) {
        engine::Log::Info("Destroying: " + Offer->Name);
        // Raised before the discard so that listeners still receive a usable card. The controller
        // only notes the pointer here and cleans its list later.
        EventDestroy.Invoke(this);
        shop_layout::Discard(gameObject());
        return;
    }
    // The boosts and the floor rise in price with every purchase: the card takes today's price
    // and buys the offer as the service now makes it.
    const BossShopResult callback = Offer->Callback;
    // The callback is copied out before this swap and put back after it. Without that, the
    // controller's result handler would be lost with the old offer and a later purchase would not
    // refresh the shop.
    Offer = same;
    Offer->Callback = callback;
    Offer->Price = Offer->Price.Normalized();
    if (ui::Text* t = PriceText.get()) t->set_text(kit::Amount(Offer->Price));
    // Affordability only picks the sprite. The button stays clickable when points are short, and
    // only the floor cap disables it. A missing user service counts as not affordable.
    const bool affordable = userService && userService->CanAfford(Offer->Price, OfferType::BossPointOffer);
    if (ui::Button* button = PurchaseButton.get()) {
        if (auto* image = button->GetComponent<ui::Image>()) image->sprite = affordable ? BossSprite : RedBossSprite;
        button->set_interactable(!IsFloorOfferAtCap(*Offer));
    }
}

// The cap is tested again at click time, since the button state dates from the last refresh and
// the floor limit may have changed since.
void BossShopItem::OnPurchaseClick() {
    if (Offer && !IsFloorOfferAtCap(*Offer)) Offer->InvokeBuyEvent();
}

void BossShopNewController::Awake() {
    bossPointService = ServiceManager::TryGetService<BossPointService>();
    for (ui::Button* button : GetComponentsInChildren<ui::Button>(true)) {
        AllButtons.emplace_back(button);
        ButtonByName.emplace(button->gameObject()->name(), button);
    }
}

// Employee offers go to the employee plane; all others, rooms included, go to the company plane.
// Nothing is created without a prefab or a parent plane.
void BossShopNewController::AddCard(const std::shared_ptr<BossShopOfferBase>& offer) {
    const bool employee = dynamic_cast<const BossShopOfferEmployee*>(offer.get()) != nullptr;
    engine::Transform* parent = employee ? EmployeePlane.get() : CompanyPlane.get();
    if (!BossOfferPrefab || !parent) return;
    engine::GameObject* go = BossOfferPrefab->Instantiate(parent);
    auto* card = go ? go->GetComponent<BossShopItem>() : nullptr;
    if (!card) return;
    go->set_name("offer_" + offer->Name);
    engine::Ref<BossShopNewController> self(this);
    // Goes through a Ref tested at call time, so a purchase result that arrives after the
    // controller is gone does nothing.
    offer->Callback = [self](bool success) {
        if (BossShopNewController* controller = self.get()) controller->BuyCallback(success);
    };
    // Both this subscription and the callback above must come before SetOffer. SetOffer runs
    // UpdateSlot at once, which may raise EventDestroy and which carries over the callback found
    // on the offer passed in.
    card->EventDestroy.Add(this, &BossShopNewController::RemoveFromList);
    card->SetOffer(offer);
    if (card->Offer) AllItems.emplace_back(card);
}

// Brings the cards in line with the service each time the shop opens: stale ones are discarded,
// known ones refreshed, new ones added. The general unlock comes first, so that UpdateSlot has the
// last word on each card's button.
void BossShopNewController::OnEnable() {
    UnlockAllButtons();
    const auto offers = FreshOffers(bossPointService);
    // Runs from the back because erasing entry i shifts only the entries after it, which were
    // already visited. With three cards it visits 2, 1, 0; with none, the test fails before the
    // index is used.
    for (std::size_t i = AllItems.size(); i-- > 0;) {
        BossShopItem* card = AllItems[i].get();
        if (card && card->Offer && FindSame(offers, *card->Offer)) continue;
        if (card) shop_layout::Discard(card->gameObject());
        AllItems.erase(AllItems.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (const auto& offer : offers) {
        auto it = std::find_if(AllItems.begin(), AllItems.end(), [&offer](const engine::Ref<BossShopItem>& r) {
            return r.get() && r.get()->Offer && BossOfferKey(*r.get()->Offer) == BossOfferKey(*offer);
        });
        if (it != AllItems.end())
            it->get()->UpdateSlot();
        else
            AddCard(offer);
    }
    // OrderOffers reads each card and its offer without null checks, so dead entries have to be
    // gone before it is called.
    std::erase_if(AllItems, [](const engine::Ref<BossShopItem>& r) { return !r.get() || !r.get()->Offer; });
    OrderOffers();
}

void BossShopNewController::OrderOffers() {
    // Sorts by OrderValue, then by price, and keeps the existing order on a full tie. Cards given
    // as (order, price) of (1, 50), (0, 90), (1, 20) end up as (0, 90), (1, 20), (1, 50).
    std::stable_sort(AllItems.begin(), AllItems.end(),
                     [](const engine::Ref<BossShopItem>& a, const engine::Ref<BossShopItem>& b) {
                         const BossShopOfferBase* x = a.get()->Offer.get();
                         const BossShopOfferBase* y = b.get()->Offer.get();
                         if (x->OrderValue != y->OrderValue) return x->OrderValue < y->OrderValue;
                         return x->Price < y->Price;
                     });
    // Moving each card to the end in turn leaves the siblings in list order. Cards of both planes
    // share this list, but each moves only within its own parent.
    for (auto& ref : AllItems) ref.get()->transform()->SetAsLastSibling();
}

// Refreshes every card and not just the bought one, because the spent points change what is
// affordable and a purchase can raise prices, end offers or open new ones. A failed purchase
// changes nothing.
void BossShopNewController::BuyCallback(bool success) {
    if (!success) return;
    SoundSystem::PlayBuySound();
    RemoveList.clear();
    // Works on a copy, so the loop does not depend on what happens to AllItems while cards raise
    // EventDestroy.
    const std::vector<engine::Ref<BossShopItem>> cards = AllItems;
    for (auto& ref : cards)
        if (BossShopItem* card = ref.get()) card->UpdateSlot();
    for (const auto& offer : FreshOffers(bossPointService)) {
        // Catches offers the purchase has opened. If buying a room at level 2 makes the service
        // offer level 3, the key differs, no card matches and a new one is added.
        const bool present =
            std::any_of(AllItems.begin(), AllItems.end(), [&offer](const engine::Ref<BossShopItem>& r) {
                return r.get() && r.get()->Offer && BossOfferKey(*r.get()->Offer) == BossOfferKey(*offer);
            });
        if (!present) AddCard(offer);
    }
    // The noted pointers are only compared, not dereferenced, as their cards have already been
    // discarded. This has to happen before OrderOffers, which expects live cards.
    for (BossShopItem* gone : RemoveList)
        std::erase_if(AllItems, [gone](const engine::Ref<BossShopItem>& r) { return !r.get() || r.get() == gone; });
    RemoveList.clear();
    OrderOffers();
}

// Only collects the card; AllItems is left alone because this runs from inside UpdateSlot, while
// callers are walking the cards.
void BossShopNewController::RemoveFromList(BossShopItem* item) { RemoveList.push_back(item); }

void BossShopNewController::LockAllButtons() {
    for (auto& ref : AllButtons)
        if (ui::Button* b = ref.get()) b->set_interactable(false);
    // Cards are created after Awake filled AllButtons, so their buttons are reached through
    // AllItems instead.
    for (auto& ref : AllItems)
        if (BossShopItem* card = ref.get())
            if (ui::Button* b = card->PurchaseButton.get()) b->set_interactable(false);
}

// Undoes LockAllButtons, except that a floor card at the cap stays disabled.
void BossShopNewController::UnlockAllButtons() {
    for (auto& ref : AllButtons)
        if (ui::Button* b = ref.get()) b->set_interactable(true);
    for (auto& ref : AllItems)
        if (BossShopItem* card = ref.get())
            if (ui::Button* b = card->PurchaseButton.get(); b && card->Offer)
                b->set_interactable(!IsFloorOfferAtCap(*card->Offer));
}

void UIBossShopNew::Awake() {
    // No base creation: the popup closes at once.
    if (ui::Text* t = CompanyText.get()) t->set_text(T::GetTranslation(TranslationKeys::CompanyHead));
    if (ui::Text* t = CompanyTabText.get()) t->set_text(T::GetTranslation(TranslationKeys::CompanyHead));
    if (ui::Text* t = EmployeeText.get()) t->set_text(T::GetTranslation(TranslationKeys::EmployeeHead));
    if (ui::Text* t = EmployeeTabText.get()) t->set_text(T::GetTranslation(TranslationKeys::EmployeeHead));
    OnTabClick(0);
}

// TabId indexes both TopPanelTabs and ContentArea, which must therefore be filled in the same
// order. The entries switched here are the selected-look overlays, not the headers, so the header
// of a hidden tab can still be clicked. An id outside the range hides everything.
void UIBossShopNew::OnTabClick(int TabId) {
    for (std::size_t i = 0; i < TopPanelTabs.size(); ++i) {
        const bool on = static_cast<int>(i) == TabId;
        if (engine::GameObject* tab = TopPanelTabs[i].get()) tab->SetActive(on);
        if (i < ContentArea.size())
            if (engine::GameObject* pane = ContentArea[i].get()) pane->SetActive(on);
    }
}

// ---------------------------------------------------------------- UIBossShop

void BuyBossShopItem::Awake() {
    if (ui::Text* t = BuyButtonText.get()) t->set_text(T::GetTranslation(TranslationKeys::Purchase));
}

void BuyBossShopItem::SetOffer(std::shared_ptr<BossShopOfferBase> o) {
    offer = std::move(o);
    UpdateSlot();
}

// Redraws from the offer it already holds and does not ask the service again. New prices arrive
// because UIBossShop replaces all slots after a successful purchase.
void BuyBossShopItem::UpdateSlot() {
    if (!offer) return;
    offer->Price = offer->Price.Normalized();
    if (ui::Text* t = PriceText.get()) t->set_text(kit::Amount(offer->Price));
    if (ui::Text* t = Name.get()) t->set_text(T::GetTranslation(offer->Name));
    if (ui::Image* image = BonusIcon.get()) image->sprite = offer->Icon;
    if (ui::Button* button = PurchaseButton.get()) button->set_interactable(!IsFloorOfferAtCap(*offer));
}

void BuyBossShopItem::OnBuyButtonClick() {
    if (offer && !IsFloorOfferAtCap(*offer)) offer->InvokeBuyEvent();
}

void UIBossShop::Awake() {
    bossPointService = ServiceManager::TryGetService<BossPointService>();
    if (ui::Text* t = Headline.get()) t->set_text(T::GetTranslation(TranslationKeys::BossShop));
    for (ui::Button* button : GetComponentsInChildren<ui::Button>(true)) {
        AllButtons.emplace_back(button);
        ButtonByName.emplace(button->gameObject()->name(), button);
    }
}

void UIBossShop::OnEnable() { GenerateButtons(); }

// Discards all slots and builds one per current offer, so no matching by key is needed. It runs on
// every opening and after every successful purchase.
void UIBossShop::GenerateButtons() {
    for (std::size_t i = allSlots.size(); i-- > 0;)
        if (BuyBossShopItem* slot = allSlots[i].get()) shop_layout::Discard(slot->gameObject());
    // Cleared before the early return below, so the list does not keep references to discarded
    // slots when the prefab or plane is missing.
    allSlots.clear();
    engine::Transform* plane = SlotPlane.get();
    if (!SlotItemPrefab || !plane) return;
    engine::Ref<UIBossShop> self(this);
    for (const auto& offer : FreshOffers(bossPointService)) {
        // Set before the slot receives the offer; as in the other shop, the Ref turns a late
        // result into a no-op once the popup is gone.
        offer->Callback = [self](bool success) {
            if (UIBossShop* shop = self.get()) shop->BuyCallback(success);
        };
        engine::GameObject* go = SlotItemPrefab->Instantiate(plane);
        auto* slot = go ? go->GetComponent<BuyBossShopItem>() : nullptr;
        if (!slot) continue;
        if (ui::Button* button = slot->PurchaseButton.get()) button->gameObject()->set_name(offer->Name);
        slot->SetOffer(offer);
        allSlots.emplace_back(slot);
    }
}

void UIBossShop::BuyCallback(bool success) {
    engine::Log::Info(std::string("Purchase: ") + (success ? "True" : "False"));
    if (success) GenerateButtons();
}

void UIBossShop::LockAllButtons() {
    for (auto& ref : AllButtons)
        if (ui::Button* b = ref.get()) b->set_interactable(false);
}

// ---------------------------------------------------------------- layout

namespace {

engine::GameObject* BuildBossShopItem(engine::Transform* parent) {
    ui::Image* back = ui::NewImage("BossShopItem", parent, engine::Color::white(), kit::KitSprite("shop_card"));
    back->type = ui::Image::Type::Sliced;
    back->rectTransform()->set_sizeDelta({140, 190});
    auto* item = back->gameObject()->AddComponent<BossShopItem>();
    item->ItemImage = shop_layout::Picture(back->transform(), "ItemImage", nullptr, {0, 36}, {80, 80});
    item->ItemName = shop_layout::Text(back->transform(), "ItemName", 18, kit::kInk, {0, -22}, {130, 40});
    const auto& green = ResourcesHelper::OfferButtonsGreen();
    const auto& red = ResourcesHelper::OfferButtonsRed();
    // Looks the key up before calling at, which would throw if it were missing; the sprite is then
    // null.
    item->BossSprite = green.count(OfferType::BossPointOffer) ? green.at(OfferType::BossPointOffer) : nullptr;
    item->RedBossSprite = red.count(OfferType::BossPointOffer) ? red.at(OfferType::BossPointOffer) : nullptr;
    ui::Button* buy =
        shop_layout::PictureButton(back->transform(), "PurchaseButton", item->BossSprite, {0, -68}, {124, 46});
    item->PurchaseButton = buy;
    item->PriceText = kit::Label(buy->transform(), "PriceText", 20, kit::kWhite);
    kit::Inset(item->PriceText.get()->rectTransform(), 40, 4, 8, 4);
    buy->onClick.Add(item, &BossShopItem::OnPurchaseClick);
    return back->gameObject();
}

engine::GameObject* BuildBossShopNew(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIBossShopNew", parent, {520, 880}, kit::HeaderColour::Orange);
    panel.title->set_text(T::GetTranslation(TranslationKeys::BossShop));
    auto* popup = panel.root->AddComponent<UIBossShopNew>();
    engine::RectTransform* tabs = kit::Place(ui::NewRect("Tabs", panel.body, {0, 1}, {1, 1}, {0, 0}, {0, 0}), {0, 1},
                                             {1, 1}, {0.5f, 1}, {0, 0}, {0, 58});
    auto* controller = panel.body->gameObject()->AddComponent<BossShopNewController>();
    const char* names[] = {"CompanyTab", "EmployeeTab"};
    for (int i = 0; i < 2; ++i) {
        // Each tab: the clickable header, with its selected look shown over it while chosen.
        ui::Button* head = shop_layout::PictureButton(tabs, names[i], kit::KitSprite("tab_off"), {0, 0}, {0, 0});
        head->GetComponent<ui::Image>()->type = ui::Image::Type::Sliced;
        // Each header takes half the strip: tab 0 spans 0 to 0.5 and tab 1 spans 0.5 to 1. The -6
        // narrows each by 6 units, which leaves a gap between them.
        kit::Place(static_cast<engine::RectTransform*>(head->transform()), {i * 0.5f, 0}, {i * 0.5f + 0.5f, 1},
                   {0.5f, 0.5f}, {0, 0}, {-6, 0});
        ui::Text* label = kit::Label(head->transform(), "Label", 22, kit::kInk);
        ui::Image* on = ui::NewImage("Selected", head->transform(), engine::Color::white(), kit::KitSprite("tab_on"));
        on->type = ui::Image::Type::Sliced;
        on->rectTransform()->StretchToParent();
        // The overlay covers the whole header, so it must not catch the clicks meant for the
        // button beneath it.
        on->raycastTarget = false;
        ui::Text* onLabel = kit::Label(on->transform(), "Label", 22, kit::kInk);
        onLabel->fontStyle = engine::FontStyle::Bold;
        (i == 0 ? popup->CompanyTabText : popup->EmployeeTabText) = label;
        (i == 0 ? popup->CompanyText : popup->EmployeeText) = onLabel;
        // The overlay and its pane are appended in the same pass, which keeps index i valid for
        // both lists in OnTabClick.
        popup->TopPanelTabs.emplace_back(on->gameObject());
        head->onClick.Add(engine::NewEventToken(), [popup, i] { popup->OnTabClick(i); });
        engine::RectTransform* pane =
            shop_layout::Area(panel.body, i == 0 ? "CompanyPane" : "EmployeePane", 0, 0, 0, 66);
        // The grid's content becomes the parent that AddCard uses. Cells are 146 wide for cards of
        // 140, so neighbours do not touch.
        kit::CardGrid* grid = kit::NewCardGrid(pane, "Grid", {146, 190}, 3);
        (i == 0 ? controller->CompanyPlane : controller->EmployeePlane) = grid->content.get();
        popup->ContentArea.emplace_back(pane->gameObject());
    }
    controller->BossOfferPrefab = std::make_shared<engine::Template>("Prefabs/Shop/BossShopItem", BuildBossShopItem);
    panel.close->onClick.Add(popup, &UIBossShopNew::OnClickClose);
    return panel.root;
}

engine::GameObject* BuildBuyBossShopItem(engine::Transform* parent) {
    ui::Image* back = ui::NewImage("BuyBossShopItem", parent, engine::Color::white(), kit::KitSprite("shop_card"));
    back->type = ui::Image::Type::Sliced;
    back->rectTransform()->set_sizeDelta({460, 96});
    auto* slot = back->gameObject()->AddComponent<BuyBossShopItem>();
    slot->BonusIconFG =
        shop_layout::Picture(back->transform(), "BonusIconFG", kit::KitSprite("shop_ribbon"), {-190, 0}, {72, 72});
    slot->BonusIcon = shop_layout::Picture(back->transform(), "BonusIcon", nullptr, {-190, 0}, {64, 64});
    slot->Name = shop_layout::Text(back->transform(), "Name", 22, kit::kInk, {-50, 16}, {200, 40},
                                   engine::TextAnchor::MiddleLeft);
    slot->PriceText = shop_layout::Text(back->transform(), "PriceText", 22, kit::kInk, {-50, -20}, {200, 36},
                                        engine::TextAnchor::MiddleLeft);
    ui::Button* buy = kit::NewButton(back->transform(), "PurchaseButton", kit::ButtonColour::Green, {150, 64});
    kit::Place(static_cast<engine::RectTransform*>(buy->transform()), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
               {140, 0}, {150, 64});
    slot->PurchaseButton = buy;
    slot->BuyButtonText = kit::ButtonLabel(buy);
    buy->onClick.Add(slot, &BuyBossShopItem::OnBuyButtonClick);
    return back->gameObject();
}

engine::GameObject* BuildBossShop(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIBossShop", parent, {520, 860}, kit::HeaderColour::Orange);
    auto* popup = panel.root->AddComponent<UIBossShop>();
    popup->Headline = panel.title;
    // The cell size repeats the 460 by 96 that BuildBuyBossShopItem gives its slot; change both
    // together.
    kit::CardGrid* list = kit::NewCardGrid(panel.body, "Slots", {460, 96}, 1);
    popup->SlotPlane = list->content.get();
    popup->SlotItemPrefab = std::make_shared<engine::Template>("Prefabs/Shop/BuyBossShopItem", BuildBuyBossShopItem);
    panel.close->onClick.Add(popup, &UIBossShop::OnClickClose);
    return panel.root;
}

}  // namespace

// Registers the code-built layouts only where Load finds nothing under the path, so a template
// that is already there is kept.
void RegisterBossShopPopupTemplates() {
    if (!engine::Templates::Load(UIBossShopNew::kTemplatePath))
        engine::Templates::Register(UIBossShopNew::kTemplatePath, BuildBossShopNew);
    if (!engine::Templates::Load(UIBossShop::kTemplatePath))
        engine::Templates::Register(UIBossShop::kTemplatePath, BuildBossShop);
}

}  // namespace game
