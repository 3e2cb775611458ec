// Calling a lead to an idle employee, and the lock that holds the employee until the lead comes.
#include <memory>

#include "simulation/employees/lead_behaviour.h"
#include "simulation/tasks/task_idle.h"
#include "simulation/tasks/task_lead_work.h"
#include "simulation/tasks/task_wait_for_work.h"
#include "staff_fixture.h"

namespace {

using game::Employee;
using game::EmployeeState;
using game::LeadBehaviour;

// Follows a call from an idle worker to a lead. CallLead, made directly or by turning idle, picks
// a ready lead, puts a Task_LeadWakeUp into its queue and locks the worker to it; the lock then
// holds the worker's break open until it is released. A lead counts as ready by the kind of its
// current task, so the tests plant that task by hand. The leads are disabled and do not act on the
// call, which leaves the wake-up in their queues to be found.
class LeadCallTest : public staff_test::StaffTest {
  protected:
    void SetUp() override {
        StaffTest::SetUp();
        officeA = MakeOffice({0, 0, 0});
        officeB = MakeOffice({0, 10, 0});
        worker = SpawnWithProbe(Employee::Programmer);
        Seat(worker, MakeDesk({0, 0, 0}, officeA));
    }
    /// A lead at x in an office; ready when its current task is its wait for work.
    LeadBehaviour* AddLead(game::OfficeRoomBehaviour* office, float x, bool ready) {
        auto* lead = SpawnWithProbe<LeadBehaviour>(Employee::Lead);
        Seat(lead, MakeDesk({x, office->transform()->position().y, 0}, office));
        lead->ChangeState(EmployeeState::WaitingForWork);
        // The state is WaitingForWork either way; a lead that is not ready just has no current
        // task, so the state alone does not make it ready.
        if (ready)
            lead->currentTask =
                std::make_shared<game::Task_WaitForWork>(lead, 2.f, "still", EmployeeState::WaitingForWork);
        lead->set_enabled(false);  // stays where it is: these tests look at the call only
        return lead;
    }
    static bool WasCalled(LeadBehaviour* lead) {
        for (auto& t : lead->tasks)
            if (dynamic_cast<game::Task_LeadWakeUp*>(t.get())) return true;
        return false;
    }
    game::OfficeRoomBehaviour *officeA = nullptr, *officeB = nullptr;
    game::EmployeeBehaviour* worker = nullptr;
};

TEST_F(LeadCallTest, ChoosesTheNearestReadyLeadOfTheOwnOfficeElseTheNearestReadyOne) {
    struct Case {
        const char* name;
        // (office A?, distance, ready) of each lead in list order, and the index expected to come.
        std::vector<std::tuple<bool, float, bool>> leads;
        int called;
    };
    const Case cases[] = {
        {"ready lead elsewhere beats a busy lead of the own office", {{false, 12, true}, {true, 1, false}}, 0},
        {"own office wins over a nearer lead elsewhere", {{false, 1, true}, {true, 8, true}}, 1},
        {"nearest of the own office", {{true, 6, true}, {true, 3, true}, {true, 4, true}}, 1},
        {"equal distances keep the first", {{false, 2, true}, {false, 2, true}}, 0},
        {"nobody ready", {{true, 1, false}, {false, 1, false}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LeadBehaviour*> leads;
        for (auto [inA, x, ready] : c.leads) leads.push_back(AddLead(inA ? officeA : officeB, x, ready));
        // The case before may have left the worker locked to a lead that is now destroyed.
        worker->Unlock();
        worker->CallLead();
        // With -1 expected no index matches, so the same line checks that nobody was called.
        for (int i = 0; i < static_cast<int>(leads.size()); ++i) EXPECT_EQ(WasCalled(leads[i]), i == c.called) << i;
        EXPECT_EQ(worker->Locked, c.called >= 0);
        if (c.called >= 0) {
            EXPECT_EQ(worker->LockedBy.get(), leads[c.called]);
        }
        // Leads left over would stand as candidates in the next case and upset its expected index.
        for (auto* lead : leads) engine::Object::DestroyImmediate(lead->gameObject());
    }
}

TEST_F(LeadCallTest, TurningIdleCallsALeadOnceAndAgainOnlyAfterAnotherState) {
    auto* first = AddLead(officeA, 1, true);
    worker->ChangeState(EmployeeState::Idle);
    EXPECT_TRUE(WasCalled(first));

    first->currentTask.reset();  // on its way: no longer ready
    auto* second = AddLead(officeA, 2, true);
    // Unlocking rules out the lock as the reason for the missing call: what holds it back is that
    // the state does not change.
    worker->Unlock();
    worker->ChangeState(EmployeeState::Idle);
    EXPECT_FALSE(WasCalled(second)) << "already idle: no second call";

    worker->ChangeState(EmployeeState::Work);
    worker->ChangeState(EmployeeState::Idle);
    EXPECT_TRUE(WasCalled(second));
}

class LockedBreakTest : public LeadCallTest, public ::testing::WithParamInterface<bool> {};

// The break of an employee waiting for its lead runs on (it is not started again every frame) and
// ends once the lead can no longer come.
TEST_P(LockedBreakTest, WaitsWithoutRestartingAndIsReleasedWhenTheLeadGoes) {
    bool destroyLead = GetParam();
    auto* lead = AddLead(officeA, 3, true);
    auto pause = std::make_shared<game::Task_Idle>(worker, 0.5f);
    worker->tasks = {pause};
    // One frame picks up the break, which turns the worker idle; that calls the lead and sets the
    // lock.
    RunFrames(1);
    ASSERT_EQ(worker->currentTask, pause);
    ASSERT_TRUE(WasCalled(lead));
    ASSERT_TRUE(worker->Locked);

    RunFrames(120);
    EXPECT_EQ(worker->currentTask, pause);
    EXPECT_FALSE(pause->Finished) << "a locked break does not end";
    // The break is 0.5 s long, so 1.5 s is three times its length; a restart in each frame would
    // hold the elapsed time near zero.
    EXPECT_GT(pause->ElapsedIdleTime(), 1.5f) << "and it is not started over";
    EXPECT_GT(pause->ElapsedIdleTime(), pause->IdleTime);

    if (destroyLead)
        engine::Object::Destroy(lead->gameObject());
    else
        lead->Fired = true;
    // The lead is disabled and reports nothing itself, so the worker has to notice that it is
    // fired or gone before the lock drops and the break ends.
    RunFrames(3);
    EXPECT_FALSE(worker->Locked);
    EXPECT_NE(worker->currentTask, pause);
}

// The value false fires the lead and true destroys it; the generator puts that into the test names
// in place of 0 and 1.
INSTANTIATE_TEST_SUITE_P(LeadGone, LockedBreakTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("LeadDestroyed") : std::string("LeadFired");
                         });

TEST_F(LeadCallTest, LeadReadyOnlyWhileItsCurrentTaskIsAWaitForWork) {
    auto* lead = AddLead(officeA, 1, false);
    EXPECT_FALSE(lead->LeadReady()) << "no current task";
    // The lead's state stays WaitingForWork throughout, so these answers follow from the task
    // alone.
    lead->currentTask = lead->noUrgentTask;
    EXPECT_FALSE(lead->LeadReady()) << "its default task";
    lead->currentTask = std::make_shared<game::Task_Idle>(lead, 1.f);
    EXPECT_FALSE(lead->LeadReady()) << "a plain break";
    lead->currentTask = std::make_shared<game::Task_WaitForWork>(lead, 1.f, "still", EmployeeState::WaitingForWork);
    EXPECT_TRUE(lead->LeadReady());
}

}  // namespace
