/*
 * Drives the popups for one office room: staff cards, firing, selling the floor, specialising,
 * upgrading and resetting, plus an overlay for choosing a specialisation. A room popup works on
 * the office that SetRoom stores in ThisRoom, and its handlers read that reference again because
 * it can empty or change while a question is open. An office level is gained in two steps:
 * research for boss points through BossPointService, then purchase for soft currency through
 * OfficeUpgradePurchase, and PriceOfOfficeLevel tells which step is due. Handlers that move on to
 * another popup copy the template, module and office into locals, close themselves, and then bind
 * the next popup to the same office.
 */
#include "ui/rooms/ui_room_popup.h"

#include <string>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "framework/enum_names.h"
#include "framework/feedback/sound_system.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "progression/purchase.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/user_service.h"
#include "ui/hud/ui_main_bottom.h"
#include "ui/kit/format.h"
#include "ui/rooms/sell_floor_question.h"

namespace game {

namespace {

// Starts from the services Find gathers and replaces users and boss with the popup's own, so the
// purchase is charged to the same services that the popup used for its prices. The callers here
// have already checked both for null.
PurchaseServices PurchasesWith(UserService* users, BossPointService* boss) {
    PurchaseServices services = PurchaseServices::Find();
    services.users = users;
    services.boss = boss;
    return services;
}

std::string T(const std::string& key) { return TranslationManager::GetTranslation(key); }

// An empty path gives a null sprite without a load being tried.
engine::SpritePtr LoadSprite(const std::string& path) { return path.empty() ? nullptr : engine::Sprites::Load(path); }

// Looks up a table that holds paths and loads the sprite at the moment of use. An unknown key
// gives null, which SetSprite then assigns.
template <class Table, class Key>
engine::SpritePtr PathSprite(const Table& table, const Key& key) {
    auto it = table.find(key);
    return it != table.end() ? LoadSprite(it->second) : nullptr;
}

// The same lookup for tables that already hold sprites, so nothing is loaded. An unknown key gives
// null here too.
template <class Table, class Key>
engine::SpritePtr TableSprite(const Table& table, const Key& key) {
    auto it = table.find(key);
    return it != table.end() ? it->second : nullptr;
}

// A null sprite is assigned as well, so a failed lookup clears the picture instead of leaving the
// one from the previous office or state.
void SetSprite(engine::ui::Image* image, engine::SpritePtr sprite) {
    if (image) image->sprite = std::move(sprite);
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (auto* g = go.get()) g->SetActive(on);
}

// Plays at the main camera's position, or at a default-constructed position when there is no main
// camera, so the sound does not depend on a popup that may just have been closed.
void PlayAtCamera(const engine::AudioClipPtr& clip) {
    engine::Camera* camera = engine::Camera::main();
    SoundSystem::PlaySound(clip, camera ? camera->transform()->position() : engine::Vector3{}, 25,
                           MixerGroups::UISounds, 1);
}

// The office does not travel in the popup data, which is null here; it is handed over with SetRoom
// once the popup is open. Returns null when the module or template is missing, when nothing
// opened, or when the opened component is not a P.
template <class P>
P* OpenBound(IPopupModule* module, const engine::TemplateRef& popupTemplate, int layer, bool closeOthers,
             OfficeRoomBehaviour* office) {
    if (!module || !popupTemplate) return nullptr;
    IPopup* opened = module->OpenPopup(popupTemplate, nullptr, layer, closeOthers, kShowBlocker);
    auto* popup = opened ? dynamic_cast<P*>(opened->PopupComponent()) : nullptr;
    if (popup) popup->SetRoom(office);
    return popup;
}

}  // namespace

// The level is the one to be reached, not the current one. For an office at level 1 the callers
// ask for level 2: if (2, type) is researched the answer is the soft-currency price of level 2,
// otherwise the boss-point price of researching it. A null boss service counts as not researched.
OfficeLevelPrice PriceOfOfficeLevel(const BossPointService* boss, OfficeType type, int level) {
    OfficeLevelPrice p;
    const RoomUpgradeStruct key(level, type);
    p.researched = boss && boss->IsRoomUpgradeUnlocked(key);
    if (p.researched) {
        p.price = OfficeUpgradePurchase::Price(type, level);
        p.currency = OfferType::SoftCurrencyOffer;
    } else {
        auto it = LoadPartsOfConfig::RoomUpgradeUnlockPrices.find(key);
        // Every level that a popup can offer needs a row in this table, because the callers here
        // do not catch the exception.
        if (it == LoadPartsOfConfig::RoomUpgradeUnlockPrices.end())
            throw std::out_of_range("No research price for office level " + std::to_string(level));
        p.price = it->second;
        p.currency = OfferType::BossPointOffer;
    }
    return p;
}

// ---------------------------------------------------------------- UIRoomPopup

void UIRoomPopup::Awake() {
    // No animator: the office popups close at once.
    factoryService = ServiceManager::TryGetService<FactoryService>();
    bossService = ServiceManager::TryGetService<BossPointService>();
    userService = ServiceManager::TryGetService<UserService>();
    // This may still be null if the module is not registered yet; the handlers that open popups
    // look it up again before they give up.
    popupModule = ModuleManager::GetModule<IPopupModule>();
    mainBottom = engine::Ref<UIMainBottom>(engine::Object::FindObjectOfType<UIMainBottom>());
}

FactoryBehaviour* UIRoomPopup::Tower() const {
    OfficeRoomBehaviour* office = ThisRoom.get();
    return office ? office->Factory.get() : nullptr;
}

// With the room and the chosen desk dropped, a confirmation message that is still open has nothing
// left to act on.
void UIRoomPopup::Unbind() {
    ThisRoom.reset();
    lastSelectedEmployee = kNoEmployee;
    UITowerObjectPopup<>::Unbind();
}

// Binds the popup and redraws it. It is also called again for the same office after a level is
// bought, because the picture is chosen by level and type. ThisRoom has to be set first, since
// SetupUIAtRoom and UpdateEmployeePart take the office from it. A null office clears the binding
// and leaves the widgets as they were.
void UIRoomPopup::SetRoom(OfficeRoomBehaviour* office) {
    ThisRoom = engine::Ref<OfficeRoomBehaviour>(office);
    Watch(office);
    if (!office) return;
    SetSprite(OfficeImage.get(), PathSprite(ResourcesHelper::UpgradedOfficeSprites(),
                                            RoomUpgradeStruct(office->OfficeLevel(), office->OfficeType)));
    if (auto* head = HeadText.get()) head->set_text(T(TranslationKeys::GetOfficeTypeTranslation(office->OfficeType)));
    SetupUIAtRoom();
    UpdateEmployeePart();
}

// Card i stands for desk i. With three desks and four cards, card 3 finds no desk and gets the
// same hire look as a free desk. It has to run again whenever a desk is filled or emptied, as the
// cards keep no link to the desks.
void UIRoomPopup::UpdateEmployeePart() {
    OfficeRoomBehaviour* office = ThisRoom.get();
    if (!office) return;
    for (std::size_t i = 0; i < EmployeePart.size(); ++i) {
        EmployeeInformations& card = EmployeePart[i];
        DeskBehaviour* desk = i < office->Desks.size() ? office->Desks[i].get() : nullptr;
        EmployeeBehaviour* worker = desk && !desk->Free ? desk->Worker.get() : nullptr;
        if (!desk || desk->Free) {
            SetSprite(card.BackgroundImage.get(), NoEmployeeCircle);
            SetSprite(card.EmployeeCard.get(), HireEmployeeSprite);
        } else {
            // A desk can be taken while its Worker reference is empty; the desk's own SubType then
            // chooses the circle.
            const EmployeeSubType sub = worker ? worker->SubType : desk->SubType;
            SetSprite(card.BackgroundImage.get(), TableSprite(ResourcesHelper::SubTypeFullCircles(), sub));
            if (auto* b = card.FireButton.get()) b->set_interactable(true);
            SetSprite(card.EmployeeCard.get(), FireEmployeeSprite);
        }
    }
}

// The id is the index of the card and of the desk. A free desk leads to the staff menu; a taken
// one only opens a question, and the firing waits for the confirmation.
void UIRoomPopup::FireEmployeeByID(int id) {
    OfficeRoomBehaviour* office = ThisRoom.get();
    if (!office || id < 0 || static_cast<std::size_t>(id) >= office->Desks.size()) return;
    DeskBehaviour* desk = office->Desks[id].get();
    if (!desk || desk->Free) {
        OnClickClose();
        UIMainBottom* bottom = mainBottom.get();
        // The reference taken in Awake is empty if the bottom bar did not exist then or has gone
        // since, so it is searched for once more.
        if (!bottom) bottom = engine::Object::FindObjectOfType<UIMainBottom>();
        if (bottom) bottom->OnClickEmployeesMenu();
        return;
    }
    // Stored before the message opens, because the confirmation compares it with its own copy and
    // FireEmployee reads the desk index from it.
    lastSelectedEmployee = id;
    if (!popupModule) popupModule = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule) return;
    auto data = std::make_shared<UIBasicPopupData>();
    data->HeadText = T(TranslationKeys::FireEmployeeHead);
    data->BodyText = T(TranslationKeys::FireEmployeeBody);
    // The text of the key is the end of a sentence ("will be fired."), not a button's label.
    data->ButtonText = T(TranslationKeys::FireEmployee);
    IPopup* opened =
        popupModule->OpenPopup(UIBasicPopup::LoadTemplate(), data, popup_layer::kMessage, kCloseOthers, kShowBlocker);
    if (auto* message = opened ? dynamic_cast<UIBasicPopup*>(opened->PopupComponent()) : nullptr) {
        // The message can outlive this popup, so it holds a reference to check rather than a bare
        // pointer. If desk 2 is asked about and then desk 0, confirming the first message finds 0
        // instead of 2 and fires nobody.
        engine::Ref<UIRoomPopup> self(this);
        const int chosen = id;
        message->ConfirmEvent.Add([self, chosen] {
            // The popup may have been closed (or bound to another office) meanwhile.
            if (UIRoomPopup* p = self.get(); p && p->lastSelectedEmployee == chosen) p->FireEmployee();
        });
    }
}

