#include "simulation/employees/trainer_behaviour.h"

#include <memory>

#include "config/load_parts_of_config.h"
#include "simulation/tasks/task_trainer_work.h"
#include "simulation/time_service.h"

namespace game {

void TrainerBehaviour::Awake() {
    EmployeeBehaviour::Awake();
    // The trainer's cycle time is configured in game seconds already.
    noUrgentTask = std::make_shared<Task_TrainerWork>(this, LoadPartsOfConfig::GeneralEmployee.TrainerTime);
}

}  // namespace game
