/*
 * Sells vending machines and investor playgrounds as side rooms of a floor, sells a higher floor
 * limit, and shows the current floor count. The side room popup creates its cards once in Awake
 * and refreshes them on every opening. A tapped card passes its id to the handler of its group,
 * which ends in Buy, where the answer of the purchase decides what the player sees. The next-floor
 * panel and the counter instead follow events of the FactoryService. Both are put together
 * inactive and switched on last, because their Awake writes to labels that must already be
 * assigned.
 */
#include "ui/rooms/ui_add_side_room.h"

#include <algorithm>
#include <string>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/factory.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "progression/purchase.h"
#include "progression/ticket_service.h"
#include "simulation/factory_service.h"
#include "simulation/rooms/investor_room_behaviour.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/rooms/vending_machine_room_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/user_service.h"
#include "ui/kit/format.h"

namespace game {

namespace ui = engine::ui;
using engine::Color;
using engine::RectTransform;

namespace {

std::string T(const std::string& key) { return TranslationManager::GetTranslation(key); }

// The step exceeds the card size by 6 both ways, which is the gap between cards. With three to a
// row, card 4 lands in column 1, row 1, at (150, -202).
constexpr engine::Vector2 kCardSize{144, 196}, kCardStep{150, 202};
constexpr float kHolderTitle = 38;
constexpr const char* kUnknown = "???";

// A key that is missing from the table gives a null sprite instead of an error.
template <class Table, class Key>
engine::SpritePtr TableSprite(const Table& table, const Key& key) {
    auto it = table.find(key);
    return it != table.end() ? it->second : nullptr;
}

bool Contains(const auto& list, auto value) { return std::find(list.begin(), list.end(), value) != list.end(); }

}  // namespace

// ---------------------------------------------------------------- card

void AdditionalRoomCard::Awake() {
    userService = ServiceManager::TryGetService<UserService>();
    ticketService = ServiceManager::TryGetService<TicketService>();
}

// Without a service or a loaded user everything counts as locked. Any type other than
// kInvestorPlayground is looked up among the vending machines.
bool AdditionalRoomCard::Unlocked() const {
    const UserData* user = userService ? userService->User() : nullptr;
    if (!user) return false;
    if (type == kInvestorPlayground) return Contains(user->UnlockedInvestor, static_cast<InvestorType>(ButtonId));
    return Contains(user->UnlockedVendingMachines, static_cast<VendingMachineType>(ButtonId));
}

// Hides name, price and poster of a card that is not unlocked. Playground cards get the Unknown
// vending machine poster too. UpdateSelf turns the picture's colour and the button back on, so
// whatever is switched off here needs its counterpart there.
void AdditionalRoomCard::ShowLocked() {
    if (auto* t = HeadText.get()) t->set_text(kUnknown);
    if (auto* t = PriceText.get()) t->set_text(kUnknown);
    if (auto* p = PosterImage.get())
        p->sprite = TableSprite(ResourcesHelper::VendingMachinePoster(), VendingMachineType::Unknown);
    // No button to press: a clear picture that takes no taps.
    if (kit::PriceButton* look = PurchaseButtonImage.get()) {
        if (auto* img = look->image.get()) {
            img->sprite = nullptr;
            img->color = Color{1, 1, 1, 0};
        }
        if (auto* b = look->button.get()) b->set_interactable(false);
    }
}

// Gives the card its identity and draws it at once. ButtonId is cast to InvestorType or
// VendingMachineType depending on the kind, so the same id means different rooms in the two
// groups.
void AdditionalRoomCard::SetType(int id, int kind) {
    ButtonId = id;
    type = kind;
    // Emptied first, so a card that is given another id does not keep the level text of the
    // earlier one.
    if (auto* t = UnlockText.get()) t->set_text("");
    if (type == kVendingMachine && static_cast<VendingMachineType>(id) == VendingMachineType::BubbleTea)
        if (auto* t = UnlockText.get())
            t->set_text(T(TranslationKeys::ShortLevel) + " " +
                        std::to_string(LoadPartsOfConfig::GetVendingBubbleUnlockLevel()));
    UpdateSelf();
}

void AdditionalRoomCard::UpdateSelf() {
    if (!Unlocked()) {
        ShowLocked();
        return;
    }
    HexavigesimalNumber price;
    OfferType currency = OfferType::BossPointOffer;
    engine::SpritePtr poster;
    std::string name;
    if (type == kInvestorPlayground) {
        auto it = LoadPartsOfConfig::InvestorData.find(static_cast<InvestorType>(ButtonId));
        // An unlocked id without a row in the config leaves the card as it was last drawn.
        if (it == LoadPartsOfConfig::InvestorData.end()) return;
        price = it->second.PurchasePrice;
        currency = it->second.PurchaseCurrency;
        name = it->second.Name;
        poster = TableSprite(ResourcesHelper::InvestorPlaygroundPoster(), it->second.Type);
    } else {
        auto it = LoadPartsOfConfig::VendingMachineData.find(static_cast<VendingMachineType>(ButtonId));
        if (it == LoadPartsOfConfig::VendingMachineData.end()) return;
        // Machine prices go through the ticket-aware calculation, whereas playgrounds above take
        // the price straight from their row.
        price = UIAddSideRoom::VendingMachinePrice(it->second, ticketService);
        currency = it->second.PurchaseCurrency;
        name = it->second.Name;
        poster = TableSprite(ResourcesHelper::VendingMachinePoster(), it->second.Type);
    }
    if (auto* t = HeadText.get()) t->set_text(name);
    if (auto* p = PosterImage.get()) p->sprite = poster;
    if (kit::PriceButton* look = PurchaseButtonImage.get()) {
        if (auto* img = look->image.get()) img->color = Color::white();
        if (auto* b = look->button.get()) b->set_interactable(true);
        // Affordability only changes how the price looks. The button stays pressable, and a
        // purchase beyond the player's means is answered in Buy.
        look->Show(price, currency, userService && userService->CanAfford(price, currency));
    } else if (auto* t = PriceText.get()) {
        // Used only when the card has no price button; the plain text then shows the amount
        // without its currency.
        t->set_text(kit::Amount(price));
    }
}

void AdditionalRoomCard::OnButtonClick() {
    // Only the id is sent. Which kind of room it means follows from the handler that the popup
    // subscribed.
    if (!EventButtonClicked.empty()) EventButtonClicked.Invoke(ButtonId);
}

// ---------------------------------------------------------------- popup

HexavigesimalNumber UIAddSideRoom::VendingMachinePrice(const VendingMachineData& row, const TicketService* tickets) {
    // Delegates to the purchase class, so that the card and the purchase code share one price
    // rule.
    return SideRoomPurchase::MachinePrice(row, tickets);
}

void UIAddSideRoom::Awake() {
    // No animator: the popup closes at once.
    userService = ServiceManager::TryGetService<UserService>();
    factoryService = ServiceManager::TryGetService<FactoryService>();
    ticketService = ServiceManager::TryGetService<TicketService>();
    if (auto* t = HeadText.get()) t->set_text(T(TranslationKeys::AddRoomHead));
    // If a prefab or the slot is missing, the popup stays without cards and OnOpen has nothing to
    // refresh.
    if (!CardHolderPrefab || !CardPrefab || !CardHolderSlot) return;
    // Each entry holds a title key and a number of cards. Ids run from 0 to that number minus one
    // and are cast to the enums, so a new room kind needs a larger count here.
    const std::pair<const std::string*, int> groups[] = {{&TranslationKeys::VendingMachines, 6},
                                                         {&TranslationKeys::InvestorPlaygrounds, 3}};
    float top = 0;
    for (int g = 0; g < 2; ++g) {
        engine::GameObject* holderGo = CardHolderPrefab->Instantiate(CardHolderSlot.get());
        auto* holder = holderGo ? holderGo->GetComponent<AddonHolder>() : nullptr;
        // A holder that could not be made is skipped before top grows, so it leaves no hole in the
        // layout.
        if (!holder) continue;
        holderGo->set_name(g == 0 ? "VendingMachineCards" : "InvestorPlaygroundCards");
        if (auto* t = holder->HeadText.get()) t->set_text(T(*groups[g].first));
        for (int id = 0; id < groups[g].second; ++id) {
            engine::GameObject* cardGo = CardPrefab->Instantiate(holder->CardSlotParent.get());
            auto* card = cardGo ? cardGo->GetComponent<AdditionalRoomCard>() : nullptr;
            if (!card) continue;
            cardGo->set_name((g == 0 ? "MachineCard" : "PlaygroundCard") + std::to_string(id));
            card->EventButtonClicked.Add(
                this, g == 0 ? &UIAddSideRoom::BuildVendingMachineRoom : &UIAddSideRoom::BuildInvestorPlayground);
            // The group index doubles as the card's kind, so the order of the groups has to agree
            // with kVendingMachine and kInvestorPlayground.
            card->SetType(id, g);
            allCards.emplace_back(card);
            // Three cards to a row below the holder's title.
            kit::Place(static_cast<RectTransform*>(cardGo->transform()), {0, 1}, {0, 1}, {0, 1},
                       {static_cast<float>(id % 3) * kCardStep.x, -static_cast<float>(id / 3) * kCardStep.y},
                       kCardSize);
        }
        // Adding 2 before dividing rounds the rows up. Six machines give 2 rows and a height of 38
        // + 2 * 202 = 442; three playgrounds give 1 row and 240. The second holder therefore
        // starts at 442 + 6 = 448.
        const float height = kHolderTitle + static_cast<float>((groups[g].second + 2) / 3) * kCardStep.y;
        kit::Place(static_cast<RectTransform*>(holderGo->transform()), {0, 1}, {1, 1}, {0.5f, 1}, {0, -top},
                   {0, height});
        top += height + 6;
    }
}

// Unlocks, prices and the player's currency may have changed since the last opening, so every card
// is redrawn.
void UIAddSideRoom::OnOpen(PopupDataPtr data) {
    UIPopup<>::OnOpen(std::move(data));
    for (auto& card : allCards)
        if (card) card->UpdateSelf();
}

void UIAddSideRoom::OnDisable() {
    // Each opening is wired by its own pillar.
    EventRoomBought.Clear();
}

void UIAddSideRoom::BuildVendingMachineRoom(int id) {
    Buy(SideRoomPurchase::Machine(Purchases(), lastOpenedHeight, static_cast<VendingMachineType>(id)));
}

void UIAddSideRoom::BuildInvestorPlayground(int id) {
    Buy(SideRoomPurchase::Playground(Purchases(), lastOpenedHeight, static_cast<InvestorType>(id)));
}

// Starts from the services that Find supplies and puts the popup's own three over them, so the
// purchase works with the same instances as the cards.
PurchaseServices UIAddSideRoom::Purchases() const {
    PurchaseServices services = PurchaseServices::Find();
    services.users = userService;
    services.factory = factoryService;
    services.tickets = ticketService;
    return services;
}

// Carries out the purchase and turns its answer into a reaction of the popup. Only success raises
// EventRoomBought.
void UIAddSideRoom::Buy(SideRoomPurchase purchase) {
    const PurchaseAnswer answer = purchase.Execute();
    switch (answer.refusal) {
        case PurchaseRefusal::None:
            // Listeners are told before the popup closes, because OnDisable clears the event and a
            // later call could reach nobody.
            if (!EventRoomBought.empty()) EventRoomBought.Invoke();
            OnClickClose();
            return;
        case PurchaseRefusal::NotEnoughCurrency:
            OnClickClose();
            // The currency comes from the answer, since it can differ from one room to another.
            userService->OpenNotEnoughCurrencyPopup(answer.currency);
            return;
        case PurchaseRefusal::NoRoom:
            // A floor that cannot take the room keeps its pillar and the player's currency.
            engine::Log::Warning("No side room can be built on floor " + std::to_string(lastOpenedHeight));
            OnClickClose();
            return;
        case PurchaseRefusal::Failed:
            OnClickClose();
            return;
        default:
            // Not sold or not unlocked: the card does not react.
            return;
    }
}

// ---------------------------------------------------------------- next-floor panel

void BuyNextLevelPanel::Awake() {
    bossService = ServiceManager::TryGetService<BossPointService>();
    userService = ServiceManager::TryGetService<UserService>();
    factoryService = ServiceManager::TryGetService<FactoryService>();
    // Removing before adding keeps the handler from being subscribed twice.
    if (factoryService)
        factoryService->EventMaxLevelsChanged.RemoveThenAdd(this, &BuyNextLevelPanel::OnMaxLevelChanged);
    // The event reports only later changes, so the first price and position are set by hand.
    OnMaxLevelChanged();
}

void BuyNextLevelPanel::Start() {
    if (auto* canvas = Canvas.get()) canvas->worldCamera = engine::Ref<engine::Camera>(engine::Camera::main());
}

void BuyNextLevelPanel::OnDestroy() {
    // The stored pointer is used only while it is still the registered service. If that one has
    // been replaced or removed, there is nothing to unsubscribe from.
    if (factoryService && ServiceManager::TryGetService<FactoryService>() == factoryService)
        factoryService->EventMaxLevelsChanged.Remove(this, &BuyNextLevelPanel::OnMaxLevelChanged);
}

// Hides the panel once the limit reaches MaxLevelMoon, then refreshes price and height. Nothing
// here shows it again.
void BuyNextLevelPanel::OnMaxLevelChanged() {
    if (!factoryService) return;
    const int limit = factoryService->MaxLevels();
    if (limit >= LoadPartsOfConfig::GeneralFactory.MaxLevelMoon) gameObject()->SetActive(false);
    if (auto* t = NextLevelBossPrice.get())
        t->set_text(bossService ? kit::Amount(bossService->GetpriceMoreLevel()) : "");
    // Each floor of the limit lifts the panel by 1.5 units: a limit of 10 puts it at 15 - 1.9 =
    // 13.1.
    transform()->set_localPosition({0, static_cast<float>(limit) * 1.5f - 1.9f, 0});
}

void BuyNextLevelPanel::NextLevelButtonClick() {
    if (!bossService) return;
    // The callback holds a Ref and checks it, so an answer that comes after the panel is gone is
    // dropped.
    engine::Ref<BuyNextLevelPanel> self(this);
    bossService->TryBuyMaxLevel([self](bool result) {
        if (auto* p = self.get()) p->NextLevelCallback(result);
    });
}

// Every false result is presented as a lack of boss points. Success changes nothing here; price
// and position are renewed in OnMaxLevelChanged.
void BuyNextLevelPanel::NextLevelCallback(bool result) {
    if (!result && userService) userService->OpenNotEnoughCurrencyPopup(OfferType::BossPointOffer);
}

namespace {

engine::GameObject* BuildNextLevelPanel(engine::Transform* parent) {
    ui::Canvas* canvas = ui::NewCanvas("MaxLevelPanel", ui::RenderMode::WorldSpace);
    engine::GameObject* root = canvas->gameObject();
    // Put together inactive: the panel's Awake reads the floor limit at once.
    root->SetActive(false);
    if (parent) root->transform()->SetParent(parent, false);
    canvas->rectTransform()->set_sizeDelta({300, 100});
    // At this scale the 300 by 100 canvas covers 3 by 1 units of the world.
    root->transform()->set_localScale({0.01f, 0.01f, 1});
    auto* panel = root->AddComponent<BuyNextLevelPanel>();
    panel->Canvas = engine::Ref<ui::Canvas>(canvas);
    kit::PriceButton* buy = kit::NewPriceButton(root->transform(), "NextLevelButton", {260, 80});
    kit::Place(static_cast<RectTransform*>(buy->transform()), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
               {260, 80});
    // The empty text is a placeholder for the price, which OnMaxLevelChanged writes through
    // NextLevelBossPrice.
    buy->Show(std::string(), OfferType::BossPointOffer, true);
    panel->NextLevelBossPrice = buy->priceText;
    buy->button->onClick.Add(panel, &BuyNextLevelPanel::NextLevelButtonClick);
    root->SetActive(true);
    return root;
}

}  // namespace

// ---------------------------------------------------------------- floor counter

void HeigthCounter::Awake() {
    factoryService_ = ServiceManager::TryGetService<FactoryService>();
    if (!factoryService_) return;
    factoryService_->EventCurrentLevelsChanged.RemoveThenAdd(this, &HeigthCounter::OnLevelChanged);
    OnLevelChanged(factoryService_->CurrentLevels());
}

// Uses the same check as the next-floor panel before touching the stored service.
void HeigthCounter::OnDestroy() {
    if (factoryService_ && ServiceManager::TryGetService<FactoryService>() == factoryService_)
        factoryService_->EventCurrentLevelsChanged.Remove(this, &HeigthCounter::OnLevelChanged);
}

void HeigthCounter::OnLevelChanged(int value) {
    if (auto* t = RoomCounterText.get()) t->set_text(std::to_string(value));
}

HeigthCounter* BuildHeigthCounter(engine::Transform* parent) {
    RectTransform* rect = ui::NewRect("HeigthCounter", parent, {0, 1}, {0, 1}, {0, 0}, {0, 0});
    // Stays inactive until RoomCounterText is assigned. Otherwise Awake would find no label and
    // the count would be missing until the next level change.
    rect->gameObject()->SetActive(false);
    // Below the top bar, at the left edge.
    kit::Place(rect, {0, 1}, {0, 1}, {0, 1}, {12, -160}, {128, 64});
    engine::SpritePtr plate = kit::KitSprite("floor_counter");
    // The sliced image below needs these borders to stretch only the middle of the plate; a
    // missing or placeholder picture is left alone.
    if (plate && !plate->isPlaceholder) plate->border = {52, 18, 18, 18};
    ui::Image* back = ui::NewImage("Back", rect, Color::white(), plate);
    kit::Inset(back->rectTransform(), 0, 0, 0, 0);
    back->type = ui::Image::Type::Sliced;
    // The plate is only decoration, so it lets taps through to whatever lies behind it.
    back->raycastTarget = false;
    ui::Text* text =
        kit::Label(rect, "RoomCounterText", 30, kit::kWhite, kit::Wrap::OneLine, engine::TextAnchor::MiddleRight, 14);
    kit::Inset(text->rectTransform(), 56, 6, 16, 6);
    text->fontStyle = engine::FontStyle::Bold;
    auto* counter = rect->gameObject()->AddComponent<HeigthCounter>();
    counter->RoomCounterText = engine::Ref<ui::Text>(text);
    rect->gameObject()->SetActive(true);
    return counter;
}

void RegisterNextLevelPanelTemplate() {
    // A null result from Load means the path is free; an earlier registration is kept.
    if (!engine::Templates::Load(BuyNextLevelPanel::kTemplatePath))
        engine::Templates::Register(BuyNextLevelPanel::kTemplatePath, BuildNextLevelPanel);
}

}  // namespace game
