#pragma once
// A desk of an office: free or taken by one employee; its computer can break down.
#include <memory>

#include "engine/core/object.h"
#include "framework/types/employee.h"
#include "simulation/tower/tower_tap.h"
#include "simulation/types/desk_state.h"

namespace game {

class WaypointScript;
class EmployeeBehaviour;
class RoomBehaviour;
class OfficeRoomBehaviour;
class Task_WalkTo;
class Task_TechnicianRepair;
class FactoryService;
class HappinessService;
class IPopup;

class DeskBehaviour : public engine::Component, public ITowerTapHandler {
  public:
    /// Seconds of game time between two checks of the repair watch.
    static constexpr float kRepairWatchSeconds = 2.5f;

    engine::Ref<WaypointScript> HomeWaypoint;
    engine::Ref<EmployeeBehaviour> Worker;
    engine::Ref<RoomBehaviour> HomeRoom;
    Employee Type = Employee::Default;
    EmployeeSubType SubType = EmployeeSubType::Default;
    bool Free = true;
    int PositionInRoom = 0;
    DeskState State = DeskState::Ok;
    /// The broken-computer look, shown only while broken.
    engine::Ref<engine::GameObject> Broken;
    bool repairOnTheWay = false;
    /// The last firing confirmation opened by any desk.
    static IPopup*& confirmSalePopup();
    FactoryService* factoryService = nullptr;
    HappinessService* happinessService = nullptr;

    /// The office of the desk, or none.
    OfficeRoomBehaviour* Office() const;

    void SetType(Employee type);
    void BreakDesk();
    void CallForRepair();
    /// The desk counts as having a technician on the way while the technician is on that walk or
    /// that repair; the watch holds the two tasks weakly, so that a later task that happens to sit
    /// at the address of a dropped one is never taken for it.
    void RegisterRepair(EmployeeBehaviour* employee, const std::shared_ptr<Task_WalkTo>& walkTask,
                        const std::shared_ptr<Task_TechnicianRepair>& repairTask);
    bool GetRepairOnTheWay() const { return repairOnTheWay; }
    void RepairDesk();
    void OpenConfirmSalePopup();
    void SellEmployee();
    void CheckSellLastSelected();
    void ReEnableSellMode();
    /// A tap released on the desk.
    void OnTapped() override;

    void Awake() override;
    void OnDestroy() override;
};

/// One scheduled computer breakdown of the clock.
struct DeskTimeStruct {
    float Time = 0;
    engine::Ref<DeskBehaviour> Desk;
    DeskTimeStruct() = default;
    DeskTimeStruct(float time, DeskBehaviour* desk) : Time(time), Desk(desk) {}
};

}  // namespace game
