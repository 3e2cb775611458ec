// Employees of every role through a game day on a small tower: arrival from the street, work
// cycles, need-room visits and breaks at the times of their day plan, dismissal and rehiring.
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/core/random.h"
#include "progression/boss_point_service.h"
#include "simulation/employees/employee_data.h"
#include "simulation/employees/janitor_behaviour.h"
#include "simulation/employees/lead_behaviour.h"
#include "simulation/employees/technician_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/happiness_service.h"
#include "simulation/tasks/task_hide.h"
#include "simulation/tasks/task_idle.h"
#include "simulation/tasks/task_janitor_work.h"
#include "simulation/tasks/task_lead_work.h"
#include "simulation/tasks/task_need_room.h"
#include "simulation/tasks/task_programmer_work.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tasks/task_work_start.h"
#include "simulation/tower/dirt_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_behaviour.h"
#include "simulation/tower/room_data.h"
#include "simulation/tower/tower_templates.h"
#include "staff_fixture.h"

namespace {

using game::Employee;
using game::EmployeeState;
using game::RoomType;

// The order is also the order of hiring, and so of the random draws made for each employee.
constexpr Employee kRoles[] = {Employee::Artist,     Employee::Designer,  Employee::Janitor,
                               Employee::Lead,       Employee::Marketing, Employee::Programmer,
                               Employee::Technician, Employee::Trainer,   Employee::Support};

// A snapshot of one queued task. Its kind is stored as text because the task may be destroyed
// before the next frame compares the queues.
struct Queued {
    const game::Task* task;  // identity only: never read
    std::string kind;
    bool isDefault;
};

/// What one employee did, seen frame by frame from outside.
struct Diary {
    game::EmployeeBehaviour* employee = nullptr;
    std::vector<game::TaskTimeStruct> plan;       // the day plan right after hiring
    std::map<const game::Task*, float> queuedAt;  // clock time at which a plan record was taken
    std::map<std::string, int> pickUps;           // task kind -> times taken from the queue
    std::vector<Queued> lastQueue;
    std::set<EmployeeState> states;
    // Counts how often the default task was taken from the queue, whatever its class, so one
    // number serves roles with different work.
    int defaultCycles = 0;
    bool reachedDesk = false;
    std::vector<std::string> trace;  // "frame since the start of the day:task kind"
    // Set when the diary is made. Two runs in one world begin at different frame numbers, and
    // counting from here makes their traces comparable.
    std::uint64_t startFrame = engine::World::Get().frameCount();
};

class TowerDayTest : public staff_test::StaffTest {
  protected:
    // The order matters: the base class provides the services, the level limit must allow for the
    // six rooms, and the templates must be registered before BuildTower asks for one.
    void SetUp() override {
        StaffTest::SetUp();
        factoryService = game::ServiceManager::GetService<game::FactoryService>();
        factoryService->set_MaxLevels(12);
        game::RegisterTowerTemplates();
        BuildTower();
    }

    // The tower unsubscribes from the tower service when it goes: it goes while the service is
    // still registered.
    void TearDown() override {
        // The reference gives null once the tower is gone, which the plain pointer beside it would
        // not, so a tower already destroyed by a test is not destroyed twice.
        if (auto* t = towerRef.get()) engine::Object::DestroyImmediate(t->gameObject());
        StaffTest::TearDown();
    }

    // Also called again by the test that compares two runs. A failed ASSERT in here leaves this
    // function and not the calling test.
    void BuildTower() {
        game::ServiceManager::GetService<game::HappinessService>()->SetHappiness(100);
        auto* go = engine::Templates::Instantiate(game::FactoryBehaviour::kTemplatePath);
        ASSERT_NE(go, nullptr);
        tower = go->GetComponent<game::FactoryBehaviour>();
        ASSERT_NE(tower, nullptr);
        towerRef = engine::Ref<game::FactoryBehaviour>(tower);
        RunFrames(1);
        // The rooms are stacked in this order. Tests count on offices at floors 0, 1 and 3, with
        // the diner between the upper two.
        for (RoomType type : {RoomType::Office, RoomType::Office, RoomType::Diner, RoomType::Office, RoomType::Toilet,
                              RoomType::Funzone}) {
            // Both branches are wrapped in RoomDataPtr because the conditional operator needs one
            // common type for the two kinds of data.
            game::RoomDataPtr data = type == RoomType::Office
                                         ? game::RoomDataPtr(std::make_shared<game::OfficeRoomData>(type))
                                         : game::RoomDataPtr(std::make_shared<game::NeedRoomData>(type));
            auto* placed =
                tower->PlaceRoom(data, {game::FactoryBehaviour::kMainColumn, tower->BuildingLevel()}, false, true);
            ASSERT_NE(placed, nullptr);
            // The next room is placed at BuildingLevel, so without this step it would be aimed at
            // the floor just filled.
            tower->SetBuildingLevel(tower->BuildingLevel() + 1);
        }
        RunFrames(2);
    }

