#pragma once
// What a lift cabin keeps per passenger.
#include <cstdint>

#include "engine/core/object.h"

namespace game {

class EmployeeBehaviour;
class WaypointScript;

struct CabinPassanger {
    /// The regular waypoint at which the passenger leaves the cabin.
    engine::Ref<WaypointScript> ExitPoint;
    /// The riding employee.
    engine::Ref<EmployeeBehaviour> Passanger;
    /// Floor of ExitPoint.
    std::int32_t ExitLevel = 0;

    CabinPassanger() = default;
    CabinPassanger(WaypointScript* exitPoint, EmployeeBehaviour* passanger, std::int32_t exitLevel);
    bool operator==(const CabinPassanger& o) const {
        return ExitPoint == o.ExitPoint && Passanger == o.Passanger && ExitLevel == o.ExitLevel;
    }
};

}  // namespace game
