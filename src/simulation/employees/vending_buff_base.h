#pragma once
// The base of a timed effect on one employee or investor (vending-machine buffs, the investor's
// boss-point buff). The owner steps it every frame and drops it once Update reports false.
#include <memory>

#include "config/vending_machine_data.h"
#include "engine/core/world.h"

namespace game {

class EmployeeBehaviour;

class VendingBuffBase {
  public:
    VendingBuffBase(EmployeeBehaviour* employee, const VendingMachineData* data) : Employee(employee) {
        if (data) {
            TickRate = data->TickTime;
            MaxDuration = data->BuffDuration;
            Data = data;
        }
    }
    virtual ~VendingBuffBase() = default;

    float TickRate = 0;
    float MaxDuration = 0;
    float currentTick = 0;
    float lastTick = 0;
    bool active = true;
    EmployeeBehaviour* Employee = nullptr;
    /// The machine's record; none for the investor's buff.
    const VendingMachineData* Data = nullptr;

    virtual void OnApply() {}
    virtual void OnRemove() {}
    virtual void OnEffect() {}

    /// One frame: at most one effect per frame every TickRate seconds; false once the buff has
    /// outlived MaxDuration.
    bool Update() {
        currentTick += static_cast<float>(engine::World::Get().deltaTime());
        if (TickRate > 0 && currentTick >= lastTick + TickRate) {
            lastTick += TickRate;
            OnEffect();
        }
        if (currentTick > MaxDuration) {
            if (active) OnRemove();
            active = false;
            return false;
        }
        return active;
    }
};

}  // namespace game