// Takes the chosen desk and clears it at once, so a second confirmation does nothing. The range
// and the Free flag are checked again because the desk may have changed while the question was
// open.
void UIRoomPopup::FireEmployee() {
    OfficeRoomBehaviour* office = ThisRoom.get();
    const int id = lastSelectedEmployee;
    lastSelectedEmployee = kNoEmployee;
    if (!office || id < 0 || static_cast<std::size_t>(id) >= office->Desks.size()) return;
    DeskBehaviour* desk = office->Desks[id].get();
    if (!desk || desk->Free) return;
    const engine::Vector3 at = desk->transform()->position();
    desk->SellEmployee();
    SoundSystem::PlaySound(FireEmployeeClip, at, 20, MixerGroups::Employees, 1);
    // Redrawn after the sale, since the cards are chosen from the desk's current state.
    UpdateEmployeePart();
}

void UIRoomPopup::OnDestroyClick() {
    OfficeRoomBehaviour* office = ThisRoom.get();
    FactoryBehaviour* tower = Tower();
    if (!office || !tower) return;
    if (!popupModule) popupModule = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule) return;
    engine::Ref<UIRoomPopup> self(this);
    // The confirmation counts only while the popup is still bound to the office that was asked
    // about. The office is compared, not its floor number, and SellFloor reads the number afresh.
    engine::Ref<OfficeRoomBehaviour> asked(office);
    AskToSellFloor(*popupModule, *tower, office->HeigthLevel, [self, asked] {
        if (UIRoomPopup* p = self.get(); p && asked && p->ThisRoom == asked.get()) p->SellFloor();
    });
}

