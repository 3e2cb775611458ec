#pragma once
// An office: four desks, a specialisation and an upgrade level.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "simulation/tower/room_behaviour.h"

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

class DeskBehaviour;
class OfficeSpy;

class OfficeRoomBehaviour : public RoomBehaviour {
  public:
    static constexpr const char* kDefaultDeskPath = "Prefabs/Factory/Desks/DefaultDesk";
    /// Where a desk stands on its anchor.
    static constexpr float kDeskX = 0.19f, kDeskY = 0.57f, kDeskZ = -0.05f;

    /// The desks by position 0 to 3.
    std::vector<engine::Ref<DeskBehaviour>> Desks;
    /// The desk anchors, one per desk position; each carries a waypoint.
    std::vector<engine::Ref<engine::Transform>> WaypointDesks;
    engine::Ref<engine::SpriteRenderer> CurrentOfficeSprite;
    engine::Ref<OfficeSpy> ActiveSpy;
    float RoomWorkSpeedMultiplier = 1;
    game::OfficeType OfficeType = game::OfficeType::Default;
    /// The upgrade level was assigned.
    engine::Event<> OfficeLevelChanged;
    std::shared_ptr<OfficeRoomData> data;
    engine::Ref<engine::GameObject> upgradeButton;
    engine::Event<> OnUpgradeRoom;
    /// Declared for the upgrade screens; never raised.
    engine::Event<> OnCloseUpgrade;

    RoomDataPtr Data() const override { return data; }
    void SetData(RoomDataPtr d) override { data = std::dynamic_pointer_cast<OfficeRoomData>(d); }
    void SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) override;

    int OfficeLevel() const { return _officeLevel; }
    void SetOfficeLevel(int level);
    void UpgradeRoom(game::OfficeType targetType, int level);
    void EnableUpgradeButton() {}
    void DisableUpgradeButton() {}

    /// Whether any desk has an employee.
    bool HasStaff() const;

  private:
    int _officeLevel = 0;
};

/// A shaft room of the stairs or of a transport.
class StairsBehaviour : public RoomBehaviour {
  public:
    RoomDataPtr RoomRecord;
    RoomDataPtr Data() const override { return RoomRecord; }
    void SetData(RoomDataPtr d) override { RoomRecord = std::move(d); }
    void SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) override;
};

}  // namespace game
