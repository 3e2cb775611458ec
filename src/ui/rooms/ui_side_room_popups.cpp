/*
 * Fills the popups of need rooms, vending machines and playgrounds from the room they are bound
 * to, and turns their buttons into purchases or a floor sale. The binding call (SetRoom or
 * SetMachineType) stores the room, hands it to Watch and writes texts, pictures and prices; it has
 * to come before a click, because the click handlers read the stored room and do nothing without
 * one. Clicks check the state again instead of relying on what was displayed, since the room can
 * change while a popup is open. Unbind drops the room, and the vending machine popup also has to
 * take its handler off the machine's event there.
 */
#include "ui/rooms/ui_side_room_popups.h"

#include <string>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/buff_service.h"
#include "progression/purchase.h"
#include "progression/ticket_service.h"
#include "simulation/factory_service.h"
#include "simulation/rooms/investor_room_behaviour.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/rooms/vending_machine_room_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/user_service.h"
#include "ui/kit/format.h"
#include "ui/rooms/sell_floor_question.h"

namespace game {

namespace {

std::string T(const std::string& key) { return TranslationManager::GetTranslation(key); }

// Does nothing for a reference that is not set, so a layout may leave out a banner or block.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (auto* g = go.get()) g->SetActive(on);
}

// A key without an entry gives a null sprite, so the image loses its old picture instead of
// keeping one of another type.
template <class Table, class Key>
engine::SpritePtr TableSprite(const Table& table, const Key& key) {
    auto it = table.find(key);
    return it != table.end() ? it->second : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- need room

void UISpecialRoomPopup::Awake() {
    // The services are looked up once here and may be null, which is why the later methods test
    // them before use.
    factoryService = ServiceManager::TryGetService<FactoryService>();
    popupModule = ModuleManager::GetModule<IPopupModule>();
    userService = ServiceManager::TryGetService<UserService>();
    buffService = ServiceManager::TryGetService<BuffService>();
    if (auto* t = RemoveRoomInfo.get()) t->set_text("");
}

void UISpecialRoomPopup::Unbind() {
    ThisRoom.reset();
    UITowerObjectPopup<>::Unbind();
}

// Also serves as the refresh after a bought upgrade, so everything it writes must be right on a
// second call with the same room. A null room is still passed to Watch, but the texts and pictures
// stay as they were.
void UISpecialRoomPopup::SetRoom(NeedRoomBehaviour* room) {
    ThisRoom = engine::Ref<NeedRoomBehaviour>(room);
    Watch(room);
    if (!room) return;
    const auto& pictures = ResourcesHelper::NeedRoomSprites();
    // The picture depends on level and type together. Without an entry for the pair the image
    // keeps its present sprite.
    if (auto it = pictures.find(NeedRoomUpgradeStruct(room->NeedRoomLevel(), room->Type)); it != pictures.end())
        if (auto* image = RoomImage.get()) image->sprite = engine::Sprites::Load(it->second);
    if (auto* t = CapacityValue.get()) t->set_text(std::to_string(room->GetMaxCapacity()));
    FactoryBehaviour* tower = room->Factory.get();
    // A room without a tower counts as not sellable. The button and the explaining text are
    // opposites: the text is visible exactly when the button is disabled.
    const bool sellable = tower && tower->CanSellLevel(room->HeigthLevel);
    if (auto* b = RemoveLevelButton.get()) b->set_interactable(sellable);
    if (auto* info = RemoveRoomInfo.get()) {
        info->gameObject()->SetActive(!sellable);
        if (!sellable) info->set_text(T(TranslationKeys::CantSellRoomBody));
    }
    if (auto* t = HeadText.get()) t->set_text(T(TranslationKeys::GetRoomTranslation(room->Type)));
    // Level 0 is the state before the upgrade and any other level counts as done, so exactly one
    // of the two banners is on and the purchase button goes with the "ready" one.
    const bool upgraded = room->NeedRoomLevel() != 0;
    Show(UpgradeDoneBanner, upgraded);
    Show(UpgradeReadyBanner, !upgraded);
    Show(PurchaseButton, !upgraded);
    if (upgraded || !buffService) return;
    const auto& buffs = buffService->GetAllShopBuffs();
    auto it = buffs.find(room->UpgradeBuffId);
    const int price = it != buffs.end() ? it->second.Price : 0;
    const bool affordable = userService && userService->CanAfford(price, OfferType::HardCurrencyOffer);
    // The price widget takes precedence; the plain text is written only in a layout without that
    // widget.
    if (auto* look = UpgradePriceLook.get())
        look->Show(kit::Amount(price), OfferType::HardCurrencyOffer, affordable);
    else if (auto* t = UpgradeButtonPrice.get())
        t->set_text(kit::Amount(price));
}

void UISpecialRoomPopup::OnUpgradeClick() {
    NeedRoomBehaviour* room = ThisRoom.get();
    if (!room || !buffService) return;
    // Binding the same room again after a purchase switches the banners and loads the picture of
    // the new level. A failed purchase leaves the popup unchanged.
    if (buffService->TryBuyRoomUpgradeBuff(room->Type)) SetRoom(room);
}

void UISpecialRoomPopup::RemoveRoomClick() {
    NeedRoomBehaviour* room = ThisRoom.get();
    FactoryBehaviour* tower = room ? room->Factory.get() : nullptr;
    if (!room || !tower) return;
    engine::Log::Info("Level: " + std::to_string(room->HeigthLevel));
    if (!popupModule) popupModule = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule) return;
    // The answer comes later, when this popup may be gone or bound to another room. The callback
    // therefore holds references instead of raw pointers and sells only if the room that was asked
    // about is still the bound one.
    engine::Ref<UISpecialRoomPopup> self(this);
    engine::Ref<NeedRoomBehaviour> asked(room);
    AskToSellFloor(*popupModule, *tower, room->HeigthLevel, [self, asked] {
        if (UISpecialRoomPopup* p = self.get(); p && asked && p->ThisRoom == asked.get()) p->SellFloor();
    });
}

// Checks CanSellLevel again, because the tower may have changed between the question and its
// confirmation.
void UISpecialRoomPopup::SellFloor() {
    NeedRoomBehaviour* room = ThisRoom.get();
    FactoryBehaviour* tower = room ? room->Factory.get() : nullptr;
    if (!room || !tower || !tower->CanSellLevel(room->HeigthLevel)) return;
    // The level is copied and the popup closed before the sale, so nothing is read from the room
    // once its floor is being sold.
    const int level = room->HeigthLevel;
    OnClickClose();
    tower->SellLevel(level);
}

// ---------------------------------------------------------------- vending machine

HexavigesimalNumber UIRefillMachine::RefillPrice(const VendingMachineData& data, int charges, int maxCharges) {
    // Forwards to the machine's own formula, so the popup has no second price rule that could
    // drift from it.
    return VendingMachineRoomBehaviour::RefillPriceFor(&data, charges, maxCharges);
}

void UIRefillMachine::Awake() {
    userService = ServiceManager::TryGetService<UserService>();
    ticketService = ServiceManager::TryGetService<TicketService>();
    // Kept for SetMachineType, which puts it before the maximum: with the word "of" and 20 charges
    // the text reads "of 20".
    of = T(TranslationKeys::Of);
    if (auto* t = HeadText.get()) t->set_text(T(TranslationKeys::VendingMachine));
    if (auto* t = ChargesHead.get()) t->set_text(T(TranslationKeys::Charges));
    if (auto* t = Recharge.get()) t->set_text(T(TranslationKeys::Recharge));
    if (auto* t = OutOfOrder.get()) t->set_text(T(TranslationKeys::OutOfOrder));
}

// The handler must come off while currentRoom still leads to the machine; after the reset its
// event could no longer be reached. A second call finds no room and removes nothing.
void UIRefillMachine::Unbind() {
    if (VendingMachineRoomBehaviour* room = currentRoom.get())
        room->EventCurrentChargesChanged.Remove(this, &UIRefillMachine::UpdateCurrentCharges);
    currentRoom.reset();
    currentData = nullptr;
    UITowerObjectPopup<>::Unbind();
}

void UIRefillMachine::SetMachineType(VendingMachineRoomBehaviour* room) {
    // When the popup moves to another machine, the old one must stop reporting here, or its
    // charges would overwrite those of the new one.
    if (VendingMachineRoomBehaviour* previous = currentRoom.get(); previous && previous != room)
        previous->EventCurrentChargesChanged.Remove(this, &UIRefillMachine::UpdateCurrentCharges);
    currentRoom = engine::Ref<VendingMachineRoomBehaviour>(room);
    Watch(room);
    if (!room) return;
    // Removing before adding keeps a single subscription when the same machine is bound again.
    room->EventCurrentChargesChanged.RemoveThenAdd(this, &UIRefillMachine::UpdateCurrentCharges);
    auto it = LoadPartsOfConfig::VendingMachineData.find(room->MachineType);
    // Points into the config table and owns nothing. It is null for a type without an entry, and
    // then a refill click does nothing.
    currentData = it != LoadPartsOfConfig::VendingMachineData.end() ? &it->second : nullptr;
    const int remaining = room->GetRemainingCharges();
    if (auto* t = MaximumCharges.get()) t->set_text(of + " " + std::to_string(room->maxCharges));
    UpdateCurrentCharges(remaining);
    if (auto* p = PosterImage.get())
        p->sprite = TableSprite(ResourcesHelper::VendingMachinePoster(), room->MachineType);
    if (auto* m = MachineImage.get())
        m->sprite = TableSprite(ResourcesHelper::VendingMachineSprite(), room->MachineType);
    CheckCharges(remaining);
}

// Runs once at binding and then on every charge change of the machine, so count, price,
// affordability and the out-of-order block move together.
void UIRefillMachine::UpdateCurrentCharges(int value) {
    if (auto* t = CurrentCharges.get()) t->set_text(std::to_string(value));
    VendingMachineRoomBehaviour* room = currentRoom.get();
    // One price for what is shown and what is paid: the machine's real maximum, never below 0.
    const int maximum = room ? room->ComputeMaxCharges() : 0;
    // This stored price is for display; the refill click works out its own from the current
    // charges.
    refillPrice = currentData ? RefillPrice(*currentData, value, maximum) : HexavigesimalNumber();
    const OfferType currency = currentData ? currentData->RechargeCurrency : OfferType::SoftCurrencyOffer;
    const bool affordable = userService && userService->CanAfford(refillPrice, currency);
    if (auto* look = CurrencyImage.get())
        look->Show(refillPrice, currency, affordable);
    else if (auto* t = RechargeCost.get())
        t->set_text(kit::Amount(refillPrice));
    CheckCharges(value);
}

void UIRefillMachine::CheckCharges(int value) { Show(OutOfOrderBlock, value <= 0); }

void UIRefillMachine::OnRefillButtonClick() {
    VendingMachineRoomBehaviour* room = currentRoom.get();
    if (!room || !currentData || !userService) return;
    const OfferType currency = currentData->RechargeCurrency;
    // The price of the charges the machine has now (a charge may have gone since it was shown).
    const HexavigesimalNumber price = RefillPrice(*currentData, room->currentCharges(), room->ComputeMaxCharges());
    // The refill is handed to the purchase as its action, so payment and refill stay one step and
    // the answer tells how it ended.
    const PurchaseAnswer answer = ItemPurchase::Buy(userService, Quoted(price, currency), [room] {
        room->Refill();
        return true;
    });
    // A lack of currency leaves this popup open behind the currency offer, so the player can try
    // again; any other answer goes on to close it.
    if (answer.refusal == PurchaseRefusal::NotEnoughCurrency) {
        userService->OpenNotEnoughCurrencyPopup(currency);
        return;
    }
    OnClickClose();
}

// Unbinds before the base class closes, so a charge change during closing no longer writes into
// this popup.
void UIRefillMachine::OnClickClose() {
    Unbind();
    UITowerObjectPopup<>::OnClickClose();
}

// ---------------------------------------------------------------- playground

void UIRepairRoom::Awake() {
    userService = ServiceManager::TryGetService<UserService>();
    if (auto* t = HeadText.get()) t->set_text(T(TranslationKeys::InvestorPlayground));
    if (auto* t = OutOfOrderText.get()) t->set_text(T(TranslationKeys::OutOfOrder));
    if (auto* t = RepairHeadText.get()) t->set_text(T(TranslationKeys::RepairPlayground));
}

// The config pointer goes together with the room, so a later click finds neither and returns.
void UIRepairRoom::Unbind() {
    ownRoom.reset();
    data = nullptr;
    UITowerObjectPopup<>::Unbind();
}

// The out-of-order block follows the room's status at the time of binding. Without a config entry
// for the type, the method stops before the price, which then keeps its previous look.
void UIRepairRoom::SetRoom(InvestorRoomBehaviour* room) {
    ownRoom = engine::Ref<InvestorRoomBehaviour>(room);
    Watch(room);
    if (!room) return;
    auto it = LoadPartsOfConfig::InvestorData.find(room->InvestorType);
    data = it != LoadPartsOfConfig::InvestorData.end() ? &it->second : nullptr;
    if (auto* image = RoomImage.get())
        image->sprite = ResourcesHelper::GetInvestorPlaygroundSprite(room->InvestorType, false);
    Show(OutOfOrderBlock, room->Status == InvestorRoomStatus::Broken);
    if (!data) return;
    const bool affordable = userService && userService->CanAfford(data->RefillPrice, data->RefillCurrency);
    if (auto* look = ButtonImage.get())
        look->Show(data->RefillPrice, data->RefillCurrency, affordable);
    else if (auto* t = RepairPriceText.get())
        t->set_text(kit::Amount(data->RefillPrice));
}

void UIRepairRoom::OnRefillClick() {
    InvestorRoomBehaviour* room = ownRoom.get();
    // The status is read again at the click: a playground that is no longer broken must not be
    // paid for a second time.
    if (!room || !data || !userService || room->Status != InvestorRoomStatus::Broken) return;
    const PurchaseAnswer answer =
        ItemPurchase::Buy(userService, Quoted(data->RefillPrice, data->RefillCurrency), [room] {
            room->RepairRoom();
            return true;
        });
    // As with the vending machine, only missing currency keeps the popup open for another try.
    if (answer.refusal == PurchaseRefusal::NotEnoughCurrency) {
        userService->OpenNotEnoughCurrencyPopup(data->RefillCurrency);
        return;
    }
    OnClickClose();
}

}  // namespace game
