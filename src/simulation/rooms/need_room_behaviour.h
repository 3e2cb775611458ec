#pragma once
// A kitchen, toilet or fun zone: employees visit it for their needs.
#include <memory>
#include <vector>

#include "simulation/tower/room_behaviour.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class EmployeeBehaviour;
class WaypointScript;
class VendingMachineRoomBehaviour;

class NeedRoomBehaviour : public RoomBehaviour {
  public:
    std::shared_ptr<NeedRoomData> data;
    /// Where visitors stand while inside.
    engine::Ref<WaypointScript> NeedWaypoint;
    engine::Ref<VendingMachineRoomBehaviour> VendingMachine;
    bool VendingMachineSet = false;
    bool RoomSlotSet = false;
    /// Visitors inside at the same time.
    int Capacity = 4;
    int VisitorsInside = 0;
    std::vector<engine::Ref<EmployeeBehaviour>> Visitors;
    /// The shop buff id of the room's premium upgrade.
    int UpgradeBuffId = 0;
    /// The room's picture (the upgrade changes it).
    engine::Ref<engine::SpriteRenderer> RoomSprite;

    RoomDataPtr Data() const override { return data; }
    void SetData(RoomDataPtr d) override { data = std::dynamic_pointer_cast<NeedRoomData>(d); }
    void SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) override;

    int NeedRoomLevel() const { return needRoomLevel_; }
    void SetNeedRoomLevel(int level) { needRoomLevel_ = level; }
    bool FreeSpace() const { return VisitorsInside < Capacity; }
    /// Takes a visitor in when there is space and answers whether it did.
    bool RegisterEmployee(EmployeeBehaviour* employee);
    void UnregisterEmployee(EmployeeBehaviour* employee);
    void ClearRoomFully();
    /// Level 1 with the upgraded look.
    void UpgradeRoom();

    void Awake() override;

  private:
    int needRoomLevel_ = 0;
};

}  // namespace game