    game::EmployeeBehaviour* Hire(Employee role, game::DeskBehaviour* desk = nullptr) {
        // Raises the limit to at least 40 and leaves a higher one as it is.
        factoryService->set_MaxEmployees(std::max(factoryService->MaxEmployees(), 40));
        // Bought in the boss shop beforehand.
        game::ServiceManager::GetService<game::BossPointService>()->ForceUnlockEmployee(game::BasicSubType(role));
        // Success is read from the employee list: it must have grown by exactly one, and the new
        // employee is then its last entry. Otherwise the caller gets null.
        auto before = tower->AllEmployees.size();
        tower->HireWorker(game::EmployeeData(role, game::BasicSubType(role)), false, desk, true, true);
        if (tower->AllEmployees.size() != before + 1) return nullptr;
        return tower->AllEmployees.back().get();
    }

    // Compares the employee with the picture kept from the last call, so it has to run after each
    // frame: a task queued and taken between two calls would leave no mark.
    void Watch(Diary& d) {
        auto* e = d.employee;
        if (!e) return;
        float now = Clock()->CurrentTime();
        for (const auto& r : d.plan) {
            // The first sighting counts. Later frames must not overwrite the time at which the
            // record left the plan.
            if (d.queuedAt.count(r.Task.get())) continue;
            // A record still among the timed tasks has not come due. The time noted is that of the
            // frame which found it missing, so it can be slightly late but not early.
            bool still = std::any_of(e->timedTasks.begin(), e->timedTasks.end(),
                                     [&](const game::TaskTimeStruct& t) { return t.Task == r.Task; });
            if (!still) d.queuedAt[r.Task.get()] = now;
        }
        d.states.insert(e->currentState());
        // A task that left the queue since the last frame was taken (some end in that frame, so
        // the queue is looked at while its tasks are alive).
        std::vector<Queued> queue;
        for (auto& t : e->tasks) queue.push_back({t.get(), typeid(*t).name(), t == e->noUrgentTask});
        // What remains after removing the tasks still queued is what was taken. With A, B, C
        // before and B, C, D now, A is left. One entry goes per match, so a task queued twice
        // before and once now counts as taken once.
        std::vector<Queued> left = d.lastQueue;
        for (const Queued& q : queue)
            if (auto it = std::find_if(left.begin(), left.end(), [&](const Queued& l) { return l.task == q.task; });
                it != left.end())
                left.erase(it);
        for (const Queued& q : left) {
            ++d.pickUps[q.kind];
            if (q.isDefault) ++d.defaultCycles;
            // The frame number makes the trace sensitive to timing as well as to the order of
            // tasks.
            d.trace.push_back(std::to_string(engine::World::Get().frameCount() - d.startFrame) + ":" + q.kind);
        }
        // Replaced last, since the comparison above needs the old queue.
        d.lastQueue = std::move(queue);
        // Stays true once set, so leaving the desk later in the day does not undo the arrival. It
        // goes by waypoint and not by position.
        if (e->Desk && e->currentWaypoint.get() == e->Desk->HomeWaypoint.get()) d.reachedDesk = true;
    }

    /// Runs the clock from now up to the given hour, watching every diary each frame.
    void RunDayUntil(float hour, std::vector<Diary>& diaries, double dt = 0.1) {
        // The hour belongs to the current day: one that has already passed ends the loop at once,
        // and one too close to midnight might be skipped when the clock wraps to 0.
        float end = game::TimeService::GetTimeAtHour(hour);
        while (Clock()->CurrentTime() < end) {
            RunFrames(1, dt);
            for (auto& d : diaries) Watch(d);
        }
    }