void UIRoomPopup::SellFloor() {
    OfficeRoomBehaviour* office = ThisRoom.get();
    FactoryBehaviour* tower = Tower();
    if (!office || !tower) return;
    const int level = office->HeigthLevel;
    engine::Log::Info("Level: " + std::to_string(level));
    // Staff may have been hired while the question was open.
    if (!tower->CanSellLevel(level)) return;
    // The popup closes before its floor is sold, so it is not left showing a room that is being
    // removed. The level and tower are held in locals, and the sale does not need ThisRoom after
    // this point.
    OnClickClose();
    tower->SellLevel(level);
}

// ---------------------------------------------------------------- SpecialiseSlot

void SpecialiseSlot::Lock(bool value) {
    // Locked and unlocked looks exclude each other: the lock object shows exactly when the ribbon,
    // price and pictures are hidden and the button is disabled. The contents are not filled in
    // here; UpdateButtons does that for unlocked slots.
    Show(Ribbon, !value);
    Show(Price, !value);
    if (auto* i = ImprovementImage.get()) i->gameObject()->SetActive(!value);
    if (auto* d = DeskImage.get()) d->gameObject()->SetActive(!value);
    Show(LockObject, value);
    if (auto* b = PurchaseButton.get()) b->set_interactable(!value);
}

