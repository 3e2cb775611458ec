#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/tower/factory_behaviour.h"

namespace game {

void NeedRoomBehaviour::SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) {
    Factory = factory;
    SetData(std::move(roomData));
}
bool NeedRoomBehaviour::RegisterEmployee(EmployeeBehaviour*) { return false; }
void NeedRoomBehaviour::UnregisterEmployee(EmployeeBehaviour*) {}
void NeedRoomBehaviour::ClearRoomFully() { VisitorsInside = 0; }
void NeedRoomBehaviour::UpgradeRoom() { needRoomLevel_ = 1; }

}  // namespace game
