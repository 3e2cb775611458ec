#pragma once
// The boss points an investor earns after a golf or bow play, paid in ticks while it walks on.
#include "config/investor_data.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "simulation/employees/vending_buff_base.h"

namespace game {

class FloatingTextService;
class UserService;
class TowerBonuses;

class InvestorBuffBP : public VendingBuffBase {
  public:
    InvestorBuffBP(EmployeeBehaviour* investor, const InvestorData& data);

    InvestorData Data;
    FloatingTextService* floatingText = nullptr;
    UserService* userService = nullptr;
    /// The boss points of one tick.
    HexavigesimalNumber tickValue;
    TowerBonuses* ticketService = nullptr;

    void OnApply() override;
    void OnRemove() override {}
    void OnEffect() override;

  private:
    void Pay(const HexavigesimalNumber& amount);
};

}  // namespace game
