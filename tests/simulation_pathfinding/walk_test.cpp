// Walks through a real tower: across floors by each transport, from the street to a desk and back,
// boarding requests that change no floor, no-way retries and getting out of breath on the stairs.
#include <gtest/gtest.h>

#include "config/load_parts_of_config.h"
#include "progression/buff_service.h"
#include "progression/ticket_service.h"
#include "simulation/employees/employee_data.h"
#include "simulation/slowdown_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation_pathfinding/path_graph.h"
#include "simulation_pathfinding/tower_fixture.h"

namespace {

using game::ElevatorType;
using paths_test::TowerTest;
using paths_test::Walker;

class TransportWalkTest : public TowerTest, public ::testing::WithParamInterface<ElevatorType> {};

std::string TransportCaseName(const ::testing::TestParamInfo<ElevatorType>& info) {
    return paths_test::TransportName(info.param);
}

// Examines the route alone, without a walker: where it enters the shaft, in which order it passes
// the floors and how its points are marked.
TEST_P(TransportWalkTest, PathCrossesTheFloorsThroughTheShaft) {
    Build(11, GetParam());
    auto path = pathfinding->FindWay(DeskPoint(0), DeskPoint(10));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), DeskPoint(10));
    // Starting at -1 makes the first shaft point have to be on floor 0.
    int lastShaftFloor = -1;
    for (auto* w : path) {
        if (w->ParentRoom && w->ParentRoom->RoomBehaviour &&
            w->ParentRoom->RoomBehaviour->Type == game::RoomType::Elevator) {
            // Demanding exactly one more than the last floor catches skipped floors, repeated ones
            // and a wrong direction. Points outside the shaft are passed over by the condition
            // above.
            EXPECT_EQ(w->Level, lastShaftFloor + 1) << "shaft floors in order";
            lastShaftFloor = w->Level;
            // Shaft points are marked `Autowalk` for every transport but the stairs, where the
            // walker climbs from point to point itself.
            EXPECT_EQ(w->Autowalk, GetParam() != ElevatorType::Stairs);
        }
    }
    // Also guards the loop: a route with no shaft points at all would leave -1 here.
    EXPECT_EQ(lastShaftFloor, 10);
    auto back = pathfinding->FindWay(DeskPoint(10), DeskPoint(0));
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.back(), DeskPoint(0));
}

TEST_P(TransportWalkTest, WalkerGoesFromTheStreetToADeskOnFloorTenAndBack) {
    Build(11, GetParam());
    // Runs the round trip from both ends of the street, since the two homes lead into the tower
    // from different sides.
    for (game::WaypointScript* home : {tower->LeftHome.get(), tower->RightHome.get()}) {
        SCOPED_TRACE(home->gameObject()->name());
        Walker* w = Spawn(home);
        auto up = WalkTo(w, DeskPoint(10));
        ASSERT_TRUE(RunUntil([&] { return up->Finished; }, 3000, kFrame));
        EXPECT_TRUE(Arrived(w, *up));
        EXPECT_LT(DistanceXY(w, DeskPoint(10)), 0.06f);
        EXPECT_TRUE(w->gameObject()->activeInHierarchy());

        auto down = WalkTo(w, home);
        ASSERT_TRUE(RunUntil([&] { return down->Finished; }, 3000, kFrame));
        EXPECT_TRUE(Arrived(w, *down));
        EXPECT_LT(DistanceXY(w, home), 0.06f);
    }
    // The condition lets the check pass over a transport that has no controller. Where there is
    // one, a walker left in a queue after its trip would show up here.
    if (auto* controller = Controller()) {
        for (auto& [floor, queue] : controller->WaitingForUp) EXPECT_TRUE(queue.empty()) << floor;
        for (auto& [floor, queue] : controller->WaitingForDown) EXPECT_TRUE(queue.empty()) << floor;
    }
}

