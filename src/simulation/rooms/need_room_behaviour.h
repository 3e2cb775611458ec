#pragma once
// A kitchen, toilet or fun zone: employees visit it for their needs. The room counts its visitors
// against its capacity, shows the occupancy on a fill bar and as particles, and while its shop buff
// has upgraded it adds happiness for every visitor it admits.
#include <memory>
#include <vector>

#include "engine/core/routine.h"
#include "engine/gfx/texture.h"
#include "simulation/tower/room_behaviour.h"

namespace engine {
class SpriteRenderer;
class ParticleSystem;
}  // namespace engine
namespace engine::ui {
class Image;
}

namespace game {

class EmployeeBehaviour;
class WaypointScript;
class VendingMachineRoomBehaviour;
class MoneyService;
class FactoryService;
class StaffBuffs;
class FloatingTextService;
class HappinessService;

class NeedRoomBehaviour : public RoomBehaviour {
  public:
    /// Seconds of game time between an upgraded room's admission and its happiness text.
    static constexpr float kHappinessTextDelay = 3.f;

    /// Where visitors stand while inside.
    engine::Ref<WaypointScript> NeedWaypoint;
    /// Fill amount shows the visitors inside against the capacity; may be none.
    engine::Ref<engine::ui::Image> FillBar;
    /// The shop buff id of the room's premium upgrade.
    int UpgradeBuffId = 0;
    /// The room's picture (the upgrade changes it).
    engine::Ref<engine::SpriteRenderer> SpriteRenderer;
    /// Emits at its base rate times the visitors inside; may be none.
    engine::Ref<engine::ParticleSystem> Particles;
    engine::Ref<VendingMachineRoomBehaviour> VendingMachine;
    bool VendingMachineSet = false;
    /// The side slot is taken (vending machine or playground).
    bool RoomSlotSet = false;
    std::shared_ptr<NeedRoomData> data;
    MoneyService* moneyService = nullptr;
    FactoryService* factoryService = nullptr;
    StaffBuffs* buffService = nullptr;
    FloatingTextService* floatingTextService = nullptr;
    HappinessService* happinessService = nullptr;

    RoomDataPtr Data() const override { return data; }
    void SetData(RoomDataPtr d) override { data = std::dynamic_pointer_cast<NeedRoomData>(d); }
    void SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) override;

    int currentlyInside() const { return _currentlyInside; }
    /// Fills the bar to count / capacity, then stores the count.
    void set_currentlyInside(int count);

    /// 1 once the room's shop buff has upgraded it (saved with the room), else 0.
    int NeedRoomLevel() const { return needRoomLevel_; }
    void SetNeedRoomLevel(int level) { needRoomLevel_ = level; }
    /// The configured capacity of the type with its ticket upgrades; 0 without a record.
    int GetMaxCapacity() const;
    bool FreeSpace() const { return _currentlyInside < GetMaxCapacity(); }
    /// Takes a visitor in when there is space and answers whether it did.
    bool RegisterEmployee(EmployeeBehaviour* employee);
    /// Lets a listed visitor go; one not listed changes nothing.
    void UnregisterEmployee(EmployeeBehaviour* employee);
    /// Empties the room (the forced new day, after every employee has left it).
    void ClearRoomFully();
    /// Level 1 with the upgraded look.
    void UpgradeRoom();
    /// The particle rate follows the visitors inside.
    void UpdateParticles();
    /// The visitors listed in the record.
    const std::vector<engine::Ref<EmployeeBehaviour>>& CurrentInhabitants() const;

    void Awake() override;
    void Start() override;

  private:
    engine::Routine ShowHappinessLater(engine::Ref<EmployeeBehaviour> employee, float amount);
    int needRoomLevel_ = 0;
    int _currentlyInside = 0;
    /// The particle system's own rate, taken before the first change.
    float particleBaseRate_ = -1;
};

/// The upgraded picture of the need room that the shop buff upgrades, drawn the given height
/// high (a floor's height for none); none for a buff without one.
engine::SpritePtr UpgradedNeedRoomSprite(int buffId, float height);

}  // namespace game
