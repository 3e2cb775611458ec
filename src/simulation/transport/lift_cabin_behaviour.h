#pragma once
// One lift cabin: its passengers, its state and the hops in and out.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "framework/enum_names.h"
#include "simulation/transport/cabin_passanger.h"

namespace game {

class EmployeeBehaviour;
class LiftController;
class WaypointScript;

enum class LiftStates : std::int32_t {
    Busy = 0,
    Idle = 1,
    Full = 2,
    Waiting = 3,
};

template <>
struct EnumInfo<LiftStates> {
    static constexpr EnumEntry<LiftStates> entries[] = {
        {LiftStates::Busy, "Busy"},
        {LiftStates::Idle, "Idle"},
        {LiftStates::Full, "Full"},
        {LiftStates::Waiting, "Waiting"},
    };
};

class LiftCabinBehaviour : public engine::Component {
  public:
    /// The rider point inside the cabin; riders are attached to it.
    engine::Transform* CabinWaypoint = nullptr;
    float CabinSpeed = 3.5f;
    LiftStates _state = LiftStates::Busy;
    /// The floor the cabin last arrived at; -1 before the first arrival.
    std::int32_t LastCheckedLevel = -1;
    /// The passengers, in boarding order.
    std::vector<CabinPassanger> exitPoints;
    std::int32_t PassangerLimit = 4;
    bool CurrentDirectionUp = false;
    LiftController* Controller = nullptr;
    /// The floor the cabin was sent to; -1 when it has none.
    std::int32_t NextGoal = -1;

    LiftStates State() const { return _state; }
    /// Idle while passengers are aboard is refused: Busy is stored and a warning logged.
    void SetState(LiftStates state);

    int GetNumberOfPassangers() const { return static_cast<int>(exitPoints.size()); }
    /// Takes an employee aboard (one whose current task is not a walk is reset instead).
    void RegisterPassanger(EmployeeBehaviour* passanger);
    /// Arrival at a floor: drops the passengers whose exit is there.
    void Checkpoint(int level);
    void RemovePassanger(const CabinPassanger& passanger);
    /// Resets every passenger to its basis and forgets them.
    void ResetAllPassangers();
    engine::Routine EmployeeHopIn(engine::Vector3 start, engine::Ref<EmployeeBehaviour> passanger);
    engine::Routine EmployeeHopOut(engine::Ref<EmployeeBehaviour> passanger, engine::Ref<WaypointScript> exitWaypoint);
    void SwitchToWaiting() {}

    /// Local height under the controller object.
    float Height() const;
    void SetHeight(float height);
};

}  // namespace game
