// Role components: their default tasks, calls to janitors and technicians, the programmer's
// buff and the office level.
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "config/load_parts_of_config.h"
#include "simulation/employees/artist_behaviour.h"
#include "simulation/employees/designer_behaviour.h"
#include "simulation/employees/janitor_behaviour.h"
#include "simulation/employees/programmer_behaviour.h"
#include "simulation/employees/technician_behaviour.h"
#include "simulation/tasks/task_designer_work.h"
#include "simulation/tasks/task_janitor_work.h"
#include "simulation/tasks/task_lead_work.h"
#include "simulation/tasks/task_marketing_work.h"
#include "simulation/tasks/task_programmer_work.h"
#include "simulation/tasks/task_support_work.h"
#include "simulation/tasks/task_technician_work.h"
#include "simulation/tasks/task_trainer_work.h"
#include "simulation/tasks/task_wait_for_work.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tower/dirt_behaviour.h"
#include "staff_fixture.h"

namespace {

using game::Employee;
using game::EmployeeState;
using game::EmployeeSubType;
using game::TimeService;
const auto& General() { return game::LoadPartsOfConfig::GeneralEmployee; }

// One row of the role table: the exact class expected in noUrgentTask and, where the role works in
// timed cycles, how long one cycle is.
struct DefaultTaskCase {
    Employee role;
    const std::type_info* task;
    // A function and not a number, so the configuration is read when the test calls it and not
    // while the static table below is being initialised.
    float (*cycle)();  // the timed cycle's requested time, or none for searching roles
};

float ByMinutes(float minutes) { return TimeService::GetTimeForMinutes(minutes); }

// Lambdas without captures convert to the plain function pointer in the row. Marketing shares the
// programmer's time and support shares the artist's, so changing either setting moves two roles.
const DefaultTaskCase kDefaultTasks[] = {
    {Employee::Artist, &typeid(game::Task_ArtistWork), [] { return ByMinutes(General().ArtistTime); }},
    {Employee::Designer, &typeid(game::Task_DesignerWork), nullptr},
    {Employee::Janitor, &typeid(game::Task_JanitorWork), nullptr},
    {Employee::Lead, &typeid(game::Task_LeadWork), nullptr},
    {Employee::Marketing, &typeid(game::Task_MarketingWork), [] { return ByMinutes(General().ProgrammerTime); }},
    {Employee::Programmer, &typeid(game::Task_ProgrammerWork), [] { return ByMinutes(General().ProgrammerTime); }},
    {Employee::Technician, &typeid(game::Task_TechnicianWork), nullptr},
    // The trainer's time is used as game seconds as it stands.
    {Employee::Trainer, &typeid(game::Task_TrainerWork), [] { return General().TrainerTime; }},
    {Employee::Support, &typeid(game::Task_SupportWork), [] { return ByMinutes(General().ArtistTime); }},
};

class DefaultTaskTest : public staff_test::StaffTest, public ::testing::WithParamInterface<DefaultTaskCase> {};

TEST_P(DefaultTaskTest, EachRoleGetsItsOwnDefaultTask) {
    const auto& c = GetParam();
    auto* e = Spawn(c.role);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Type, c.role);
    ASSERT_NE(e->noUrgentTask, nullptr);
    // typeid of the dereferenced pointer gives the dynamic class, so a class derived from the
    // expected one would fail here, where a dynamic_cast would let it pass.
    EXPECT_EQ(typeid(*e->noUrgentTask), *c.task);
    if (c.cycle) {
        // Timed cycles are kinds of Task_Idle, which holds their length in idleTime. Rows with a
        // null cycle skip this check.
        auto* timed = dynamic_cast<game::Task_Idle*>(e->noUrgentTask.get());
        ASSERT_NE(timed, nullptr);
        EXPECT_FLOAT_EQ(timed->idleTime, c.cycle());
    }
    // Janitors and technicians may start at practically any hour, 0.01 to 23.99, while the other
    // roles take their start window from the factory settings.
    bool allDay = c.role == Employee::Janitor || c.role == Employee::Technician;
    EXPECT_FLOAT_EQ(e->workStartHourMin, allDay ? 0.01f : game::LoadPartsOfConfig::GeneralFactory.WorkStartHourMin);
    EXPECT_FLOAT_EQ(e->workStartHourMax, allDay ? 23.99f : game::LoadPartsOfConfig::GeneralFactory.WorkStartHourMax);
    if (c.role == Employee::Janitor) {
        EXPECT_EQ(e->currentState(), EmployeeState::Home);
    }
    if (c.role == Employee::Programmer) {
        // Compares the two pointers, not the contents: the programmer must remember the very task
        // object it was given as its default.
        EXPECT_EQ(static_cast<game::ProgrammerBehaviour*>(e)->baseTask, e->noUrgentTask);
    }
}