    /// Keeps only the arrival of the day plan, for tests about one errand.
    static void KeepOnlyArrival(game::EmployeeBehaviour* e) {
        // Need-room visits and breaks go, so nothing but the errand under test can interrupt the
        // employee. Call it before frames run, while the records are still in the list.
        std::erase_if(e->timedTasks,
                      [](const game::TaskTimeStruct& r) { return !dynamic_cast<game::Task_WorkStart*>(r.Task.get()); });
    }
    // Gives null for a floor whose main room is no office, so callers must name floor 0, 1 or 3.
    game::OfficeRoomBehaviour* OfficeOnFloor(int floor) {
        return dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(floor));
    }

    template <class T>
    static int Picked(const Diary& d) {
        // Matches the exact class name. Task_ProgrammerWork, though itself a kind of Task_Idle, is
        // therefore not counted among the idle breaks.
        auto it = d.pickUps.find(typeid(T).name());
        return it == d.pickUps.end() ? 0 : it->second;
    }

    game::FactoryService* factoryService = nullptr;
    game::FactoryBehaviour* tower = nullptr;
    engine::Ref<game::FactoryBehaviour> towerRef;
};

TEST_F(TowerDayTest, EveryRoleArrivesWorksVisitsTheNeedRoomsAndLeavesWhenFired) {
    // Starting at midnight puts the whole day plan ahead of the employees.
    Clock()->set_CurrentTime(0);
    std::vector<Diary> diaries;
    for (Employee role : kRoles) {
        Diary d;
        d.employee = Hire(role);
        ASSERT_NE(d.employee, nullptr) << game::EnumName(role);
        // Copied before any frame runs, as records leave timedTasks when their time comes.
        d.plan = d.employee->timedTasks;
        diaries.push_back(d);
    }
    // Stops short of midnight, when new plans would fill the lists that are expected to be empty
    // below.
    RunDayUntil(23.9f, diaries);

    for (const Diary& d : diaries) {
        auto* e = d.employee;
        SCOPED_TRACE(game::EnumName(e->Type));
        EXPECT_TRUE(d.reachedDesk) << "arrived at its desk";
        EXPECT_GE(d.defaultCycles, 3) << "work cycles";
        // Diner, toilet and funzone with two visits each make six.
        EXPECT_EQ(Picked<game::Task_NeedRoom>(d), 6) << "two visits to each need room";
        EXPECT_GE(Picked<game::Task_Hide>(d), 1) << "inside a need room";
        EXPECT_EQ(Picked<game::Task_Idle>(d), 2) << "two breaks";
        EXPECT_TRUE(d.states.count(EmployeeState::Home));
        // Every record of the day plan was taken, and never before its time.
        EXPECT_EQ(d.queuedAt.size(), d.plan.size());
        for (const auto& r : d.plan)
            if (d.queuedAt.count(r.Task.get())) {
                // The time noted is the clock after the frame in which the record was taken, so a
                // smaller value would mean it was taken too soon.
                EXPECT_GE(d.queuedAt.at(r.Task.get()), r.Time);
            }
        EXPECT_TRUE(e->timedTasks.empty());
        if (e->Type == Employee::Lead) {
            EXPECT_GE(Picked<game::Task_LeadWakeUp>(d), 1) << "woke someone";
        }
    }

    // At midnight the clock plans the next day for everyone.
    float lastTime = Clock()->CurrentTime();
    ASSERT_TRUE(RunUntil(
        [&] {
            // The clock falling below its last value marks midnight, as when 23.99 h is followed
            // by 0.01 h. The last value has to be renewed each frame for this to work.
            bool wrapped = Clock()->CurrentTime() < lastTime;
            lastTime = Clock()->CurrentTime();
            return wrapped;
        },
        2000, 0.1));
    for (const Diary& d : diaries) {
        SCOPED_TRACE(game::EnumName(d.employee->Type));
        // Eight equals the six need-room visits and two breaks counted above.
        EXPECT_EQ(d.employee->timedTasks.size(), 8u);
        // The new records must lie in the future, or employees would set off on them right at
        // midnight.
        for (const auto& r : d.employee->timedTasks) EXPECT_GT(r.Time, Clock()->CurrentTime() + 1);
    }

    for (const Diary& d : diaries) d.employee->Fire();
    // Fired employees leave the list after they have walked out, which takes many frames, so the
    // test waits for it to empty.
    EXPECT_TRUE(RunUntil([&] { return tower->AllEmployees.empty(); }, 20000, 0.1));
    RunFrames(2);
    // The waiting lists are static and outlive this tower, so an entry left behind would reach the
    // next test as a pointer to a destroyed employee.
    EXPECT_TRUE(game::JanitorBehaviour::WaitingJanitors.empty());
    EXPECT_TRUE(game::LeadBehaviour::WaitingLeads.empty());
    EXPECT_TRUE(game::TechnicianBehaviour::WaitingTechnicians.empty());
}

