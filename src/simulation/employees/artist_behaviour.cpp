/*
 * Gives artists their idle work task and takes the happiness they produce from the money service.
 */
#include "simulation/employees/artist_behaviour.h"

#include <memory>

#include "config/load_parts_of_config.h"
#include "framework/registry/service_manager.h"
#include "simulation/money_service.h"
#include "simulation/tasks/task_programmer_work.h"
#include "simulation/time_service.h"

namespace game {

void ArtistBehaviour::Awake() {
    EmployeeBehaviour::Awake();
    // ArtistTime is given in minutes and converted here, once per artist.
    noUrgentTask = std::make_shared<Task_ArtistWork>(
        this, TimeService::GetTimeForMinutes(LoadPartsOfConfig::GeneralEmployee.ArtistTime));
    moneyService = ServiceManager::TryGetService<MoneyService>();
}

float ArtistBehaviour::GetGeneratedHappiness() const {
    // Reads RoomLevel at each call, so a changed level counts at once; without the money service
    // the result is 0.
    return moneyService ? moneyService->GetArtistHappiness(RoomLevel) : 0.f;
}

}  // namespace game
