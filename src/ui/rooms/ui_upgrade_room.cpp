/*
 * Fills the rows of a role list, keeps their buy buttons in step with research and balance, and
 * passes a chosen upgrade through a confirmation popup. A row click checks the balance, then opens
 * the confirmation with the role, levels and price packed in a data object. Confirming raises that
 * popup's UpgradeEvent, which is wired to UIUpgradeRoom::UpgradeRoom; this checks the balance
 * again and raises the room's own UpgradeEvent. Services and the popup module are looked up in
 * Awake, so it has to run before the other room methods can do useful work.
 */
#include "ui/rooms/ui_upgrade_room.h"

#include <string>

#include "config/load_parts_of_config.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "progression/purchase.h"
#include "simulation/user_service.h"
#include "ui/kit/format.h"

namespace game {

namespace {

std::string T(const std::string& key) { return TranslationManager::GetTranslation(key); }

void ShowOpening(engine::Animator* animator) {
    if (!animator) return;
    animator->SetTrigger("Open");
    animator->ResetTrigger("Open");
}

void OpenNotEnoughMoney(IPopupModule* module) {
    if (!module) return;
    auto data = std::make_shared<UIBasicPopupData>();
    data->HeadText = T(TranslationKeys::NotEnoughCurrencyHead_SC);
    data->BodyText = T(TranslationKeys::GetMoreCurrency_SC);
    data->ButtonText = T(TranslationKeys::OK);
    module->OpenPopup(UIBasicPopup::LoadTemplate(), data, popup_layer::kMessage, kKeepOthers, kNoBlocker);
}

// A role without a table entry yields a null sprite, not an error.
engine::SpritePtr PathSprite(const ResourcesHelper::PathTable<OfficeType>& table, OfficeType type) {
    auto it = table.find(type);
    return it != table.end() ? engine::Sprites::Load(it->second) : nullptr;
}

}  // namespace

const std::vector<OfficeType>& UIUpgradeRoom::Roles() {
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const std::vector<OfficeType> roles = {OfficeType::Programmer, OfficeType::Marketing,  OfficeType::Artist,
                                                  OfficeType::Janitor,    OfficeType::Technician, OfficeType::Lead,
                                                  OfficeType::Designer,   OfficeType::Trainer};
    return roles;
}

void UIUpgradeRoom::Awake() {
    UIPopup<>::Awake();
    popupModule = ModuleManager::GetModule<IPopupModule>();
    userService = ServiceManager::TryGetService<UserService>();
    bossService = ServiceManager::TryGetService<BossPointService>();
    // Labels start hidden; UpdateButtonSprites later decides for each row whether the label or the
    // button shows.
    for (auto& [type, row] : Rows)
        if (auto* n = row.NotResearched.get()) n->gameObject()->SetActive(false);
}

void UIUpgradeRoom::OnOpen(PopupDataPtr data) {
    ShowOpening(Animator());
    for (auto& [type, row] : Rows) {
        if (auto* t = row.OfficeName.get()) t->set_text(T(TranslationKeys::GetOfficeTypeTranslation(type)));
        if (auto* t = row.UpgradePrice.get()) t->set_text(kit::Amount(OfficeUpgradePurchase::Price(type, 1)));
        if (auto* t = row.NotResearched.get()) t->set_text(T(TranslationKeys::NotResearchedYet));
    }
    UpdateButtonSprites();
    UIPopup<>::OnOpen(std::move(data));
}

// Repeats the check on every fixed step, so a change in balance or research shows while the room
// is open.
void UIUpgradeRoom::FixedUpdate() { UpdateButtonSprites(); }

void UIUpgradeRoom::UpdateButtonSprites() {
    for (auto& [type, row] : Rows) {
        // Without the boss service a role counts as not researched: its button is hidden and its
        // label shown.
        const bool researched = bossService && bossService->IsRoomUpgradeUnlocked(RoomUpgradeStruct(1, type));
        if (auto* b = row.Button.get()) {
            b->gameObject()->SetActive(researched);
            if (researched) {
                // Affordability changes only the picture. A red button stays active, and pressing
                // it leads to the money message in OnUpgradeButtonClick.
                const bool affordable = userService && userService->CanAfford(OfficeUpgradePurchase::Price(type, 1),
                                                                              OfferType::SoftCurrencyOffer);
                if (auto* img = b->GetComponent<engine::ui::Image>())
                    img->sprite = affordable ? GreenBuyButton : RedBuyButton;
            }
        }
        if (auto* n = row.NotResearched.get()) n->gameObject()->SetActive(!researched);
    }
}

// officeTypeId must be the numeric value of an OfficeType, as it is cast without a range check.
// The target is one above RoomLevel: with RoomLevel 0, the price and the confirmation are for
// level 1.
void UIUpgradeRoom::OnUpgradeButtonClick(int officeTypeId) {
    const auto type = static_cast<OfficeType>(officeTypeId);
    const HexavigesimalNumber price = OfficeUpgradePurchase::Price(type, RoomLevel + 1);
    // A missing user service is treated like an empty purse, so the player gets the message and no
    // confirmation.
    if (!userService || !userService->CanAfford(price, OfferType::SoftCurrencyOffer)) {
        engine::Log::Info("Not enough Money onClick");
        OpenNotEnoughMoney(popupModule);
        return;
    }
    if (!popupModule) return;
    auto data = std::make_shared<UIUpgradeInfoPopupData>();
    data->Type = type;
    data->CurrentLevel = RoomLevel;
    data->TargetLevel = RoomLevel + 1;
    // The confirmation shows this stored amount and does not compute its own.
    data->Price = price;
    auto tmpl = engine::Templates::Load(UIUpgradeInfoPopup::kTemplatePath);
    if (!tmpl) return;
    IPopup* opened = popupModule->OpenPopup(tmpl, data, popup_layer::kOverScreen, kKeepOthers, kShowBlocker);
    if (auto* info = opened ? dynamic_cast<UIUpgradeInfoPopup*>(opened->PopupComponent()) : nullptr) {
        // Clearing before adding leaves this room as the sole subscriber, so one confirmation
        // cannot run UpgradeRoom twice even if the popup instance already had a handler.
        info->UpgradeEvent.Clear();
        info->UpgradeEvent.Add(this, &UIUpgradeRoom::UpgradeRoom);
    }
}

void UIUpgradeRoom::UpgradeRoom(OfficeType type, int targetLevel) {
    engine::Log::Info("UpgradE room Trigger!");
    // With no subscriber the room stays open and no message appears.
    if (UpgradeEvent.empty()) return;
    // The balance may have changed while the confirmation was open, so it is checked again for the
    // target level.
    if (userService &&
        userService->CanAfford(OfficeUpgradePurchase::Price(type, targetLevel), OfferType::SoftCurrencyOffer)) {
        UpgradeEvent.Invoke(type, targetLevel);
        OnClickClose();
        return;
    }
    // The room closes on this path too, before the message opens.
    OnClickClose();
    engine::Log::Info("Not enough money UpgradEroom");
    OpenNotEnoughMoney(popupModule);
}

// ---------------------------------------------------------------- confirmation

void UIUpgradeInfoPopup::OnOpen(PopupDataPtr data) {
    ShowOpening(Animator());
    UIPopup<UIUpgradeInfoPopupData>::OnOpen(std::move(data));
    // Read after the base OnOpen has received the data; RefreshUi and OnButtonClick both work from
    // this pointer.
    ownData = Data();
    RefreshUi();
}

void UIUpgradeInfoPopup::RefreshUi() {
    if (!ownData) return;
    const UIUpgradeInfoPopupData& d = *ownData;
    auto* boss = ServiceManager::TryGetService<BossPointService>();
    // Research is asked for the target level, not the current one: going from level 2 to 3 needs
    // level 3 unlocked.
    const bool researched = boss && boss->IsRoomUpgradeUnlocked(RoomUpgradeStruct(d.TargetLevel, d.Type));
    if (auto* b = PurchaseButton.get()) b->SetActive(researched);
    if (auto* n = NotResearchedText.get()) {
        n->gameObject()->SetActive(!researched);
        if (!researched) n->set_text(T(TranslationKeys::NotResearchedYet));
    }
    // Level 0 means no specialisation yet, so the headline is the basic office's name; from level
    // 1 on it is the role's.
    if (auto* t = Headline.get())
        t->set_text(
            T(d.CurrentLevel != 0 ? TranslationKeys::GetOfficeTypeTranslation(d.Type) : TranslationKeys::BasicOffice));
    if (auto* t = CurrentLevel.get()) t->set_text(T(TranslationKeys::Level) + " " + std::to_string(d.CurrentLevel));
    if (auto* t = CurrentLevelDescription.get())
        t->set_text(T(TranslationKeys::GetOfficeUpgradeTranslation(d.Type, d.CurrentLevel)));
    if (auto* i = EmployeeCircleImage.get()) i->sprite = PathSprite(ResourcesHelper::EmployeeCircles(), d.Type);
    if (auto* i = EmployeeHeadImage.get()) i->sprite = PathSprite(ResourcesHelper::EmployeeCircleFaces(), d.Type);
    if (auto* t = UpgradeHeadText.get()) t->set_text(T(TranslationKeys::Upgrade));
    if (auto* t = UpgradeLevelText.get()) t->set_text(T(TranslationKeys::Level) + " " + std::to_string(d.TargetLevel));
    if (auto* t = UpgradeLevelDescription.get())
        t->set_text(T(TranslationKeys::GetOfficeUpgradeTranslation(d.Type, d.TargetLevel)));
    if (auto* t = ButtonText.get()) t->set_text(kit::Amount(d.Price));
}

void UIUpgradeInfoPopup::OnButtonClick() {
    // The closing check keeps a second press during the close from raising the purchase again.
    // Without a subscriber the press does nothing and the popup stays open.
    if (IsClosing() || !ownData || UpgradeEvent.empty()) return;
    UpgradeEvent.Invoke(ownData->Type, ownData->TargetLevel);
    OnClickClose();
}

}  // namespace game
