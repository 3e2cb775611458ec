/*
 * Shows the current tower's transport beside the next type and sells that next step in two stages,
 * research with boss points and then purchase with money. OnOpen works out the stage and price and
 * remembers the stage in a flag, which the button click then follows. Finished research runs
 * OnOpen again, so the same button turns into the purchase. The lift's popup builds on this and
 * adds a separate research and purchase for cabins, which refreshes its own part of the layout.
 * Prices and purchases go through the same command objects, so what is displayed and what is
 * charged come from one rule.
 */
#include "ui/rooms/ui_stairs_upgrade.h"

#include "config/load_parts_of_config.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "progression/purchase.h"
#include "simulation/factory_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/user_service.h"
#include "ui/kit/format.h"

namespace game {

namespace {

std::string T(const std::string& key) { return TranslationManager::GetTranslation(key); }

// A type without an icon entry gives a null sprite.
engine::SpritePtr Icon(ElevatorType type) {
    const auto& icons = ResourcesHelper::ElevatorIcons();
    auto it = icons.find(type);
    return it != icons.end() ? engine::Sprites::Load(it->second) : nullptr;
}

// The table is keyed by the number of the elevator type, hence the casts at the callers. A missing
// entry gives a default-constructed price.
HexavigesimalNumber ResearchPrice(int type) {
    auto it = LoadPartsOfConfig::LiftUnlockCost.find(type);
    return it != LoadPartsOfConfig::LiftUnlockCost.end() ? it->second : HexavigesimalNumber();
}

}  // namespace

// Starts from the general lookup and then puts in this popup's own services and tower, so that
// price queries and purchases work on the tower whose transport is displayed.
PurchaseServices UIStairsUpgrade::Purchases() const {
    PurchaseServices services = PurchaseServices::Find();
    services.users = userService;
    services.factory = factoryService;
    services.boss = bossService;
    services.tower = Tower();
    return services;
}

void UIStairsUpgrade::Awake() {
    // No animator: the transport popups close at once.
    userService = ServiceManager::TryGetService<UserService>();
    factoryService = ServiceManager::TryGetService<FactoryService>();
    bossService = ServiceManager::TryGetService<BossPointService>();
    // Both headings are translated once; OnOpen picks one of them by the research state.
    upgradeHeadText = T(TranslationKeys::StairsUpgradeHead);
    unlockHeadText = T(TranslationKeys::Unlock);
}

// Looked up on every call rather than stored, so the popup follows a change of the current tower.
// Null without the service or without a current tower.
FactoryBehaviour* UIStairsUpgrade::Tower() const {
    return factoryService ? factoryService->CurrentFactory.get() : nullptr;
}

// Doubles as the refresh after research. Without a tower the contents stay as they are, but the
// base class still opens the popup.
void UIStairsUpgrade::OnOpen(PopupDataPtr data) {
    FactoryBehaviour* tower = Tower();
    Watch(tower);
    if (tower) {
        const ElevatorType current = tower->CurrentElevator;
        // The next transport is the following enum value, so ElevatorType has to stay in upgrade
        // order without gaps: a current value of 2 offers 3.
        const auto next = static_cast<ElevatorType>(static_cast<int>(current) + 1);
        if (auto* r = RightImage.get()) r->sprite = Icon(next);
        if (auto* t = RightName.get()) t->set_text(T(TranslationKeys::GetElevatorTranslation(next)));
        HexavigesimalNumber price;
        OfferType currency = OfferType::BossPointOffer;
        // Kept for OnUpgradeButtonClick, so that a click does what the button offered when it was
        // last filled.
        unlocked = bossService && bossService->IsLiftUnlocked(next);
        if (unlocked) {
            if (auto* t = HeadText.get()) t->set_text(upgradeHeadText);
            if (auto* r = RightImage.get()) r->gameObject()->SetActive(true);
            // Query only asks for the price; the click runs the same command with Execute.
            price = TransportPurchase(Purchases(), next).Query().price;
            currency = OfferType::SoftCurrencyOffer;
        } else {
            if (auto* t = HeadText.get()) t->set_text(unlockHeadText);
            price = ResearchPrice(static_cast<int>(next));
        }
        const bool affordable = userService && userService->CanAfford(price, currency);
        if (auto* look = ConfirmButton.get())
            look->Show(price, currency, affordable);
        else if (auto* t = PriceText.get())
            t->set_text(kit::Amount(price));
        if (auto* l = LeftImage.get()) l->sprite = Icon(current);
        if (auto* t = LeftName.get()) t->set_text(T(TranslationKeys::GetElevatorTranslation(current)));
    }
    UITowerObjectPopup<>::OnOpen(std::move(data));
}

void UIStairsUpgrade::OnUpgradeButtonClick() {
    FactoryBehaviour* tower = Tower();
    if (!tower || !userService || !bossService) return;
    const int next = static_cast<int>(tower->CurrentElevator) + 1;
    // Hypertube is the last step, so the click ends here before a value beyond it reaches the
    // services.
    if (next > static_cast<int>(ElevatorType::Hypertube)) return;
    if (!unlocked) {
        // The research of the type the popup shows, also for a tower whose transport is ahead of
        // the research (the step after the highest researched one would be another type).
        engine::Ref<UIStairsUpgrade> self(this);
        bossService->TryBuyLiftUnlock(static_cast<ElevatorType>(next), [self](bool result) {
            if (auto* p = self.get()) p->LiftBuyCallback(result);
        });
        return;
    }
    const PurchaseAnswer answer = TransportPurchase(Purchases(), static_cast<ElevatorType>(next)).Execute();
    if (answer.refusal == PurchaseRefusal::NotEnoughCurrency) {
        userService->OpenNotEnoughCurrencyPopup(answer.currency);
        return;
    }
    // Closes only after a completed purchase; a refusal for another reason than currency leaves
    // the popup open.
    if (answer.Allowed()) OnClickClose();
}

// On success OnOpen reads the research state anew and the button changes from boss points to the
// money price. The call is virtual, so in the lift's popup the cabin part is refreshed as well. A
// failure is answered as a lack of boss points.
void UIStairsUpgrade::LiftBuyCallback(bool result) {
    if (result) {
        OnOpen(nullptr);
    } else if (userService) {
        userService->OpenNotEnoughCurrencyPopup(OfferType::BossPointOffer);
    }
}

// ---------------------------------------------------------------- lift

void UIStairsUpgradeElevator::Awake() {
    UIStairsUpgrade::Awake();
    popupModule = ModuleManager::GetModule<IPopupModule>();
    if (auto* t = CabinText.get()) t->set_text(T(TranslationKeys::ElevatorLiftCabin));
}

void UIStairsUpgradeElevator::OnOpen(PopupDataPtr data) {
    UIStairsUpgrade::OnOpen(std::move(data));
    UpdateLayout();
}

HexavigesimalNumber UIStairsUpgradeElevator::GetCabinPrice() const { return CabinPurchase(Purchases()).Query().price; }

// Runs at opening and after each successful cabin step. It asks for the cabin's research state
// every time, which is separate from the flag of the main button.
void UIStairsUpgradeElevator::UpdateLayout() {
    FactoryBehaviour* tower = Tower();
    if (!tower) return;
    if (auto* t = LiftCabinCounter.get()) t->set_text(std::to_string(tower->NumberOfCabins));
    HexavigesimalNumber price;
    OfferType currency = OfferType::SoftCurrencyOffer;
    if (bossService && bossService->IsLiftUnlocked(ElevatorType::LiftCabin)) {
        price = GetCabinPrice();
    } else {
        price = ResearchPrice(static_cast<int>(ElevatorType::LiftCabin));
        currency = OfferType::BossPointOffer;
    }
    const bool affordable = userService && userService->CanAfford(price, currency);
    if (auto* look = BuyLiftCabinButton.get())
        look->Show(price, currency, affordable);
    else if (auto* t = BuyLiftCabinText.get())
        t->set_text(kit::Amount(price));
}

// Chooses between purchase and research by the state at the click, not by what was last displayed.
void UIStairsUpgradeElevator::OnCabinClick() {
    FactoryBehaviour* tower = Tower();
    if (!tower || !userService || !bossService) return;
    if (bossService->IsLiftUnlocked(ElevatorType::LiftCabin)) {
        const PurchaseAnswer answer = CabinPurchase(Purchases()).Execute();
        if (answer.refusal == PurchaseRefusal::NotEnoughCurrency) {
            userService->OpenNotEnoughCurrencyPopup(answer.currency);
            return;
        }
        // The popup stays open after a purchase, with the new cabin count and the next price, so
        // several cabins can be bought in a row.
        if (answer.Allowed()) UpdateLayout();
        return;
    }
    engine::Ref<UIStairsUpgradeElevator> self(this);
    bossService->TryBuyLiftCabinUnlock([self](bool success) {
        if (auto* p = self.get()) p->LiftUnlockCallback(success);
    });
}

// After research only the cabin part changes, so the layout is updated without opening the popup
// again.
void UIStairsUpgradeElevator::LiftUnlockCallback(bool success) {
    if (success) {
        UpdateLayout();
    } else if (userService) {
        userService->OpenNotEnoughCurrencyPopup(OfferType::BossPointOffer);
    }
}

}  // namespace game
