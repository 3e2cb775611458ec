/*
 * Tests how office desks and dirt spots react to breaking, repair, taps, firing and removal, on a
 * tower with two office floors. The desk tests seat bare employees, trigger an event on a desk,
 * and then read the desk state, the task queues or the happiness that results. The lists of
 * waiting technicians and janitors, the current game mode and the time scale are shared beyond a
 * single object, so tests set them before use. Task queues are emptied just before a break or a
 * spawn, which makes a non-empty queue proof that this employee was called. Effects that need time
 * are reached by running frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>

#include "config/load_parts_of_config.h"
#include "engine/anim/skeleton.h"
#include "engine/core/world.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "simulation/employees/janitor_behaviour.h"
#include "simulation/employees/technician_behaviour.h"
#include "simulation/happiness_service.h"
#include "simulation/pathfinding/waypoint_room.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/tasks/task_idle.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/dirt_behaviour.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/office_room_behaviour.h"
#include "tower_fixture.h"
#include "ui/menu/ui_sell_popup.h"

namespace tower_test {
namespace {

/// The sale confirmations on screen.
std::vector<game::UIConfirmSalePopup*> Confirmations() {
    // Keeps only popups whose whole parent chain is active, so one that exists but is hidden does
    // not count as a question on screen.
    std::vector<game::UIConfirmSalePopup*> out;
    for (auto* p : engine::Object::FindObjectsOfType<game::UIConfirmSalePopup>())
        if (p->gameObject()->activeInHierarchy()) out.push_back(p);
    return out;
}

using game::RoomType;

// Two offices are the least that lets a test set an employee of the same room against one from
// another floor.
class DeskTest : public TowerTest {
  protected:
    void SetUp() override {
        TowerTest::SetUp();
        AddFloors({RoomType::Office, RoomType::Office});
        // The floors must exist before they are looked up. The cast gives null for a room that is
        // no office, and the assertion then stops the test before its body uses the pointer.
        lower = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(0));
        upper = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(1));
        ASSERT_TRUE(lower && upper);
    }
    /// An employee of the role at the office's desk, on the tower's staff list.
    template <class T = game::EmployeeBehaviour>
    T* Seat(game::OfficeRoomBehaviour* office, int position, game::Employee role) {
        // Builds the employee without a template and ties both sides together: the desk knows its
        // worker and the worker its desk. Passing false to SetParent keeps the local position, so
        // the employee moves along with the desk. The position must be a valid index into Desks,
        // as it is not checked here.
        auto* go = engine::GameObject::Create("Employee");
        auto* employee = go->AddComponent<T>();
        game::DeskBehaviour* desk = office->Desks[position].get();
        go->transform()->SetParent(desk->transform(), false);
        desk->Worker = engine::Ref<game::EmployeeBehaviour>(employee);
        desk->Free = false;
        desk->SetType(role);
        employee->Desk = engine::Ref<game::DeskBehaviour>(desk);
        tower->AllEmployees.emplace_back(employee);
        // The service holds its own head count, so it is set again from the list after each
        // seating; the firing test later expects it to drop by one.
        factoryService->set_CurrentEmployees(static_cast<int>(tower->AllEmployees.size()));
        return employee;
    }
    engine::Vector3 DeskPoint(game::DeskBehaviour* desk) const { return desk->transform()->position(); }

    game::OfficeRoomBehaviour* lower = nullptr;
    game::OfficeRoomBehaviour* upper = nullptr;
};

// Follows one desk from Ok to Broken and back, repeating each call to show that a second one
// changes nothing.
TEST_F(DeskTest, ADeskBreaksOnceCostsHappinessAndIsRepairedOnce) {
    game::EmployeeBehaviour* worker = Seat(lower, 1, game::Employee::Programmer);
    game::DeskBehaviour* desk = lower->Desks[1].get();
    ASSERT_EQ(tower->BreakableDesks.size(), 1u);
    EXPECT_EQ(tower->BreakableDesks[0].get(), desk);
    auto* happiness = game::ServiceManager::GetService<game::HappinessService>();
    happiness->SetHappiness(80);
    // Read back after setting, so that the later checks compare with the value the service really
    // holds.
    const float before = happiness->currentHappiness();
    const float loss = game::LoadPartsOfConfig::Happiness.DecreaseBrokenComputer;

    desk->BreakDesk();
    EXPECT_EQ(desk->State, game::DeskState::Broken);
    EXPECT_TRUE(desk->Broken->activeSelf());
    EXPECT_FALSE(desk->GetRepairOnTheWay());
    EXPECT_NEAR(happiness->currentHappiness(), before - loss, 1e-4f);

    desk->BreakDesk();  // already broken: nothing more
    // Same expected value as after the first break: a second charge would give before - 2 * loss
    // and fail.
    EXPECT_NEAR(happiness->currentHappiness(), before - loss, 1e-4f);

    desk->RepairDesk();
    EXPECT_EQ(desk->State, game::DeskState::Ok);
    EXPECT_FALSE(desk->Broken->activeSelf());
    desk->RepairDesk();  // already fine: nothing
    EXPECT_EQ(desk->State, game::DeskState::Ok);
    EXPECT_NE(worker, nullptr);
}

TEST_F(DeskTest, TechniciansAreNeverBreakableAndTheCallPrefersTheOwnOffice) {
    // Desk 0 of the lower office breaks. A technician upstairs is nearer than the one at desk 3 of
    // the same office, yet the same-office technician goes.
    Seat(lower, 0, game::Employee::Programmer);
    auto* far = Seat<game::TechnicianBehaviour>(lower, 3, game::Employee::Technician);
    auto* near = Seat<game::TechnicianBehaviour>(upper, 0, game::Employee::Technician);
    EXPECT_EQ(tower->BreakableDesks.size(), 1u);
    // The waiting list is static, so entries could be left by seating or by an earlier test; the
    // order below has to be the only one.
    game::TechnicianBehaviour::WaitingTechnicians.clear();
    // The nearer technician is also first in the list, so neither distance nor list order can
    // explain why the other one is chosen.
    game::TechnicianBehaviour::WaitingTechnicians.Add(near);
    game::TechnicianBehaviour::WaitingTechnicians.Add(far);
    // Guards the premise: if the layout changed and the upstairs technician were no longer nearer,
    // the test would prove nothing.
    ASSERT_LT(engine::Vector3::Distance(near->transform()->position(), DeskPoint(lower->Desks[0].get())),
              engine::Vector3::Distance(far->transform()->position(), DeskPoint(lower->Desks[0].get())));
    far->tasks.clear();
    near->tasks.clear();

    lower->Desks[0]->BreakDesk();
    EXPECT_FALSE(far->tasks.empty());
    EXPECT_TRUE(near->tasks.empty());
    EXPECT_TRUE(lower->Desks[0]->GetRepairOnTheWay());
    // Emptied again so that no technician of this test stays in the static list after its tower is
    // gone.
    game::TechnicianBehaviour::WaitingTechnicians.clear();
}

TEST_F(DeskTest, WithoutAnOwnTechnicianTheNearestWaitingOneIsCalledAndTiesKeepTheFirst) {
    Seat(upper, 1, game::Employee::Artist);
    auto* a = Seat<game::TechnicianBehaviour>(lower, 0, game::Employee::Technician);
    auto* b = Seat<game::TechnicianBehaviour>(lower, 2, game::Employee::Technician);
    // Both at the same place, so at the same distance from the broken desk.
    engine::Vector3 place = DeskPoint(upper->Desks[1].get()) + engine::Vector3{1, -1.5f, 0};
    // Both keep their desks in the lower office and only their bodies move, so the office of the
    // broken desk still has no technician of its own.
    a->transform()->set_position(place);
    b->transform()->set_position(place);
    a->tasks.clear();
    b->tasks.clear();
    game::TechnicianBehaviour::WaitingTechnicians.clear();
    // b goes in first although a was seated first, so the tie is shown to follow the waiting list
    // and not the staff list.
    game::TechnicianBehaviour::WaitingTechnicians.Add(b);
    game::TechnicianBehaviour::WaitingTechnicians.Add(a);
    upper->Desks[1]->BreakDesk();
    EXPECT_FALSE(b->tasks.empty());
    EXPECT_TRUE(a->tasks.empty());
    game::TechnicianBehaviour::WaitingTechnicians.clear();
}

TEST_F(DeskTest, TheRepairWatchLetsGoOnceTheTechnicianDoesSomethingElse) {
    Seat(upper, 1, game::Employee::Artist);
    auto* technician = Seat<game::TechnicianBehaviour>(lower, 0, game::Employee::Technician);
    game::DeskBehaviour* desk = upper->Desks[1].get();
    auto walk = std::make_shared<game::Task_WalkTo>(technician, desk->HomeWaypoint.get());
    technician->tasks.clear();
    // The errand is put in place by hand as the running task, because the watch compares the
    // registered task with what the technician is doing.
    technician->currentTask = walk;
    desk->RegisterRepair(technician, walk, nullptr);
    EXPECT_TRUE(desk->GetRepairOnTheWay());
    // Held by the engine's clock, not stepped here: only the watch looks at the task.
    technician->set_enabled(false);
    // 240 frames, or 4 s at 60 frames a second, is longer than the 2.5 s between checks, so at
    // least one check sees the walk still running and must keep the claim.
    RunFrames(4 * 60);
    EXPECT_TRUE(desk->GetRepairOnTheWay());

    // Called away (to a need room, say): the next check, at most 2.5 s later, lets the desk go.
    technician->currentTask = std::make_shared<game::Task_Idle>(technician, 100.f);
    // About 156 frames, just over one check interval, so the switch to another task is noticed
    // wherever in the interval it happened.
    RunFrames(static_cast<int>(2.6 * 60));
    EXPECT_FALSE(desk->GetRepairOnTheWay());
}

TEST_F(DeskTest, TheRepairWatchDoesNotTakeALaterWalkAtTheSameAddressForTheDroppedErrand) {
    Seat(upper, 1, game::Employee::Artist);
    auto* technician = Seat<game::TechnicianBehaviour>(lower, 0, game::Employee::Technician);
    game::DeskBehaviour* desk = upper->Desks[1].get();
    game::WaypointScript* elsewhere = technician->Desk->HomeWaypoint.get();
    // Both walks are built in the same storage, as the allocator may well do for the next task of
    // the same size once the first is gone.
    alignas(game::Task_WalkTo) unsigned char storage[sizeof(game::Task_WalkTo)];
    // Placement new puts each walk into the same bytes, and the deleter only runs the destructor
    // because the storage is on the stack and must not be freed. Each shared_ptr still has its own
    // control block, so two walks at one address remain distinct in ownership though their raw
    // pointers are equal.
    auto inStorage = [&](game::WaypointScript* to) {
        return std::shared_ptr<game::Task_WalkTo>(new (storage) game::Task_WalkTo(technician, to),
                                                  [](game::Task_WalkTo* t) { t->~Task_WalkTo(); });
    };
    technician->set_enabled(false);  // only the watch looks at the tasks
    technician->tasks.clear();
    auto errand = inStorage(desk->HomeWaypoint.get());
    technician->currentTask = errand;
    desk->RegisterRepair(technician, errand, nullptr);
    RunFrames(3 * 60);
    EXPECT_TRUE(desk->GetRepairOnTheWay());

    // The errand is dropped (a new day clears the queue) and the technician walks somewhere else.
    technician->currentTask.reset();
    errand.reset();
    auto other = inStorage(elsewhere);
    // Confirms the address really is reused, without which the test would pass for the wrong
    // reason.
    ASSERT_EQ(static_cast<void*>(other.get()), static_cast<void*>(storage));
    technician->currentTask = other;
    RunFrames(static_cast<int>(2.6 * 60));
    EXPECT_FALSE(desk->GetRepairOnTheWay());
    // The technician outlives this function but the storage does not. Dropping its reference here
    // leaves the local one as the last, and that is destroyed before the storage.
    technician->currentTask.reset();
}

TEST_F(DeskTest, ATapInTheFiringModeAsksAndConfirmingFreesTheDesk) {
    // Needed before the tap, since the expected body text is built from a translated role name.
    LoadShippedTexts();
    game::EmployeeBehaviour* worker = Seat(lower, 2, game::Employee::Marketing);
    const int employeesBefore = factoryService->CurrentEmployees();
    game::DeskBehaviour* desk = lower->Desks[2].get();
    game::GameModeManager::CurrentMode = game::GameMode::SellEmployees;
    TapWorld(DeskPoint(desk));
    std::vector<game::UIConfirmSalePopup*> open = Confirmations();
    ASSERT_EQ(open.size(), 1u);
    game::UIConfirmSalePopup* confirm = open.front();
    EXPECT_EQ(game::GameModeManager::ChosenDeskSell.get(), desk);
    EXPECT_EQ(confirm->popupData->TitleText, "Confirm");
    EXPECT_EQ(confirm->popupData->BodyText,
              game::TranslationManager::GetTranslation(
                  game::TranslationKeys::GetEmployeeTranslation(game::Employee::Marketing)) +
                  " will be fired.");

    // A Ref can be tested for a destroyed object, which the raw worker pointer cannot.
    engine::Ref<game::EmployeeBehaviour> fired(worker);
    confirm->OnClickConfirm();
    // The employee is on its way out (a bare one leaves within a few frames).
    ASSERT_TRUE(fired);
    EXPECT_TRUE(fired->Fired);
    // The employee has moved from the desk to the room, so replacing the desk does not take the
    // leaving employee with it.
    EXPECT_EQ(fired->transform()->parent(), lower->transform());
    RunFrames(30);
    // Read from the slot again because firing puts a new desk there. The old pointer serves only
    // as an address to compare with and must not be followed.
    game::DeskBehaviour* fresh = lower->Desks[2].get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, desk);
    EXPECT_TRUE(fresh->Free);
    EXPECT_EQ(fresh->PositionInRoom, 2);
    EXPECT_EQ(fresh->transform()->parent(), lower->WaypointDesks[2].get());
    EXPECT_EQ(factoryService->CurrentEmployees(), employeesBefore - 1);
    EXPECT_TRUE(tower->AllEmployees.empty());
    EXPECT_FALSE(game::GameModeManager::ChosenDeskSell);
    // Confirming clears the chosen desk but stays in the firing mode, so the next tap can ask
    // about another employee.
    EXPECT_EQ(game::GameModeManager::CurrentMode, game::GameMode::SellEmployees);
}

// One row of the tap table: taken seats an employee first, asks expects exactly one confirmation,
// and chosen expects the desk to become ChosenDesk. FiringTakenDesk, for instance, expects one
// popup and a null ChosenDesk, as the desk to be sold is kept separately in ChosenDeskSell.
struct DeskTapCase {
    const char* name;
    game::GameMode mode;
    bool taken;
    bool asks;
    bool chosen;
};

class DeskTapTest : public DeskTest, public ::testing::WithParamInterface<DeskTapCase> {};

TEST_P(DeskTapTest, WhatATapOnADeskDoesDependsOnTheModeAndTheDesk) {
    const DeskTapCase c = GetParam();
    if (c.taken) Seat(upper, 1, game::Employee::Programmer);
    game::DeskBehaviour* desk = upper->Desks[1].get();
    game::DeskBehaviour* chosen = nullptr;
    // Records what listeners see at the moment of the event. It stays null if nothing is raised,
    // so the checks below cover both the notification and the stored choice.
    game::GameModeManager::OnDeskChange.Add([&] { chosen = game::GameModeManager::ChosenDesk(); });
    game::GameModeManager::CurrentMode = c.mode;
    TapWorld(DeskPoint(desk));
    EXPECT_EQ(Confirmations().size(), c.asks ? 1u : 0u);
    EXPECT_EQ(chosen, c.chosen ? desk : nullptr);
    EXPECT_EQ(game::GameModeManager::ChosenDesk(), c.chosen ? desk : nullptr);
}

// Only a taken desk in the firing mode asks, and only a free desk in the reposition mode is
// chosen; the other four rows expect neither. The names become part of the test names, so they
// must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Taps, DeskTapTest,
    ::testing::Values(DeskTapCase{"FiringTakenDesk", game::GameMode::SellEmployees, true, true, false},
                      DeskTapCase{"FiringFreeDesk", game::GameMode::SellEmployees, false, false, false},
                      DeskTapCase{"RepositionFreeDesk", game::GameMode::RepositionEmployee, false, false, true},
                      DeskTapCase{"RepositionTakenDesk", game::GameMode::RepositionEmployee, true, false, false},
                      DeskTapCase{"SellRoomsTakenDesk", game::GameMode::SellRooms, true, false, false},
                      DeskTapCase{"DefaultTakenDesk", game::GameMode::Default, true, false, false}),
    [](const ::testing::TestParamInfo<DeskTapCase>& info) { return std::string(info.param.name); });

TEST_F(DeskTest, AFingerOnADeskChoosesItLikeAMouseClick) {
    // The reposition mode with a free desk is the pairing that chooses a desk, so a missing result
    // points at the touch path.
    game::GameModeManager::CurrentMode = game::GameMode::RepositionEmployee;
    TouchWorld(DeskPoint(upper->Desks[3].get()));
    EXPECT_EQ(game::GameModeManager::ChosenDesk(), upper->Desks[3].get());
}

// ---- Dirt -------------------------------------------------------------------------------------

TEST_F(DeskTest, DirtLiesBesideItsWaypointAndLeavesRoomAndTowerWhenRemoved) {
    struct Case {
        float offset;
        bool facingRight;
    };
    const auto& waypoints = lower->WaypointRoom->GetAllWaypoints();
    // The spots are placed at waypoint index 2, which needs at least three waypoints.
    ASSERT_GE(waypoints.size(), 3u);
    int spawned = 0;
    std::vector<game::DirtBehaviour*> spots;
    // Covers both sides and the boundary: only an offset above zero faces right, so 0 itself still
    // faces left.
    for (Case c : {Case{-0.05f, false}, Case{0.f, false}, Case{0.07f, true}}) {
        game::DirtBehaviour* dirt = lower->SpawnDirtAt(c.offset, 2);
        ASSERT_NE(dirt, nullptr);
        ++spawned;
        engine::Vector3 expected = waypoints[2]->transform()->position() + engine::Vector3{c.offset, 0.1f, -0.2f};
        EXPECT_NEAR(dirt->transform()->position().x, expected.x, 1e-4f);
        EXPECT_NEAR(dirt->transform()->position().y, expected.y, 1e-4f);
        EXPECT_EQ(dirt->FacingRight, c.facingRight) << c.offset;
        EXPECT_EQ(dirt->DirtWaypoint.get(), waypoints[2]);
        EXPECT_FALSE(dirt->locked);  // no janitor waits
        EXPECT_EQ(lower->NumberOfDirt, spawned);
        EXPECT_EQ(tower->AllDirt.size(), static_cast<std::size_t>(spawned));
        spots.push_back(dirt);
    }
    EXPECT_EQ(factoryService->GetNumberOfDirt(), 3);
    spots[1]->Remove();
    // The counters are read one frame after the removal, giving it time to take effect: the room
    // goes from 3 spots to 2.
    RunFrames(1);
    EXPECT_EQ(lower->NumberOfDirt, 2);
    EXPECT_EQ(tower->AllDirt.size(), 2u);
    // A spot destroyed with its floor leaves the tower's list too.
    engine::Object::Destroy(spots[0]->gameObject());
    RunFrames(1);
    EXPECT_EQ(tower->AllDirt.size(), 1u);
    // SpawnDirt draws the place itself.
    EXPECT_NE(upper->SpawnDirt(), nullptr);
    EXPECT_EQ(upper->NumberOfDirt, 1);

    // A room without waypoints has no place for a spot: nothing spawns, nothing is counted.
    auto* bare = engine::GameObject::Create("Bare", tower->transform());
    // The waypoint set is present but empty, so this exercises having no place to choose from
    // rather than having no set at all.
    auto* room = bare->AddComponent<game::StairsBehaviour>();
    room->WaypointRoom = engine::Ref<game::WaypointRoom>(bare->AddComponent<game::WaypointRoom>());
    RunFrames(1);
    // Taken after the frame and compared as a difference; here it is 2, one spot left in the lower
    // office and one just drawn in the upper.
    const auto spotsBefore = tower->AllDirt.size();
    EXPECT_EQ(room->SpawnDirt(), nullptr);
    RunFrames(1);
    EXPECT_EQ(room->NumberOfDirt, 0);
    EXPECT_EQ(tower->AllDirt.size(), spotsBefore);
}

TEST_F(DeskTest, TheJanitorOfTheDirtyRoomIsCalledBeforeANearerOne) {
    auto* own = Seat<game::JanitorBehaviour>(lower, 3, game::Employee::Janitor);
    auto* other = Seat<game::JanitorBehaviour>(upper, 0, game::Employee::Janitor);
    const auto& waypoints = lower->WaypointRoom->GetAllWaypoints();
    // Stands exactly at the waypoint where the dirt will appear, so distance alone would pick this
    // janitor. It is also added to the waiting list first.
    other->transform()->set_position(waypoints[1]->transform()->position());
    own->tasks.clear();
    other->tasks.clear();
    game::JanitorBehaviour::WaitingJanitors.clear();
    game::JanitorBehaviour::WaitingJanitors.Add(other);
    game::JanitorBehaviour::WaitingJanitors.Add(own);
    game::DirtBehaviour* dirt = lower->SpawnDirtAt(0, 1);
    ASSERT_NE(dirt, nullptr);
    // With a janitor waiting, the spot is claimed as soon as it spawns, unlike the spots in the
    // previous test.
    EXPECT_TRUE(dirt->locked);
    EXPECT_FALSE(own->tasks.empty());
    EXPECT_TRUE(other->tasks.empty());
    game::JanitorBehaviour::WaitingJanitors.clear();
}

TEST_F(DeskTest, DirtFadesInOnRealTimeEvenWhenTheGameStands) {
    // Game time stops while frames still pass, so any progress of the fade has to come from real
    // time.
    engine::World::Get().SetTimeScale(0);
    game::DirtBehaviour* dirt = lower->SpawnDirtAt(0, 0);
    ASSERT_NE(dirt, nullptr);
    auto* skeleton = dirt->GetComponent<engine::spine::SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    // 30 frames of 1/60 s make 0.5 s, where the fade should be partly done; the wide band from 0.2
    // to 0.8 avoids fixing its exact curve. The 40 frames that follow bring it to about 1.17 s,
    // when alpha must be exactly 1.
    RunFrames(30, 1.0 / 60.0);
    const float half = skeleton->skeleton().color().a;
    EXPECT_GT(half, 0.2f);
    EXPECT_LT(half, 0.8f);
    RunFrames(40, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(skeleton->skeleton().color().a, 1.f);
    // The scale belongs to the world reached through Get, so it is put back to normal for whatever
    // runs next.
    engine::World::Get().SetTimeScale(1);
}

}  // namespace
}  // namespace tower_test
