#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/gfx/renderer.h"
#include "framework/translation/translation_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/rooms/vending_machine_room_behaviour.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/transport/hypertube_controller.h"
#include "simulation/transport/lift_controller.h"
#include "simulation/transport/new_paternoster_controller.h"
#include "tower_fixture.h"

namespace tower_test {
namespace {

using game::ElevatorType;
using game::RoomType;

/// Every floor has one shaft room at column 0 of the right kind, and the controller matches.
void ExpectShaft(game::FactoryBehaviour* tower, ElevatorType type) {
    // Meant for towers of two floors or more: with a single floor there is no shaft, so the size
    // check below would fail with 0 against 1.
    const int floors = tower->BuildingLevel();
    // A failed ASSERT leaves this helper but not the calling test. It guards the loop, which
    // indexes allElevators by floor.
    ASSERT_EQ(static_cast<int>(tower->allElevators.size()), floors);
    // Paternoster and lift share the same room name, so the rooms cannot tell them apart; the
    // controller component in the switch below does.
    const char* roomName = type == ElevatorType::Stairs      ? "Stairs"
                           : type == ElevatorType::Hypertube ? "HypertubeWaypoints"
                                                             : "InvisibleWayPoint";
    for (int f = 0; f < floors; ++f) {
        game::RoomBehaviour* shaft = tower->allElevators[f].get();
        ASSERT_NE(shaft, nullptr);
        EXPECT_EQ(shaft->gameObject()->name(), roomName);
        EXPECT_EQ(shaft->Position(), game::Vector2Int(0, f));
        // The list and the map have to hold the same room object; a swap that updated just one of
        // them would fail here.
        EXPECT_EQ(tower->RoomMap.at({0, f}).get(), shaft);
    }
    switch (type) {
        case ElevatorType::Stairs:
            // Stairs have no moving part, so the reference must be empty and not merely lack a
            // controller.
            EXPECT_FALSE(tower->ElevatorObject);
            break;
        case ElevatorType::Paternoster:
            ASSERT_TRUE(tower->ElevatorObject);
            EXPECT_NE(tower->ElevatorObject->GetComponent<game::NewPaternosterController>(), nullptr);
            break;
        case ElevatorType::Lift:
            ASSERT_TRUE(tower->ElevatorObject);
            EXPECT_NE(tower->ElevatorObject->GetComponent<game::LiftController>(), nullptr);
            break;
        case ElevatorType::Hypertube:
            ASSERT_TRUE(tower->ElevatorObject);
            EXPECT_NE(tower->ElevatorObject->GetComponent<game::HypertubeController>(), nullptr);
            break;
        default:
            break;
    }
}

// The round ends with the stairs it started from, so the way back from a transport object to none
// is covered as well.
TEST_F(TowerTest, TheTransportIsSwappedThroughAllFourKinds) {
    AddFloors({RoomType::Office, RoomType::Diner, RoomType::Office, RoomType::Toilet});
    ExpectShaft(tower, ElevatorType::Stairs);
    for (ElevatorType type :
         {ElevatorType::Paternoster, ElevatorType::Lift, ElevatorType::Hypertube, ElevatorType::Stairs}) {
        SCOPED_TRACE(game::EnumToString(type));
        // Held from before the swap so that it can be seen to turn empty when the old object goes.
        // On the first pass it is empty from the start, as stairs have no object.
        engine::Ref<engine::GameObject> oldController = tower->ElevatorObject;
        tower->UpgradeElevator(type);
        RunFrames(2);
        EXPECT_EQ(tower->CurrentElevator, type);
        EXPECT_FALSE(oldController);  // the old transport is gone
        ExpectShaft(tower, type);
        // ExpectShaft looks at the tower's shaft list; this counts in AllRooms, so rooms of the
        // old kind left behind there would show as more than 4.
        EXPECT_EQ(ShaftRooms(), 4);
        if (type == ElevatorType::Lift) {
            tower->AddCabin();
            EXPECT_EQ(tower->NumberOfCabins, 1);
        }
    }
    // A cabin only counts with the lift; the count survives the swaps.
    tower->AddCabin();
    EXPECT_EQ(tower->NumberOfCabins, 1);
}

TEST_F(TowerTest, ATransportChosenOnAOneFloorTowerIsBuiltWithTheSecondFloor) {
    AddFloors({RoomType::Office});
    // With one floor the choice is merely recorded in CurrentElevator; the transport object and
    // the shaft rooms wait until there is a second floor to reach.
    tower->UpgradeElevator(ElevatorType::Lift);
    EXPECT_EQ(tower->CurrentElevator, ElevatorType::Lift);
    EXPECT_FALSE(tower->ElevatorObject);
    EXPECT_EQ(ShaftRooms(), 0);
    AddFloors({RoomType::Office});
    ExpectShaft(tower, ElevatorType::Lift);
}

TEST_F(TowerTest, SellingTheTopFloorShrinksTowerShaftAndTransport) {
    AddFloors({RoomType::Office, RoomType::Diner, RoomType::Funzone});
    tower->UpgradeElevator(ElevatorType::Lift);
    RunFrames(2);
    int levelEvents = 0;
    tower->EventBuildingLevelChanged.Add([&] { ++levelEvents; });

    // Floor numbers start at 0, so with three floors 2 is the top. Lower floors are refused, and
    // so is 5, which does not exist.
    EXPECT_FALSE(tower->CanSellLevel(0));
    EXPECT_FALSE(tower->CanSellLevel(1));
    EXPECT_FALSE(tower->CanSellLevel(5));
    ASSERT_TRUE(tower->CanSellLevel(2));
    tower->SellLevel(2);
    RunFrames(2);
    EXPECT_EQ(tower->BuildingLevel(), 2);
    // One sale raises the event twice, so a listener cannot use it to count sold floors.
    EXPECT_EQ(levelEvents, 2);
    EXPECT_EQ(factoryService->CurrentLevels(), 2);
    EXPECT_EQ(ShaftRooms(), 2);
    // The sold floor's cells are removed from the map, the room in column 1 as well as the shaft
    // in column 0. A leftover entry would make the place look occupied.
    EXPECT_FALSE(tower->RoomMap.count({1, 2}));
    EXPECT_FALSE(tower->RoomMap.count({0, 2}));
    ASSERT_TRUE(tower->ElevatorObject);
    // For two floors Heigth is 1: the number of the top floor, not the count of floors.
    EXPECT_EQ(tower->ElevatorObject->GetComponent<game::LiftController>()->Heigth, 1);
    EXPECT_NEAR(tower->elevatorShaftTop->transform()->position().y, 1.5f - 1.9f, 1e-4f);
    EXPECT_EQ(tower->Data->Rooms.size(), 2u);  // the sold floor's record goes with it

    // Going from two floors to one removes the whole shaft, including the room on the ground
    // floor, so the count falls from 2 to 0 and not to 1.
    tower->SellLevel(1);
    RunFrames(2);
    EXPECT_EQ(tower->BuildingLevel(), 1);
    EXPECT_EQ(ShaftRooms(), 0);
    EXPECT_TRUE(tower->allElevators.empty());
    EXPECT_FALSE(tower->elevatorShaftMid);
    EXPECT_FALSE(tower->setLowestLevelBefore);
    EXPECT_TRUE(tower->ElevatorObject);  // kept for when the tower grows again

    // Growing again rebuilds the lift shaft from the ground.
    AddFloors({RoomType::Office});
    ExpectShaft(tower, ElevatorType::Lift);
}

/// A desk of the office taken by a bare employee that is on the tower's staff list.
game::EmployeeBehaviour* Staff(game::FactoryBehaviour* tower, game::OfficeRoomBehaviour* office, int position) {
    auto* go = engine::GameObject::Create("Staff");
    auto* employee = go->AddComponent<game::EmployeeBehaviour>();
    game::DeskBehaviour* desk = office->Desks[position].get();
    // Desk and employee point at each other, and Free is a separate flag. All three are set here
    // so that the seat looks taken from either side.
    desk->Worker = engine::Ref<game::EmployeeBehaviour>(employee);
    desk->Free = false;
    employee->Desk = engine::Ref<game::DeskBehaviour>(desk);
    tower->AllEmployees.emplace_back(employee);
    return employee;
}

TEST_F(TowerTest, AFloorWhoseOfficeHasStaffIsNeverSold) {
    AddFloors({RoomType::Office, RoomType::Office});
    auto* top = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(1));
    ASSERT_NE(top, nullptr);
    game::EmployeeBehaviour* worker = Staff(tower, top, 3);
    EXPECT_FALSE(tower->CanSellLevel(1));
    // Called in spite of the refusal above: SellLevel makes its own check, logs the reason and
    // leaves the tower as it was.
    tower->SellLevel(1);
    RunFrames(2);
    EXPECT_EQ(tower->BuildingLevel(), 2);
    // Comparing the pointer shows that the office is still the same object, not one sold and built
    // again.
    EXPECT_EQ(tower->MainRoomOnFloor(1), top);
    EXPECT_TRUE(log().Contains("cannot be sold"));