// A janitor called by a second spot on its way to the first walks to each spot before cleaning it.
TEST_F(TowerDayTest, JanitorCleansEachSpotWhereItLies) {
    StopClockAt(10);
    auto* janitor = Hire(Employee::Janitor, OfficeOnFloor(0)->Desks[0].get());
    ASSERT_NE(janitor, nullptr);
    KeepOnlyArrival(janitor);
    // The janitor has to be on the waiting list first, as that is where it can be called for the
    // dirt spawned next.
    ASSERT_TRUE(RunUntil(
        [&] { return game::JanitorBehaviour::WaitingJanitors.Contains(static_cast<game::JanitorBehaviour*>(janitor)); },
        3000, 0.1));

    // The desk is on floor 0, the first spot on floor 3 and the second on floor 1, so the later
    // call concerns the nearer spot and tempts the janitor to clean in the wrong place or order.
    game::DirtBehaviour* far = OfficeOnFloor(3)->SpawnDirt();
    ASSERT_NE(far, nullptr);
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<game::Task_WalkTo*>(janitor->currentTask.get()) != nullptr; }, 100));
    RunFrames(10, 0.1);  // well on its way
    game::DirtBehaviour* near = OfficeOnFloor(1)->SpawnDirt();
    ASSERT_NE(near, nullptr);

    // A cleaned spot is destroyed and its reference turns null, which is how the loop below knows
    // the work is done.
    engine::Ref<game::DirtBehaviour> farRef(far), nearRef(near);
    std::vector<std::pair<game::DirtBehaviour*, bool>> cleanings;  // spot, janitor at its waypoint
    // Remembers the cleaning already noted, because it stays the current task for many frames and
    // should be recorded once.
    const game::Task* seen = nullptr;
    bool done = RunUntil(
        [&] {
            auto* clean = dynamic_cast<game::Task_JanitorClean*>(janitor->currentTask.get());
            if (clean && clean != seen) {
                seen = clean;
                // The place is taken in the first frame the cleaning is seen. The target is tested
                // before its waypoint is read, as it may be gone.
                cleanings.emplace_back(clean->target.get(), clean->target && janitor->currentWaypoint.get() ==
                                                                                 clean->target->DirtWaypoint.get());
            }
            return !farRef && !nearRef;
        },
        6000, 0.1);
    ASSERT_TRUE(done) << "both spots cleaned";
    ASSERT_EQ(cleanings.size(), 2u);
    // Both spots no longer exist here. Their addresses are compared and nothing is read through
    // them.
    EXPECT_EQ(cleanings[0].first, far);
    EXPECT_EQ(cleanings[1].first, near);
    EXPECT_TRUE(cleanings[0].second) << "cleaned the far spot where it lies";
    EXPECT_TRUE(cleanings[1].second) << "cleaned the near spot where it lies";
}

struct RehireCase {
    const char* name;
    Employee role;
    // Googletest finds this by name and prints the case's name in messages. Without it, it would
    // show the raw bytes of the struct.
    friend void PrintTo(const RehireCase& c, std::ostream* os) { *os << c.name; }
};

class FireAndRehireTest : public TowerDayTest, public ::testing::WithParamInterface<RehireCase> {};

