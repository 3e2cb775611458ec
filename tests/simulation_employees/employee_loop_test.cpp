// The employee's frame loop, day plan, planning and queue operations.
#include <algorithm>
#include <memory>
#include <typeinfo>

#include "config/load_parts_of_config.h"
#include "engine/core/random.h"
#include "simulation/employees/programmer_behaviour.h"
#include "simulation/employees/vending_buff_base.h"
#include "simulation/happiness_service.h"
#include "simulation/tasks/task_get_fired.h"
#include "simulation/tasks/task_idle.h"
#include "simulation/tasks/task_need_room.h"
#include "simulation/tasks/task_wait_for_work.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tasks/task_work_end.h"
#include "simulation/tasks/task_work_start.h"
#include "simulation/work_time_service.h"
#include "staff_fixture.h"

namespace {

using game::Employee;
using game::EmployeeState;
using staff_test::ProbeTask;

// Drives an employee through its task pipeline and checks what ends up where. Timed records wait
// in timedTasks; CheckNextTask moves a due one into the tasks queue or falls back to noUrgentTask,
// and a later frame makes the head of the queue the currentTask and steps it. The plan generators
// fill the first stage, while ForceTask, Fire, ClearTasksOfNoUrgent and ResetToBasis cut into the
// later ones. The last groups check the work time multiplier and the timed buffs, which the same
// frame loop advances.
class EmployeeLoopTest : public staff_test::StaffTest {};

TEST_F(EmployeeLoopTest, PlannedTaskIsPickedUpInTheNextFrameAndSteppedInThatFrame) {
    StopClockAt(10);
    ProbeTask* probe = nullptr;
    auto* e = SpawnWithProbe(Employee::Programmer, {}, &probe);
    // At home an empty queue plans nothing, so the default task would never show up here.
    e->ChangeState(EmployeeState::Work);

    RunFrames(1);  // the empty queue plans the default task
    EXPECT_EQ(probe->picks, 0);
    ASSERT_EQ(e->tasks.size(), 1u);

    RunFrames(1);
    EXPECT_EQ(probe->picks, 1);
    EXPECT_EQ(probe->steps, 1);
    EXPECT_EQ(e->currentTask.get(), probe);

    // A default task picked up again starts afresh: it is the same object every cycle.
    probe->finishAfter = 3;
    // With finishAfter at 3, ten more frames leave time for at least two further picks. The count
    // is a lower bound, so the frames spent between two cycles are left open.
    RunFrames(10);
    EXPECT_GE(probe->picks, 3);
    EXPECT_EQ(e->noUrgentTask.get(), probe);
}

TEST_F(EmployeeLoopTest, OnlyTheFirstDueRecordOfThePlanIsQueued) {
    StopClockAt(10);
    auto* e = SpawnWithProbe(Employee::Programmer);
    auto first = std::make_shared<ProbeTask>(e), second = std::make_shared<ProbeTask>(e),
         later = std::make_shared<ProbeTask>(e);
    float now = Clock()->CurrentTime();
    // List order decides, not age: later is not due for another 50, first and second are both due,
    // and first is taken although second has waited longer (now - 10 against now - 5).
    e->timedTasks = {{now + 50, later}, {now - 5, first}, {now - 10, second}};

    EXPECT_TRUE(e->CheckNextTask());
    ASSERT_EQ(e->tasks.size(), 1u);
    EXPECT_EQ(e->tasks.front(), first);
    ASSERT_EQ(e->timedTasks.size(), 2u);
    EXPECT_EQ(e->timedTasks[0].Task, later);
    EXPECT_EQ(e->timedTasks[1].Task, second);
}

TEST_F(EmployeeLoopTest, PlanningWithNothingDue) {
    struct Case {
        const char* name;
        EmployeeState state;
        bool fired;
        std::size_t queued;
    };
    // Work queues the default task yet CheckNextTask still returns false: true is kept for a
    // record taken from the plan.
    for (const Case& c : {Case{"at work: default task", EmployeeState::Work, false, 1},
                          Case{"at home: nothing", EmployeeState::Home, false, 0},
                          Case{"fired: nothing", EmployeeState::Work, true, 0}}) {
        SCOPED_TRACE(c.name);
        StopClockAt(10);
        auto* e = SpawnWithProbe(Employee::Programmer);
        e->ChangeState(c.state);
        e->Fired = c.fired;
        auto due = std::make_shared<ProbeTask>(e);
        // Time 0 is long past at hour 10, so only the Fired flag can keep this record in the plan.
        if (c.fired) e->timedTasks = {{0, due}};
        EXPECT_FALSE(e->CheckNextTask());
        EXPECT_EQ(e->tasks.size(), c.queued);
        if (c.fired) {
            EXPECT_EQ(e->timedTasks.size(), 1u) << "a fired employee takes no records";
        }
    }
}

TEST_F(EmployeeLoopTest, BrokenDeskMakesTheFallbackWaitForRepair) {
    auto* e = SpawnWithProbe(Employee::Programmer);
    auto* desk = MakeDesk({});
    Seat(e, desk);
    desk->State = game::DeskState::Broken;
    e->FallbackTaskCallback();
    ASSERT_EQ(e->tasks.size(), 1u);
    auto* wait = dynamic_cast<game::Task_WaitForWork*>(e->tasks.front().get());
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->WorkState, EmployeeState::BrokenComputer);
    EXPECT_EQ(wait->AnimationName, "still");
    EXPECT_FLOAT_EQ(wait->idleTime, 1.f);
}