// Type is set when UIRoomPopupBasic::Awake creates the slot, and it is how the shared handler
// knows which specialisation was clicked.
void SpecialiseSlot::OnButtonClick() {
    if (!EventButtonClick.empty()) EventButtonClick.Invoke(Type);
}

// ---------------------------------------------------------------- UIRoomPopupBasic

void UIRoomPopupBasic::Awake() {
    if (auto* t = SpecialiseText.get()) t->set_text(T(TranslationKeys::SpecialiseRoom));
    UIRoomPopup::Awake();
    if (!SpecialiseSlotPrefab || !SpecialisePart) return;
    // The ids are cast straight to OfficeType, so the values 1 to 9 must be the specialisations on
    // offer. They fill a grid of three columns, row by row downwards: id 6 gives i = 5, column 2,
    // row 1, at (2 * kSlotWidth, -kSlotHeight). Taking 6 off each side leaves a gap between
    // neighbours.
    for (int id = 1; id <= 9; ++id) {
        engine::GameObject* go = SpecialiseSlotPrefab->Instantiate(SpecialisePart.get());
        auto* slot = go ? go->GetComponent<SpecialiseSlot>() : nullptr;
        if (!slot) continue;
        slot->Type = static_cast<OfficeType>(id);
        go->set_name("Slot" + EnumToString(slot->Type));
        const int i = id - 1;
        kit::Place(static_cast<engine::RectTransform*>(go->transform()), {0, 1}, {0, 1}, {0, 1},
                   {static_cast<float>(i % 3) * kSlotWidth, -static_cast<float>(i / 3) * kSlotHeight},
                   {kSlotWidth - 6, kSlotHeight - 6});
        SpecialiseSlots[slot->Type] = engine::Ref<SpecialiseSlot>(slot);
        slot->EventButtonClick.RemoveThenAdd(this, &UIRoomPopupBasic::UpgradeResponse);
    }
}

void UIRoomPopupBasic::OnOpen(PopupDataPtr data) {
    UIRoomPopup::OnOpen(std::move(data));
    // Slots are built once in Awake, but unlocks and the player's balance change between openings,
    // so the state is refreshed on each one.
    UpdateButtons();
}

void UIRoomPopupBasic::UpdateButtons() {
    for (auto& [type, ref] : SpecialiseSlots) {
        SpecialiseSlot* slot = ref.get();
        if (!slot) continue;
        // A specialisation is offered once the employee with the same number is unlocked; the cast
        // relies on both enums being numbered alike. Without a boss service every slot is locked.
        if (!bossService || !bossService->IsEmployeeUnlocked(static_cast<Employee>(type))) {
            slot->Lock(true);
            continue;
        }
        slot->Lock(false);
        if (auto* h = slot->HeadText.get()) h->set_text(T(TranslationKeys::GetOfficeTypeTranslation(type)));
        SetSprite(slot->DeskImage.get(), TableSprite(ResourcesHelper::DeskSprites(), type));
        // Level 1 is the specialisation itself. The slot shows the research price in boss points
        // first and the soft-currency price once the research is done.
        const OfficeLevelPrice p = PriceOfOfficeLevel(bossService, type, 1);
        if (auto* look = slot->PriceLook.get())
            look->Show(p.price, p.currency, userService && userService->CanAfford(p.price, p.currency));
        SetSprite(slot->ImprovementImage.get(), TableSprite(ResourcesHelper::OfficeUpgradeSpritesNew(), type));
    }
}