// Dismissed in the middle of its work (a programmer in its cycle, a janitor on its way to a spot),
// the employee walks to the street and vanishes; the one hired at the freed desk works there.
TEST_P(FireAndRehireTest, FiredMidTaskLeavesAndTheNewHireTakesOver) {
    Employee role = GetParam().role;
    StopClockAt(10);
    auto* office = OfficeOnFloor(1);
    auto* first = Hire(role, office->Desks[2].get());
    ASSERT_NE(first, nullptr);
    KeepOnlyArrival(first);
    engine::Ref<game::EmployeeBehaviour> firstRef(first);
    game::DirtBehaviour* spot = nullptr;

    if (role == Employee::Programmer) {
        ASSERT_TRUE(RunUntil(
            [&] {
                auto* cycle = dynamic_cast<game::Task_ProgrammerWork*>(first->currentTask.get());
                // Past half of the cycle the dismissal surely falls inside the work and not at its
                // start.
                return cycle && cycle->ElapsedIdleTime() > cycle->IdleTime / 2;
            },
            4000, 0.1));
    } else {
        ASSERT_TRUE(RunUntil([&] { return first->currentState() == EmployeeState::WaitingForWork; }, 4000, 0.1));
        spot = OfficeOnFloor(3)->SpawnDirt();
        ASSERT_NE(spot, nullptr);
        ASSERT_TRUE(
            RunUntil([&] { return dynamic_cast<game::Task_WalkTo*>(first->currentTask.get()) != nullptr; }, 100));
        RunFrames(5, 0.1);
        // The lock shows that the first janitor has claimed the spot. It must be released on
        // dismissal, or the successor could not take it.
        EXPECT_TRUE(spot->locked);
    }

    // Read before the sale, while the employee is sure to exist. For a hired employee this
    // waypoint is the street, not the desk.
    game::WaypointScript* street = first->HomeWaypoint.get();
    game::WaypointScript* lastSeen = nullptr;
    office->Desks[2]->SellEmployee();
    RunFrames(1);
    // Fetched from the office again after the sale, so the checks apply to the desk the office
    // lists now.
    game::DeskBehaviour* freed = office->Desks[2].get();
    ASSERT_NE(freed, nullptr);
    EXPECT_TRUE(freed->Free);
    // The first employee is still walking out at this point, so the desk has to be usable before
    // its former owner has vanished.
    auto* second = Hire(role, freed);
    ASSERT_NE(second, nullptr);
    KeepOnlyArrival(second);

    ASSERT_TRUE(RunUntil(
        [&] {
            // Renewed while the employee exists, so after it vanishes the value is the last
            // waypoint it stood at. The waypoint is compared by address below.
            if (auto* e = firstRef.get()) lastSeen = e->currentWaypoint.get();
            return !firstRef;
        },
        6000, 0.1))
        << "the dismissed employee vanishes";
    EXPECT_EQ(lastSeen, street) << "after walking to the street";

    if (role == Employee::Programmer) {
        auto* cycle = second->noUrgentTask.get();
        int cycles = 0;
        const game::Task* before = nullptr;
        ASSERT_TRUE(RunUntil(
            [&] {
                // Counts the change from another task to the default one and not the frames spent
                // in it: other, cycle, cycle, other, cycle gives 2. Two starts show that the
                // newcomer comes back to its work.
                if (second->currentTask.get() == cycle && before != cycle) ++cycles;
                before = second->currentTask.get();
                return cycles >= 2;
            },
            6000, 0.1));
        EXPECT_EQ(second->currentWaypoint.get(), second->Desk->HomeWaypoint.get());
    } else {
        engine::Ref<game::DirtBehaviour> spotRef(spot);
        EXPECT_TRUE(RunUntil([&] { return !spotRef; }, 6000, 0.1)) << "the new janitor cleans the released spot";
    }
    // At most the new janitor may be waiting. A second entry would be the dismissed one.
    EXPECT_TRUE(game::JanitorBehaviour::WaitingJanitors.Members().size() <= 1);
}

INSTANTIATE_TEST_SUITE_P(MidTask, FireAndRehireTest,
                         ::testing::Values(RehireCase{"ProgrammerInItsCycle", Employee::Programmer},
                                           RehireCase{"JanitorOnItsWayToDirt", Employee::Janitor}),
                         [](const ::testing::TestParamInfo<RehireCase>& info) { return std::string(info.param.name); });

