/*
 * Gives marketing staff their default work task. Its cycle uses ProgrammerTime, so changing that
 * setting alters the programmers' cycle too.
 */
#include "simulation/employees/marketing_behaviour.h"

#include <memory>

#include "config/load_parts_of_config.h"
#include "simulation/tasks/task_marketing_work.h"
#include "simulation/time_service.h"

namespace game {

void MarketingBehaviour::Awake() {
    EmployeeBehaviour::Awake();
    noUrgentTask = std::make_shared<Task_MarketingWork>(
        this, TimeService::GetTimeForMinutes(LoadPartsOfConfig::GeneralEmployee.ProgrammerTime));
}

}  // namespace game
