// Investors: the boss-point buff's ticks, the playground search and play, broken and repaired
// playgrounds, and what an investor leaves behind when it goes.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/anim/skeleton.h"
#include "siderooms_fixture.h"
#include "simulation/employees/employee_skeleton_controller.h"
#include "simulation/employees/investor_behaviour.h"
#include "simulation/employees/investor_buff_bp.h"
#include "simulation/tasks/task_get_fired.h"
#include "simulation/tasks/task_investor_jump.h"
#include "simulation/tasks/task_play_at_playground.h"
#include "simulation/tasks/task_search_playground.h"
#include "simulation/tasks/task_walk_to.h"
#include "ui/rooms/ui_add_side_room.h"
#include "ui/rooms/ui_side_room_popups.h"

namespace siderooms_test {
namespace {

using game::InvestorRoomStatus;
using game::InvestorType;
using game::RoomType;

// Tests on this base step an investor's tasks and buffs by hand. The spawned component stays
// disabled, so each assertion can look at the queue or the buff between two known calls.
class InvestorTest : public SideRoomsTest {
  protected:
    // Both waypoints start at RightHome, which is also where an investor without a free playground
    // is sent. The investor is added to the static AllInvestors list by hand, as the count in the
    // last test relies on it. A missing template records a failure and gives null, so callers must
    // assert before using the result.
    game::InvestorBehaviour* SpawnInvestor() {
        auto* go = engine::Templates::Instantiate(game::InvestorBehaviour::kTemplatePath);
        if (!go) {
            ADD_FAILURE() << "no investor template";
            return nullptr;
        }
        auto* investor = go->GetComponent<game::InvestorBehaviour>();
        investor->HomeWaypoint = tower->RightHome;
        investor->currentWaypoint = tower->RightHome;
        investor->set_enabled(false);
        game::FactoryBehaviour::AllInvestors().emplace_back(investor);
        return investor;
    }
    double BossPoints() const { return users->GetCurrency(game::OfferType::BossPointOffer).GetDouble(); }
    // Dereferencing each task before typeid gives its concrete type rather than the base type, in
    // queue order. The names are implementation-defined, so compare them only with the output of
    // KindsOf.
    static std::vector<std::string> Kinds(const game::TaskQueue& q) {
        std::vector<std::string> out;
        for (const auto& t : q) out.push_back(typeid(*t).name());
        return out;
    }
    // The pack expands in the order written, so the result checks the order of a queue as well as
    // its contents. With more than one type, the call needs extra parentheses inside EXPECT_EQ, or
    // the macro splits it at the commas.
    template <class... T>
    static std::vector<std::string> KindsOf() {
        return {typeid(T).name()...};
    }
};

struct TickCase {
    const char* name;
    float extraTicks;   // ticket bonus 503
    float extraPoints;  // ticket bonus 502
    // Values of the buff's currentTick at which a payment is expected, in seconds since it was
    // applied.
    std::vector<float> payAt;
    double perTick;
};

class InvestorTickTest : public InvestorTest, public testing::WithParamInterface<TickCase> {};

TEST_P(InvestorTickTest, TheBuffPaysItsTicksOverTheTimeForTicks) {
    const TickCase& c = GetParam();
    // Ticket bonuses have to be in place before AddBuff, because the tick rate is worked out when
    // the buff is applied, not when it is constructed. A zero means no bonus is registered at all.
    if (c.extraTicks) AddTicketBonus(503, c.extraTicks);
    if (c.extraPoints) AddTicketBonus(502, c.extraPoints);
    game::InvestorData data;
    data.Type = InvestorType::Golf;
    data.PointsPerTick = game::HexavigesimalNumber(4.0);
    data.NumberOfTicks = 5;
    data.TimeForTicks = 10;
    auto* investor = SpawnInvestor();
    ASSERT_NE(investor, nullptr);
    auto buff = std::make_shared<game::InvestorBuffBP>(investor, data);
    EXPECT_EQ(buff->TickRate, 0.f) << "no times before it is applied";
    investor->AddBuff(buff);
    // TickRate is the number of seconds between payments: 10 / 5 = 2 without a bonus, and 10 / (5
    // + 5) = 1 with five extra ticks. The duration stays at 10 either way.
    EXPECT_FLOAT_EQ(buff->TickRate, 10.f / (5 + c.extraTicks));
    EXPECT_EQ(buff->MaxDuration, 10.f);

    std::vector<float> paidAt;
    double before = BossPoints();
    // Twenty-two frames of half a second make 11 seconds, one more than the buff lasts, so the
    // buff's own end stops the loop.
    for (int frame = 1; frame <= 22 && buff->active; ++frame) {
        Frame(0.5);
        if (!buff->Update()) break;
        // A payment is noticed as a rise in the balance. The half-second step is shorter than both
        // tick rates, so one frame covers at most one tick and the rise can be compared with a
        // single payment, such as 4 + 3 = 7.
        if (BossPoints() > before) {
            EXPECT_NEAR(BossPoints() - before, c.perTick, 1e-9);
            paidAt.push_back(buff->currentTick);
            before = BossPoints();
        }
    }
    // When Update returns false the loop breaks before its balance check, so a payment made in
    // that call has to be collected here.
    if (BossPoints() > before) paidAt.push_back(buff->currentTick);  // the tick of the last frame
    // Multiples of 0.5 are exact in binary floating point, which is why the two float vectors can
    // be compared without a tolerance.
    EXPECT_EQ(paidAt, c.payAt);
}

INSTANTIATE_TEST_SUITE_P(Investors, InvestorTickTest,
                         testing::Values(TickCase{"FiveTicksEveryTwoSeconds", 0, 0, {2, 4, 6, 8, 10}, 4},
                                         TickCase{"TicketTicksEverySecond", 5, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4},
                                         TickCase{"TicketPointsOnEachTick", 0, 3, {2, 4, 6, 8, 10}, 7}),
                         [](const testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

// The search claims a playground in PickUp and queues what follows: walk, play and another search
// if one is ready, or walk home and leave if none is.
TEST_F(InvestorTest, AnEmptyQueueStartsASearchAndTheLastReadyPlaygroundSendsTheNextHome) {
    AddFloors({RoomType::Office, RoomType::Diner, RoomType::Toilet});
    // The last argument leaves the player's FirstInvestor flag alone, so placing the playground
    // also brings an investor. Other tests let AddPlayground set the flag and spawn their own.
    auto* playground = AddPlayground(1, InvestorType::Golf, true);
    ASSERT_NE(playground, nullptr);
    // The first playground brings the first investor.
    ASSERT_EQ(game::FactoryBehaviour::AllInvestors().size(), 1u);
    auto* first = dynamic_cast<game::InvestorBehaviour*>(game::FactoryBehaviour::AllInvestors().front().get());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->tasks.empty());
    EXPECT_EQ(playground->Status, InvestorRoomStatus::Ready);

    EXPECT_TRUE(first->CheckNextTask());
    ASSERT_EQ(Kinds(first->tasks), KindsOf<game::Task_SearchPlayground>());
    // The copy keeps the task alive after it leaves the queue. It is popped before PickUp because
    // the follow-up tasks go into the same queue, and the check below expects just those three.
    auto search = first->tasks.front();
    first->tasks.pop_front();
    search->PickUp();
    search->DoTask();
    EXPECT_TRUE(search->Finished);
    EXPECT_EQ(playground->Status, InvestorRoomStatus::InUse);
    EXPECT_EQ(Kinds(first->tasks),
              (KindsOf<game::Task_WalkTo, game::Task_PlayAtPlayground, game::Task_SearchPlayground>()));

    auto* second = SpawnInvestor();
    ASSERT_NE(second, nullptr);
    // The only playground is in use now, so this search finds nothing. A task on the stack works
    // because it writes its results into the queue passed to it.
    game::Task_SearchPlayground none(second, second->tasks);
    none.PickUp();
    EXPECT_EQ(Kinds(second->tasks), (KindsOf<game::Task_WalkTo, game::Task_KillSelf>()));
    EXPECT_EQ(dynamic_cast<game::Task_WalkTo*>(second->tasks.front().get())->TargetWaypoint.get(),
              tower->RightHome.get());

    // A jump playground gets the jump.
    auto* jump = AddPlayground(2, InvestorType::Jump);
    ASSERT_NE(jump, nullptr);
    // The walk home and Task_KillSelf from the failed search are still queued and would spoil the
    // next comparison.
    second->tasks.clear();
    game::Task_SearchPlayground toJump(second, second->tasks);
    toJump.PickUp();
    EXPECT_EQ(Kinds(second->tasks),
              (KindsOf<game::Task_WalkTo, game::Task_InvestorJump, game::Task_SearchPlayground>()));
}

// The play is driven without a search before it, from the start animation through four loops to
// the broken playground and the buff.
TEST_F(InvestorTest, AGolfPlayLoopsFourTimesThenBreaksThePlaygroundAndPays) {
    AddFloors({RoomType::Office, RoomType::Diner});
    auto* playground = AddPlayground(1, InvestorType::Golf);
    ASSERT_NE(playground, nullptr);
    auto* investor = SpawnInvestor();
    ASSERT_NE(investor, nullptr);
    auto* skeleton = investor->SkeletonController.get();
    ASSERT_NE(skeleton, nullptr);
    std::vector<std::string> completed;
    skeleton->EventAnimationComplete.Add([&](const std::string& n) { completed.push_back(n); });

    // A search would have set this status. It is set by hand because the play task is created
    // directly.
    playground->Status = InvestorRoomStatus::InUse;
    game::Task_PlayAtPlayground play(investor, playground);
    play.PickUp();
    play.DoTask();
    EXPECT_EQ(skeleton->CurrentAnimation(), "spiel_golf_investor_start");
    ASSERT_TRUE(RunUntil([&] { return play.Finished; }, 3000, 0.05));
    const std::vector<std::string> expected = {"spiel_golf_investor_start", "spiel_golf_investor_loop",
                                               "spiel_golf_investor_loop", "spiel_golf_investor_loop",
                                               "spiel_golf_investor_loop"};
    EXPECT_EQ(completed, expected);
    EXPECT_EQ(playground->Status, InvestorRoomStatus::Broken);
    ASSERT_EQ(investor->BuffList.size(), 1u);
    auto* buff = dynamic_cast<game::InvestorBuffBP*>(investor->BuffList.front().get());
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->Data.Type, InvestorType::Golf);
    // The tower's only playground is broken, so there is none left to hand out.
    EXPECT_EQ(tower->GetRandomFreePlayground(), nullptr);

    // Other animations reaching the handlers are ignored.
    game::Task_PlayAtPlayground stray(investor, playground);
    // This task was not picked up. Its handlers are called directly with a name that belongs to
    // neither golf animation, and it must stay unfinished.
    stray.SwitchAnimationToLoop("walk");
    stray.BowGolfFinished("walk");
    EXPECT_FALSE(stray.Finished);
    EXPECT_TRUE(log().Contains("Cancel Method"));
}

TEST_F(InvestorTest, ABrokenPlaygroundOpensItsRepairPopupAndIsReadyOnceRepaired) {
    AddFloors({RoomType::Office, RoomType::Toilet});
    auto* playground = AddPlayground(1, InvestorType::Bow);
    ASSERT_NE(playground, nullptr);
    // Floors count from 0, so the office is floor 0 and the toilet is floor 1, the floor the
    // playground was placed on.
    auto* toilet = dynamic_cast<game::NeedRoomBehaviour*>(tower->MainRoomOnFloor(1));
    ASSERT_NE(toilet, nullptr);
    EXPECT_TRUE(toilet->RoomSlotSet) << "the playground takes the need room's side slot";

    for (auto status : {InvestorRoomStatus::Ready, InvestorRoomStatus::InUse}) {
        playground->Status = status;
        playground->OnRoomRefillButtonClick();
        RunFrames(1);
        EXPECT_TRUE(OpenPopups().empty()) << "a playground that is not broken opens nothing";
    }
    playground->BreakRoom();
    EXPECT_EQ(tower->GetRandomFreePlayground(), nullptr);
    playground->OnRoomRefillButtonClick();
    RunFrames(1);
    ASSERT_EQ(OpenPopups(), std::vector<std::string>{"UIRepairRoom"});
    auto* repair = dynamic_cast<game::UIRepairRoom*>(popups->ActivePopups().front()->PopupComponent());
    ASSERT_NE(repair, nullptr);
    EXPECT_EQ(repair->ownRoom.get(), playground) << "the popup is bound to the playground that opened it";

    // Repair is called on the room itself, so this checks the change of status and not the popup's
    // button.
    playground->RepairRoom();
    EXPECT_EQ(playground->Status, InvestorRoomStatus::Ready);
    EXPECT_EQ(tower->GetRandomFreePlayground(), playground);
}

TEST_F(InvestorTest, AnInvestorThatGoesFreesItsPlaygroundAndItsBuffStopsPaying) {
    AddFloors({RoomType::Office, RoomType::Diner});
    auto* playground = AddPlayground(1, InvestorType::Golf);
    ASSERT_NE(playground, nullptr);
    auto* investor = SpawnInvestor();
    ASSERT_NE(investor, nullptr);
    game::Task_SearchPlayground search(investor, investor->tasks);
    // PickUp alone is enough to reserve the playground; the walk and the play are not run.
    search.PickUp();
    ASSERT_EQ(playground->Status, InvestorRoomStatus::InUse);

    game::InvestorData data;
    data.PointsPerTick = game::HexavigesimalNumber(10.0);
    data.NumberOfTicks = 5;
    data.TimeForTicks = 10;
    auto buff = std::make_shared<game::InvestorBuffBP>(investor, data);
    investor->AddBuff(buff);
    const double before = BossPoints();
    // The tick rate is 10 / 5 = 2 seconds, so four one-second frames reach the ticks at 2 and 4
    // and pay 2 * 10 = 20.
    for (int i = 0; i < 4; ++i) {  // two ticks paid
        Frame(1);
        buff->Update();
    }
    ASSERT_NEAR(BossPoints() - before, 20, 1e-9) << "two ticks paid";

    // Counted just before the destruction, so the check does not depend on how many investors
    // exist in total.
    const auto investors = game::FactoryBehaviour::AllInvestors().size();
    // The frame after Destroy lets the removal take effect. The test still holds the buff through
    // its shared pointer, so the unchanged balance shows that a surviving buff does not go on
    // paying.
    engine::Object::Destroy(investor->gameObject());
    RunFrames(1);
    EXPECT_EQ(playground->Status, InvestorRoomStatus::Ready) << "the chosen playground is free again";
    EXPECT_NEAR(BossPoints() - before, 20, 1e-9) << "the ticks not reached are not paid";
    EXPECT_EQ(game::FactoryBehaviour::AllInvestors().size(), investors - 1);
}

}  // namespace
}  // namespace siderooms_test
