// Errands end to end: employees run their own per-frame loop and walk the waypoint graph, so the
// queued walks, the errand and the walk back all happen as in the tower.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include "simulation/employees/programmer_behaviour.h"

#include "simulation/tasks/task_designer_work.h"
#include "simulation/tasks/task_hide.h"
#include "simulation/tasks/task_lead_work.h"
#include "simulation/tasks/task_need_room.h"
#include "simulation/tasks/task_programmer_work.h"
#include "simulation/tasks/task_technician_work.h"
#include "simulation/tasks/task_walk_to.h"
#include "tasks_fixture.h"

namespace tasks_test {
namespace {

using game::Employee;
using game::EmployeeState;

class WalkingTest : public TasksTest {
  public:
    void Link(game::WaypointScript* a, game::WaypointScript* b) { game::WaypointScript::Link(a, b); }
    void Live(game::EmployeeBehaviour* e) { e->set_enabled(true); }
    bool RunFor(double seconds, const std::function<bool()>& until = {}) {
        const int frames = static_cast<int>(seconds / 0.05);
        for (int i = 0; i < frames; ++i) {
            engine::World::Get().Tick(0.05);
            if (until && until()) return true;
        }
        return !until;
    }
    static game::WaypointScript* DeskPoint(game::EmployeeBehaviour* e) { return e->Desk->HomeWaypoint.get(); }
};

// A lead with nothing to do walks over to an idle employee, wakes it (its break ends long before
// its time), and walks back to its desk.
TEST_F(WalkingTest, LeadWakesAnIdleEmployee) {
    auto* lead = SpawnSeated(Employee::Lead, {0, 0, 0});
    auto* sleeper = SpawnSeated(Employee::Artist, {2, 0, 0});
    Link(DeskPoint(lead), DeskPoint(sleeper));
    sleeper->ChangeState(EmployeeState::Idle);
    sleeper->GetTasks().push_back(std::make_shared<game::Task_Idle>(sleeper, 1000.f));
    Live(sleeper);
    RunFor(0.1);
    ASSERT_EQ(sleeper->currentState(), EmployeeState::Idle);

    Live(lead);
    EXPECT_TRUE(RunFor(60, [&] { return sleeper->currentState() != EmployeeState::Idle; }))
        << "the break was not ended";
    EXPECT_TRUE(RunFor(60, [&] { return !sleeper->Locked && sleeper->currentState() == EmployeeState::Work; }))
        << "the woken employee did not go back to work";
    EXPECT_TRUE(RunFor(60, [&] {
        return lead->currentWaypoint.get() == DeskPoint(lead) && lead->tasks.size() <= 1 &&
               !dynamic_cast<game::Task_WalkTo*>(lead->currentTask.get());
    })) << "the lead did not walk back";
}

// A working technician finds the broken desk, walks there, repairs it and walks back.
TEST_F(WalkingTest, TechnicianRepairsABrokenDesk) {
    auto* technician = SpawnSeated(Employee::Technician, {0, 0, 0});
    auto* worker = SpawnSeated(Employee::Programmer, {3, 0, 0});
    Link(DeskPoint(technician), DeskPoint(worker));
    Break(worker->Desk.get());
    Live(technician);
    EXPECT_TRUE(RunFor(120, [&] { return worker->Desk->State == game::DeskState::Ok; }));
    EXPECT_TRUE(RunFor(60, [&] { return technician->currentWaypoint.get() == DeskPoint(technician); }));
}

// A working janitor walks to the dirt, cleans it and comes back.
TEST_F(WalkingTest, JanitorCleansDirt) {
    auto* janitor = SpawnSeated(Employee::Janitor, {0, 0, 0});
    auto* dirt = MakeDirt({2, 0, 0});
    Link(DeskPoint(janitor), dirt->DirtWaypoint.get());
    engine::Ref<game::DirtBehaviour> ref(dirt);
    janitor->ChangeState(EmployeeState::Work);  // arrived for the day
    Live(janitor);
    EXPECT_TRUE(RunFor(120, [&] { return !ref; })) << "the dirt is still there";
    EXPECT_TRUE(tower->AllDirt.empty());
    EXPECT_TRUE(RunFor(60, [&] { return janitor->currentWaypoint.get() == DeskPoint(janitor); }));
}

// A visit: to the room, counted inside while hidden, out again, and back at work at the desk.
TEST_F(WalkingTest, NeedRoomVisitAndBackToWork) {
    auto* e = SpawnSeated(Employee::Programmer, {0, 0, 0});
    auto* room = MakeNeedRoom(game::RoomType::Diner, {3, 0, 0}, 2);
    Link(DeskPoint(e), room->NeedWaypoint.get());
    e->GetTasks().push_back(std::make_shared<game::Task_NeedRoom>(e, e->GetTasks(), game::RoomType::Diner, nullptr, 0));
    Live(e);
    EXPECT_TRUE(RunFor(60, [&] { return dynamic_cast<game::Task_Hide*>(e->currentTask.get()) != nullptr; }));
    EXPECT_EQ(room->currentlyInside(), 1);
    EXPECT_EQ(e->currentWaypoint.get(), room->NeedWaypoint.get());
    EXPECT_TRUE(RunFor(600, [&] { return room->currentlyInside() == 0; }));
    EXPECT_TRUE(RunFor(
        60, [&] { return e->currentWaypoint.get() == DeskPoint(e) && e->currentState() == EmployeeState::Work; }));
}

// With no room of the type the employee walks out to the street, stays away for the home time,
// and comes back to work at its desk.
TEST_F(WalkingTest, HomeVisitWhenNoRoomIsFree) {
    auto* e = SpawnSeated(Employee::Programmer, {0, 0, 0});
    Link(DeskPoint(e), street);
    e->GetTasks().push_back(
        std::make_shared<game::Task_NeedRoom>(e, e->GetTasks(), game::RoomType::Toilet, nullptr, 0));
    Live(e);
    EXPECT_TRUE(RunFor(60, [&] { return dynamic_cast<game::Task_Hide*>(e->currentTask.get()) != nullptr; }));
    EXPECT_EQ(e->currentWaypoint.get(), street);
    EXPECT_EQ(e->currentState(), EmployeeState::Needs);
    EXPECT_TRUE(RunFor(
        600, [&] { return e->currentWaypoint.get() == DeskPoint(e) && e->currentState() == EmployeeState::Work; }));
}

// A designer dismissed on its way to a programmer: the programmer is free at once and works on,
// the designer finishes its step, walks out to the street and is removed from the tower.
TEST_F(WalkingTest, DismissedDesignerWalksHomeAndVanishes) {
    auto* designer = SpawnSeated(Employee::Designer, {0, 0, 0});
    auto* programmer = SpawnSeated<game::ProgrammerBehaviour>(Employee::Programmer, {4, 0, 0});
    Link(street, DeskPoint(designer));
    Link(DeskPoint(designer), DeskPoint(programmer));
    programmer->ChangeState(EmployeeState::Work);
    Live(programmer);
    Live(designer);
    ASSERT_TRUE(RunFor(5, [&] { return programmer->Locked; })) << "the designer chose no programmer";
    ASSERT_TRUE(RunFor(5, [&] { return dynamic_cast<game::Task_WalkTo*>(designer->currentTask.get()) != nullptr; }));

    const float happyBefore = happiness->currentHappiness();
    engine::Ref<game::EmployeeBehaviour> ref(designer);
    designer->Fire();
    EXPECT_FALSE(programmer->Locked);
    EXPECT_TRUE(RunFor(120, [&] { return !ref; })) << "the designer never left";
    EXPECT_EQ(
        std::count(tower->AllEmployees.begin(), tower->AllEmployees.end(), engine::Ref<game::EmployeeBehaviour>()), 0);
    EXPECT_EQ(tower->AllEmployees.size(), 1u);
    EXPECT_NEAR(happiness->currentHappiness(), happyBefore - game::LoadPartsOfConfig::Happiness.DecreaseFired, 1e-3);
    EXPECT_FALSE(programmer->Locked);
}

}  // namespace
}  // namespace tasks_test
