#include "simulation/rooms/investor_room_behaviour.h"
#include "simulation/tower/factory_behaviour.h"

namespace game {

void InvestorRoomBehaviour::SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) {
    Factory = factory;
    SetData(std::move(roomData));
}
void InvestorRoomBehaviour::BreakRoom() { Status = InvestorRoomStatus::Broken; }
void InvestorRoomBehaviour::OnDestroy() {}

}  // namespace game
