#pragma once
// A vending-machine side room beside a floor.
#include <memory>

#include "engine/core/event.h"
#include "simulation/tower/room_behaviour.h"

namespace game {

class VendingMachineRoomBehaviour : public RoomBehaviour {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Factory/VendingMachineRoom";

    std::shared_ptr<VendingMachineRoomData> data;
    VendingMachineType MachineType = VendingMachineType::Energy;
    engine::Event<int> EventCurrentChargesChanged;

    RoomDataPtr Data() const override { return data; }
    void SetData(RoomDataPtr d) override { data = std::dynamic_pointer_cast<VendingMachineRoomData>(d); }
    void SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) override;

    int GetRemainingCharges() const { return charges_; }
    void SetCharges(int charges);

  private:
    int charges_ = 0;
};

}  // namespace game