TEST_P(TransportWalkTest, HiredProgrammerWalksInToItsDeskOnFloorTenAndHomeAgain) {
    Build(11, GetParam());
    factory->set_MaxEmployees(20);
    game::OfficeRoomBehaviour* office = Office(10);
    ASSERT_NE(office, nullptr);
    engine::GameObject* deskObject =
        tower->HireWorker(game::EmployeeData(game::Employee::Programmer, game::EmployeeSubType::Basis_Programmer),
                          false, office->Desks[2].get(), true, true);
    ASSERT_NE(deskObject, nullptr);
    auto* desk = deskObject->GetComponent<game::DeskBehaviour>();
    game::EmployeeBehaviour* e = desk->Worker.get();
    ASSERT_NE(e, nullptr);
    game::WaypointScript* home = e->HomeWaypoint.get();
    EXPECT_TRUE(home == tower->LeftHome.get() || home == tower->RightHome.get());

    // Its first task of the day walks it in from the street.
    ASSERT_TRUE(RunUntil([&] { return e->currentWaypoint == desk->HomeWaypoint; }, 4000, kFrame));
    EXPECT_LT(DistanceXY(e, desk->HomeWaypoint.get()), 0.06f);
    EXPECT_TRUE(e->gameObject()->activeInHierarchy());

    auto back = std::make_shared<game::Task_WalkTo>(e, home);
    // Timed tasks are dropped first, so that none of them can take over from the forced walk home.
    e->timedTasks.clear();
    e->ForceTask(back);
    ASSERT_TRUE(RunUntil([&] { return back->Finished; }, 4000, kFrame));
    EXPECT_EQ(e->currentWaypoint, home);
    EXPECT_LT(DistanceXY(e, home), 0.06f);
}

INSTANTIATE_TEST_SUITE_P(EachTransport, TransportWalkTest,
                         ::testing::Values(ElevatorType::Stairs, ElevatorType::Paternoster, ElevatorType::Lift,
                                           ElevatorType::Hypertube),
                         TransportCaseName);

// A boarding request whose trip does not change floors: logged, not queued, and the walker goes on
// on foot instead of standing at the shaft.
struct SameFloorCase {
    ElevatorType type;
    const char* message;
};
void PrintTo(const SameFloorCase& c, std::ostream* os) { *os << paths_test::TransportName(c.type); }

class SameFloorBoardingTest : public TowerTest, public ::testing::WithParamInterface<SameFloorCase> {};

// Covers two layers: the walk, which should not ask for a ride on a single floor, and the
// controller, which must cope if it is asked regardless.
TEST_P(SameFloorBoardingTest, WalkerWalksOnWithoutBoarding) {
    Build(4, GetParam().type);
    Walker* w = Spawn(OfficePoint(2, "DoorLeft"));
    auto walk = std::make_shared<game::Task_WalkTo>(w, OfficePoint(2, "DeskAnchor1"));
    // The route touches the shaft on floor 2 and goes straight back to the door on floor 2, so
    // there is just one shaft point and no change of floor.
    for (auto* p :
         {ShaftPoint(2), OfficePoint(2, "DoorLeft"), OfficePoint(2, "DeskAnchor0"), OfficePoint(2, "DeskAnchor1")})
        walk->waypoints.emplace_back(p);
    w->currentTask = walk;  // already under way: standing at the door with the shaft point next
    // A way that passes the shaft on one floor walks through it and asks for no ride.
    walk->RegisterToElevator();
    EXPECT_EQ(log().Count(GetParam().message, engine::LogType::Error), 0);
    EXPECT_EQ(Controller()->WaitingAt(2), 0);
    ASSERT_TRUE(RunUntil([&] { return walk->Finished; }, 300, kFrame));
    EXPECT_EQ(w->currentWaypoint, OfficePoint(2, "DeskAnchor1"));

    // Asked for such a ride anyway, the transport says so and lets the walker walk on.
    auto again = std::make_shared<game::Task_WalkTo>(w, OfficePoint(2, "DeskAnchor0"));
    for (auto* p : {ShaftPoint(2), OfficePoint(2, "DoorLeft"), OfficePoint(2, "DeskAnchor0")})
        again->waypoints.emplace_back(p);
    w->currentTask = again;
    // Calls the controller directly and so goes past the check the walk makes for itself. The
    // count then rises from 0 to exactly 1, and the queue stays empty.
    Controller()->RegisterEmployee(w);
    EXPECT_EQ(log().Count(GetParam().message, engine::LogType::Error), 1);
    EXPECT_EQ(Controller()->WaitingAt(2), 0);
    // The walk must still end: a walker neither queued nor released would stand at the shaft until
    // the time runs out.
    ASSERT_TRUE(RunUntil([&] { return again->Finished; }, 300, kFrame));
}

INSTANTIATE_TEST_SUITE_P(
    EachTransport, SameFloorBoardingTest,
    ::testing::Values(SameFloorCase{ElevatorType::Paternoster, "Pathfinding Error in Paternoster Controller!"},
                      SameFloorCase{ElevatorType::Lift, "Pathfinding Error in Paternoster Controller!"},
                      SameFloorCase{ElevatorType::Hypertube, "Pathfinding Error in Controller!"}),
    [](const ::testing::TestParamInfo<SameFloorCase>& info) { return paths_test::TransportName(info.param.type); });

