/*
 * Gives support staff their default work task. Its cycle length comes from the ArtistTime setting,
 * converted from minutes by TimeService.
 */
#include "simulation/employees/support_behaviour.h"

#include <memory>

#include "config/load_parts_of_config.h"
#include "simulation/tasks/task_support_work.h"
#include "simulation/time_service.h"

namespace game {

void SupportBehaviour::Awake() {
    EmployeeBehaviour::Awake();
    noUrgentTask = std::make_shared<Task_SupportWork>(
        this, TimeService::GetTimeForMinutes(LoadPartsOfConfig::GeneralEmployee.ArtistTime));
}

}  // namespace game