class DayPlanTest : public staff_test::StaffTest {};

// The full-day plan is checked by content and limits, not by exact times, which are random: six
// visits and two breaks, with the first record a visit to the diner.
TEST_F(DayPlanTest, DayPlanHoldsTwoVisitsPerNeedRoomAndTwoBreaksBetweenHalfPastMidnightAndEleven) {
    StopClockAt(0);
    auto* e = SpawnWithProbe(Employee::Programmer);
    e->ChangeState(EmployeeState::Work);
    e->GenerateFullDayTasks();

    float a = game::TimeService::GetTimeAtHour(0.5f), b = game::TimeService::GetTimeAtHour(23);
    int needs = 0, idles = 0;
    for (const auto& r : e->timedTasks) {
        EXPECT_GE(r.Time, a);
        EXPECT_LE(r.Time, b);
        if (dynamic_cast<game::Task_NeedRoom*>(r.Task.get())) ++needs;
        // typeid accepts only Task_Idle itself, where dynamic_cast would also count classes
        // derived from it.
        if (typeid(*r.Task) == typeid(game::Task_Idle)) {
            ++idles;
            EXPECT_FLOAT_EQ(static_cast<game::Task_Idle*>(r.Task.get())->idleTime,
                            game::TimeService::GetTimeForMinutes(game::LoadPartsOfConfig::GeneralEmployee.IdleTime));
        }
    }
    EXPECT_EQ(needs, 6);
    EXPECT_EQ(idles, 2);
    auto* visit = dynamic_cast<game::Task_NeedRoom*>(e->timedTasks[0].Task.get());
    ASSERT_NE(visit, nullptr);
    EXPECT_EQ(visit->type, game::RoomType::Diner);
}

TEST_F(DayPlanTest, PlanLateInTheDayDropsEveryRecordDueWithinASecondOldOrNew) {
    StopClockAt(22.99f);
    auto* e = SpawnWithProbe(Employee::Programmer);
    e->ChangeState(EmployeeState::Work);
    float now = Clock()->CurrentTime();
    auto old = std::make_shared<ProbeTask>(e), keep = std::make_shared<ProbeTask>(e);
    // The cut is at now + 1: the overdue record and the one due in half a second go, the one due
    // in two seconds stays.
    e->timedTasks = {{now - 30, old}, {now + 0.5f, old}, {now + 2, keep}};
    // At 22.99 little of the window up to hour 23 is left. Twenty plans give many random times the
    // chance to break the limit, and what survives queues up behind the kept record.
    for (int day = 0; day < 20; ++day) e->GenerateFullDayTasks();

    ASSERT_FALSE(e->timedTasks.empty());
    for (const auto& r : e->timedTasks) EXPECT_GT(r.Time, now + 1);
    EXPECT_EQ(e->timedTasks.front().Task, keep);
}