// The role's name becomes the test's name. Googletest wants these unique and made of letters,
// digits and underscores, so a role can have just one row.
INSTANTIATE_TEST_SUITE_P(Roles, DefaultTaskTest, ::testing::ValuesIn(kDefaultTasks),
                         [](const ::testing::TestParamInfo<DefaultTaskCase>& info) {
                             return std::string(game::EnumName(info.param.role));
                         });

class RoleCallTest : public staff_test::StaffTest {};

// A janitor called by a second spot while it walks to the first keeps walking: it cleans each spot
// after walking to it.
TEST_F(RoleCallTest, JanitorOnItsWayFinishesTheErrandBeforeTheNextOne) {
    // The probe stands in for the default task, so the queue counts below come from the errands
    // alone.
    auto* janitor = SpawnWithProbe<game::JanitorBehaviour>(Employee::Janitor);
    Seat(janitor, MakeDesk({}));
    // Builds a spot whose waypoint lies at x. The dirt object itself is not moved, because the
    // errand is checked by waypoint.
    auto makeDirt = [this](float x) {
        auto* go = engine::GameObject::Create("Dirt");
        auto* dirt = go->AddComponent<game::DirtBehaviour>();
        dirt->DirtWaypoint = engine::Ref<game::WaypointScript>(MakeWaypoint({x, 0, 0}));
        return dirt;
    };
    auto* first = makeDirt(3);
    auto* second = makeDirt(6);

    auto wait = std::make_shared<game::Task_WaitForWork>(janitor, 2.f, "still", EmployeeState::WaitingForWork);
    // Set by hand as the running task, bypassing the queue, so that it is not counted in the queue
    // size checked below.
    janitor->currentTask = wait;
    janitor->GetCalled(first);
    EXPECT_TRUE(wait->Finished) << "a wait is dropped for the errand";
    EXPECT_TRUE(first->locked);
    // One errand queues three tasks: the walk there, the cleaning and one more after it.
    ASSERT_EQ(janitor->tasks.size(), 3u);

    // On its way to the first spot.
    janitor->currentTask = janitor->tasks.front();
    // Imitates the pick-up, as no frames run in this test. The walk was copied into currentTask
    // first, so removing it from the queue does not end its life.
    janitor->tasks.pop_front();
    auto walk = janitor->currentTask;
    janitor->GetCalled(second);
    EXPECT_FALSE(walk->Finished) << "the walk to the first spot goes on";
    // Two tasks of the first errand are left after its walk was taken, and the second errand adds
    // three: 3 - 1 + 3 = 5. The second walk therefore sits at index 2, behind the whole first
    // errand.
    ASSERT_EQ(janitor->tasks.size(), 5u);
    auto* clean1 = dynamic_cast<game::Task_JanitorClean*>(janitor->tasks[0].get());
    auto* walk2 = dynamic_cast<game::Task_WalkTo*>(janitor->tasks[2].get());
    auto* clean2 = dynamic_cast<game::Task_JanitorClean*>(janitor->tasks[3].get());
    ASSERT_TRUE(clean1 && walk2 && clean2);
    EXPECT_EQ(clean1->target.get(), first);
    EXPECT_EQ(walk2->TargetWaypoint.get(), second->DirtWaypoint.get());
    EXPECT_EQ(clean2->target.get(), second);
}

