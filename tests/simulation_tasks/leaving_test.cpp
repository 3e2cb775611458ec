// Arrival and leaving: the start and end of a working day, dismissal with the walk home and the
// removal, and the investor's jump.
#include <gtest/gtest.h>

#include "config/investor_data.h"
#include "engine/anim/skeleton.h"
#include "simulation/employees/employee_skeleton_controller.h"
#include "simulation/rooms/investor_room_behaviour.h"
#include "simulation/tasks/task_boot_pc.h"
#include "simulation/tasks/task_get_fired.h"
#include "simulation/tasks/task_investor_jump.h"
#include "simulation/tasks/task_vanish.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tasks/task_work_end.h"
#include "simulation/tasks/task_work_start.h"
#include "simulation/user_service.h"
#include "tasks_fixture.h"

namespace tasks_test {
namespace {

using game::Employee;
using game::EmployeeState;

game::WaypointScript* WalkTarget(const game::TaskQueue& q, std::size_t i) {
    auto* walk = TasksTest::At<game::Task_WalkTo>(q, i);
    return walk ? walk->TargetWaypoint.get() : nullptr;
}

TEST_F(TasksTest, WorkStartWalksInAndBootsThePc) {
    happiness->SetHappiness(80);
    auto* e = SpawnSeated(Employee::Programmer);
    auto& q = e->GetTasks();
    auto* skeleton = e->SkeletonController->Animator.get();
    ASSERT_NE(skeleton, nullptr);
    skeleton->skeleton().a = 0;  // as a vanished employee is

    game::Task_WorkStart start(e, q);
    start.PickUp();
    EXPECT_EQ(e->currentState(), EmployeeState::Home);
    ASSERT_TRUE((QueueIs<game::Task_WalkTo, game::Task_BootPc>(q)));
    EXPECT_EQ(WalkTarget(q, 0), e->Desk->HomeWaypoint.get());
    EXPECT_NEAR(happiness->currentHappiness(), 80 - game::LoadPartsOfConfig::Happiness.DecreaseWorkStart, 1e-4);
    start.DoTask();
    EXPECT_TRUE(start.Finished);
    EXPECT_FLOAT_EQ(skeleton->skeleton().a, 1);

    auto boot = q.back();
    Start(*boot);
    EXPECT_TRUE(boot->Finished);
    EXPECT_EQ(e->currentState(), EmployeeState::Work);
}

// The end of the day: walk out, then vanish there with an empty queue and no lock.
TEST_F(TasksTest, WorkEndWalksOutAndVanishes) {
    auto* e = SpawnSeated(Employee::Artist);
    e->ChangeState(EmployeeState::Work);
    auto& q = e->GetTasks();
    game::Task_WorkEnd end(e, q);
    Start(end);
    EXPECT_TRUE(end.Finished);
    EXPECT_EQ(e->currentState(), EmployeeState::Home);
    ASSERT_TRUE((QueueIs<game::Task_WalkTo, game::Task_Vanish>(q)));
    EXPECT_EQ(WalkTarget(q, 0), street);

    auto vanish = q.back();
    q.pop_front();
    q.pop_front();
    q.push_back(std::make_shared<game::Task_Idle>(e, 1.f));
    e->Locked = true;
    Start(*vanish);
    EXPECT_TRUE(vanish->Finished);
    EXPECT_TRUE(q.empty());
    EXPECT_FALSE(e->Locked);
    EXPECT_EQ(e->currentState(), EmployeeState::Home) << "vanishing keeps the state";
    auto* skeleton = e->SkeletonController->Animator.get();
    EXPECT_FLOAT_EQ(skeleton->skeleton().a, 0);
}

// Dismissal: the employee leaves the need room it is in, costs happiness once, walks to the
// street and is removed from the tower there.
TEST_F(TasksTest, FiredEmployeeLeavesAndIsRemoved) {
    happiness->SetHappiness(80);
    auto* e = SpawnSeated(Employee::Programmer);
    auto* room = MakeNeedRoom(game::RoomType::Diner, {2, 0, 0}, 1);
    e->SetNeedRoom(room);
    ASSERT_EQ(room->currentlyInside(), 1);
    auto& q = e->GetTasks();
    game::Task_GetFired fired(e, q);
    Start(fired);
    EXPECT_TRUE(fired.Finished);
    EXPECT_EQ(e->currentState(), EmployeeState::Home);
    EXPECT_EQ(room->currentlyInside(), 0);
    EXPECT_NEAR(happiness->currentHappiness(), 80 - game::LoadPartsOfConfig::Happiness.DecreaseFired, 1e-4);
    ASSERT_TRUE((QueueIs<game::Task_WalkTo, game::Task_KillSelf>(q)));
    EXPECT_EQ(WalkTarget(q, 0), street);

    auto kill = q.back();
    q.clear();
    const auto before = tower->AllEmployees.size();
    engine::Ref<game::EmployeeBehaviour> ref(e);
    Start(*kill);
    EXPECT_EQ(tower->AllEmployees.size(), before - 1);
    engine::World::Get().Tick(0.05);
    EXPECT_FALSE(ref) << "the employee's object is gone by the end of the frame";
}

// ---------------------------------------------------------------- investor jump

class InvestorJumpTest : public TasksTest {
  public:
    void SetUp() override {
        TasksTest::SetUp();
        // Boss points live in the player's profile: a new player.
        auto* users = game::ServiceManager::TryGetService<game::UserService>();
        if (!users->User()) users->InitializedLoad();
        savedData_ = game::LoadPartsOfConfig::InvestorData;
        auto* go = engine::GameObject::Create("Investor");
        go->transform()->set_position({1.875f, 4.1f, 0});
        auto* animation = go->AddComponent<engine::spine::SkeletonAnimation>();
        animation->skeletonDataAsset = game::EmployeeSkeletonData();
        animation->Initialize(true);
        controller = go->AddComponent<game::EmployeeSkeletonController>();
        controller->Animator = engine::Ref<engine::spine::SkeletonAnimation>(animation);
        investor = go->AddComponent<game::EmployeeBehaviour>();
        investor->Type = Employee::Default;
        investor->SubType = game::EmployeeSubType::Default;
        investor->SkeletonController = engine::Ref<game::EmployeeSkeletonController>(controller);
        controller->OwnEmployee = engine::Ref<game::EmployeeBehaviour>(investor);
        investor->set_enabled(false);
        street->transform()->set_position({-6, -1.9f, 0});

        auto* pgo = engine::GameObject::Create("Playground");
        playground = pgo->AddComponent<game::InvestorRoomBehaviour>();
        playground->InvestorType = game::InvestorType::Jump;
        playground->Status = game::InvestorRoomStatus::InUse;
    }
    void TearDown() override {
        game::LoadPartsOfConfig::InvestorData = savedData_;
        TasksTest::TearDown();
    }
    void SetData(float timeForTicks, int ticks, double points) {
        game::InvestorData data;
        data.Type = game::InvestorType::Jump;
        data.TimeForTicks = timeForTicks;
        data.NumberOfTicks = ticks;
        data.PointsPerTick = game::HexavigesimalNumber(points);
        game::LoadPartsOfConfig::InvestorData[game::InvestorType::Jump] = data;
    }
    game::HexavigesimalNumber BossPoints() {
        auto* users = game::ServiceManager::TryGetService<game::UserService>();
        return users->GetCurrency(game::OfferType::BossPointOffer);
    }