// One click performs one step. If level 1 is not researched the click only buys the research, and
// the office changes on a later click that pays soft currency.
void UIRoomPopupBasic::UpgradeResponse(OfficeType type) {
    if (type == OfficeType::Default) return;
    OfficeRoomBehaviour* office = ThisRoom.get();
    if (!office || !userService || !bossService) return;
    const OfficeLevelPrice p = PriceOfOfficeLevel(bossService, type, 1);
    if (p.researched) {
        const PurchaseAnswer answer =
            OfficeUpgradePurchase(PurchasesWith(userService, bossService), office, type, 1).Execute();
        if (answer.refusal == PurchaseRefusal::NotEnoughCurrency) {
            userService->OpenNotEnoughCurrencyPopup(answer.currency);
            return;
        }
        // Refusals other than a lack of currency end here without a message, and the popup stays
        // open.
        if (!answer.Allowed()) return;
        // Everything needed after closing is copied first, so that opening the next popup and
        // playing the sound do not read members of a popup that has been closed.
        IPopupModule* module = popupModule ? popupModule : ModuleManager::GetModule<IPopupModule>();
        const engine::TemplateRef next = SpecialisedRoomPopup;
        const engine::AudioClipPtr clip = SpecialiseRoomClip;
        OnClickClose();
        OpenBound<UIRoomPopup>(module, next, popup_layer::kOverScreen, kCloseOthers, office);
        PlayAtCamera(clip);
        return;
    }
    // Funds are checked before the request because RoomPurchaseResponse does nothing on failure,
    // so the player would otherwise get no answer.
    if (!userService->CanAfford(p.price, OfferType::BossPointOffer)) {
        userService->OpenNotEnoughCurrencyPopup(OfferType::BossPointOffer);
        return;
    }
    engine::Ref<UIRoomPopupBasic> self(this);
    bossService->TryBuyRoomUnlock(
        [self](bool success) {
            // An answer that arrives after the popup is gone is dropped.
            if (auto* p = self.get()) p->RoomPurchaseResponse(success);
        },
        RoomUpgradeStruct(1, type));
}

void UIRoomPopupBasic::RoomPurchaseResponse(bool success) {
    // After successful research the slot has to change from its boss-point price to the
    // soft-currency one.
    if (success) UpdateButtons();
}

// ---------------------------------------------------------------- UIRoomPopupAdvanced

void UIRoomPopupAdvanced::SetupUIAtRoom() {
    // Runs from SetRoom and again after successful research, when the level is unchanged but the
    // price and currency of the next one are different.
    OfficeRoomBehaviour* office = ThisRoom.get();
    if (!office) return;
    const int level = office->OfficeLevel();
    const OfficeType type = office->OfficeType;
    if (auto* t = CurrentLevel.get()) t->set_text(T(TranslationKeys::Level));
    if (auto* t = Level.get()) t->set_text(std::to_string(level));
    if (auto* t = CurrentDescription.get()) t->set_text(T(TranslationKeys::GetOfficeUpgradeTranslation(type, level)));
    if (auto* t = RemoveSpecialisation.get()) t->set_text(T(TranslationKeys::DowngradeRoom));
    // Level 3 is the last, so the widgets for the next level are left alone and no price is asked
    // for a level 4. At level 2 the text names level 3 and the price is that of level 3.
    if (level > 2) return;
    if (auto* t = UpgradeToText.get())
        t->set_text(T(TranslationKeys::UpgradeToLevel) + " " + std::to_string(level + 1));
    if (auto* t = NextLevelDescription.get())
        t->set_text(T(TranslationKeys::GetOfficeUpgradeTranslation(type, level + 1)));
    const OfficeLevelPrice p = PriceOfOfficeLevel(bossService, type, level + 1);
    // The price button shows the amount, the currency and whether it is affordable; without one,
    // the plain text gets just the amount.
    if (auto* look = PaymentButtonImage.get())
        look->Show(p.price, p.currency, userService && userService->CanAfford(p.price, p.currency));
    else if (auto* t = UpgradePriceText.get())
        t->set_text(kit::Amount(p.price));
}