TEST_F(RoleCallTest, TechnicianIsNotSentToADeskWithARepairOnTheWay) {
    auto* technician = SpawnWithProbe<game::TechnicianBehaviour>(Employee::Technician);
    Seat(technician, MakeDesk({}));
    auto* broken = MakeDesk({4, 0, 0});
    broken->State = game::DeskState::Broken;
    // The flag says a technician has already claimed this desk. The call must then change nothing:
    // no task is queued and the wait goes on.
    broken->repairOnTheWay = true;
    auto wait = std::make_shared<game::Task_WaitForWork>(technician, 2.f, "still", EmployeeState::WaitingForWork);
    technician->currentTask = wait;
    technician->GetCalled(broken);
    EXPECT_TRUE(technician->tasks.empty());
    EXPECT_FALSE(wait->Finished);

    // The desk is still broken and the technician still waits, so the flag alone decides between
    // the refusal above and the errand below.
    broken->repairOnTheWay = false;
    technician->GetCalled(broken);
    EXPECT_TRUE(wait->Finished);
    ASSERT_EQ(technician->tasks.size(), 3u);
    auto* to = dynamic_cast<game::Task_WalkTo*>(technician->tasks[0].get());
    // The last of the three tasks leads back to the technician's own desk, which is why it had to
    // be seated first.
    auto* back = dynamic_cast<game::Task_WalkTo*>(technician->tasks[2].get());
    ASSERT_TRUE(to && back);
    EXPECT_EQ(to->TargetWaypoint.get(), broken->HomeWaypoint.get());
    EXPECT_EQ(back->TargetWaypoint.get(), technician->Desk->HomeWaypoint.get());
    // Accepting the call claims the desk again, so a further call for it would be refused like the
    // first one.
    EXPECT_TRUE(broken->GetRepairOnTheWay());
}

// The same holds for technicians: one on its way to a broken desk repairs it before the next one.
TEST_F(RoleCallTest, TechnicianOnItsWayFinishesTheErrandBeforeTheNextOne) {
    auto* technician = SpawnWithProbe<game::TechnicianBehaviour>(Employee::Technician);
    Seat(technician, MakeDesk({}));
    auto* first = MakeDesk({4, 0, 0});
    auto* second = MakeDesk({8, 0, 0});
    first->State = second->State = game::DeskState::Broken;
    technician->GetCalled(first);
    technician->currentTask = technician->tasks.front();
    technician->tasks.pop_front();
    auto walk = technician->currentTask;
    // Makes sure the task taken from the queue is the walk, since the check that it goes on would
    // otherwise say nothing about being on the way.
    ASSERT_NE(dynamic_cast<game::Task_WalkTo*>(walk.get()), nullptr);

    technician->GetCalled(second);
    EXPECT_FALSE(walk->Finished);
    // The same sum as for the janitor: two tasks left of the first errand plus three of the
    // second.
    ASSERT_EQ(technician->tasks.size(), 5u);
    auto* repair1 = dynamic_cast<game::Task_TechnicianRepair*>(technician->tasks[0].get());
    auto* walk2 = dynamic_cast<game::Task_WalkTo*>(technician->tasks[2].get());
    auto* repair2 = dynamic_cast<game::Task_TechnicianRepair*>(technician->tasks[3].get());
    ASSERT_TRUE(repair1 && walk2 && repair2);
    EXPECT_EQ(walk2->TargetWaypoint.get(), second->HomeWaypoint.get());
    EXPECT_TRUE(first->GetRepairOnTheWay());
    EXPECT_TRUE(second->GetRepairOnTheWay());
}

