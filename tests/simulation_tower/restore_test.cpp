/*
 * Feeds hand-built save records to LoadFactory and checks the tower that comes out of them. The
 * lists of a record are tied together by position: BuildLevels gives the floors from the bottom
 * up, while Employees and SubEmployees run in parallel with four entries for each office, in floor
 * order. Limits and the tutorial state are set before the load, because the restore reports
 * against them. The round-trip test goes the other way as well, building a new record from the
 * restored tower and comparing the two.
 */
#include <gtest/gtest.h>

#include "config/enviroment_setting.h"
#include "engine/io/json.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/rooms/investor_room_behaviour.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/rooms/vending_machine_room_behaviour.h"
#include "simulation/save/save_data.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/transport/lift_controller.h"
#include "simulation/user_service.h"
#include "tower_fixture.h"
#include "tutorial/tutorial_service.h"

namespace game {
// Reaches the record build that SaveUser hands to the backend.
class UserServiceTestAccess {
  public:
    static SaveData Build(const UserService& users) { return users.BuildSaveData(); }
};
}  // namespace game

namespace tower_test {
namespace {

using game::RoomType;

class RestoreTest : public TowerTest {
  protected:
    // The base set-up runs first, since the user service is fetched from the ServiceManager right
    // after it.
    void SetUp() override {
        TowerTest::SetUp();
        // A restore before the tutorial is done: every saved role is hired.
        game::ServiceManager::GetService<game::UserService>()->InitializedLoad();
    }
    // The order is room type, office type, level. Office(6, 2) is a level 2 office of type 6,
    // which comes back as Programmer; Office() has type 0 and level 0.
    static game::SaveRoomData Office(int type = 0, int level = 0) { return {0, type, level}; }
    // Need rooms have no office type, so the middle field stays 0 and the level still goes last.
    static game::SaveRoomData Need(RoomType type, int level = 0) { return {static_cast<int>(type), 0, level}; }
};

TEST_F(RestoreTest, FloorsDesksSideRoomsAndTheTransportComeBackInSavedOrder) {
    game::SaveData save;
    // Five entries make three floors: the shaft entry 4 and the unknown 9 take no level, so the
    // last office lands on floor 2, not on floor 4.
    save.BuildLevels = {Office(6, 2), Need(RoomType::Diner, 1), {4, 0, 0}, {9, 0, 0}, Office()};
    // Two offices: desks 0..3 and 4..7; the kitchen, the shaft entry and the unknown entry take none.
    save.Employees = {6, 0, 3, 0, /* second office */ 0, 7, 0, 0};
    // Same index, same desk as in Employees, with 999 beside each 0 of an empty desk. Index 5 is
    // desk 5 - 4 = 1 of the second office, so 17 belongs to the technician there.
    save.SubEmployees = {16, 999, 13, 999, 999, 17, 999, 999};
    // The fields are kind, floor and remaining charges.
    save.BuildMachines = {{static_cast<int>(game::VendingMachineType::Love), 2, 3}};
    // The fields are kind, floor and whether the playground is broken. The first one shares floor
    // 2 with the machine above.
    save.BuildInvestors = {{static_cast<int>(game::InvestorType::Jump), 2, false},
                           {static_cast<int>(game::InvestorType::Golf), 1, true}};
    save.ElevatorType = game::ElevatorType::Lift;
    save.CabinCount = 2;
    int loadedEvents = 0;
    // Attached before the load, because LoadFactory raises the event and a later subscriber would
    // miss it.
    tower->EventLoadedFactory.Add([&] { ++loadedEvents; });

    tower->LoadFactory(save);
    RunFrames(2);
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_TRUE(log().Contains("unknown room type 9"));
    ASSERT_EQ(tower->BuildingLevel(), 3);
    EXPECT_EQ(factoryService->CurrentLevels(), 3);

    auto* first = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(0));
    auto* kitchen = dynamic_cast<game::NeedRoomBehaviour*>(tower->MainRoomOnFloor(1));
    auto* second = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(2));
    ASSERT_TRUE(first && kitchen && second);
    EXPECT_EQ(first->OfficeType, game::OfficeType::Programmer);
    EXPECT_EQ(first->OfficeLevel(), 2);
    EXPECT_EQ(kitchen->NeedRoomLevel(), 1);
    EXPECT_EQ(first->Desks[0]->Type, game::Employee::Programmer);
    EXPECT_TRUE(first->Desks[1]->Free);
    EXPECT_EQ(first->Desks[2]->Type, game::Employee::Janitor);
    EXPECT_EQ(second->Desks[1]->Type, game::Employee::Technician);
    EXPECT_EQ(second->Desks[1]->Worker->SubType, game::EmployeeSubType::Basis_Technician);
    EXPECT_TRUE(second->Desks[0]->Free && second->Desks[2]->Free && second->Desks[3]->Free);
    // One employee for each non-zero entry of the record: 6, 3 and 7.
    ASSERT_EQ(tower->AllEmployees.size(), 3u);
    for (auto& e : tower->AllEmployees) {
        // Restored staff start at their desks instead of walking in from the street, so waypoint
        // and position both have to match the desk's.
        EXPECT_EQ(e->currentWaypoint.get(), e->Desk->HomeWaypoint.get());
        EXPECT_EQ(e->transform()->position(), e->Desk->HomeWaypoint->transform()->position());
    }

