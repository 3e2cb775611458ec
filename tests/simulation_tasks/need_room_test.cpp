// Need-room visits: a free room, no free room (the visit at home), the vending stop, and the time
// spent hidden inside.
#include <gtest/gtest.h>

#include "engine/anim/skeleton.h"
#include "engine/gfx/renderer.h"
#include "framework/resources/resources_helper.h"
#include "simulation/rooms/vending_machine_room_behaviour.h"
#include "simulation/tasks/task_hide.h"
#include "simulation/tasks/task_need_room.h"
#include "simulation/tasks/task_vending.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/time_service.h"
#include "simulation/work_time_service.h"
#include "tasks_fixture.h"

namespace tasks_test {
namespace {

using game::Employee;
using game::EmployeeState;
using game::RoomType;

class NeedRoomTest : public TasksTest {
  protected:
    float VisitSeconds(RoomType type, bool home, Employee role) {
        auto* work = game::ServiceManager::TryGetService<game::WorkTimeService>();
        return game::TimeService::GetTimeForMinutes(work->GetNeedRoomTime(type, home) *
                                                    tickets->GetSpecialRoomModifier(type, role));
    }
    game::WaypointScript* WalkTarget(const game::TaskQueue& q, std::size_t i) {
        auto* walk = At<game::Task_WalkTo>(q, i);
        return walk ? walk->TargetWaypoint.get() : nullptr;
    }
    /// A vending machine beside the room, with one waypoint of its own.
    game::WaypointScript* AddVendingMachine(game::NeedRoomBehaviour* room) {
        auto* go = engine::GameObject::Create("Vending");
        auto* machine = go->AddComponent<game::VendingMachineRoomBehaviour>();
        auto* set = go->AddComponent<game::WaypointRoom>();
        set->RoomBehaviour = engine::Ref<game::RoomBehaviour>(machine);
        machine->WaypointRoom = engine::Ref<game::WaypointRoom>(set);
        auto* point = MakeWaypoint({4, 0, 0}, "VendingWaypoint", set);
        set->allWaypoints.push_back(point);
        room->VendingMachine = engine::Ref<game::VendingMachineRoomBehaviour>(machine);
        room->VendingMachineSet = true;
        return point;
    }
};

TEST_F(NeedRoomTest, VisitToAFreeRoom) {
    auto* e = SpawnSeated(Employee::Programmer, {0, 0, 0});
    MakeNeedRoom(RoomType::Funzone, {1, 0, 0}, 4);  // another type, nearer
    auto* kitchen = MakeNeedRoom(RoomType::Diner, {3, 0, 0}, 4);
    auto& q = e->GetTasks();
    const float happyBefore = happiness->currentHappiness();
    game::Task_NeedRoom visit(e, q, RoomType::Diner, nullptr, 0);
    Start(visit);

    EXPECT_TRUE(visit.Finished);
    EXPECT_EQ(e->currentState(), EmployeeState::Needs);
    EXPECT_EQ(e->targetForNeed.get(), kitchen);
    EXPECT_EQ(kitchen->currentlyInside(), 1);
    ASSERT_TRUE((QueueIs<game::Task_WalkTo, game::Task_Hide, game::Task_WalkTo>(q)));
    EXPECT_EQ(WalkTarget(q, 0), kitchen->NeedWaypoint.get());
    EXPECT_EQ(WalkTarget(q, 2), e->Desk->HomeWaypoint.get());
    auto* hide = At<game::Task_Hide>(q, 1);
    EXPECT_EQ(hide->room.get(), kitchen);
    EXPECT_NEAR(hide->hideTime, VisitSeconds(RoomType::Diner, false, Employee::Programmer) * e->WorkTimeMultiplier(),
                1e-4);
    EXPECT_EQ(visit.failCounter, 0);
    EXPECT_FLOAT_EQ(happiness->currentHappiness(), happyBefore);
    if (auto* bubble = e->OverheadBubble.get()) {
        EXPECT_TRUE(bubble->enabled());
        EXPECT_EQ(bubble->sprite, game::ResourcesHelper::OverheadBubbles().at(1));
    }
}

// Without a free room of the type the employee spends the home time at the street, shows the
// urgent bubble and costs happiness once; what was queued before is dropped.
TEST_F(NeedRoomTest, NoFreeRoomMeansAVisitAtHome) {
    struct Case {
        const char* name;
        int capacity;  // -1: no room of the type at all
    };
    for (Case c : {Case{"no room", -1}, Case{"full room", 0}}) {
        SCOPED_TRACE(c.name);
        happiness->SetHappiness(80);
        auto* e = SpawnSeated(Employee::Artist, {0, 0, 0});
        if (c.capacity >= 0) MakeNeedRoom(RoomType::Toilet, {2, 0, 0}, c.capacity);
        auto& q = e->GetTasks();
        q.push_back(std::make_shared<game::Task_Idle>(e, 5.f));
        // The hide takes the multiplier before the visit costs its happiness.
        const float multiplier = e->WorkTimeMultiplier();
        game::Task_NeedRoom visit(e, q, RoomType::Toilet, nullptr, 0);
        Start(visit);

        EXPECT_EQ(e->currentState(), EmployeeState::Needs);
        EXPECT_EQ(e->targetForNeed.get(), nullptr);
        ASSERT_TRUE((QueueIs<game::Task_WalkTo, game::Task_Hide, game::Task_WalkTo>(q)));
        EXPECT_EQ(WalkTarget(q, 0), street);
        EXPECT_EQ(WalkTarget(q, 2), e->Desk->HomeWaypoint.get());
        auto* hide = At<game::Task_Hide>(q, 1);
        EXPECT_EQ(hide->room.get(), nullptr);
        EXPECT_NEAR(hide->hideTime, VisitSeconds(RoomType::Toilet, true, Employee::Artist) * multiplier, 1e-4);
        EXPECT_EQ(visit.failCounter, 2);
        EXPECT_NEAR(happiness->currentHappiness(), 80 - game::LoadPartsOfConfig::Happiness.DecreaseNoNeedRoom, 1e-4);
        if (auto* bubble = e->OverheadBubble.get()) {
            EXPECT_EQ(bubble->sprite, game::ResourcesHelper::OverheadBubbles().at(12));
        }
        tower->AllRooms.clear();
    }
}

// A room with a vending machine beside it: with chance 1 every visitor walks to the machine after
// the visit and stops there, with chance 0 none does.
TEST_F(NeedRoomTest, VendingStopByChance) {
    const float saved = game::LoadPartsOfConfig::GeneralFactory.BuffRoomChance;
    for (float chance : {0.f, 1.f}) {
        SCOPED_TRACE(chance);
        game::LoadPartsOfConfig::GeneralFactory.BuffRoomChance = chance;
        auto* e = SpawnSeated(Employee::Programmer, {0, 0, 0});
        auto* room = MakeNeedRoom(RoomType::Funzone, {2, 0, 0}, 4);
        auto* machine = AddVendingMachine(room);
        auto& q = e->GetTasks();
        for (int visitNo = 0; visitNo < 5; ++visitNo) {
            q.clear();
            e->ClearNeedRoom();
            game::Task_NeedRoom visit(e, q, RoomType::Funzone, nullptr, 0);
            Start(visit);
            if (chance > 0) {
                ASSERT_TRUE((QueueIs<game::Task_WalkTo, game::Task_Hide, game::Task_WalkTo, game::Task_Vending,
                                     game::Task_WalkTo>(q)));
                EXPECT_EQ(WalkTarget(q, 2), machine);
                EXPECT_EQ(WalkTarget(q, 4), e->Desk->HomeWaypoint.get());
            } else {
                ASSERT_TRUE((QueueIs<game::Task_WalkTo, game::Task_Hide, game::Task_WalkTo>(q)));
            }
        }
        tower->AllRooms.clear();
    }
    game::LoadPartsOfConfig::GeneralFactory.BuffRoomChance = saved;
}

// A visit of 3 s: the employee fades out over 0.45 s while it walks on one unit, stays hidden,
// fades back in over the last 0.45 s walking back, turns round once, and at the end is opaque
// and out of the room.
TEST_F(NeedRoomTest, HideFadesOutStaysHiddenAndFadesIn) {
    auto* e = SpawnSeated(Employee::Programmer, {0, 0, 0});
    auto* room = MakeNeedRoom(RoomType::Diner, {0, 0, 0}, 4);
    e->SetNeedRoom(room);
    ASSERT_EQ(room->currentlyInside(), 1);
    e->set_FacingRight(true);
    game::Task_Hide hide(e, room, 3.f / e->WorkTimeMultiplier());
    ASSERT_NEAR(hide.hideTime, 3.f, 1e-5);
    ASSERT_NE(hide.skeleton.get(), nullptr);
    const auto alpha = [&] { return hide.skeleton->skeleton().a; };

    engine::World::Get().Tick(0.05);
    hide.PickUp();
    EXPECT_EQ(e->currentState(), EmployeeState::Work) << "hiding keeps the state";
    int turns = 0;
    bool prevFacing = e->FacingRight();
    float t = 0;
    const double dt = 0.05;
    bool first = true;
    while (!hide.Finished && t < 5) {
        if (!first) engine::World::Get().Tick(dt);
        first = false;
        hide.DoTask();
        t = hide.currentTime;
        if (e->FacingRight() != prevFacing) ++turns, prevFacing = e->FacingRight();
        if (t < 0.45f) {
            EXPECT_NEAR(alpha(), 1 - t / 0.45f, 1e-4) << t;
        } else if (t > 0.5f && t < 2.5f) {
            EXPECT_FLOAT_EQ(alpha(), 0) << t;
        } else if (t > 2.56f && t < 3.f) {
            EXPECT_NEAR(alpha(), 1 - (3 - t) / 0.45f, 1e-4) << t;
        }
    }
    EXPECT_TRUE(hide.Finished);
    EXPECT_NEAR(t, 3.f, dt + 1e-4);
    EXPECT_FLOAT_EQ(alpha(), 1);
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(room->currentlyInside(), 0);
    EXPECT_EQ(e->targetForNeed.get(), nullptr);
}

TEST_F(NeedRoomTest, VisitShorterThanTheFadeEndsOpaque) {
    auto* e = SpawnSeated(Employee::Programmer);
    game::Task_Hide hide(e, nullptr, 0.2f / e->WorkTimeMultiplier());
    EXPECT_GT(Run(hide, 20), 0);
    EXPECT_FLOAT_EQ(hide.skeleton->skeleton().a, 1);
}

// A visit dropped on the way to the room (the queue forced empty, or the visitor's object
// destroyed) gives its place back.
TEST_F(NeedRoomTest, DroppedVisitFreesItsPlace) {
    for (bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "queue forced");
        auto* e = SpawnSeated(Employee::Programmer, {0, 0, 0});
        auto* room = MakeNeedRoom(RoomType::Diner, {2, 0, 0}, 1);
        auto& q = e->GetTasks();
        {
            game::Task_NeedRoom visit(e, q, RoomType::Diner, nullptr, 0);
            Start(visit);
        }
        ASSERT_EQ(room->currentlyInside(), 1);
        if (destroyed) {
            tower->AllEmployees.clear();
            engine::Object::DestroyImmediate(e->gameObject());
        } else {
            e->ForceTask(std::make_shared<game::Task_Idle>(e, 1.f));
        }
        EXPECT_EQ(room->currentlyInside(), 0);
        EXPECT_TRUE(room->FreeSpace());
        tower->AllRooms.clear();
    }
}

}  // namespace
}  // namespace tasks_test