// ---------------------------------------------------------------- the walk itself

class WalkTest : public TowerTest {};

// Start and target are the same point. This must count as arrival, not as a missing way, so the
// log is checked as well.
TEST_F(WalkTest, WalkToTheWaypointStoodOnFinishesAtOnce) {
    Build(1, ElevatorType::Stairs);
    Walker* w = Spawn(DeskPoint(0));
    auto walk = WalkTo(w, DeskPoint(0));
    RunFrames(1, kFrame);
    EXPECT_TRUE(walk->Finished);
    EXPECT_EQ(log().Count("No way found?"), 0);
}

TEST_F(WalkTest, WithoutAWayItLogsOnceAndLooksAgainUntilAWayExists) {
    Build(1, ElevatorType::Stairs);
    // The point has the desk's height but no links, so it is close by and yet cannot be reached.
    auto* island = paths_test::MakePoint("Island", -1.0f, DeskPoint(0)->transform()->position().y);
    Walker* w = Spawn(island);
    auto walk = WalkTo(w, DeskPoint(0));
    // Long enough for many further attempts, which is what makes a log count of one meaningful.
    RunFrames(90, kFrame);
    EXPECT_FALSE(walk->Finished);
    EXPECT_EQ(log().Count("No way found?"), 1) << "one line per walk, not one per frame";

    // The link is added while the same walk is still waiting. It can finish only if it looks for a
    // way again and does not keep the first failure.
    paths_test::Link(island, OfficePoint(0, "DeskAnchor1"));
    ASSERT_TRUE(RunUntil([&] { return walk->Finished; }, 300, kFrame));
    EXPECT_TRUE(Arrived(w, *walk));
    EXPECT_EQ(log().Count("No way found?"), 1);
}

TEST_F(WalkTest, WalkerFacesItsDirectionOfTravel) {
    Build(1, ElevatorType::Stairs);
    Walker* w = Spawn(OfficePoint(0, "DeskAnchor1"));
    auto left = WalkTo(w, OfficePoint(0, "DoorLeft"));
    RunFrames(2, kFrame);
    EXPECT_FALSE(w->FacingRight());
    ASSERT_TRUE(RunUntil([&] { return left->Finished; }, 300, kFrame));
    auto right = WalkTo(w, OfficePoint(0, "DoorRight"));
    // The walker faced left at the end of the walk before, so facing right now shows a real turn
    // and not a starting value.
    RunFrames(2, kFrame);
    EXPECT_TRUE(w->FacingRight());
}

// Walking speed: the role's ticket speed, times the employee's own factor (the
// floor's slowdown and the running speed buff).
struct SpeedCase {
    const char* name;
    float buffFactor;
    int floor;
};
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

class WalkSpeedTest : public TowerTest, public ::testing::WithParamInterface<SpeedCase> {
  protected:
    // `SpeedModifier` is static and outlives the fixture, so a buff of 2 would carry over into
    // later tests if it were not set back.
    void TearDown() override {
        game::BuffService::SpeedModifier = 1.f;
        TowerTest::TearDown();
    }
};

