/*
 * Pays an investor boss points in equal portions. OnApply asks the tower bonuses once for extra
 * points and extra ticks and fixes the amount and the pace; the base class's Update then calls
 * OnEffect at that pace, which shows the amount over the investor and credits it. A service that
 * was not found at construction only drops its own share of the work.
 */
#include "simulation/employees/investor_buff_bp.h"

#include "framework/feedback/floating_text_service.h"
#include "framework/hexa/amount_text.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/progress_effects.h"
#include "simulation/user_service.h"

namespace game {

namespace {
constexpr int kExtraPointsBonus = 502;
constexpr int kExtraTicksBonus = 503;
}  // namespace

InvestorBuffBP::InvestorBuffBP(EmployeeBehaviour* investor, const InvestorData& data)
    : VendingBuffBase(investor, nullptr),
      Data(data),
      floatingText(ServiceManager::TryGetService<FloatingTextService>()),
      userService(ServiceManager::TryGetService<UserService>()),
      ticketService(ServiceManager::TryGetService<TowerBonuses>()) {}

void InvestorBuffBP::OnApply() {
    const float extraPoints = ticketService ? ticketService->GetInvestorBonus(kExtraPointsBonus) : 0.f;
    const float extraTicks = ticketService ? ticketService->GetInvestorBonus(kExtraTicksBonus) : 0.f;
    tickValue = Data.PointsPerTick + static_cast<double>(extraPoints);
    const float ticks = static_cast<float>(Data.NumberOfTicks) + extraTicks;
    // More ticks shorten the interval and leave the duration alone: 10 seconds with 4 ticks and 1
    // extra give one every 2 seconds. With no ticks the rate is 0, which Update takes as no effect
    // at all. The base got no record, so rate and duration stay 0 until this runs; it must come
    // before the first Update.
    TickRate = ticks > 0 ? Data.TimeForTicks / ticks : 0.f;
    MaxDuration = Data.TimeForTicks;
}

void InvestorBuffBP::OnEffect() { Pay(tickValue); }

void InvestorBuffBP::Pay(const HexavigesimalNumber& amount) {
    if (floatingText && Employee)
        floatingText->ShowFloatingText(Employee->transform(), engine::Vector3{0, 0, 0}, FloatingTextPresets::BossPoints,
                                       AmountText(amount));
    if (userService) userService->AddCurrency(amount, OfferType::BossPointOffer);
}

}  // namespace game
