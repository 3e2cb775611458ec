#include "simulation/transport/cabin_passanger.h"

namespace game {

CabinPassanger::CabinPassanger(WaypointScript*, EmployeeBehaviour*, std::int32_t exitLevel) : ExitLevel(exitLevel) {}

}  // namespace game
