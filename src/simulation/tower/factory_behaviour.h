#pragma once
// The tower: the column of floors, the rooms on them, the transport shaft and the lists of rooms,
// employees, breakable desks and dirt spots that the rest of the simulation walks.
//
// Floor f stands at height 1.5 f - 1.9. Cells are (column, floor): column 0 the shaft room,
// column 1 the main room, column 4 the side room (side rooms are not in the cell map).
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "framework/types/employee.h"
#include "framework/types/investor_type.h"
#include "framework/types/room_type.h"
#include "framework/types/vending_machine_type.h"
#include "simulation/tower/room_data.h"
#include "simulation/tower/vector2_int.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class RoomBehaviour;
class DeskBehaviour;
class DirtBehaviour;
class EmployeeBehaviour;
class InvestorRoomBehaviour;
class VendingMachineRoomBehaviour;
class NeedRoomBehaviour;
class WaypointScript;
class PathfindingService;
class FactoryService;
class BossShopBonuses;
class IPopupModule;
class UserService;
struct EmployeeData;
struct SaveData;

class FactoryBehaviour : public engine::Component {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Factory/Factory";
    static constexpr float groundLevelYOffset = -1.9f;
    /// Height of one floor in world units (the room sprites and the shaft).
    static constexpr float kFloorHeight = 1.5f;
    static constexpr float kNeedRoomShiftX = -0.625f;
    static constexpr float kSideRoomX = 1.875f;
    static constexpr float kShaftX = -3.f;
    static constexpr int kShaftColumn = 0, kMainColumn = 1, kSideColumn = 4;

    /// Every investor visiting the tower (investors are employees without desk); a new tower starts
    /// a new empty list.
    static std::vector<engine::Ref<EmployeeBehaviour>>& AllInvestors();

    std::shared_ptr<FactoryData> Data = std::make_shared<FactoryData>();
    /// Main rooms, side rooms and shaft rooms in placement order.
    std::vector<engine::Ref<RoomBehaviour>> AllRooms;
    std::vector<engine::Ref<DeskBehaviour>> BreakableDesks;
    /// The hired employees in hiring order.
    std::vector<engine::Ref<EmployeeBehaviour>> AllEmployees;
    /// Every cell covered by a main room or a shaft room.
    std::map<Vector2Int, engine::Ref<RoomBehaviour>> RoomMap;
    std::vector<engine::Ref<DirtBehaviour>> AllDirt;
    /// The street waypoints left and right of the ground floor.
    engine::Ref<WaypointScript> LeftHome, RightHome;
    bool setLowestLevelBefore = false;

    engine::Event<> EventBuildingLevelChanged;
    engine::Event<> EventLoadedFactory;
    /// A main room or a vending-machine side room was placed.
    engine::Event<RoomType> EventRoomPlaced;
    engine::Event<Employee, EmployeeSubType> EventEmployeeHired;
    /// A height the camera should look at: a room placed or previewed, a hire, a new run. The
    /// tower's view moves the camera.
    engine::Event<float> EventCameraTarget;

    engine::Ref<engine::GameObject> Background;
    engine::Ref<engine::GameObject> maxLevelLine, maxPossibleLevelLine;
    bool LoadFactoryFromSave = true;
    engine::AudioClipPtr DemolishRoom, BuildRoom, HireEmployee;
    float ChanceDirt = 0.1f;
    float ChanceBrokenComputer = 0.1f;
    ElevatorType CurrentElevator = ElevatorType::Stairs;
    int NumberOfCabins = 0;
    /// The shaft rooms in the order added.
    std::vector<engine::Ref<RoomBehaviour>> allElevators;
    /// The transport controller object; none for the stairs.
    engine::Ref<engine::GameObject> ElevatorObject;
    int ChosenSetting = 0;
    engine::Ref<engine::SpriteRenderer> elevatorShaftBottom, elevatorShaftTop, elevatorShaftMid;
    PathfindingService* pathfindingService = nullptr;
    FactoryService* factoryService = nullptr;
    BossShopBonuses* bossService = nullptr;
    IPopupModule* popupModule = nullptr;
    UserService* userService = nullptr;
    engine::Event<int> EventShaftSizeChanged;
    std::vector<engine::Ref<InvestorRoomBehaviour>> allPlaygrounds;

    /// Floor count, and the index of the next floor to build. Every assignment raises
    /// EventBuildingLevelChanged, also one that keeps the value.
    int BuildingLevel() const { return _BuildingLevel; }
    void SetBuildingLevel(int level);

    /// Places a main room (or only its preview) on floor BuildingLevel; none at a floor limit.
    engine::GameObject* PlaceRoom(RoomDataPtr roomData, Vector2Int position, bool preview, bool loaded);
    engine::GameObject* PlaceElevator(RoomDataPtr roomData, Vector2Int position, bool preview);
    /// Adds the shaft room of floor position.y for the current transport.
    void AddElevator(Vector2Int position);
    void UpdateShaft(int level);
    void AddCabin();
    void UpgradeElevator(ElevatorType targetType);
    void UpdateRoomMap(RoomBehaviour* room);
    VendingMachineRoomBehaviour* PlaceVendingRoom(Vector2Int position, VendingMachineType machineType, bool loaded);
    InvestorRoomBehaviour* PlaceInvestorRoom(Vector2Int position, InvestorType type, bool loaded);
    /// Whether a vending machine or a playground stands beside the floor (each floor takes one).
    bool HasSideRoom(int floor) const;
    void HireInvestor();
    void MaxLevelLineUpdate() {}
    void UpdateMaxPossibleLevelLine() {}

    // Hiring, selling and the tower's queries.
    engine::GameObject* HireWorker(const EmployeeData& data, bool preview, DeskBehaviour* desk, bool loaded,
                                   bool ignoreWarning);
    DeskBehaviour* NextFreeDesk(DeskBehaviour* fromDesk);
    void KillEmployee(EmployeeBehaviour* employee);
    bool CanSellLevel(int level);
    /// Sells the floor; a floor that may not be sold (see CanSellLevel) is kept.
    void SellLevel(int level);
    NeedRoomBehaviour* GetNextFreeNeedRoom(RoomType type, EmployeeBehaviour* employee);
    void RegisterToRoom(NeedRoomBehaviour* room, EmployeeBehaviour* employee);
    InvestorRoomBehaviour* GetRandomFreePlayground();
    void RemovePlaygroundFromList(InvestorRoomBehaviour* playground);
    void ForceNewDayOnEmployees();

    // Creation and restore.
    void LoadFactory(const SaveData& save);
    void BuildTutorialOffice();
    void RemoveEvents();

    /// Asks the camera to look at a height (raises EventCameraTarget).
    void LookAt(float y) { EventCameraTarget.Invoke(y); }

    /// The main room of a floor (column 1), or none.
    RoomBehaviour* MainRoomOnFloor(int floor) const;
    /// Height of floor f: 1.5 f - 1.9.
    static float FloorY(int floor) { return kFloorHeight * static_cast<float>(floor) + groundLevelYOffset; }

    void Awake() override;
    void OnDestroy() override;

  private:
    void LinkToStreet(RoomBehaviour* room);
    int _BuildingLevel = 0;
    bool firstInvestorHired_ = false;
    // While a save is restored, what the record holds is placed even where today's limits
    // (floors, slots, unlocks) would refuse it: dropping it would lose it at the next autosave.
    bool restoring_ = false;
};

}  // namespace game
