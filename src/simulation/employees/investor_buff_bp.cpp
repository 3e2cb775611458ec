#include "simulation/employees/investor_buff_bp.h"

#include <cmath>

#include "framework/feedback/floating_text_service.h"
#include "framework/registry/service_manager.h"
#include "progression/ticket_service.h"
#include "simulation/employees/employee_behaviour.h"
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
      ticketService(ServiceManager::TryGetService<TicketService>()) {}

void InvestorBuffBP::OnApply() {
    const float extraPoints = ticketService ? ticketService->GetInvestorBonus(kExtraPointsBonus) : 0.f;
    const float extraTicks = ticketService ? ticketService->GetInvestorBonus(kExtraTicksBonus) : 0.f;
    tickValue = Data.PointsPerTick + static_cast<double>(extraPoints);
    const float ticks = static_cast<float>(Data.NumberOfTicks) + extraTicks;
    TickRate = ticks > 0 ? Data.TimeForTicks / ticks : 0.f;
    MaxDuration = Data.TimeForTicks;
    ticksOwed_ = ticks > 0 ? static_cast<int>(std::floor(ticks)) : 0;
    ticksPaid_ = 0;
}

void InvestorBuffBP::OnEffect() {
    ++ticksPaid_;
    Pay(tickValue, true);
}

void InvestorBuffBP::PayRemaining() {
    if (!active) return;
    const int left = ticksOwed_ - ticksPaid_;
    active = false;
    if (left <= 0) return;
    ticksPaid_ = ticksOwed_;
    // The investor is going: no text over it, the points all at once.
    Pay(tickValue * static_cast<double>(left), false);
}

void InvestorBuffBP::Pay(const HexavigesimalNumber& amount, bool showText) {
    if (showText && floatingText && Employee)
        floatingText->ShowFloatingText(Employee->transform(), engine::Vector3{0, 0, 0}, FloatingTextPresets::BossPoints,
                                       amount.ToString());
    // Looked up again: the last payment may come while the world is being torn down.
    userService = ServiceManager::TryGetService<UserService>();
    if (userService) userService->AddCurrency(amount, OfferType::BossPointOffer);
}

}  // namespace game
