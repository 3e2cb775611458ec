#include "simulation/cost_service.h"

namespace game {

HexavigesimalNumber CostService::GetRoomCost(RoomType) const { return HexavigesimalNumber(1); }
HexavigesimalNumber CostService::GetEmployeeCost(Employee) const { return HexavigesimalNumber(0); }
void CostService::OnInitializedAll() {}

}  // namespace game