// As with the first specialisation, a click either researches the next level or buys it, never
// both.
void UIRoomPopupAdvanced::OnUpgradeClick() {
    OfficeRoomBehaviour* office = ThisRoom.get();
    if (!office || !userService || !bossService) return;
    const int next = office->OfficeLevel() + 1;
    const OfficeType type = office->OfficeType;
    // The last level has no level above it to buy.
    if (type == OfficeType::Default || next > 3) return;
    const OfficeLevelPrice p = PriceOfOfficeLevel(bossService, type, next);
    // Funds are not checked beforehand on this path; a failed attempt is answered in
    // TryUnlockRoomCallback.
    if (!p.researched) {
        engine::Ref<UIRoomPopupAdvanced> self(this);
        bossService->TryBuyRoomUnlock(
            [self](bool success) {
                if (auto* popup = self.get()) popup->TryUnlockRoomCallback(success);
            },
            RoomUpgradeStruct(next, type));
        return;
    }
    const PurchaseAnswer answer =
        OfficeUpgradePurchase(PurchasesWith(userService, bossService), office, type, next).Execute();
    if (answer.refusal == PurchaseRefusal::NotEnoughCurrency) {
        userService->OpenNotEnoughCurrencyPopup(answer.currency);
        return;
    }
    if (!answer.Allowed()) return;
    PlayAtCamera(SpecialiseRoomClip);
    // Going from level 1 to 2 keeps this popup and binds it again, which redraws the picture,
    // texts and next price. Going from 2 to 3 leaves nothing more to buy, so the popup for the
    // highest level takes its place.
    if (next < 3) {
        SetRoom(office);
        return;
    }
    IPopupModule* module = popupModule ? popupModule : ModuleManager::GetModule<IPopupModule>();
    const engine::TemplateRef max = MaxRoomPopup;
    OnClickClose();
    OpenBound<UIRoomPopup>(module, max, popup_layer::kScreen, kKeepOthers, office);
}

// A failure is reported to the player as a lack of boss points. Success only redraws the popup,
// which now offers the level for soft currency.
void UIRoomPopupAdvanced::TryUnlockRoomCallback(bool success) {
    if (success) {
        SetupUIAtRoom();
    } else if (userService) {
        userService->OpenNotEnoughCurrencyPopup(OfferType::BossPointOffer);
    }
}

void UIRoomPopupAdvanced::OnRemoveSpecialisationClick() {
    OfficeRoomBehaviour* office = ThisRoom.get();
    if (!office || office->OfficeType == OfficeType::Default) return;
    if (!popupModule) popupModule = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule) return;
    auto data = std::make_shared<UIBasicPopupData>();
    data->HeadText = T(TranslationKeys::ResetOfficeHead);
    data->BodyText = T(TranslationKeys::ResetOfficeBody);
    data->ButtonText = T(TranslationKeys::Confirm);
    IPopup* opened =
        popupModule->OpenPopup(UIBasicPopup::LoadTemplate(), data, popup_layer::kMessage, kCloseOthers, kShowBlocker);
    if (auto* message = opened ? dynamic_cast<UIBasicPopup*>(opened->PopupComponent()) : nullptr) {
        // The question may be answered after this popup has closed or moved to another office. The
        // reset then does nothing, because both the popup and the office are checked against what
        // was asked.
        engine::Ref<UIRoomPopupAdvanced> self(this);
        engine::Ref<OfficeRoomBehaviour> asked(office);
        message->ConfirmEvent.Add([self, asked] {
            if (UIRoomPopupAdvanced* p = self.get(); p && asked && p->ThisRoom == asked.get()) p->ResetOffice();
        });
    }
}

// Puts the office back to the Default type at level 0, then replaces this popup with the basic one
// so that a new specialisation can be chosen. The office is held in a local because closing comes
// before the new popup is bound.
void UIRoomPopupAdvanced::ResetOffice() {
    OfficeRoomBehaviour* office = ThisRoom.get();
    if (!office) return;
    office->UpgradeRoom(OfficeType::Default, 0);
    IPopupModule* module = popupModule ? popupModule : ModuleManager::GetModule<IPopupModule>();
    const engine::TemplateRef basic = BasicRoomPopup;
    OnClickClose();
    OpenBound<UIRoomPopup>(module, basic, popup_layer::kScreen, kCloseOthers, office);
}

// ---------------------------------------------------------------- UISpecialiseOverlay

