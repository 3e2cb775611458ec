/*
 * Drives a tower through its placing calls and checks what each one leaves behind: local
 * positions, the cell map, the room lists, the counters and the events. Main rooms stack from
 * level 0, so the current level count decides the cell of the next floor, and a test has to add
 * its floors before it can place anything beside or above them. Popups, links between rooms and
 * destruction are read after RunFrames, because they need frames to pass. Later tests go from
 * placing to using the rooms: free desks, an office upgrade and the search for a need room with
 * space.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/load_parts_of_config.h"
#include "engine/gfx/renderer.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/happiness_service.h"
#include "simulation/pathfinding/waypoint_room.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/rooms/investor_room_behaviour.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/rooms/vending_machine_room_behaviour.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/shaft_upgrade_canvas.h"
#include "tower_fixture.h"

namespace tower_test {
namespace {

using game::RoomType;

struct KindCase {
    RoomType type;
    float x;  // local x of the room on its floor
    // Becomes the suffix of the generated test, so it has to be unique among the rows and made of
    // letters, digits or underscores.
    const char* name;
};

class FloorKindTest : public TowerTest, public ::testing::WithParamInterface<KindCase> {};

// Fills the tower exactly to its limit, then asks for one floor more, first for real and then as a
// preview.
TEST_P(FloorKindTest, FloorsStackUpToTheLimitAndTheNextOneIsRefusedWithTheMessage) {
    const KindCase c = GetParam();
    factoryService->set_MaxLevels(7);
    int placedEvents = 0;
    // Stays subscribed through the refused calls below, so the last check of the count also proves
    // that they raised nothing.
    tower->EventRoomPlaced.Add([&](RoomType t) {
        EXPECT_EQ(t, c.type);
        ++placedEvents;
    });
    for (int f = 0; f < 7; ++f) {
        game::RoomBehaviour* room = AddFloor(c.type);
        ASSERT_NE(room, nullptr) << "floor " << f;
        engine::Vector3 p = room->transform()->localPosition();
        EXPECT_FLOAT_EQ(p.x, c.x);
        // Floors are 1.5 apart and the ground floor sits at -1.9: floor 6 is expected at 1.5 * 6 -
        // 1.9 = 7.1. The tolerance absorbs float rounding.
        EXPECT_NEAR(p.y, 1.5f * f - 1.9f, 1e-4f);
        EXPECT_EQ(room->Position(), game::Vector2Int(1, f));
        EXPECT_EQ(room->HeigthLevel, f);
        EXPECT_EQ(room->Type, c.type);
        // The map is keyed by column and floor, with main rooms in column 1. A missing key makes
        // at() throw, which also fails the test.
        EXPECT_EQ(tower->RoomMap.at({1, f}).get(), room);
    }
    EXPECT_EQ(placedEvents, 7);
    EXPECT_EQ(factoryService->CurrentLevels(), 7);
    EXPECT_EQ(tower->BuildingLevel(), 7);
    EXPECT_EQ(tower->Data->Rooms.size(), 7u);
    EXPECT_TRUE(OpenMessages().empty());

    // The eighth floor: the message, nothing built, the counters untouched; a preview too.
    for (bool preview : {false, true}) {
        auto data = std::make_shared<game::RoomData>(c.type);
        // BuildingLevel() is 7 here, so the cell asked for is the next one up and still empty. The
        // refusal therefore comes from the limit, not from an occupied cell.
        EXPECT_EQ(tower->PlaceRoom(data, {1, tower->BuildingLevel()}, preview, false), nullptr);
        RunFrames(2);
        game::UIBasicPopup* message = OnlyMessage();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->popupData()->BodyText, game::TranslationManager::GetTranslation("max_floors_reached"));
        EXPECT_EQ(message->popupData()->HeadText, game::TranslationManager::GetTranslation("max_floors_reached_head"));
        // The popup has to be gone before the second pass, or the preview's message would not be
        // the only one open.
        message->OnClickClose();
        RunFrames(30);
    }
    EXPECT_EQ(factoryService->CurrentLevels(), 7);
    EXPECT_EQ(tower->AllRooms.size(), 7u + 7u);  // seven main rooms and seven shaft rooms
    EXPECT_EQ(placedEvents, 7);
}

// Offices are centred on their floor, while the three need rooms sit 0.625 to the left. A Diner
// row runs under the name Kitchen.
INSTANTIATE_TEST_SUITE_P(Kinds, FloorKindTest,
                         ::testing::Values(KindCase{RoomType::Office, 0.f, "Office"},
                                           KindCase{RoomType::Diner, -0.625f, "Kitchen"},
                                           KindCase{RoomType::Toilet, -0.625f, "Toilet"},
                                           KindCase{RoomType::Funzone, -0.625f, "FunZone"}),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// Two limits can refuse a floor: MaxLevels, which opens a popup, and the configured MaxLevelMoon,
// which is silent.
TEST_F(TowerTest, TheAbsoluteFloorCapStopsPlacingWithoutAMessage) {
    const int moon = game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon;
    ASSERT_GT(moon, 0);
    // Ten above the cap, so that MaxLevels cannot be the limit that refuses.
    factoryService->set_MaxLevels(moon + 10);
    // Moves the counter alone. No room is built, so cell (1, 0) is free and AllRooms must still be
    // empty at the end.
    factoryService->set_CurrentLevels(moon);
    EXPECT_EQ(tower->PlaceRoom(std::make_shared<game::OfficeRoomData>(), {1, 0}, false, false), nullptr);
    RunFrames(2);
    EXPECT_TRUE(OpenMessages().empty());
    EXPECT_TRUE(tower->AllRooms.empty());
}

TEST_F(TowerTest, APreviewChangesNothingOfTheTower) {
    AddFloors({RoomType::Office});
    // One counter serves both events, and it is attached after the real office went up, so
    // anything above zero comes from the preview.
    int events = 0;
    tower->EventRoomPlaced.Add([&](RoomType) { ++events; });
    tower->EventBuildingLevelChanged.Add([&] { ++events; });
    engine::GameObject* preview =
        tower->PlaceRoom(std::make_shared<game::NeedRoomData>(RoomType::Toilet), {1, 1}, true, false);
    ASSERT_NE(preview, nullptr);
    // A preview is a positioned object without room behaviour, so code that receives it must not
    // expect a RoomBehaviour on it.
    EXPECT_EQ(preview->GetComponent<game::RoomBehaviour>(), nullptr);
    EXPECT_NEAR(preview->transform()->localPosition().y, 1.5f - 1.9f, 1e-4f);
    EXPECT_FLOAT_EQ(preview->transform()->localPosition().x, -0.625f);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(tower->AllRooms.size(), 1u);
    // The office floor alone accounts for three cells, and the preview adds none.
    EXPECT_EQ(tower->RoomMap.size(), 3u);
    EXPECT_EQ(factoryService->CurrentLevels(), 1);
    EXPECT_EQ(tower->Data->Rooms.size(), 1u);
}

TEST_F(TowerTest, TheShaftAppearsWithTheSecondFloorAndGrowsOneRoomPerFloor) {
    std::vector<int> shaftSizes;
    tower->EventShaftSizeChanged.Add([&](int level) { shaftSizes.push_back(level); });
    AddFloors({RoomType::Office});
    EXPECT_EQ(ShaftRooms(), 0);
    EXPECT_FALSE(tower->elevatorShaftMid);
    EXPECT_TRUE(shaftSizes.empty());

    AddFloors({RoomType::Diner});
    // The second floor brings two shaft rooms at once, because the ground floor had none while it
    // stood alone. Both are in column 0.
    ASSERT_EQ(tower->allElevators.size(), 2u);
    EXPECT_EQ(tower->allElevators[0]->Position(), game::Vector2Int(0, 0));
    EXPECT_EQ(tower->allElevators[1]->Position(), game::Vector2Int(0, 1));
    EXPECT_TRUE(tower->elevatorShaftBottom && tower->elevatorShaftMid && tower->elevatorShaftTop);
    // Listeners hear level 1 twice for this single floor, so a handler has to cope with a repeated
    // level.
    EXPECT_EQ(shaftSizes, (std::vector<int>{1, 1}));
    EXPECT_FLOAT_EQ(tower->elevatorShaftMid->size.y, 0.f);  // one floor above the ground: no middle part

    AddFloors({RoomType::Office, RoomType::Office, RoomType::Office});
    EXPECT_EQ(tower->allElevators.size(), 5u);
    EXPECT_EQ(ShaftRooms(), 5);
    // The list is in floor order, so index 3 is the shaft room of floor 3, at 1.5 * 3 - 1.9 = 2.6.
    const engine::Vector3 shaftRoom = tower->allElevators[3]->transform()->localPosition();
    EXPECT_FLOAT_EQ(shaftRoom.x, -3.f);
    EXPECT_NEAR(shaftRoom.y, 1.5f * 3 - 1.9f, 1e-4f);
    EXPECT_FLOAT_EQ(shaftRoom.z, -0.002f);
    // With the top at level 4 the middle part measures 1.5 * 4 = 6, although at level 1 it was 0
    // and not 1.5.
    EXPECT_FLOAT_EQ(tower->elevatorShaftMid->size.y, 6.f);
    EXPECT_NEAR(tower->elevatorShaftTop->transform()->position().y, 1.5f * 4 - 1.9f, 1e-4f);
    // The middle part is centred between the ends: the top is at 4.1 and the bottom at -1.9, which
    // gives 1.1.
    EXPECT_NEAR(tower->elevatorShaftMid->transform()->position().y, (1.5f * 4 - 1.9f - 1.9f) / 2, 1e-4f);
    EXPECT_NEAR(tower->elevatorShaftBottom->transform()->position().y, -1.9f, 1e-4f);

    // The clickable area over the shaft follows the shaft.
    auto* area = tower->GetComponentInChildren<game::ShaftUpgradeCanvas>();
    ASSERT_NE(area, nullptr);
    // Called with 3 although five floors stand: the area takes its height from the level passed
    // in, not from the number of floors.
    tower->UpdateShaft(3);
    EXPECT_EQ(area->CanvasSize->sizeDelta(), engine::Vector2(400, 2250));
}

TEST_F(TowerTest, RoomsOfNeighbouringCellsAreLinkedIntoOneWalkingGraph) {
    AddFloors({RoomType::Office, RoomType::Diner});
    RunFrames(2);
    // The street, the ground floor's rooms and the shaft: every waypoint of the kitchen can be reached
    // from the street on the left.
    std::vector<game::WaypointScript*> todo{tower->LeftHome.get()};
    std::set<game::WaypointScript*> seen{tower->LeftHome.get()};
    // Depth-first walk with an explicit stack. insert() reports true only the first time a
    // waypoint is seen, so links that lead back cannot keep the loop going.
    while (!todo.empty()) {
        game::WaypointScript* w = todo.back();
        todo.pop_back();
        for (auto& n : w->Neighbors)
            if (n && seen.insert(n.get()).second) todo.push_back(n.get());
    }
    auto* kitchen = dynamic_cast<game::NeedRoomBehaviour*>(tower->MainRoomOnFloor(1));
    ASSERT_NE(kitchen, nullptr);
    EXPECT_TRUE(seen.count(kitchen->NeedWaypoint.get()));
    EXPECT_TRUE(seen.count(tower->RightHome.get()));
}

TEST_F(TowerTest, SideRoomsStandBesideTheirFloorOutsideTheCellMap) {
    AddFloors({RoomType::Office, RoomType::Office});
    std::vector<RoomType> placed;
    tower->EventRoomPlaced.Add([&](RoomType t) { placed.push_back(t); });
    // Taken after the two floors are up, as the baseline that the side rooms must not change.
    const auto cells = tower->RoomMap.size();

    auto* machine = tower->PlaceVendingRoom({4, 1}, game::VendingMachineType::Coffee, false);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->MachineType, game::VendingMachineType::Coffee);
    EXPECT_EQ(machine->Type, RoomType::VendingMachine);
    EXPECT_EQ(machine->HeigthLevel, 1);
    EXPECT_FLOAT_EQ(machine->transform()->localPosition().x, 1.875f);
    EXPECT_NEAR(machine->transform()->localPosition().y, 1.5f - 1.9f, 1e-4f);
    EXPECT_TRUE(log().Contains("Position: (4, 1)"));

    auto* playground = tower->PlaceInvestorRoom({4, 0}, game::InvestorType::Bow, false);
    ASSERT_NE(playground, nullptr);
    EXPECT_EQ(playground->InvestorType, game::InvestorType::Bow);
    EXPECT_EQ(playground->Status, game::InvestorRoomStatus::Ready);
    EXPECT_NEAR(playground->transform()->localPosition().y, -1.9f, 1e-4f);
    ASSERT_EQ(tower->allPlaygrounds.size(), 1u);
    // With a single playground the random choice has only one possible result. Once it is broken,
    // it is no longer offered and the call returns null.
    EXPECT_EQ(tower->GetRandomFreePlayground(), playground);
    playground->BreakRoom();
    EXPECT_EQ(playground->Status, game::InvestorRoomStatus::Broken);
    EXPECT_EQ(tower->GetRandomFreePlayground(), nullptr);

    EXPECT_EQ(placed, (std::vector<RoomType>{RoomType::VendingMachine}));  // playgrounds raise nothing
    EXPECT_EQ(tower->RoomMap.size(), cells);
    // Two offices, two shaft rooms and two side rooms: side rooms are missing from the cell map
    // but do count in AllRooms.
    EXPECT_EQ(tower->AllRooms.size(), 2u + 2u + 2u);

    // A destroyed playground leaves the tower's list.
    engine::Object::Destroy(playground->gameObject());
    // Destruction takes effect with the frame, so the list is checked after one has run.
    RunFrames(1);
    EXPECT_TRUE(tower->allPlaygrounds.empty());
}

TEST_F(TowerTest, ANewOfficeHasFourFreeDesksUnderItsAnchors) {
    auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(AddFloor(RoomType::Office));
    ASSERT_NE(office, nullptr);
    ASSERT_EQ(office->Desks.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        game::DeskBehaviour* desk = office->Desks[i].get();
        ASSERT_NE(desk, nullptr);
        EXPECT_TRUE(desk->Free);
        EXPECT_EQ(desk->PositionInRoom, i);
        EXPECT_EQ(desk->HomeRoom.get(), office);
        // The desk hangs under the anchor of the same index, and that anchor also carries its home
        // waypoint. Desk order and anchor order must stay the same.
        EXPECT_EQ(desk->transform()->parent(), office->WaypointDesks[i].get());
        EXPECT_EQ(desk->HomeWaypoint->transform(), office->WaypointDesks[i].get());
        EXPECT_EQ(desk->transform()->localPosition(), engine::Vector3(0.19f, 0.57f, -0.05f));
    }
    EXPECT_TRUE(office->upgradeButton && office->upgradeButton->activeSelf());
    // The data holds one entry per desk even while nobody is hired.
    EXPECT_EQ(office->data->Employees.size(), 4u);
    // Without a preferred desk the first free one is returned; a preferred desk that is free is
    // returned itself, even when an earlier one is free too.
    EXPECT_EQ(tower->NextFreeDesk(nullptr), office->Desks[0].get());
    EXPECT_EQ(tower->NextFreeDesk(office->Desks[2].get()), office->Desks[2].get());
}

TEST_F(TowerTest, AnOfficeUpgradeRaisesItsEventsOnceAndShowsTheUpgradedPicture) {
    auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(AddFloor(RoomType::Office));
    ASSERT_NE(office, nullptr);
    int levelChanged = 0, upgraded = 0;
    office->OfficeLevelChanged.Add([&] {
        ++levelChanged;
        EXPECT_EQ(office->OfficeType, game::OfficeType::Programmer);  // the type is set first
    });
    office->OnUpgradeRoom.Add([&] { ++upgraded; });
    office->UpgradeRoom(game::OfficeType::Programmer, 2);
    EXPECT_EQ(levelChanged, 1);
    EXPECT_EQ(upgraded, 1);
    EXPECT_EQ(office->OfficeLevel(), 2);
    const auto& sprites = game::ResourcesHelper::UpgradedOfficeSprites();
    auto it = sprites.find(game::RoomUpgradeStruct(2, game::OfficeType::Programmer));
    // Stops the test here when the table has no entry for level 2 Programmer, since the next line
    // reads through the iterator.
    ASSERT_NE(it, sprites.end());
    EXPECT_EQ(office->CurrentOfficeSprite->sprite->name, it->second);
}

}  // namespace
}  // namespace tower_test

namespace tower_test {
namespace {

TEST_F(TowerTest, EmployeesAreSentToTheNearestNeedRoomWithSpace) {
    AddFloors({game::RoomType::Diner, game::RoomType::Office, game::RoomType::Diner, game::RoomType::Toilet});
    auto* low = dynamic_cast<game::NeedRoomBehaviour*>(tower->MainRoomOnFloor(0));
    auto* high = dynamic_cast<game::NeedRoomBehaviour*>(tower->MainRoomOnFloor(2));
    ASSERT_TRUE(low && high);
    auto* go = engine::GameObject::Create("Visitor");
    auto* visitor = go->AddComponent<game::EmployeeBehaviour>();
    // Stands 0.2 below the upper kitchen's origin, while the lower kitchen is two floors, or 3
    // units, further down. The upper one is clearly the nearest.
    go->transform()->set_position(high->transform()->position() + engine::Vector3{0, -0.2f, 0});
    EXPECT_EQ(tower->GetNextFreeNeedRoom(game::RoomType::Diner, visitor), high);
    EXPECT_EQ(tower->GetNextFreeNeedRoom(game::RoomType::Funzone, visitor), nullptr);

    // A full kitchen is passed over; an upgraded one adds happiness per visit.
    auto* happiness = game::ServiceManager::GetService<game::HappinessService>();
    happiness->SetHappiness(50);
    // Upgraded before the visits, because the happiness check below relies on the gain per visit
    // of an upgraded room.
    high->UpgradeRoom();
    EXPECT_EQ(high->NeedRoomLevel(), 1);
    // The same visitor is registered again and again: each call takes a place, so one employee can
    // fill the room. The capacity is read after the upgrade.
    for (int i = 0; i < high->GetMaxCapacity(); ++i) EXPECT_TRUE(high->RegisterEmployee(visitor));
    EXPECT_FALSE(high->RegisterEmployee(visitor));
    EXPECT_FALSE(high->FreeSpace());
    EXPECT_GT(happiness->currentHappiness(), 50.f);
    EXPECT_EQ(tower->GetNextFreeNeedRoom(game::RoomType::Diner, visitor), low);
    // Gives back one place, not all those the visitor took, and one is enough for the room to have
    // space again.
    high->UnregisterEmployee(visitor);
    EXPECT_TRUE(high->FreeSpace());
    high->ClearRoomFully();
    EXPECT_EQ(high->currentlyInside(), 0);
    // The visitors go with the count: a later leave cannot drive it below zero.
    high->UnregisterEmployee(visitor);
    EXPECT_EQ(high->currentlyInside(), 0);
    EXPECT_TRUE(high->CurrentInhabitants().empty());
}

}  // namespace
}  // namespace tower_test
