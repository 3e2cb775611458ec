#include "simulation/tower/office_room_behaviour.h"

#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/factory_behaviour.h"

namespace game {

void OfficeRoomBehaviour::SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) {
    Factory = factory;
    SetData(std::move(roomData));
}
void OfficeRoomBehaviour::SetOfficeLevel(int level) {
    _officeLevel = level;
    OfficeLevelChanged.Invoke();
}
void OfficeRoomBehaviour::UpgradeRoom(game::OfficeType targetType, int level) {
    OfficeType = targetType;
    SetOfficeLevel(level);
    OnUpgradeRoom.Invoke();
}
bool OfficeRoomBehaviour::HasStaff() const { return false; }

void StairsBehaviour::SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) {
    RoomRecord = std::move(roomData);
    Factory = factory;
}

}  // namespace game