void UISpecialiseOverlay::Awake() {
    bossService_ = ServiceManager::TryGetService<BossPointService>();
    userService_ = ServiceManager::TryGetService<UserService>();
}

void UISpecialiseOverlay::OnOpen(PopupDataPtr data) {
    // A choice left from an earlier opening must not be sent by OnConfirmClick.
    selectedOffice = OfficeType::Default;
    UIPopup<>::OnOpen(std::move(data));
    UpdateSpecialiseButtons();
}

// Needs to run after each unlock or research, because the buttons store none of this state. An
// unavailable type shows its lock, loses its name and pictures, and skips the price lookup.
void UISpecialiseOverlay::UpdateSpecialiseButtons() {
    for (SpecialiseButton& b : SpecialiseButtons) {
        const bool available = bossService_ && bossService_->IsEmployeeUnlocked(static_cast<Employee>(b.Type));
        if (auto* button = b.Button.get()) button->set_interactable(available);
        // The casts bring different widget types to their common base so that one loop can switch
        // them; references that are not set are skipped.
        for (engine::ui::Graphic* g : {static_cast<engine::ui::Graphic*>(b.DeskImage.get()),
                                       static_cast<engine::ui::Graphic*>(b.EffectImage.get()),
                                       static_cast<engine::ui::Graphic*>(b.PriceText.get()),
                                       static_cast<engine::ui::Graphic*>(b.PriceBackGround.get())})
            if (g) g->gameObject()->SetActive(available);
        if (auto* lock = b.LockImage.get()) lock->gameObject()->SetActive(!available);
        if (!available) {
            if (auto* n = b.NameText.get()) n->set_text("");
            continue;
        }
        if (auto* n = b.NameText.get()) n->set_text(T(TranslationKeys::GetOfficeTypeTranslation(b.Type)));
        const OfficeLevelPrice p = PriceOfOfficeLevel(bossService_, b.Type, 1);
        const bool affordable = userService_ && userService_->CanAfford(p.price, p.currency);
        if (auto* t = b.PriceText.get()) t->set_text(kit::Amount(p.price));
        // The background tells two things at once: its currency follows from whether level 1 is
        // researched, and its variant from whether the player can pay that price.
        if (p.researched)
            SetSprite(b.PriceBackGround.get(), affordable ? CanAffordSoftSprite : CantAffordSoftSprite);
        else
            SetSprite(b.PriceBackGround.get(), affordable ? CanAffordBossSprite : CantAffordBossSprite);
        SetSprite(b.DeskImage.get(), TableSprite(ResourcesHelper::DeskSprites(), b.Type));
        SetSprite(b.EffectImage.get(), ResourcesHelper::GetImprovementIcon(b.Type));
        SetSprite(b.BackgroundImage.get(), NormalBackground);
    }
}

// The id is the number of the OfficeType. A researched type is passed on at once through
// OnConfirmClick; otherwise the click only tries to buy the research. No soft currency is taken
// here, as the purchase is left to the listeners of EventUpgradeResponse.
void UISpecialiseOverlay::OnSelectButtonClick(int id) {
    selectedOffice = static_cast<OfficeType>(id);
    if (bossService_ && bossService_->IsRoomUpgradeUnlocked(RoomUpgradeStruct(1, selectedOffice))) {
        OnConfirmClick();
        return;
    }
    if (!bossService_) return;
    engine::Ref<UISpecialiseOverlay> self(this);
    bossService_->TryBuyRoomUnlock(
        [self](bool success) {
            if (auto* p = self.get()) p->UnlockRoomCallback(success);
        },
        RoomUpgradeStruct(1, selectedOffice));
}

void UISpecialiseOverlay::OnConfirmClick() {
    if (selectedOffice != OfficeType::Default && !EventUpgradeResponse.empty())
        EventUpgradeResponse.Invoke(selectedOffice);
}

// After success the choice is kept, so OnConfirmClick can send it without another selection; after
// failure it is cleared and a confirmation does nothing. The buttons are redrawn in both cases.
void UISpecialiseOverlay::UnlockRoomCallback(bool success) {
    if (!success) selectedOffice = OfficeType::Default;
    UpdateSpecialiseButtons();
}

}  // namespace game