    game::EmployeeBehaviour* investor = nullptr;
    game::EmployeeSkeletonController* controller = nullptr;
    game::InvestorRoomBehaviour* playground = nullptr;

  private:
    std::map<game::InvestorType, game::InvestorData> savedData_;
};

// The jump stands, glides, breaks the playground as the start animation ends, falls to the street,
// lands and hands the investor back at the street waypoint; it pays one tick per TimeForTicks
// while it lasts.
TEST_F(InvestorJumpTest, JumpsLandsAndPaysPerTick) {
    SetData(2.f, 100, 5);
    const auto before = BossPoints();
    game::Task_InvestorJump jump(investor, playground);
    engine::World::Get().Tick(0.02);
    jump.PickUp();
    EXPECT_EQ(controller->CurrentAnimation(), "fallschirm_investor_start");
    const int frames = StepUntilFinished(jump, 5000, 0.02);
    ASSERT_GT(frames, 0) << "the jump never ended";
    const float seconds = frames * 0.02f;
    EXPECT_EQ(playground->Status, game::InvestorRoomStatus::Broken);
    EXPECT_EQ(investor->currentWaypoint.get(), street);
    EXPECT_EQ(controller->CurrentAnimation(), "walk");
    EXPECT_NEAR(investor->transform()->position().y, -1.9f, 0.11f);
    const int ticks = static_cast<int>(seconds / 2.f);
    EXPECT_EQ(BossPoints().ToString(), (before + game::HexavigesimalNumber(5.0 * ticks)).ToString());

    // With no playground left the investor leaves from the street.
    engine::Ref<game::EmployeeBehaviour> ref(investor);
    game::Task_KillSelf leave(investor);
    Start(leave);
    engine::World::Get().Tick(0.02);
    EXPECT_FALSE(ref);
}

// A start animation that ends before the 2 s stand is over, and a jump that would outlast its
// ticks: the jump still goes on to its end, and pays no more than its configured ticks.
TEST_F(InvestorJumpTest, EarlyStartEndStillJumpsAndTicksAreCapped) {
    SetData(0.1f, 3, 1);
    const auto before = BossPoints();
    game::Task_InvestorJump jump(investor, playground);
    engine::World::Get().Tick(0.02);
    jump.PickUp();
    // The start animation reports its end at once, long before the stand is over.
    jump.OnAnimationEnd("fallschirm_investor_start");
    const int frames = StepUntilFinished(jump, 5000, 0.02);
    ASSERT_GT(frames, 0) << "the jump never ended";
    EXPECT_EQ(playground->Status, game::InvestorRoomStatus::Broken);
    EXPECT_EQ(BossPoints().ToString(), (before + game::HexavigesimalNumber(3.0)).ToString());
}

}  // namespace
}  // namespace tasks_test