    // The machine of floor 2 with its charges; the playground saved for the same floor is not
    // placed, the one of floor 1 is, broken.
    int machines = 0, playgrounds = 0;
    // Side rooms are not in the cell map, so they are picked out of AllRooms by their type.
    for (auto& r : tower->AllRooms) {
        if (auto* m = dynamic_cast<game::VendingMachineRoomBehaviour*>(r.get())) {
            ++machines;
            EXPECT_EQ(m->HeigthLevel, 2);
            EXPECT_EQ(m->MachineType, game::VendingMachineType::Love);
            EXPECT_EQ(m->GetRemainingCharges(), 3);
        }
        if (auto* p = dynamic_cast<game::InvestorRoomBehaviour*>(r.get())) {
            ++playgrounds;
            EXPECT_EQ(p->HeigthLevel, 1);
            EXPECT_EQ(p->Status, game::InvestorRoomStatus::Broken);
        }
    }
    EXPECT_EQ(machines, 1);
    EXPECT_EQ(playgrounds, 1);

    EXPECT_EQ(tower->CurrentElevator, game::ElevatorType::Lift);
    EXPECT_EQ(tower->NumberOfCabins, 2);
    ASSERT_TRUE(tower->ElevatorObject);
    EXPECT_NE(tower->ElevatorObject->GetComponent<game::LiftController>(), nullptr);
    EXPECT_EQ(ShaftRooms(), 3);
}

// A single floor has no shaft to hold a transport. The saved type is remembered, but the object is
// built only when the second floor goes up.
TEST_F(RestoreTest, AOneFloorSaveKeepsItsTransportForTheSecondFloor) {
    game::SaveData save;
    save.BuildLevels = {Need(RoomType::Toilet)};
    save.ElevatorType = game::ElevatorType::Lift;
    save.CabinCount = 2;
    tower->LoadFactory(save);
    EXPECT_EQ(tower->BuildingLevel(), 1);
    EXPECT_EQ(tower->CurrentElevator, game::ElevatorType::Lift);
    // No cabins exist yet, although the record asks for two.
    EXPECT_EQ(tower->NumberOfCabins, 0);
    EXPECT_FALSE(tower->ElevatorObject);
    AddFloors({RoomType::Office});
    ASSERT_TRUE(tower->ElevatorObject);
    EXPECT_NE(tower->ElevatorObject->GetComponent<game::LiftController>(), nullptr);
}

// A record that disagrees with today's limits: everything it holds comes back, with a warning.
struct LimitCase {
    const char* name;
    int maxLevels;
    int maxEmployees;
    bool tutorialDone;
    // Part of the log line expected for this row; the rest of the line is free to differ.
    const char* warning;
};