TEST_F(DayPlanTest, GoLeavesExactlyOneArrivalDueAtOnceAtAnyHour) {
    for (float hour : {0.f, 0.25f, 10.f, 22.99f, 23.5f}) {
        SCOPED_TRACE(hour);
        StopClockAt(hour);
        auto* e = SpawnWithProbe(Employee::Programmer);
        e->Go();
        EXPECT_EQ(e->currentState(), EmployeeState::Home);
        int starts = 0;
        for (const auto& r : e->timedTasks)
            if (dynamic_cast<game::Task_WorkStart*>(r.Task.get())) {
                ++starts;
                // Time 0 is not later than any clock reading, so the arrival is due at once even
                // at midnight.
                EXPECT_EQ(r.Time, 0.f);
            }
        EXPECT_EQ(starts, 1);
        // Walks in from the street in the next frames.
        RunFrames(1);
        // One frame is enough to queue the arrival even at home: a due record is taken there, and
        // only the default task is withheld.
        ASSERT_FALSE(e->tasks.empty());
        EXPECT_NE(dynamic_cast<game::Task_WorkStart*>(e->tasks.front().get()), nullptr);
    }
}

TEST_F(DayPlanTest, SameSeedGivesTheSamePlan) {
    auto plan = [this] {
        StopClockAt(1);
        // Seeded before spawning, so random draws made while the employee is built repeat as well
        // as those of the plan.
        engine::Random::InitState(777);
        auto* e = SpawnWithProbe(Employee::Programmer);
        e->Go();
        std::vector<float> times;
        for (const auto& r : e->timedTasks) times.push_back(r.Time);
        return times;
    };
    auto first = plan();
    // Nine records: six visits and two breaks of the full-day plan plus the arrival added by Go.
    EXPECT_EQ(first.size(), 9u);
    EXPECT_EQ(plan(), first);
}

// The working-day plan (arrival, visits, a break, leaving) that the clock itself does not use.
TEST_F(DayPlanTest, WorkingDayPlanOfTheBaseAndOfDesigners) {
    struct Case {
        Employee role;
        std::size_t records;
        bool leadingEnd, idle;
    };
    for (const Case& c : {Case{Employee::Programmer, 7, true, true}, Case{Employee::Designer, 5, false, false}}) {
        SCOPED_TRACE(game::EnumName(c.role));
        StopClockAt(1);
        auto* e = Spawn(c.role);
        e->ChangeState(EmployeeState::Work);
        e->timedTasks.clear();
        // Equal bounds pin the start hour to 20. Leaving would then fall past the end of the day,
        // so it is clamped to MaximumTimeDay - 1 and the start ends up before hour 20 as well.
        e->workStartHourMin = e->workStartHourMax = 20;  // the day would end after midnight
        e->GenerateDailyTasks();
        ASSERT_EQ(e->timedTasks.size(), c.records);
        // The arrival sits at index 1 in the base plan, after its leading Task_WorkEnd, and at 0
        // for designers. Setting aside arrival, ends and break, both plans leave three records: 7
        // - 4 and 5 - 2.
        std::size_t i = 0;
        if (c.leadingEnd) {
            EXPECT_NE(dynamic_cast<game::Task_WorkEnd*>(e->timedTasks[i].Task.get()), nullptr);
            EXPECT_EQ(e->timedTasks[i++].Time, 0.f);
        }
        const auto& start = e->timedTasks[i];
        const auto& end = e->timedTasks.back();
        ASSERT_NE(dynamic_cast<game::Task_WorkStart*>(start.Task.get()), nullptr);
        ASSERT_NE(dynamic_cast<game::Task_WorkEnd*>(end.Task.get()), nullptr);
        EXPECT_FLOAT_EQ(end.Time, game::TimeService::MaximumTimeDay - 1) << "leaving is kept within the day";
        EXPECT_LT(start.Time, game::TimeService::GetTimeAtHour(20)) << "and the start moves earlier";
        int idles = 0;
        for (const auto& r : e->timedTasks) {
            EXPECT_GE(r.Time, c.leadingEnd && &r == &e->timedTasks[0] ? 0.f : start.Time);
            if (typeid(*r.Task) == typeid(game::Task_Idle)) ++idles;
        }
        EXPECT_EQ(idles, c.idle ? 1 : 0);
    }
}