TEST_P(WalkSpeedTest, StepIsTicketSpeedTimesTheEmployeesFactor) {
    const SpeedCase& c = GetParam();
    Build(1, ElevatorType::Stairs);
    auto* tickets = game::ServiceManager::GetService<game::TicketService>();
    game::BuffService::SpeedModifier = c.buffFactor;
    auto* from = paths_test::MakePoint("From", 0, 0);
    // Fifty units away, so that the walker is still in mid-stride during the measured frame and no
    // arrival shortens the step.
    auto* to = paths_test::MakePoint("To", 50, 0);
    // The tower has one floor; the level is simply written on the two points. That is enough to
    // get the slowdown of floor 45 without building that high.
    from->Level = to->Level = c.floor;
    paths_test::Link(from, to);
    Walker* w = Spawn(from);
    w->Type = game::Employee::Programmer;
    WalkTo(w, to);
    // The first frame gets the walk going. Only the second is measured, so that it holds one full
    // step and nothing else.
    RunFrames(1, kFrame);
    const float x0 = w->transform()->position().x;
    RunFrames(1, kFrame);
    const float moved = w->transform()->position().x - x0;
    auto* slowdown = game::ServiceManager::GetService<game::SlowdownService>();
    // The three factors multiply, then the frame time turns speed into distance. With the buff at
    // 2 the step is twice that of the plain case on the same floor.
    const float expected = tickets->GetMovementSpeed(game::Employee::Programmer) *
                           slowdown->GetSpeedMultiplier(c.floor) * c.buffFactor * static_cast<float>(kFrame);
    EXPECT_GT(expected, 0.f);
    EXPECT_NEAR(moved, expected, 1e-4);
    // Without this the high-floor case would prove nothing: with a multiplier of 1 it would expect
    // the same step as the plain case.
    if (c.floor > 30) {
        EXPECT_LT(slowdown->GetSpeedMultiplier(c.floor), 1.f) << "high floors walk slower";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkSpeedTest,
                         ::testing::Values(SpeedCase{"Plain", 1, 0}, SpeedCase{"SpeedBuff", 2, 0},
                                           SpeedCase{"HighFloor", 1, 45}),
                         [](const ::testing::TestParamInfo<SpeedCase>& info) { return info.param.name; });

// Out of breath: only on the stairs, only climbing, only above the configured floor.
struct GaspCase {
    const char* name;
    ElevatorType type;
    int from, to;
    bool gasps;
};
void PrintTo(const GaspCase& c, std::ostream* os) { *os << c.name; }

class GaspTest : public TowerTest, public ::testing::WithParamInterface<GaspCase> {
  protected:
    // A chance of 1 takes the luck out of it: wherever gasping is possible, it happens. The
    // settings are shared by all tests, so they are copied first and put back in `TearDown`.
    void SetUp() override {
        TowerTest::SetUp();
        saved = game::LoadPartsOfConfig::GeneralEmployee;
        game::LoadPartsOfConfig::GeneralEmployee.GaspChance = 1.f;
        game::LoadPartsOfConfig::GeneralEmployee.GaspLevel = 5;
        game::LoadPartsOfConfig::GeneralEmployee.GaspTime = 1.f;
    }
    void TearDown() override {
        game::LoadPartsOfConfig::GeneralEmployee = saved;
        TowerTest::TearDown();
    }
    decltype(game::LoadPartsOfConfig::GeneralEmployee) saved;
};

TEST_P(GaspTest, OutOfBreathOnlyWhenClimbingStairsAboveTheGaspFloor) {
    const GaspCase& c = GetParam();
    Build(9, c.type);
    Walker* w = Spawn(DeskPoint(c.from));
    auto walk = WalkTo(w, DeskPoint(c.to));
    // 100 lies above every floor of this nine-floor tower. A run without a single gasp therefore
    // keeps it and fails the comparison with 6.
    int lowestGaspFloor = 100, gaspFrames = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            // `idle` is set while the walker stands to catch its breath, so counting these frames
            // measures how long it stood and the waypoint tells where.
            if (walk->idle) {
                ++gaspFrames;
                lowestGaspFloor = std::min(lowestGaspFloor, w->currentWaypoint->Level);
            }
            return walk->Finished;
        },
        4000, kFrame));
    EXPECT_TRUE(Arrived(w, *walk));
    if (c.gasps) {
        // The gasp floor is 5 and is itself excluded, so a climb from 0 to 8 first stops at 6. The
        // case that ends on floor 5 covers the other side of this limit.
        EXPECT_EQ(lowestGaspFloor, 6) << "the first shaft floor strictly above the gasp floor";
        // A lower bound only: it shows that the walker really stands still and does not pass
        // through the state for a frame or two.
        EXPECT_GE(gaspFrames, 25) << "stands for the configured second at each stop";
    } else {
        EXPECT_EQ(gaspFrames, 0);
    }
}

// The first case meets all the conditions. The others each break one: going down, staying at or
// below the gasp floor, or riding instead of climbing.
INSTANTIATE_TEST_SUITE_P(Cases, GaspTest,
                         ::testing::Values(GaspCase{"StairsUp", ElevatorType::Stairs, 0, 8, true},
                                           GaspCase{"StairsDown", ElevatorType::Stairs, 8, 0, false},
                                           GaspCase{"StairsUpBelowGaspFloor", ElevatorType::Stairs, 0, 5, false},
                                           GaspCase{"LiftUp", ElevatorType::Lift, 0, 8, false},
                                           GaspCase{"PaternosterUp", ElevatorType::Paternoster, 0, 8, false}),
                         [](const ::testing::TestParamInfo<GaspCase>& info) { return info.param.name; });

}  // namespace