    // Once the employee is off the staff list (the prestige reset dismisses everybody first) the
    // floor can go.
    tower->KillEmployee(worker);
    RunFrames(1);
    EXPECT_TRUE(tower->CanSellLevel(1));
}

// ---- Taps in the room-selling mode --------------------------------------------------------------

engine::Vector3 CentreOf(game::RoomBehaviour* room) {
    // A main room's position is not its middle. The tap point lies 0.5625 to the left and 0.3 up,
    // so a room at (0, 2) is tapped at (-0.5625, 2.3).
    engine::Vector3 p = room->transform()->position();
    return {p.x - 0.5625f, p.y + 0.3f, p.z};
}

TEST_F(TowerTest, ATapOnTheTopFloorAsksInEnglishAndConfirmingSellsIt) {
    // Needed because the texts are compared with literal English below. Tests that compare with
    // GetTranslation can do without it.
    LoadShippedTexts();
    AddFloors({RoomType::Office, RoomType::Diner});
    game::GameModeManager::CurrentMode = game::GameMode::SellRooms;
    game::RoomBehaviour* kitchen = tower->MainRoomOnFloor(1);
    TapWorld(CentreOf(kitchen));
    game::UIBasicPopup* confirm = OnlyMessage();
    ASSERT_NE(confirm, nullptr);
    // The mode drops to Default while the question is open and is SellRooms again after
    // confirming, as the last check shows, so several floors can be sold in a row.
    EXPECT_EQ(game::GameModeManager::CurrentMode, game::GameMode::Default);
    EXPECT_EQ(confirm->popupData()->HeadText, "Confirm");
    // The room type is Diner, but the name shown to the player is Kitchen.
    EXPECT_EQ(confirm->popupData()->BodyText, "Kitchen: Remove this floor?");
    confirm->OnClickConfirm();
    // Gives the popup time to close and the sale time to finish before the tower is read.
    RunFrames(30);
    EXPECT_EQ(tower->BuildingLevel(), 1);
    EXPECT_EQ(tower->MainRoomOnFloor(1), nullptr);
    EXPECT_EQ(game::GameModeManager::CurrentMode, game::GameMode::SellRooms);
}

// The cases fill these fields by position, so a new field in the middle would shift the values
// after it. The name becomes part of the test name and must be unique, made of letters, digits and
// underscores.
struct TapCase {
    const char* name;
    game::GameMode mode;
    int floor;      // the tapped floor of a three-floor tower
    bool staffTop;  // the top office has an employee
    bool sideRoom;  // tap the top floor's vending machine instead of its main room
    bool asks;
};

class RoomTapTest : public TowerTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(RoomTapTest, OnlyAFreeTopFloorInTheSellingModeAsks) {
    const TapCase c = GetParam();
    // An office is on top because just an office has desks for the staffed cases; the toilet below
    // serves as the lower floor.
    AddFloors({RoomType::Office, RoomType::Toilet, RoomType::Office});
    auto* top = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(2));
    if (c.staffTop) Staff(tower, top, 0);
    auto* machine = tower->PlaceVendingRoom({4, 2}, game::VendingMachineType::Energy, true);
    RunFrames(2);
    game::GameModeManager::CurrentMode = c.mode;
    // The machine is tapped straight above its own position, since the offset in CentreOf fits
    // main rooms. In this branch the floor of the case is not used.
    if (c.sideRoom)
        TapWorld(machine->transform()->position() + engine::Vector3{0, 0.3f, 0});
    else
        TapWorld(CentreOf(tower->MainRoomOnFloor(c.floor)));
    EXPECT_EQ(OpenMessages().size(), c.asks ? 1u : 0u);
    // Holds for the asking cases too: the tap by itself sells nothing until the popup is
    // confirmed.
    EXPECT_EQ(tower->BuildingLevel(), 3);
}

// The last two cases show that a side room speaks for its whole floor: a tap on the machine asks
// when the office beside it is free and does nothing when that office has staff.
INSTANTIATE_TEST_SUITE_P(
    Taps, RoomTapTest,
    ::testing::Values(TapCase{"TopFloorInSellMode", game::GameMode::SellRooms, 2, false, false, true},
                      TapCase{"LowerFloorInSellMode", game::GameMode::SellRooms, 1, false, false, false},
                      TapCase{"TopFloorOutsideSellMode", game::GameMode::Default, 2, false, false, false},
                      TapCase{"TopOfficeWithStaff", game::GameMode::SellRooms, 2, true, false, false},
                      TapCase{"SideRoomOfTopOfficeWithStaff", game::GameMode::SellRooms, 2, true, true, false},
                      TapCase{"SideRoomOfFreeTopOffice", game::GameMode::SellRooms, 2, false, true, true}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tower_test
