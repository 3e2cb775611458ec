/*
 * Implements the vending machine buffs on top of the base class's clock. MakeVendingBuff picks the
 * class for a machine type; after that OnApply sets up the change or fixes the amount per tick,
 * Update calls OnEffect at the record's tick time, and OnRemove undoes what has to be undone. The
 * buffs keep a plain pointer to the machine's record and read it while they run, so the record
 * must outlive them.
 */
#include "simulation/employees/vending_buffs.h"

#include <stdexcept>

#include "engine/io/culture.h"
#include "framework/feedback/floating_text_service.h"
#include "framework/hexa/amount_text.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/happiness_service.h"
#include "simulation/progress_effects.h"
#include "simulation/user_service.h"

namespace game {

namespace {

// Without a record the strength is 0; the base then also keeps a tick rate of 0, so Update never
// calls OnEffect.
float Effect(const VendingMachineData* data) { return data ? data->BuffEffect : 0.f; }

void ShowOver(FloatingTextService* texts, EmployeeBehaviour* employee, FloatingTextPresets preset,
              const std::string& text) {
    if (texts && employee) texts->ShowFloatingText(employee->transform(), engine::Vector3{0, 0, 0}, preset, text);
}

}  // namespace

void VendingBuffSpeed::OnApply() {
    auto* e = Employee;
    if (!e) return;
    const float base = e->GetBaseMovementSpeed();
    // The effect is a factor on the whole speed, not an increase: base 2 with effect 1.5 walks at
    // 3, and addedSpeed is 1.
    addedSpeed = base * Effect(Data) - base;
    e->set_MovementSpeed(base * Effect(Data));
}

void VendingBuffSpeed::OnRemove() {
    if (auto* e = Employee) e->set_MovementSpeed(e->GetBaseMovementSpeed() - addedSpeed);
}

VendingBuffSC::VendingBuffSC(EmployeeBehaviour* employee, const VendingMachineData* data)
    : VendingBuffBase(employee, data),
      floatingText(ServiceManager::TryGetService<FloatingTextService>()),
      userService(ServiceManager::TryGetService<UserService>()) {}

// The effect is a fraction of the balance: 2000 held with an effect of 0.25 pays 500 on each tick.
void VendingBuffSC::OnApply() {
    // Fixed at the start: later income does not change what each tick pays.
    addedMoney = userService
                     ? userService->GetCurrency(OfferType::SoftCurrencyOffer) * static_cast<double>(Effect(Data))
                     : HexavigesimalNumber();
}

void VendingBuffSC::OnEffect() {
    ShowOver(floatingText, Employee, FloatingTextPresets::ProgrammerMoney, AmountText(addedMoney));
    if (userService) userService->AddCurrency(addedMoney, OfferType::SoftCurrencyOffer);
}

VendingBuffHappyness::VendingBuffHappyness(EmployeeBehaviour* employee, const VendingMachineData* data)
    : VendingBuffBase(employee, data),
      floatingText(ServiceManager::TryGetService<FloatingTextService>()),
      happinessService(ServiceManager::TryGetService<HappinessService>()) {}

// Nothing is fixed at the start here: text and happiness both read the record's effect anew on
// each tick.
void VendingBuffHappyness::OnEffect() {
    ShowOver(floatingText, Employee, FloatingTextPresets::ArtistHappiness,
             engine::culture::FormatGeneral(Effect(Data)));
    if (happinessService) happinessService->AddHappiness(Effect(Data));
}

// Works through the flag alone, so of the record only the duration matters; its effect and tick
// time change nothing.
void VendingBuffLove::OnApply() {
    if (auto* e = Employee) e->FeelsLoved = true;
}

// Update gets here once, when the duration has run out. The destructor does not clear the flag, so
// whoever drops a running buff early has to call this first.
void VendingBuffLove::OnRemove() {
    if (auto* e = Employee) e->FeelsLoved = false;
}

VendingBuffBP::VendingBuffBP(EmployeeBehaviour* employee, const VendingMachineData* data)
    : VendingBuffBase(employee, data),
      floatingText(ServiceManager::TryGetService<FloatingTextService>()),
      userService(ServiceManager::TryGetService<UserService>()) {}

void VendingBuffBP::OnApply() {
    // The bonuses are needed only here, so they are looked up on application and not kept. The
    // price is taken once: at 400 with an effect of 0.25 each tick pays 100, even if the price
    // changes while the buff runs.
    auto* boss = ServiceManager::TryGetService<BossShopBonuses>();
    tickValue = boss ? boss->GetpriceMoreLevel() * static_cast<double>(Effect(Data)) : HexavigesimalNumber();
}

void VendingBuffBP::OnEffect() {
    ShowOver(floatingText, Employee, FloatingTextPresets::BossPoints, AmountText(tickValue));
    if (userService) userService->AddCurrency(tickValue, OfferType::BossPointOffer);
}

VendingBuffBubble::VendingBuffBubble(EmployeeBehaviour* employee, const VendingMachineData* data)
    : VendingBuffBase(employee, data), questService(ServiceManager::TryGetService<QuestBubbles>()) {}

void VendingBuffBubble::OnApply() {
    // Decided once for the whole buff; a later change of the employee's sub-type does not switch
    // the bubbles on or off.
    ignoreEffect = !Employee || !ResourcesHelper::CanGenerateBubbles(Employee->SubType);
}

void VendingBuffBubble::OnEffect() {
    if (ignoreEffect || !questService || !Employee) return;
    questService->GenerateBubble(Employee->transform()->position(), Employee->SubType, Effect(Data), false);
}

// The buff comes back not yet applied: the caller has to run OnApply before stepping it, or the
// amounts and flags set there keep their defaults.
std::shared_ptr<VendingBuffBase> MakeVendingBuff(VendingMachineType type, EmployeeBehaviour* employee,
                                                 const VendingMachineData* data) {
    switch (type) {
        case VendingMachineType::Energy:
            return std::make_shared<VendingBuffSpeed>(employee, data);
        case VendingMachineType::Coffee:
            return std::make_shared<VendingBuffSC>(employee, data);
        case VendingMachineType::Chocolate:
            return std::make_shared<VendingBuffHappyness>(employee, data);
        case VendingMachineType::Love:
            return std::make_shared<VendingBuffLove>(employee, data);
        case VendingMachineType::Motivation:
            return std::make_shared<VendingBuffBP>(employee, data);
        case VendingMachineType::BubbleTea:
            return std::make_shared<VendingBuffBubble>(employee, data);
        default:
            break;
    }
    // An unknown type throws instead of returning null, so callers need no null check on the
    // result.
    throw std::out_of_range("type");
}

}  // namespace game