class RestoreLimitTest : public RestoreTest, public ::testing::WithParamInterface<LimitCase> {};

// Placing by hand refuses a floor above the limit, but a restore keeps it and logs a warning
// instead. Each row breaks one rule and leaves the others wide enough.
TEST_P(RestoreLimitTest, ARecordBeyondTheLimitsLosesNothing) {
    const LimitCase c = GetParam();
    factoryService->set_MaxLevels(c.maxLevels);
    factoryService->set_MaxEmployees(c.maxEmployees);
    // The flag exists twice, in the user's record and as a static of TutorialService. Both are
    // set, so they agree whichever one the restore reads.
    game::ServiceManager::GetService<game::UserService>()->User()->TutorialDone = c.tutorialDone;
    game::TutorialService::TutorialDone = c.tutorialDone;
    game::SaveData save;
    // The bad entry in the middle is the only thing skipped.
    save.BuildLevels = {Office(), {42, 0, 0}, Office()};
    // Five of the eight desks are taken, which is more than the two slots of the staff row and
    // well within the twenty of the others.
    save.Employees = {6, 0, 0, 0, 6, 6, 6, 6};
    const int backend = static_cast<int>(game::EmployeeSubType::Programmer_Backend);
    // The backend sub-type sits at index 5, which is desk 1 of the upper office. It must survive
    // even where it counts as locked.
    save.SubEmployees = {16, 999, 999, 999, 16, backend, 16, 16};
    // Floor 1 is itself above the limit in the first row, so the machine shows that side rooms on
    // such a floor are kept too.
    save.BuildMachines = {{static_cast<int>(game::VendingMachineType::Love), 1, 5}};
    tower->LoadFactory(save);
    RunFrames(2);
    EXPECT_TRUE(log().Contains("unknown room type 42"));
    EXPECT_TRUE(log().Contains(c.warning));
    EXPECT_EQ(tower->BuildingLevel(), 2);
    ASSERT_EQ(tower->AllEmployees.size(), 5u);
    auto* top = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(1));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->Desks[1]->Worker->SubType, game::EmployeeSubType::Programmer_Backend);
    int machines = 0;
    for (auto& r : tower->AllRooms)
        if (dynamic_cast<game::VendingMachineRoomBehaviour*>(r.get())) ++machines;
    EXPECT_EQ(machines, 1);
    // The player sees no popup for any of this; the warnings go to the log alone.
    EXPECT_TRUE(OpenMessages().empty());
}