TEST_F(RoleCallTest, ProgrammerBuffLastsItsTimeInGameSeconds) {
    engine::World::Get().SetTimeScale(2);
    auto* programmer = SpawnWithProbe<game::ProgrammerBehaviour>(Employee::Programmer);
    // The first argument is the duration in game seconds, the second the multiplier that holds
    // until it runs out.
    programmer->BuffProgrammer(3.f, 2.5f);
    EXPECT_TRUE(programmer->Buffed);
    EXPECT_FLOAT_EQ(programmer->multiplier, 2.5f);
    RunFrames(80);  // 1.33 s at scale 2: 2.67 game seconds
    EXPECT_TRUE(programmer->Buffed);
    // 100 frames of 1/60 s are 1.67 s, or 3.33 game seconds at scale 2, which is past the 3 asked
    // for.
    RunFrames(20);  // past 3 game seconds
    EXPECT_FALSE(programmer->Buffed);
    EXPECT_FLOAT_EQ(programmer->multiplier, 1.f);

    // A new buff is not cut short by the end of an earlier one.
    programmer->BuffProgrammer(3.f, 2.f);
    // One second at scale 2, so 2 of the first buff's 3 game seconds are gone when the second
    // begins. If the first one's end still counted, it would clear the buff one game second later,
    // before the check below.
    RunFrames(60);
    programmer->BuffProgrammer(3.f, 2.f);
    RunFrames(60);  // 4 game seconds after the first, 2 after the second
    EXPECT_TRUE(programmer->Buffed);
}

TEST_F(RoleCallTest, RoomLevelCountsOnlyInAnOfficeOfTheOwnRole) {
    struct Case {
        Employee role;
        game::OfficeType office;
        int expected;
    };
    for (const Case& c : {Case{Employee::Programmer, game::OfficeType::Programmer, 3},
                          Case{Employee::Programmer, game::OfficeType::Artist, 0},
                          Case{Employee::Support, game::OfficeType::Support, 3},
                          Case{Employee::Artist, game::OfficeType::Default, 0}}) {
        SCOPED_TRACE(std::string(game::EnumName(c.role)) + " in " + std::string(game::EnumName(c.office)));
        auto* office = MakeOffice({});
        office->OfficeType = c.office;
        // The level is set before the employee exists and without a subscription, so the direct
        // call to OfficeLevelChanged below is what brings it over.
        office->SetOfficeLevel(3);
        auto* e = SpawnWithProbe(c.role);
        Seat(e, MakeDesk({}, office));
        e->OfficeLevelChanged();
        EXPECT_EQ(e->RoomLevel, c.expected);
    }
    auto* stray = SpawnWithProbe(Employee::Programmer);
    // A number that matches no role must throw and not pass quietly as level 0.
    stray->Type = static_cast<Employee>(12);
    EXPECT_THROW(stray->OfficeLevelChanged(), std::out_of_range);
    stray->Type = Employee::Default;
    // Starts from a level other than 0, so that the 0 expected below proves a reset and not a
    // value left from the start.
    stray->RoomLevel = 5;
    stray->OfficeLevelChanged();
    EXPECT_EQ(stray->RoomLevel, 0);
}

TEST_F(RoleCallTest, OfficeUpgradeEventUpdatesTheRoomLevel) {
    auto* office = MakeOffice({});
    office->OfficeType = game::OfficeType::Programmer;
    auto* e = SpawnWithProbe(Employee::Programmer);
    Seat(e, MakeDesk({}, office));
    e->SetUpgradeEvents();
    e->SetUpgradeEvents();  // subscribing again keeps one handler
    office->SetOfficeLevel(2);
    EXPECT_EQ(e->RoomLevel, 2);
    EXPECT_EQ(office->OfficeLevelChanged.size(), 1u);
    // Destroying the employee must take its handler off the office's event, or the next upgrade
    // would call into an object that is gone. The immediate form lets the count be read without
    // running a frame.
    engine::Object::DestroyImmediate(e->gameObject());
    EXPECT_EQ(office->OfficeLevelChanged.size(), 0u);
}

}  // namespace