class QueueOperationsTest : public staff_test::StaffTest {};

TEST_F(QueueOperationsTest, ForceTaskEndsTheCurrentTaskWithOneMoreStepAndReplacesTheQueue) {
    StopClockAt(10);
    auto* e = SpawnWithProbe(Employee::Programmer);
    auto current = std::make_shared<ProbeTask>(e), pending = std::make_shared<ProbeTask>(e),
         forced = std::make_shared<ProbeTask>(e);
    e->tasks = {current, pending};
    RunFrames(1);
    ASSERT_EQ(e->currentTask, current);
    int steps = current->steps;

    e->ForceTask(forced);
    // No frame has run since ForceTask, so the extra step happens inside the call, with the old
    // task finished there and then.
    EXPECT_TRUE(current->Finished);
    EXPECT_EQ(current->steps, steps + 1);
    ASSERT_EQ(e->tasks.size(), 1u);
    EXPECT_EQ(e->tasks.front(), forced);
    RunFrames(1);
    EXPECT_EQ(forced->picks, 1);

    // The flag is set directly because Fire would itself replace the queue with the dismissal and
    // hide what ForceTask does.
    e->Fired = true;
    auto before = e->tasks;
    auto running = e->currentTask;
    e->ForceTask(std::make_shared<ProbeTask>(e));
    EXPECT_EQ(e->tasks, before) << "a fired employee is not forced";
    if (running) {
        EXPECT_FALSE(running->Finished);
    }
}

TEST_F(QueueOperationsTest, ClearTasksOfNoUrgentDropsDefaultKindsFromTheHeadOnly) {
    auto* e = SpawnWithProbe(Employee::Programmer);
    auto other = std::make_shared<game::Task_Idle>(e, 5.f);
    auto tail = std::make_shared<ProbeTask>(e);
    e->currentTask = std::make_shared<ProbeTask>(e);
    // Tasks are compared by kind, not identity: the second probe is a different object from
    // noUrgentTask and still goes. The Task_Idle stops the sweep, so of four entries two remain,
    // and the last probe survives although it is of the default kind.
    e->tasks = {e->noUrgentTask, std::make_shared<ProbeTask>(e), other, tail};
    e->ClearTasksOfNoUrgent();
    EXPECT_TRUE(e->currentTask->Finished);
    ASSERT_EQ(e->tasks.size(), 2u);
    EXPECT_EQ(e->tasks.front(), other);
    EXPECT_EQ(e->tasks.back(), tail);
}

TEST_F(QueueOperationsTest, FireLetsAWalkFinishAndQueuesOnlyTheDismissal) {
    for (bool walking : {true, false}) {
        SCOPED_TRACE(walking ? "walking" : "working");
        auto* e = SpawnWithProbe(Employee::Programmer);
        auto* desk = MakeDesk({});
        Seat(e, desk);
        // A walk is left to reach its waypoint while the default task is finished at once; the
        // explicit TaskPtr gives both branches of the conditional one type.
        game::TaskPtr current =
            walking ? game::TaskPtr(std::make_shared<game::Task_WalkTo>(e, desk->HomeWaypoint.get())) : e->noUrgentTask;
        e->currentTask = current;
        e->tasks = {e->noUrgentTask, std::make_shared<ProbeTask>(e)};
        e->Fire();
        EXPECT_TRUE(e->Fired);
        EXPECT_EQ(current->Finished, !walking);
        ASSERT_EQ(e->tasks.size(), 1u);
        EXPECT_NE(dynamic_cast<game::Task_GetFired*>(e->tasks.front().get()), nullptr);
        e->Fire();
        EXPECT_EQ(e->tasks.size(), 1u) << "a second dismissal changes nothing";
    }
}

