#pragma once
// Base of the shaft's transport controllers (lift, paternoster, hypertube): per floor, the queues
// of employees waiting to go up and down.
#include <cstdint>
#include <deque>
#include <map>

#include "engine/core/object.h"

namespace game {

class EmployeeBehaviour;

class BaseLiftController : public engine::Component {
  public:
    using Queue = std::deque<engine::Ref<EmployeeBehaviour>>;

    /// Index of the highest floor served.
    std::int32_t Heigth = 4;
    std::map<std::int32_t, Queue> WaitingForUp;
    std::map<std::int32_t, Queue> WaitingForDown;

    /// Queues a boarding employee (its current task is the walk that reached the shaft) by the
    /// direction of its walk's target.
    virtual void RegisterEmployee(EmployeeBehaviour* target);
    /// Heigth = newSize; creates empty queues for floors 0 .. newSize where missing.
    virtual void SetSize(int newSize);

    /// Employees waiting at a floor, both directions (a floor without queues counts 0).
    int WaitingAt(int level) const;
};

}  // namespace game