// Employees destroyed while they wait to be called leave no entry behind: the next call goes to one
// that is still there, or to nobody.
TEST_F(TowerDayTest, DestroyedWaitingEmployeesAreNeverCalled) {
    StopClockAt(10);
    auto* keep = Hire(Employee::Janitor, OfficeOnFloor(0)->Desks[0].get());
    // This janitor sits on the floor where the dirt will appear, so a stale entry would be the
    // likeliest one to be called.
    auto* gone = Hire(Employee::Janitor, OfficeOnFloor(3)->Desks[0].get());
    auto* lead = Hire(Employee::Lead, OfficeOnFloor(1)->Desks[0].get());
    auto* technician = Hire(Employee::Technician, OfficeOnFloor(1)->Desks[1].get());
    auto* worker = Hire(Employee::Programmer, OfficeOnFloor(1)->Desks[2].get());
    for (auto* e : {keep, gone, lead, technician, worker}) {
        ASSERT_NE(e, nullptr);
        KeepOnlyArrival(e);
    }
    // All four have to be waiting before the removals, or the empty lists checked later would
    // prove nothing.
    ASSERT_TRUE(RunUntil(
        [&] {
            return game::JanitorBehaviour::WaitingJanitors.size() == 2 &&
                   game::LeadBehaviour::WaitingLeads.size() == 1 &&
                   game::TechnicianBehaviour::WaitingTechnicians.size() == 1;
        },
        4000, 0.1));

    // Removes the employee at once, without the walk to the street that follows a dismissal.
    tower->KillEmployee(gone);
    tower->KillEmployee(lead);
    tower->KillEmployee(technician);
    // Calls in the same frame already skip them.
    EXPECT_EQ(game::JanitorBehaviour::WaitingJanitors.Members(),
              std::vector<game::JanitorBehaviour*>{static_cast<game::JanitorBehaviour*>(keep)});
    EXPECT_TRUE(game::LeadBehaviour::WaitingLeads.empty());
    EXPECT_TRUE(game::TechnicianBehaviour::WaitingTechnicians.empty());

    // A spot next to where the destroyed janitor sat goes to the remaining one.
    game::DirtBehaviour* spot = OfficeOnFloor(3)->SpawnDirt();
    ASSERT_NE(spot, nullptr);
    RunFrames(2);
    // With one janitor left, the lock means that the call reached it and did not end at the
    // destroyed one.
    EXPECT_TRUE(spot->locked);
    // A break with no lead left ends after its own time.
    auto pause = std::make_shared<game::Task_Idle>(worker, 1.f);
    worker->ForceTask(pause);
    // Being finished is not enough: the worker must also have gone on to another task, which shows
    // that it does not wait for a lead who no longer exists.
    EXPECT_TRUE(
        RunUntil([&] { return worker->currentTask && worker->currentTask != pause && pause->Finished; }, 400, 0.1));
    EXPECT_FALSE(worker->Locked);
}

// The same seed of the engine's random gives the same day, task by task.
TEST_F(TowerDayTest, SameSeedGivesTheSameDay) {
    // Brings the world back to one starting point and plays the morning. Both runs first destroy a
    // tower, the one from SetUp or the one from the run before, so they start alike.
    auto runMorning = [this] {
        if (tower) engine::Object::DestroyImmediate(tower->gameObject());
        // The services outlive the tower, so its clock events and the level and employee counts
        // are cleared by hand. Leftovers would make the second run differ.
        Clock()->ClearEventList();
        factoryService->set_CurrentLevels(0);
        factoryService->set_CurrentEmployees(0);
        // Seeded before the tower is built, so that building, hiring and the day itself all draw
        // from the same sequence.
        engine::Random::InitState(4242);
        BuildTower();
        Clock()->set_CurrentTime(0);
        std::vector<Diary> diaries;
        for (Employee role : kRoles) {
            Diary d;
            d.employee = Hire(role);
            diaries.push_back(d);
        }
        RunDayUntil(6, diaries);
        std::vector<std::string> trace;
        for (auto& d : diaries) {
            // The role's name heads its part of the trace, so a difference can be traced to an
            // employee.
            trace.push_back(std::string(game::EnumName(d.employee->Type)));
            trace.insert(trace.end(), d.trace.begin(), d.trace.end());
        }
        return trace;
    };
    auto first = runMorning();
    auto second = runMorning();
    // Guards against two traces that are equal because nothing happened. Nine entries are role
    // names, so more than 50 means at least 42 tasks were taken.
    EXPECT_GT(first.size(), 50u);
    EXPECT_EQ(first, second);
}

}  // namespace
