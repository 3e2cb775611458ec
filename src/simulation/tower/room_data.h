#pragma once
// The records of the rooms and of the tower.
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/environment.h"
#include "framework/types/investor_type.h"
#include "framework/types/room_type.h"
#include "framework/types/vending_machine_type.h"

namespace game {

struct EmployeeData;
class EmployeeBehaviour;
class TowerBonuses;

/// The record of a room. Derived records add what their kind needs.
class RoomData {
  public:
    int FloorID = 0;
    int UpgradeLevel = 0;
    RoomType Type = RoomType::Office;

    RoomData() = default;
    explicit RoomData(RoomType type) : Type(type) {}
    virtual ~RoomData() = default;
};
using RoomDataPtr = std::shared_ptr<RoomData>;

class OfficeRoomData : public RoomData {
  public:
    int AmountDesks = 4;
    /// One entry per desk; a free desk has none. Empty until the office is set up.
    std::vector<std::shared_ptr<EmployeeData>> Employees;
    /// A second type field of the record; it stays Default (the office keeps its own type).
    OfficeType OfficeKind = OfficeType::Default;

    OfficeRoomData() : RoomData(RoomType::Office) {}
    explicit OfficeRoomData(RoomType type) : RoomData(type) {}
};

class ElevatorData : public RoomData {
  public:
    ElevatorData() : RoomData(RoomType::Elevator) {}
    explicit ElevatorData(RoomType type) : RoomData(type) {}
};

/// A kitchen (Diner), toilet or fun zone.
class NeedRoomData : public RoomData {
  public:
    /// The visitors admitted and not yet gone, in order of admission.
    std::vector<engine::Ref<EmployeeBehaviour>> CurrentInhabitants;
    TowerBonuses* ticketService = nullptr;

    explicit NeedRoomData(RoomType type);
    /// The configured base capacity of the type plus its ticket upgrades, read at every use so
    /// that a new upgrade counts at once.
    int Capacity() const;
};

class InvestorRoomData : public RoomData {
  public:
    InvestorType InvestorKind = InvestorType::Golf;
    InvestorRoomData(RoomType type, InvestorType investorType) : RoomData(type), InvestorKind(investorType) {}
};

class VendingMachineRoomData : public RoomData {
  public:
    VendingMachineType MachineType = VendingMachineType::Energy;
    VendingMachineRoomData(VendingMachineType machineType, RoomType type) : RoomData(type), MachineType(machineType) {}
};

/// The tower record. The first profile's template fills money, town and days; the tower reads none.
class FactoryData {
  public:
    HexavigesimalNumber CurrentMoney;
    int Happiness = 0;
    std::vector<RoomDataPtr> Rooms;
    game::EnvironmentType EnvironmentType = game::EnvironmentType::Normal;
    int DaysRunning = 0;
    int ChosenSetting = 0;
};

}  // namespace game
