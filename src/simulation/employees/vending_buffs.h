#pragma once
// The six buffs a vending machine gives: faster walking, money, happiness, no happiness loss,
// boss points and project bubbles. Each is made by the machine for one employee.
#include <memory>

#include "framework/hexa/hexavigesimal_number.h"
#include "simulation/employees/vending_buff_base.h"

namespace game {

class FloatingTextService;
class UserService;
class HappinessService;
class QuestBubbles;

/// Energy: multiplies the base walking speed while it lasts.
class VendingBuffSpeed : public VendingBuffBase {
  public:
    VendingBuffSpeed(EmployeeBehaviour* employee, const VendingMachineData* data) : VendingBuffBase(employee, data) {}
    /// What this buff's start added to the base speed; its end takes back exactly that.
    float addedSpeed = 0;
    void OnApply() override;
    void OnRemove() override;
    void OnEffect() override {}
};

/// Coffee: a share of the money held at application, paid every tick.
class VendingBuffSC : public VendingBuffBase {
  public:
    VendingBuffSC(EmployeeBehaviour* employee, const VendingMachineData* data);
    FloatingTextService* floatingText = nullptr;
    UserService* userService = nullptr;
    HexavigesimalNumber addedMoney;
    void OnApply() override;
    void OnRemove() override {}
    void OnEffect() override;
};

/// Chocolate: happiness every tick.
class VendingBuffHappyness : public VendingBuffBase {
  public:
    VendingBuffHappyness(EmployeeBehaviour* employee, const VendingMachineData* data);
    FloatingTextService* floatingText = nullptr;
    HappinessService* happinessService = nullptr;
    void OnApply() override {}
    void OnRemove() override {}
    void OnEffect() override;
};

/// Love: the employee loses no happiness while it lasts.
class VendingBuffLove : public VendingBuffBase {
  public:
    VendingBuffLove(EmployeeBehaviour* employee, const VendingMachineData* data) : VendingBuffBase(employee, data) {}
    void OnApply() override;
    void OnRemove() override;
    void OnEffect() override {}
};

/// Motivation: a share of the price of one more floor in boss points, every tick.
class VendingBuffBP : public VendingBuffBase {
  public:
    VendingBuffBP(EmployeeBehaviour* employee, const VendingMachineData* data);
    FloatingTextService* floatingText = nullptr;
    UserService* userService = nullptr;
    HexavigesimalNumber tickValue;
    void OnApply() override;
    void OnRemove() override {}
    void OnEffect() override;
};

/// Bubble tea: project bubbles of the employee's sub-type every tick.
class VendingBuffBubble : public VendingBuffBase {
  public:
    VendingBuffBubble(EmployeeBehaviour* employee, const VendingMachineData* data);
    /// The sub-type produces no bubbles: the ticks emit nothing.
    bool ignoreEffect = false;
    QuestBubbles* questService = nullptr;
    void OnApply() override;
    void OnRemove() override {}
    void OnEffect() override;
};

/// The buff of a machine type for an employee; out_of_range for a type outside the six.
std::shared_ptr<VendingBuffBase> MakeVendingBuff(VendingMachineType type, EmployeeBehaviour* employee,
                                                 const VendingMachineData* data);

}  // namespace game