TEST_F(QueueOperationsTest, ResetToBasisPutsTheEmployeeBackAtItsDeskWithItsDefaultTask) {
    auto* e = SpawnWithProbe(Employee::Programmer, {5, 5, 0});
    auto* desk = MakeDesk({1, 2, 0});
    Seat(e, desk);
    e->transform()->set_position({7, 7, 0});
    // Position, waypoint and transparency are disturbed first, so a value that ResetToBasis leaves
    // alone shows up as a failure.
    e->currentWaypoint.reset();
    e->SkeletonController->Animator->skeleton().SetColor({1, 1, 1, 0.2f});
    e->ResetToBasis();
    EXPECT_EQ(e->currentWaypoint.get(), desk->HomeWaypoint.get());
    EXPECT_FLOAT_EQ(e->transform()->position().x, 1);
    EXPECT_FLOAT_EQ(e->transform()->position().y, 2);
    EXPECT_EQ(e->transform()->parent(), desk->transform());
    EXPECT_FLOAT_EQ(e->SkeletonController->Animator->skeleton().a, 1);
    ASSERT_EQ(e->tasks.size(), 1u);
    EXPECT_EQ(e->tasks.front(), e->noUrgentTask);
}

class MultiplierTest : public staff_test::StaffTest {};

TEST_F(MultiplierTest, VideoBoostHalvesTheWorkTimeAndInvestorsStayAtOne) {
    auto* e = SpawnWithProbe(Employee::Programmer);
    float plain = e->WorkTimeMultiplier();
    game::WorkTimeService::videoBonusActive = true;
    float boosted = e->WorkTimeMultiplier();
    e->Type = Employee::Default;
    float investor = e->WorkTimeMultiplier();
    // The flag is static and would carry over into later tests, so the readings are taken first
    // and it is cleared before they are compared.
    game::WorkTimeService::videoBonusActive = false;
    EXPECT_FLOAT_EQ(boosted, plain / 2);
    EXPECT_FLOAT_EQ(investor, 1);
    EXPECT_FLOAT_EQ(plain, game::ServiceManager::GetService<game::HappinessService>()->GetHappinessMultiplier());
}

TEST_F(MultiplierTest, FasterOfficeShortensTheWorkTime) {
    auto* office = MakeOffice({});
    auto* e = SpawnWithProbe(Employee::Programmer);
    Seat(e, MakeDesk({}, office));
    float plain = e->WorkTimeMultiplier();
    // The multiplier scales time, so a speed of 2 divides it by 2. It is worked out anew on each
    // call, with no need to seat the employee again.
    office->RoomWorkSpeedMultiplier = 2;
    EXPECT_FLOAT_EQ(e->WorkTimeMultiplier(), plain / 2);
}

}  // namespace

namespace {

/// A timed buff that counts its calls.
class CountingBuff : public game::VendingBuffBase {
  public:
    CountingBuff(game::EmployeeBehaviour* e, float tick, float duration) : VendingBuffBase(e, nullptr) {
        TickRate = tick;
        MaxDuration = duration;
    }
    int applied = 0, effects = 0, removed = 0;
    void OnApply() override { ++applied; }
    void OnEffect() override { ++effects; }
    void OnRemove() override { ++removed; }
};

class BuffStepTest : public staff_test::StaffTest {};

TEST_F(BuffStepTest, BuffsTickEveryFrameAndLeaveTheListOnceTheyRunOut) {
    StopClockAt(10);
    auto* e = SpawnWithProbe(game::Employee::Programmer);
    auto shortBuff = std::make_shared<CountingBuff>(e, 1.f, 3.5f);
    auto longBuff = std::make_shared<CountingBuff>(e, 0.f, 100.f);
    e->AddBuff(shortBuff);
    e->AddBuff(longBuff);
    EXPECT_EQ(shortBuff->applied, 1);
    // At 0.25 s a frame the short buff has effects at about 1, 2 and 3 s and runs out at 3.5 s,
    // before a fourth. A step of 0.25 is exact in binary, so no rounding moves these moments.
    RunFrames(20, 0.25);  // 5 s
    EXPECT_EQ(shortBuff->effects, 3);
    EXPECT_EQ(shortBuff->removed, 1);
    EXPECT_EQ(longBuff->effects, 0) << "no ticks without a tick rate";
    ASSERT_EQ(e->BuffList.size(), 1u);
    EXPECT_EQ(e->BuffList.front(), longBuff);
}

}  // namespace
