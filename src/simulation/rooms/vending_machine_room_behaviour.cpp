#include "simulation/rooms/vending_machine_room_behaviour.h"

#include "simulation/tower/factory_behaviour.h"

namespace game {

void VendingMachineRoomBehaviour::SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) {
    Factory = factory;
    SetData(std::move(roomData));
    if (data) MachineType = data->MachineType;
}

void VendingMachineRoomBehaviour::SetCharges(int charges) {
    charges_ = charges;
    EventCurrentChargesChanged.Invoke(charges_);
}

}  // namespace game
