#pragma once
// One open one-person cabin of the paternoster strips.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace game {

class EmployeeBehaviour;
class WaypointScript;

class PaternosterCabinBehaviour : public engine::Component {
  public:
    /// The rider point inside the cabin.
    engine::Transform* cabinWaypoint = nullptr;
    /// The cabin carries a rider.
    bool Taken = false;
    /// Floor at which the rider leaves; -1 when free.
    std::int32_t exitPoint = -1;
    engine::Ref<WaypointScript> exitWaypoint;
    engine::Ref<EmployeeBehaviour> passanger;
    engine::RoutineHandle hopInRoutine;
    engine::RoutineHandle hopOutRoutine;
    /// The employee hopping in or out of this cabin, or none.
    engine::Ref<EmployeeBehaviour> hoppingEmployee;

    /// Takes the employee aboard (one whose current task is not a walk is reset instead).
    void RegisterPassanger(EmployeeBehaviour* employee);
    /// Lets the rider hop out to its exit waypoint and frees the cabin.
    void RemovePassanger();
    /// Passing a floor: drops the rider when it is its exit floor.
    void Checkpoint(int Level);
    engine::Routine EmployeeHopIn(engine::Vector3 start);
    engine::Routine EmployeeHopOut();

    /// Sets the rider (or a hopping employee) down at its walk's target and clears the cabin.
    void SetDownAndClear();
    /// The cabin leaves its strip: a rider still aboard (or still hopping out) is set down at its
    /// exit waypoint at once and walks on; the cabin is cleared.
    void SetDownAtExit();

    void OnEnable() override;

    float Height() const;
    void SetHeight(float height);

  private:
    engine::Ref<WaypointScript> hopOutExit_;
};

}  // namespace game
