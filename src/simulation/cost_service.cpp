/*
 * Prices a room or an employee by how many of that kind the current tower already holds, so the
 * price climbs with the count. OnInitializedAll has to run first: without the factory service or a
 * current tower, both getters count zero.
 */
#include "simulation/cost_service.h"

#include <algorithm>

#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/progress_effects.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/room_behaviour.h"

namespace game {

HexavigesimalNumber CostService::GetRoomCost(RoomType type) const {
    FactoryBehaviour* factory = factoryService ? factoryService->CurrentFactory.get() : nullptr;
    const auto n = factory ? std::count_if(factory->AllRooms.begin(), factory->AllRooms.end(),
                                           [&](const auto& r) { return r && r->Type == type; })
                           : 0;
    // With none built this gives e^0 = 1, not 0; two rooms give about 7.39.
    return HexaMath::Pow(HexaMath::E, static_cast<double>(n));
}

HexavigesimalNumber CostService::GetEmployeeCost(Employee role) const {
    FactoryBehaviour* factory = factoryService ? factoryService->CurrentFactory.get() : nullptr;
    const auto n = factory ? std::count_if(factory->AllEmployees.begin(), factory->AllEmployees.end(),
                                           [&](const auto& e) { return e && e->Type == role; })
                           : 0;
    // The first of a role has a linear part of 0, the third 2 x 25 = 50; the exponential part
    // below adds 1 and about 7.39 to these.
    HexavigesimalNumber cost(static_cast<double>(n) * 25);
    if (role == Employee::Marketing || role == Employee::Programmer)
        cost = cost + HexaMath::Pow(HexaMath::E, static_cast<double>(n));
    cost.Apply();
    return cost;
}

void CostService::OnInitializedAll() {
    factoryService = ServiceManager::TryGetService<FactoryService>();
    bossService = ServiceManager::TryGetService<BossShopBonuses>();
    ticketService = ServiceManager::TryGetService<TowerBonuses>();
}

}  // namespace game
