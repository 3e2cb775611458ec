#pragma once
// Simple cost curves of rooms and employees. Kept beside the yields; the game's prices come from
// the sheets instead, so nothing registers this service.
#include "engine/core/object.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/registry/i_service.h"
#include "framework/types/employee.h"
#include "framework/types/room_type.h"

namespace game {

class FactoryService;
class BossShopBonuses;
class TowerBonuses;

class CostService : public IService {
  public:
    FactoryService* factoryService = nullptr;
    BossShopBonuses* bossService = nullptr;
    TowerBonuses* ticketService = nullptr;

    /// e to the number of rooms of that kind in the current tower.
    HexavigesimalNumber GetRoomCost(RoomType type) const;
    /// n x 25, plus e to the n for marketing and programmers, n the employees of that role.
    HexavigesimalNumber GetEmployeeCost(Employee role) const;

    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnInitializedAll() override;
};

}  // namespace game
