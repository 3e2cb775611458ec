// The errands of the searching roles: whom or what they choose, what they queue, what the errand
// does at its end, and that a dropped errand gives its reservation back.
#include <gtest/gtest.h>

#include <string>

#include "simulation/employees/programmer_behaviour.h"
#include "simulation/tasks/task_designer_work.h"
#include "simulation/tasks/task_janitor_work.h"
#include "simulation/tasks/task_lead_work.h"
#include "simulation/tasks/task_programmer_work.h"
#include "simulation/tasks/task_technician_work.h"
#include "simulation/tasks/task_wait_for_work.h"
#include "simulation/tasks/task_walk_to.h"
#include "tasks_fixture.h"

namespace tasks_test {
namespace {

using game::Employee;
using game::EmployeeState;

// Gives the goal of the walk at the given place in the queue, or null if the task there is not a
// walk. A wrong queue then shows up as a failed comparison.
game::WaypointScript* WalkTarget(const game::TaskQueue& q, std::size_t i) {
    auto* walk = TasksTest::At<game::Task_WalkTo>(q, i);
    return walk ? walk->TargetWaypoint.get() : nullptr;
}

// ---------------------------------------------------------------- designer

TEST_F(TasksTest, DesignerBoostsTheNearestProgrammerAtWork) {
    auto* designer = SpawnSeated(Employee::Designer, {0, 0, 0});
    // Candidates in list order: too far, not at work, locked, buffed, then two at equal distance.
    auto* far = SpawnSeated<game::ProgrammerBehaviour>(Employee::Programmer, {9, 0, 0});
    auto* idle = SpawnSeated<game::ProgrammerBehaviour>(Employee::Programmer, {1, 0, 0});
    auto* locked = SpawnSeated<game::ProgrammerBehaviour>(Employee::Programmer, {1, 0, 0});
    auto* buffed = SpawnSeated<game::ProgrammerBehaviour>(Employee::Programmer, {1, 0, 0});
    auto* first = SpawnSeated<game::ProgrammerBehaviour>(Employee::Programmer, {2, 0, 0});
    auto* second = SpawnSeated<game::ProgrammerBehaviour>(Employee::Programmer, {-2, 0, 0});
    // The locked and the buffed programmer are at work too, so the lock or the buff is the one
    // reason to pass each of them over. The same holds for the idle one and its state.
    for (auto* p : {far, locked, buffed, first, second}) p->ChangeState(EmployeeState::Work);
    idle->ChangeState(EmployeeState::Idle);
    locked->Locked = true;
    buffed->BuffProgrammer(100, 2);

    auto& q = designer->GetTasks();
    // The search task is built and started by hand on the designer's own queue. It finishes at
    // once, and its result is the errand it leaves there.
    game::Task_DesignerWork work(designer, q);
    Start(work);
    EXPECT_TRUE(work.Finished);
    EXPECT_EQ(designer->currentState(), EmployeeState::Work);
    // The extra parentheses keep the macro from splitting the template arguments at their commas.
    ASSERT_TRUE((QueueIs<game::Task_WalkTo, game::Task_DesignerBuff, game::Task_WalkTo>(q)));
    // Both remaining programmers are 2 away, at x = 2 and x = -2. The earlier one in the list wins
    // the tie, and it alone is reserved.
    EXPECT_EQ(At<game::Task_DesignerBuff>(q, 1)->target.get(), first);
    EXPECT_TRUE(first->Locked);
    EXPECT_FALSE(second->Locked);
    EXPECT_EQ(WalkTarget(q, 0), first->Desk->HomeWaypoint.get());
    EXPECT_EQ(WalkTarget(q, 2), designer->Desk->HomeWaypoint.get());
}

TEST_F(TasksTest, DesignerWithoutProgrammerWaits) {
    auto* designer = SpawnSeated(Employee::Designer);
    auto& q = designer->GetTasks();
    // The bubble counter is compared as a difference, so bubbles from before the search do not
    // matter.
    const float before = Bubbles();
    game::Task_DesignerWork work(designer, q);
    Start(work);
    EXPECT_FLOAT_EQ(Bubbles() - before, 1.f);
    ASSERT_TRUE(QueueIs<game::Task_WaitForWork>(q));
    auto* wait = At<game::Task_WaitForWork>(q, 0);
    EXPECT_FLOAT_EQ(wait->idleTime, 2.f);
    EXPECT_EQ(wait->AnimationName, "work_designer-programmer");
    EXPECT_EQ(wait->WorkState, EmployeeState::WaitingForWork);
}

// The locked programmer's cycle cannot end while the designer stands beside it; it ends in the
// frame after the buff and is paid at the buffed rate.
TEST_F(TasksTest, DesignerBuffHoldsTheCycleAndPaysBuffed) {
    auto* designer = SpawnSeated(Employee::Designer, {0, 0, 0});
    auto* programmer = SpawnSeated<game::ProgrammerBehaviour>(Employee::Programmer, {1, 0, 0});
    programmer->ChangeState(EmployeeState::Work);
    // The lock that the search would have taken is set by hand, because this test runs the buff
    // without the search.
    programmer->LockBy(designer);
    // The cycle lasts 0.1 seconds and the buff 1 second. Without the lock the cycle would be over
    // after about two of the frames below, long before the buff ends.
    auto cycle = std::make_shared<game::Task_ProgrammerWork>(programmer, 0.1f);
    bool paidBuffed = false;
    int paid = 0;
    auto token = engine::NewEventToken();
    // The event is static and the handler refers to locals of this test, so it has to be removed
    // before they go out of scope.
    game::Task_ProgrammerWork::OnTaskFinished.Add(token, [&](int, bool buffed) {
        ++paid;
        paidBuffed = buffed;
    });

    game::Task_DesignerBuff buff(designer, programmer, 1.f);
    designer->transform()->set_position({1.3f, 0, 0});
    engine::World::Get().Tick(0.05);
    Start(*cycle);
    Start(buff);
    const float before = Bubbles();
    int frames = 0;
    // The limit of 100 frames, or 5 seconds, ends the loop if the buff does not finish.
    while (!buff.Finished && frames < 100) {
        engine::World::Get().Tick(0.05);
        // The cycle steps before the buff in each frame. In the last frame it therefore still
        // meets the lock, which the buff releases just afterwards, and it can end in the next
        // frame at the earliest.
        cycle->DoTask();
        EXPECT_FALSE(cycle->Finished) << "the locked cycle ended before the buff";
        buff.DoTask();
        ++frames;
    }
    ASSERT_TRUE(buff.Finished);
    // One second is 20 frames of 0.05. The tolerance of 0.06 allows one frame more or less.
    EXPECT_NEAR(frames * 0.05, 1.0, 0.06);
    EXPECT_TRUE(programmer->Buffed);
    EXPECT_FALSE(programmer->Locked);
    EXPECT_FLOAT_EQ(Bubbles() - before, 1.f);
    // The designer walked up to the programmer's desk and turned towards it.
    EXPECT_NEAR(designer->transform()->position().x, 1.6f, 0.06f);
    EXPECT_FALSE(designer->FacingRight());

    // One more frame is enough, as the cycle's own time ran out long ago and just the lock had
    // held it back.
    engine::World::Get().Tick(0.05);
    cycle->DoTask();
    EXPECT_TRUE(cycle->Finished);
    game::Task_ProgrammerWork::OnTaskFinished.Remove(token);
    // The count shows that holding the cycle did not make it pay twice.
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(paidBuffed);
}

// Standing at the programmer's desk, the designer is held there: a figure moved from under it (its
// parent shifted by less than a step, or the figure placed elsewhere) comes back to the spot.
TEST_F(TasksTest, ADesignerAtTheDeskStaysThereWhenMovedFromUnderIt) {
    auto* designer = SpawnSeated(Employee::Designer, {0, 0, 0});
    auto* programmer = SpawnSeated<game::ProgrammerBehaviour>(Employee::Programmer, {1, 0, 0});
    auto* carrier = engine::GameObject::Create("Carrier")->transform();
    // Under a parent, the figure can be moved without its own position being set, which is the
    // first of the two cases tried below.
    designer->transform()->SetParent(carrier, true);
    designer->transform()->set_position({1.5f, 0, 0});
    // The buff lasts 100 seconds, while the test plays 23 frames or 1.15 seconds, so it cannot end
    // in between.
    game::Task_DesignerBuff buff(designer, programmer, 100.f);
    Start(buff);
    const float spot = buff.hitPosition.x;
    // Twenty frames let the designer reach the spot. The exact comparison after them makes sure
    // that it stands there before anything is moved.
    for (int i = 0; i < 20; ++i) {
        engine::World::Get().Tick(0.05);
        buff.DoTask();
    }
    ASSERT_FLOAT_EQ(designer->transform()->position().x, spot);
    // The parent is shifted twice, once before and once after the figure itself is placed
    // elsewhere, so a correction must also work after an earlier one.
    for (const char* move : {"parent", "figure", "parent"}) {
        SCOPED_TRACE(move);
        if (std::string(move) == "parent")
            carrier->set_position(carrier->position() + engine::Vector3{0.01f, 0, 0});
        else
            designer->transform()->set_position({spot + 0.01f, 0, 0});
        engine::World::Get().Tick(0.05);
        buff.DoTask();
        // The shift is 0.01 and the tolerance 0.00001, so a figure left where it was moved to
        // would fail.
        EXPECT_NEAR(designer->transform()->position().x, spot, 1e-5f);
    }
    EXPECT_FALSE(buff.Finished);
}

// A designer dismissed in the middle of its errand gives the programmer back: the programmer's
// next cycle ends on time.
TEST_F(TasksTest, DismissedDesignerReleasesItsProgrammer) {
    auto* designer = SpawnSeated(Employee::Designer, {0, 0, 0});
    auto* programmer = SpawnSeated<game::ProgrammerBehaviour>(Employee::Programmer, {1, 0, 0});
    programmer->ChangeState(EmployeeState::Work);
    auto& q = designer->GetTasks();
    {
        // The search task is gone at the end of this block, yet the programmer stays locked: the
        // reservation belongs to the errand in the queue and not to the search.
        game::Task_DesignerWork work(designer, q);
        Start(work);
    }
    ASSERT_TRUE(programmer->Locked);
    // Firing drops the queued buff before it was ever started, and the lock has to go with it.
    designer->Fire();
    EXPECT_FALSE(programmer->Locked);

    auto cycle = std::make_shared<game::Task_ProgrammerWork>(programmer, 0.5f);
    // A lock left behind would hold this cycle of 0.5 seconds open beyond the 100 frames allowed.
    EXPECT_GT(Run(*cycle, 100), 0);
}

// ---------------------------------------------------------------- janitor

TEST_F(TasksTest, JanitorCleansTheNearestFreeDirt) {
    auto* janitor = SpawnSeated(Employee::Janitor, {0, 0, 0});
    auto* far = MakeDirt({5, 0, 0});
    auto* taken = MakeDirt({1, 0, 0});
    // The spot at distance 1 is nearest but reserved, so the choice falls between 5 and 2, and the
    // one at 2 is taken.
    taken->locked = true;
    auto* near = MakeDirt({2, 0, 0});
    auto& q = janitor->GetTasks();
    game::Task_JanitorWork work(janitor, q);
    Start(work);
    EXPECT_TRUE(work.Finished);
    // Unlike the designer's errand, this one ends with a pause at the desk, shown as work and not
    // as waiting.
    ASSERT_TRUE((QueueIs<game::Task_WalkTo, game::Task_JanitorClean, game::Task_WalkTo, game::Task_WaitForWork>(q)));
    EXPECT_TRUE(near->locked);
    EXPECT_FALSE(far->locked);
    EXPECT_EQ(WalkTarget(q, 0), near->DirtWaypoint.get());
    EXPECT_EQ(WalkTarget(q, 2), janitor->Desk->HomeWaypoint.get());
    auto* clean = At<game::Task_JanitorClean>(q, 1);
    EXPECT_EQ(clean->target.get(), near);
    auto* after = At<game::Task_WaitForWork>(q, 3);
    EXPECT_FLOAT_EQ(after->idleTime, 3.f);
    EXPECT_EQ(after->AnimationName, "work_janitor");
    EXPECT_EQ(after->WorkState, EmployeeState::Work);

    // The cleaning removes the spot from the tower and puts the janitor back in its layer.
    auto cleaning = q[1];
    // The janitor's layer is noted before the cleaning starts, which may change it. A janitor
    // without an animation has no layer to compare.
    const int order = clean->animation ? clean->animation->sortingOrder : 0;
    const auto spots = tower->AllDirt.size();
    EXPECT_GT(Run(*cleaning), 0);
    EXPECT_EQ(tower->AllDirt.size(), spots - 1);
    if (clean->animation) {
        EXPECT_EQ(clean->animation->sortingOrder, order);
    }
}

TEST_F(TasksTest, JanitorWithoutDirtWaits) {
    auto* janitor = SpawnSeated(Employee::Janitor);
    // One spot exists but is reserved by someone else, so this also shows that locked dirt counts
    // as none.
    MakeDirt({1, 0, 0})->locked = true;
    auto& q = janitor->GetTasks();
    game::Task_JanitorWork work(janitor, q);
    Start(work);
    ASSERT_TRUE(QueueIs<game::Task_WaitForWork>(q));
    EXPECT_FLOAT_EQ(At<game::Task_WaitForWork>(q, 0)->idleTime, 2.f);
    EXPECT_EQ(At<game::Task_WaitForWork>(q, 0)->AnimationName, "still");
    EXPECT_EQ(At<game::Task_WaitForWork>(q, 0)->WorkState, EmployeeState::WaitingForWork);
}

TEST_F(TasksTest, CriticalCleaningRemovesTheDirtAtOnce) {
    auto* janitor = SpawnSeated(Employee::Janitor);
    auto* dirt = MakeDirt({1, 0, 0});
    // The lock stands in for the reservation that the search would have made, as the cleaning task
    // is built directly here.
    dirt->locked = true;
    SetCrit(Employee::Janitor, true);
    // The task is given 100 seconds, so being finished right after the start can come from the
    // critical success alone.
    game::Task_JanitorClean clean(janitor, 100.f, dirt);
    engine::World::Get().Tick(0.05);
    Start(clean);
    EXPECT_TRUE(clean.Finished);
    EXPECT_TRUE(tower->AllDirt.empty());
    auto texts = ShownTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front().first, game::FloatingTextPresets::CriticalSuccess);
}

// A cleaning errand dropped before the spot is clean (the janitor fired on its way) leaves the
// spot to another janitor.
TEST_F(TasksTest, DroppedCleaningUnlocksTheDirt) {
    auto* janitor = SpawnSeated(Employee::Janitor);
    auto* dirt = MakeDirt({1, 0, 0});
    auto& q = janitor->GetTasks();
    {
        // Once the search task is destroyed, the queued cleaning still holds the reservation, as
        // the check after the block confirms.
        game::Task_JanitorWork work(janitor, q);
        Start(work);
    }
    ASSERT_TRUE(dirt->locked);
    janitor->Fire();
    EXPECT_FALSE(dirt->locked);
    // Releasing the spot must not clean it: it stays in the tower for the next janitor.
    EXPECT_EQ(tower->AllDirt.size(), 1u);
}

// ---------------------------------------------------------------- lead

TEST_F(TasksTest, LeadWakesTheNearestIdleEmployee) {
    auto* lead = SpawnSeated(Employee::Lead, {0, 0, 0});
    auto* working = SpawnSeated(Employee::Programmer, {1, 0, 0});
    auto* lockedIdle = SpawnSeated(Employee::Artist, {1, 0, 0});
    auto* first = SpawnSeated(Employee::Trainer, {3, 0, 0});
    auto* second = SpawnSeated(Employee::Support, {-3, 0, 0});
    // The programmer at distance 1 is ruled out by working, and the artist at the same distance by
    // the lock. The trainer at 3 and the support at -3 are equally near, and the earlier one in
    // the list is chosen.
    working->ChangeState(EmployeeState::Work);
    for (auto* e : {lockedIdle, first, second}) e->ChangeState(EmployeeState::Idle);
    lockedIdle->Locked = true;

    auto& q = lead->GetTasks();
    game::Task_LeadWork work(lead, q);
    Start(work);
    EXPECT_TRUE(work.Finished);
    ASSERT_TRUE((QueueIs<game::Task_WalkTo, game::Task_LeadWakeUp, game::Task_WalkTo>(q)));
    EXPECT_EQ(At<game::Task_LeadWakeUp>(q, 1)->target.get(), first);
    EXPECT_TRUE(first->Locked);
    EXPECT_FALSE(second->Locked);
    EXPECT_EQ(WalkTarget(q, 0), first->Desk->HomeWaypoint.get());
    EXPECT_EQ(WalkTarget(q, 2), lead->Desk->HomeWaypoint.get());
}

TEST_F(TasksTest, LeadWithoutIdleEmployeeWaitsWithTwoBubbles) {
    auto* lead = SpawnSeated(Employee::Lead);
    auto& q = lead->GetTasks();
    // The counter is read before the search and compared after the wait has started, so the two
    // bubbles cover both steps together.
    const float before = Bubbles();
    game::Task_LeadWork work(lead, q);
    Start(work);
    ASSERT_TRUE(QueueIs<game::Task_WaitForWork>(q));
    // The queue's first task is held by a copy of its pointer, so it can be started here directly.
    auto wait = q.front();
    EXPECT_FLOAT_EQ(At<game::Task_WaitForWork>(q, 0)->idleTime, 2.f);
    EXPECT_EQ(wait->AnimationName, "still");
    Start(*wait);
    EXPECT_EQ(lead->currentState(), EmployeeState::WaitingForWork);
    EXPECT_FLOAT_EQ(Bubbles() - before, 2.f);
}

// The wake-up forces a beating on the idle employee, which ends its break; when the beating ends
// the employee is free again, and the lead emits one bubble.
TEST_F(TasksTest, WakeUpBeatsAndReleasesTheTarget) {
    struct Case {
        const char* name;
        bool crit;
    };
    for (Case c : {Case{"plain", false}, Case{"critical", true}}) {
        SCOPED_TRACE(c.name);
        auto* lead = SpawnSeated(Employee::Lead, {0, 0, 0});
        auto* target = SpawnSeated(Employee::Artist, {2, 0, 0});
        target->ChangeState(EmployeeState::Idle);
        // The break of 50 seconds is far longer than the test runs, so it can go away just by
        // being thrown out of the queue.
        target->GetTasks().push_back(std::make_shared<game::Task_Idle>(target, 50.f));
        target->LockBy(lead);
        SetCrit(Employee::Lead, c.crit);

        // The wake-up is run on its own, with the target locked by hand above as the search would
        // have done.
        auto wake = std::make_shared<game::Task_LeadWakeUp>(lead, target, 0.5f);
        engine::World::Get().Tick(0.05);
        const float before = Bubbles();
        Start(*wake);
        // The target's queue now holds only the beating.
        auto& tq = target->GetTasks();
        ASSERT_TRUE(QueueIs<game::Task_GetBeaten>(tq));
        // The test plays the target's part: it takes the beating out of the queue and picks it up,
        // since nothing else drives the employee here.
        auto beating = tq.front();
        tq.pop_front();
        // The lookup works on a queue, so the single task is wrapped in a temporary one. The
        // beating lasts as long as the wake-up, 0.5 seconds, or 0 when critical.
        EXPECT_FLOAT_EQ(At<game::Task_GetBeaten>(game::TaskQueue{beating}, 0)->idleTime, c.crit ? 0.f : 0.5f);
        beating->PickUp();
        EXPECT_EQ(target->currentState(), EmployeeState::Default);
        EXPECT_EQ(beating->AnimationName, "beat");
        // A beating of zero length may already be over after the pick-up, in which case there is
        // nothing left to step.
        const int beatFrames = beating->Finished ? 0 : StepUntilFinished(*beating, 100);
        if (c.crit) {
            EXPECT_LE(beatFrames, 1);
        }
        // The target is free as soon as its beating ends, although the lead's own task has not
        // been stepped yet.
        EXPECT_FALSE(target->Locked);

        StepUntilFinished(*wake, 100);
        EXPECT_TRUE(wake->Finished);
        EXPECT_FLOAT_EQ(Bubbles() - before, 1.f);
    }
}

// A lead dismissed on its way gives the idle employee back, whose break then ends on time.
TEST_F(TasksTest, DismissedLeadReleasesItsTarget) {
    auto* lead = SpawnSeated(Employee::Lead, {0, 0, 0});
    auto* target = SpawnSeated(Employee::Programmer, {2, 0, 0});
    target->ChangeState(EmployeeState::Idle);
    auto& q = lead->GetTasks();
    {
        // The block ends the life of the search task, so the lock still seen after it is held by
        // the queued wake-up.
        game::Task_LeadWork work(lead, q);
        Start(work);
    }
    ASSERT_TRUE(target->Locked);
    lead->Fire();
    EXPECT_FALSE(target->Locked);
    // The break of 0.3 seconds runs out well within 100 frames, provided that the released target
    // is no longer held.
    game::Task_Idle breakTask(target, 0.3f);
    EXPECT_GT(Run(breakTask, 100), 0);
}

// A holder whose object is destroyed in the middle of its errand gives its reservation back too.
TEST_F(TasksTest, DestroyedHolderReleasesItsReservation) {
    struct Case {
        const char* name;
        Employee holderRole;
    };
    for (Case c :
         {Case{"designer", Employee::Designer}, Case{"lead", Employee::Lead}, Case{"janitor", Employee::Janitor}}) {
        SCOPED_TRACE(c.name);
        auto* holder = SpawnSeated(c.holderRole, {0, 0, 0});
        // The same programmer serves two roles. It is at work as the designer's target and idle as
        // the lead's, while the janitor reserves the dirt instead.
        auto* other = SpawnSeated<game::ProgrammerBehaviour>(Employee::Programmer, {2, 0, 0});
        other->ChangeState(c.holderRole == Employee::Lead ? EmployeeState::Idle : EmployeeState::Work);
        auto* dirt = c.holderRole == Employee::Janitor ? MakeDirt({1, 0, 0}) : nullptr;
        auto& q = holder->GetTasks();
        game::TaskPtr work;
        if (c.holderRole == Employee::Designer) work = std::make_shared<game::Task_DesignerWork>(holder, q);
        if (c.holderRole == Employee::Lead) work = std::make_shared<game::Task_LeadWork>(holder, q);
        if (c.holderRole == Employee::Janitor) work = std::make_shared<game::Task_JanitorWork>(holder, q);
        Start(*work);
        // Reads whichever reservation the case is about: the dirt's if there is dirt, otherwise
        // the programmer's.
        const auto reserved = [&] { return dirt ? dirt->locked : other->Locked; };
        ASSERT_TRUE(reserved());

        // The list is emptied first so that it does not refer to the destroyed holder. It also
        // keeps this case's programmer from being a candidate in the next one.
        tower->AllEmployees.clear();
        // The destruction takes effect at once, without a frame in between, and no call to Fire
        // precedes it. The release must therefore follow from the destruction itself.
        engine::Object::DestroyImmediate(holder->gameObject());
        EXPECT_FALSE(reserved());
        tower->AllDirt.clear();
    }
}

// ---------------------------------------------------------------- technician

TEST_F(TasksTest, TechnicianRepairsTheNearestUnattendedBrokenDesk) {
    auto* technician = SpawnSeated(Employee::Technician, {0, 0, 0});
    auto* working = MakeDesk({1, 0, 0});
    auto* attended = MakeDesk({1, 0, 0});
    auto* broken = MakeDesk({3, 0, 0});
    Break(attended);
    // The desks at distance 1 are both ruled out: one is not broken, and the other already has a
    // repair on its way. The broken one at 3 is therefore the nearest that needs a technician.
    attended->repairOnTheWay = true;
    Break(broken);
    (void)working;

    auto& q = technician->GetTasks();
    game::Task_TechnicianWork work(technician, q);
    Start(work);
    EXPECT_TRUE(work.Finished);
    ASSERT_TRUE((QueueIs<game::Task_WalkTo, game::Task_TechnicianRepair, game::Task_WalkTo>(q)));
    EXPECT_EQ(At<game::Task_TechnicianRepair>(q, 1)->target.get(), broken);
    // The flag plays the part that the lock plays for employees and dirt: it keeps a second
    // technician from choosing the same desk.
    EXPECT_TRUE(broken->GetRepairOnTheWay());
    EXPECT_EQ(WalkTarget(q, 0), broken->HomeWaypoint.get());

    // The repair is run directly, without the walk before it. At its end the desk works again and
    // the flag is cleared, so a later breakdown can be attended to.
    auto repair = q[1];
    EXPECT_GT(Run(*repair), 0);
    EXPECT_EQ(broken->State, game::DeskState::Ok);
    EXPECT_FALSE(broken->GetRepairOnTheWay());
}

TEST_F(TasksTest, TechnicianWaitsWhenEveryBrokenDeskIsAttended) {
    auto* technician = SpawnSeated(Employee::Technician);
    auto* attended = MakeDesk({1, 0, 0});
    Break(attended);
    attended->repairOnTheWay = true;
    auto& q = technician->GetTasks();
    // The counter is read before the search. The queued wait is not started here, so the unchanged
    // value speaks for the search alone.
    const float before = Bubbles();
    game::Task_TechnicianWork work(technician, q);
    Start(work);
    ASSERT_TRUE(QueueIs<game::Task_WaitForWork>(q));
    EXPECT_EQ(At<game::Task_WaitForWork>(q, 0)->WorkState, EmployeeState::WaitingForWork);
    EXPECT_FLOAT_EQ(Bubbles(), before) << "the search itself emits no bubble";
}

TEST_F(TasksTest, CriticalRepairIsInstant) {
    auto* technician = SpawnSeated(Employee::Technician);
    auto* desk = MakeDesk({1, 0, 0});
    Break(desk);
    SetCrit(Employee::Technician, true);
    game::Task_TechnicianRepair repair(technician, 100.f, desk);
    // The run ends after a single frame although the repair was given 100 seconds, so the critical
    // success has cut the duration short.
    EXPECT_EQ(Run(repair), 1);
    EXPECT_EQ(desk->State, game::DeskState::Ok);
}

}  // namespace
}  // namespace tasks_test