// The first row restores two floors against a limit of one, the second five employees against two
// slots. The third has room for both and differs by the finished tutorial, which makes the
// sub-type count as locked.
INSTANTIATE_TEST_SUITE_P(Limits, RestoreLimitTest,
                         ::testing::Values(LimitCase{"FloorAboveTheLimit", 1, 20, false, "above the floor limit"},
                                           LimitCase{"StaffBeyondTheSlots", 8, 2, false, "beyond the employee slots"},
                                           LimitCase{"LockedSubTypeAfterTheTutorial", 8, 20, true,
                                                     "locked sub-type Programmer_Backend"}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tower_test

namespace tower_test {
namespace {

// Starts from the built-in layout instead of a record. Three full offices of four desks give the
// twelve programmers, and floors 3 and 4 stay empty.
TEST_F(RestoreTest, TheTutorialOfficeIsFiveFloorsWithTwelveProgrammersBelow) {
    tower->BuildTutorialOffice();
    RunFrames(2);
    ASSERT_EQ(tower->BuildingLevel(), 5);
    ASSERT_EQ(tower->AllEmployees.size(), 12u);
    for (int f = 0; f < 5; ++f) {
        auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(f));
        ASSERT_NE(office, nullptr);
        for (auto& desk : office->Desks) {
            EXPECT_EQ(desk->Free, f >= 3) << "floor " << f;
            if (!desk->Free) {
                EXPECT_EQ(desk->Worker->SubType, game::EmployeeSubType::Basis_Programmer);
            }
        }
    }
}

}  // namespace
}  // namespace tower_test

namespace tower_test {
namespace {

// Restore a record holding every room kind and side room, save it again: the tower's part of the
// two records is the same.
struct TransportCase {
    const char* name;
    game::ElevatorType type;
    // Not zero for the lift alone; the other transports must save a count of 0 again.
    int cabins;
};

class RoundTripTest : public RestoreTest, public ::testing::WithParamInterface<TransportCase> {};

// The record may hold only what a restore accepts, since a skipped entry would be missing from the
// second record and the comparison would fail.
TEST_P(RoundTripTest, ARestoredTowerSavesTheRecordItCameFrom) {
    const TransportCase c = GetParam();
    game::SaveData save;
    // Offices stand on floors 0, 4 and 5, so the employee lists below need 3 * 4 = 12 entries. The
    // three need rooms between them take none.
    save.BuildLevels = {
        Office(6, 2), Need(RoomType::Diner, 1), Need(RoomType::Toilet, 2), Need(RoomType::Funzone, 0), Office(0, 0),
        Office(3, 1)};
    save.Employees = {6, 0, 3, 0, /* floor 4 */ 0, 0, 0, 0, /* floor 5 */ 7, 3, 0, 6};
    save.SubEmployees = {16, 999, 13, 999, 999, 999, 999, 999, 17, 13, 999, 16};
    // The second machine is out of charges: it must come back and be saved with 0, not be dropped
    // or refilled.
    save.BuildMachines = {{static_cast<int>(game::VendingMachineType::Love), 1, 3},
                          {static_cast<int>(game::VendingMachineType::Love), 3, 0}};
    // One broken and one ready, on floors without a machine, because a playground that shares its
    // floor with a machine is not placed.
    save.BuildInvestors = {{static_cast<int>(game::InvestorType::Golf), 4, true},
                           {static_cast<int>(game::InvestorType::Jump), 5, false}};
    save.ElevatorType = c.type;
    save.CabinCount = c.cabins;
    save.Setting = game::EnviromentSetting(game::SettingAttribute::KitchenTime, game::SettingAttribute::DirtChance, 2);
    tower->LoadFactory(save);
    RunFrames(2);
    ASSERT_EQ(tower->BuildingLevel(), 6);

    // Built through the user service after the frames have run, so it describes the restored tower
    // and not the record passed to LoadFactory.
    const game::SaveData again =
        game::UserServiceTestAccess::Build(*game::ServiceManager::GetService<game::UserService>());
    using engine::json::Dump;
    using engine::json::Write;
    // Comparing the JSON text covers the written fields and the order of the entries in one go,
    // and a failure prints both records.
    EXPECT_EQ(Dump(Write(again.BuildLevels)), Dump(Write(save.BuildLevels)));
    EXPECT_EQ(Dump(Write(again.Employees)), Dump(Write(save.Employees)));
    // Empty desks have to be written as 999 again, in the same places, or the lists would no
    // longer match.
    EXPECT_EQ(Dump(Write(again.SubEmployees)), Dump(Write(save.SubEmployees)));
    EXPECT_EQ(Dump(Write(again.BuildMachines)), Dump(Write(save.BuildMachines)));
    EXPECT_EQ(Dump(Write(again.BuildInvestors)), Dump(Write(save.BuildInvestors)));
    EXPECT_EQ(again.ElevatorType, save.ElevatorType);
    EXPECT_EQ(again.CabinCount, save.CabinCount);
    EXPECT_EQ(Dump(Write(again.Setting)), Dump(Write(save.Setting)));
}

INSTANTIATE_TEST_SUITE_P(Transports, RoundTripTest,
                         ::testing::Values(TransportCase{"Stairs", game::ElevatorType::Stairs, 0},
                                           TransportCase{"Paternoster", game::ElevatorType::Paternoster, 0},
                                           TransportCase{"LiftWithThreeCabins", game::ElevatorType::Lift, 3},
                                           TransportCase{"Hypertube", game::ElevatorType::Hypertube, 0}),
                         [](const ::testing::TestParamInfo<TransportCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tower_test
