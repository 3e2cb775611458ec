/*
 * Fills a passenger record from raw pointers; the exit level is stored as given, not read from the
 * waypoint.
 */
#include "simulation/transport/cabin_passanger.h"

#include "simulation/employees/employee_behaviour.h"
#include "simulation/pathfinding/waypoint_script.h"

namespace game {

CabinPassanger::CabinPassanger(WaypointScript* exitPoint, EmployeeBehaviour* passanger, std::int32_t exitLevel)
    : ExitPoint(exitPoint), Passanger(passanger), ExitLevel(exitLevel) {}

}  // namespace game
