// The lift, the paternoster and the hypertube with many riders, a growing shaft and a transport
// replaced while riders are aboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"

#include "simulation/transport/hypertube_controller.h"
#include "simulation/transport/lift_controller.h"
#include "simulation/transport/new_paternoster_controller.h"
#include "simulation/transport/paternoster_graphical_behaviour.h"
#include "simulation_pathfinding/tower_fixture.h"

namespace {

using game::ElevatorType;
using game::LiftStates;
using paths_test::TowerTest;
using paths_test::Walker;

// A walker together with the walk it was given. The task is held by shared pointer, so a test can
// still read `Finished` and `TargetWaypoint` after the walker has moved on to something else.
struct Trip {
    Walker* walker;
    std::shared_ptr<game::Task_WalkTo> walk;
};

// Riders here enter the transport in two ways. `Send` starts a whole trip from desk to desk
// through path search, while `StandAtShaft` places a walker at the door with a handwritten route,
// so a single boarding request can be examined without running frames first. The typed getters
// cast whatever the tower runs at the moment of the call, so they give null when another transport
// is built and follow a replacement.
class TransportTest : public TowerTest {
  protected:
    game::LiftController* Lift() const { return dynamic_cast<game::LiftController*>(Controller()); }
    game::NewPaternosterController* Paternoster() const {
        return dynamic_cast<game::NewPaternosterController*>(Controller());
    }
    game::HypertubeController* Tube() const { return dynamic_cast<game::HypertubeController*>(Controller()); }

    Trip Send(int from, int to, const std::string& name = "Walker") {
        Walker* w = Spawn(DeskPoint(from), name);
        return {w, WalkTo(w, DeskPoint(to))};
    }
    // Tells only that the walks have ended. A walk that was broken off and reset also counts as
    // finished, so tests follow this with `ExpectAllArrived` or their own check of the place. An
    // empty list counts as arrived.
    bool AllArrived(const std::vector<Trip>& trips) const {
        return std::all_of(trips.begin(), trips.end(), [](const Trip& t) { return t.walk->Finished; });
    }
    // Checks the place as well as the end of the walk: the right waypoint, a position within 0.06
    // of it, and an active object, since a rider left under a switched-off cabin would be inactive
    // in the hierarchy.
    void ExpectAllArrived(const std::vector<Trip>& trips) const {
        for (const Trip& t : trips) {
            SCOPED_TRACE(t.walker->gameObject()->name());
            EXPECT_TRUE(Arrived(t.walker, *t.walk));
            EXPECT_LT(DistanceXY(t.walker, t.walk->TargetWaypoint.get()), 0.06f);
            EXPECT_TRUE(t.walker->gameObject()->activeInHierarchy());
        }
    }
    /// A walk already under way: standing at `standing`, the shaft points next, then the rest.
    std::shared_ptr<game::Task_WalkTo> StandAtShaft(Walker* w, game::WaypointScript* standing,
                                                    std::vector<game::WaypointScript*> rest) {
        // The last point doubles as the walk's target, so `rest` must not be empty. The route is
        // filled in by hand and the task assigned directly, which lets the caller use
        // `RegisterToElevator` at once.
        auto walk = std::make_shared<game::Task_WalkTo>(w, rest.back());
        for (auto* p : rest) walk->waypoints.emplace_back(p);
        w->currentWaypoint = standing;
        w->currentTask = walk;
        return walk;
    }
    // Both ends are included: `ShaftDown(4, 0)` gives floors 4, 3, 2, 1, 0. With `from` below `to`
    // the list is empty.
    std::vector<game::WaypointScript*> ShaftDown(int from, int to) const {
        std::vector<game::WaypointScript*> out;
        for (int f = from; f >= to; --f) out.push_back(ShaftPoint(f));
        return out;
    }
};

// ---------------------------------------------------------------- lift

TEST_F(TransportTest, LiftCarriesMoreRidersThanACabinHoldsAndNeverOverfillsOne) {
    Build(7, ElevatorType::Lift);
    std::vector<Trip> trips;
    // Targets cycle through floors 3 to 6 (rider 0 to floor 3, rider 3 to floor 6, rider 4 to
    // floor 3 again), so a full cabin has to stop at several floors. The eleven riders starting on
    // one floor outnumber the places in both cabins together.
    for (int i = 0; i < 11; ++i) trips.push_back(Send(0, 3 + i % 4, "Rider" + std::to_string(i)));
    trips.push_back(Send(6, 0, "Down"));
    int mostAboard = 0;
    // The limit is checked inside the waiting condition because an overfull cabin would be a
    // passing state that nothing shows once everyone has arrived.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (auto* cabin : Lift()->allLiftCabins) {
                EXPECT_LE(cabin->GetNumberOfPassangers(), cabin->PassangerLimit);
                mostAboard = std::max(mostAboard, cabin->GetNumberOfPassangers());
            }
            return AllArrived(trips);
        },
        6000, kFrame));
    ExpectAllArrived(trips);
    // Equality rules out two faults at once: more than four aboard, and a lift that keeps to the
    // limit merely by never filling a cabin.
    EXPECT_EQ(mostAboard, 4) << "a full cabin carries its limit";
    for (auto* cabin : Lift()->allLiftCabins) EXPECT_EQ(cabin->State(), LiftStates::Idle);
    EXPECT_EQ(Lift()->allLiftCabins.size(), 2u);
}

TEST_F(TransportTest, LiftCallBoardsAtAnIdleCabinOnTheFloorAndSendsOneMoreCabinPerFourWaiting) {
    Build(5, ElevatorType::Lift);
    // A built lift has two cabins, so this makes the three that the calls below need: one taken at
    // floor 0 and two left to send to floor 4.
    tower->AddCabin();
    RunFrames(3, kFrame);
    game::LiftController* lift = Lift();
    ASSERT_EQ(lift->allLiftCabins.size(), 3u);
    for (auto* cabin : lift->allLiftCabins) ASSERT_EQ(cabin->State(), LiftStates::Idle);

    // At floor 0 the idle cabin takes the caller at once; nobody is queued.
    Walker* first = Spawn(OfficePoint(0, "DoorLeft"));
    // The route goes from shaft floor 0 to shaft floor 1, which makes this a call for a ride up.
    StandAtShaft(first, OfficePoint(0, "DoorLeft"), {ShaftPoint(0), ShaftPoint(1), OfficePoint(1, "DoorLeft")})
        ->RegisterToElevator();
    EXPECT_EQ(lift->allLiftCabins[0]->GetNumberOfPassangers(), 1);
    EXPECT_EQ(lift->WaitingAt(0), 0);

    // At floor 4: the first caller sends the nearest idle cabin, the next three do not (one cabin
    // is reckoned to take four), the fifth sends another.
    const int expectedOnTheWay[] = {1, 1, 1, 1, 2};
    // No frames run inside the loop, so cabins stay where they are and nobody boards. The queue
    // therefore grows by exactly one per caller, and the change from one cabin to two can be
    // pinned to the fifth.
    for (int i = 0; i < 5; ++i) {
        Walker* w = Spawn(OfficePoint(4, "DoorLeft"));
        auto rest = ShaftDown(4, 0);
        rest.push_back(OfficePoint(0, "DoorLeft"));
        StandAtShaft(w, OfficePoint(4, "DoorLeft"), rest)->RegisterToElevator();
        EXPECT_EQ(lift->OnTheWay(4), expectedOnTheWay[i]) << "caller " << i;
        EXPECT_EQ(static_cast<int>(lift->WaitingForDown[4].size()), i + 1);
    }
    // Cabin 0 is busy with the first rider, so the calls go to cabins 1 and 2. The direction is
    // that of the cabin's own trip to the caller, up to floor 4, although the callers want to go
    // down.
    EXPECT_EQ(lift->allLiftCabins[1]->NextGoal, 4);
    EXPECT_TRUE(lift->allLiftCabins[1]->CurrentDirectionUp);
    EXPECT_EQ(lift->allLiftCabins[2]->NextGoal, 4);
}

TEST_F(TransportTest, IdleLiftCabinServesUpRidersFromTheBottomInTheLowerHalfAndDownRidersFromTheTopAbove) {
    Build(7, ElevatorType::Lift);  // floors 0 to 6: the lower half is floors 0 to 3
    RunFrames(2, kFrame);
    game::LiftController* lift = Lift();
    // Walkers are put straight into the queues, because registering them would already send
    // cabins. Two callers per direction give the choice something to get wrong: floor 4 is the
    // higher up call and floor 2 the lower down call, and neither should be picked.
    lift->WaitingForUp[4].emplace_back(Spawn(DeskPoint(4), "UpAt4"));
    lift->WaitingForUp[1].emplace_back(Spawn(DeskPoint(1), "UpAt1"));
    lift->WaitingForDown[2].emplace_back(Spawn(DeskPoint(2), "DownAt2"));
    lift->WaitingForDown[5].emplace_back(Spawn(DeskPoint(5), "DownAt5"));
    // From floor 3, still the lower half, the cabin goes for the lowest up caller at floor 1 and
    // so travels down; from floor 0 it travels up to the same caller. From floor 4 it goes for the
    // highest down caller at floor 5, travelling up, and from floor 6 it travels down to it.
    struct Case {
        int cabinFloor, expectedGoal;
        bool expectedUp;
    } cases[] = {{3, 1, false}, {0, 1, true}, {4, 5, true}, {6, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("cabin at floor " + std::to_string(c.cabinFloor));
        // Neighbouring cases share a goal (1 and 1, then 5 and 5). An entry left from the case
        // before would change the choice or the count of one expected below.
        lift->cabinsOnTheWay.clear();
        auto* cabin = lift->allLiftCabins[0];
        // The field is written directly to force the starting state, without going through
        // `SetState`, which has rules of its own about becoming idle.
        cabin->_state = LiftStates::Idle;
        cabin->LastCheckedLevel = c.cabinFloor;
        lift->IdleMessage(cabin);
        EXPECT_EQ(cabin->NextGoal, c.expectedGoal);
        EXPECT_EQ(cabin->CurrentDirectionUp, c.expectedUp);
        EXPECT_EQ(cabin->State(), LiftStates::Busy);
        EXPECT_EQ(lift->OnTheWay(c.expectedGoal), 1);
    }
    // Nobody waiting where no cabin is on its way: the cabin stays idle.
    for (auto* queues : {&lift->WaitingForUp, &lift->WaitingForDown})
        for (auto& [floor, queue] : *queues) queue.clear();
    auto* cabin = lift->allLiftCabins[0];
    cabin->NextGoal = -1;
    // The last case left this cabin busy, so finding it idle afterwards shows that `IdleMessage`
    // itself puts a cabin with nothing to do to rest.
    lift->IdleMessage(cabin);
    EXPECT_EQ(cabin->State(), LiftStates::Idle);
}

TEST_F(TransportTest, LiftCabinRefusesIdleWhileCarrying) {
    Build(3, ElevatorType::Lift);
    Trip t = Send(0, 2);
    ASSERT_TRUE(RunUntil([&] { return Lift()->allLiftCabins[0]->GetNumberOfPassangers() == 1; }, 600, kFrame));
    auto* cabin = Lift()->allLiftCabins[0];
    // Going idle with a rider inside would make the cabin look free for new calls. The request is
    // refused with a warning and the state stays busy.
    cabin->SetState(LiftStates::Idle);
    EXPECT_EQ(cabin->State(), LiftStates::Busy);
    EXPECT_EQ(log().Count("Wrong call for Idle in Cabin!", engine::LogType::Warning), 1);
    // The refused request must not disturb the ride: the passenger is still delivered to floor 2.
    ASSERT_TRUE(RunUntil([&] { return t.walk->Finished; }, 2000, kFrame));
    ExpectAllArrived({t});
}

TEST_F(TransportTest, LiftShaftGrowsWhileRidersWaitAndShrinksCabinsDown) {
    Build(4, ElevatorType::Lift);
    std::vector<Trip> trips;
    // Even riders go from 0 to 3 and odd ones from 3 to 0, so there is traffic at both ends while
    // the shaft changes.
    for (int i = 0; i < 6; ++i) trips.push_back(Send(i % 2 ? 3 : 0, i % 2 ? 0 : 3, "Rider" + std::to_string(i)));
    // The floors are added only once somebody stands in a queue, otherwise the growth would not
    // meet any waiting riders.
    ASSERT_TRUE(RunUntil([&] { return Lift()->WaitingAt(0) + Lift()->WaitingAt(3) > 0; }, 600, kFrame));
    AddFloor();  // floor 4: the lift grows while they wait
    AddFloor();  // floor 5
    // `Heigth` is the number of the top floor, not the count of floors: four floors plus two make
    // six, numbered 0 to 5.
    EXPECT_EQ(Lift()->Heigth, 5);
    RunFrames(2, kFrame);
    trips.push_back(Send(0, 5, "ToTheNewTop"));
    ASSERT_TRUE(RunUntil([&] { return AllArrived(trips); }, 6000, kFrame));
    ExpectAllArrived(trips);

    // The top floor sold: cabins at or above the new top move one floor down.
    auto* cabin = Lift()->allLiftCabins[0];
    // The cabin is placed on floor 5 by hand. Floor and height have to agree, at 1.5 per floor: 5
    // * 1.5 = 7.5. After `SetSize(4)` both must have moved together, to floor 4 and 4 * 1.5 = 6.
    cabin->LastCheckedLevel = 5;
    cabin->SetHeight(7.5f);
    Lift()->SetSize(4);
    EXPECT_EQ(cabin->LastCheckedLevel, 4);
    EXPECT_FLOAT_EQ(cabin->Height(), 6.f);
}

TEST_F(TransportTest, ALiftCabinSentToASoldTopFloorStopsAtTheHighestFloorLeft) {
    Build(5, ElevatorType::Lift);
    RunFrames(3, kFrame);
    game::LiftController* lift = Lift();
    // A call from the top floor sends an idle cabin up.
    Walker* caller = Spawn(OfficePoint(4, "DoorLeft"), "Caller");
    auto rest = ShaftDown(4, 0);
    rest.push_back(OfficePoint(0, "DoorLeft"));
    StandAtShaft(caller, OfficePoint(4, "DoorLeft"), rest)->RegisterToElevator();
    game::LiftCabinBehaviour* sent = nullptr;
    // Looks the cabin up by its goal, so the test does not depend on which of the idle cabins
    // answers the call.
    for (auto* cabin : lift->allLiftCabins)
        if (cabin->NextGoal == 4) sent = cabin;
    ASSERT_NE(sent, nullptr);
    // Gives the cabin time to leave its floor, so that the sale changes the shaft under a trip
    // already begun with floor 4 as its goal.
    RunFrames(20, kFrame);  // on its way
    ASSERT_TRUE(tower->CanSellLevel(4));
    tower->SellLevel(4);
    ASSERT_EQ(lift->Heigth, 3);
    float highest = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            // The highest point is tracked during the trip, since a cabin that overshot the shaft
            // and came back would end at the right height all the same.
            highest = std::max(highest, sent->Height());
            return sent->State() == LiftStates::Idle;
        },
        2000, kFrame));
    EXPECT_EQ(sent->LastCheckedLevel, 3);
    EXPECT_FLOAT_EQ(sent->Height(), 3 * 1.5f);
    EXPECT_LE(highest, 3 * 1.5f + 0.1f) << "never above the shaft's top";
    // Neither the sold floor nor the one where the cabin stopped may keep an entry. A leftover
    // would be reckoned as a cabin still coming when calls are weighed against cabins on their
    // way.
    EXPECT_EQ(lift->OnTheWay(4), 0);
    EXPECT_EQ(lift->OnTheWay(3), 0);
}

TEST_F(TransportTest, RiderWhoseWalkHasNoWaypointAfterTheShaftIsNotTakenAboard) {
    for (ElevatorType type : {ElevatorType::Lift, ElevatorType::Paternoster}) {
        SCOPED_TRACE(paths_test::TransportName(type));
        Build(4, ElevatorType::Stairs);
        tower->UpgradeElevator(type);
        RunFrames(2, kFrame);
        Walker* w = Spawn(OfficePoint(1, "DoorLeft"));
        // The route ends on a shaft point, so there is no waypoint at which the rider could leave
        // the cabin.
        auto walk = StandAtShaft(w, OfficePoint(1, "DoorLeft"), {ShaftPoint(1), ShaftPoint(2), ShaftPoint(3)});
        if (type == ElevatorType::Lift) {
            auto* cabin = Lift()->allLiftCabins[0];
            cabin->RegisterPassanger(w);
            EXPECT_EQ(cabin->GetNumberOfPassangers(), 0);
        } else {
            // The passenger is handed to a cabin directly, without the queue, so the refusal is
            // tested in the cabin itself.
            auto* cabin = Paternoster()->UpwardsCabins.back();
            cabin->RegisterPassanger(w);
            EXPECT_FALSE(cabin->Taken);
        }
        // This is a walk that finishes without arriving: the walker is back at its home waypoint,
        // not at `ShaftPoint(3)`.
        EXPECT_TRUE(walk->Finished) << "reset to its basis instead of riding for good";
        EXPECT_EQ(w->currentWaypoint, w->HomeWaypoint);
    }
}

// ---------------------------------------------------------------- paternoster

TEST_F(TransportTest, PaternosterFillsBothStripsOnceTheShaftReachesTheTop) {
    // Replacing the stairs of a four-floor tower builds the shaft floor by floor up to the top.
    Build(4, ElevatorType::Stairs);
    tower->UpgradeElevator(ElevatorType::Paternoster);
    auto* p = Paternoster();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Heigth, 3);
    std::vector<float> up, down;
    for (auto* c : p->UpwardsCabins) up.push_back(c->Height());
    for (auto* c : p->DownwardsCabins) down.push_back(c->Height());
    // Cabins are 1.5 apart, one per floor. The up strip is listed from the top floor (3 * 1.5 =
    // 4.5) down to one place below the ground floor, the down strip from below the ground floor up
    // to one place above the top. The order matters to code that takes `front()` or `back()` as an
    // end of the strip.
    const std::vector<float> expectedUp{4.5f, 3, 1.5f, 0, -1.5f}, expectedDown{-1.5f, 0, 1.5f, 3, 4.5f, 6};
    ASSERT_EQ(up.size(), expectedUp.size());
    ASSERT_EQ(down.size(), expectedDown.size());
    for (std::size_t i = 0; i < up.size(); ++i) EXPECT_NEAR(up[i], expectedUp[i], 1e-4) << i;
    for (std::size_t i = 0; i < down.size(); ++i) EXPECT_NEAR(down[i], expectedDown[i], 1e-4) << i;
    for (auto* c : p->UpwardsCabins) EXPECT_FLOAT_EQ(c->transform()->localPosition().x, -0.715f);
}

TEST_F(TransportTest, PaternosterCarriesManyRidersBothWaysOnePerCabin) {
    Build(6, ElevatorType::Paternoster);
    std::vector<Trip> trips;
    for (int i = 0; i < 5; ++i) trips.push_back(Send(0, 5, "Up" + std::to_string(i)));
    for (int i = 0; i < 3; ++i) trips.push_back(Send(5, 1, "Down" + std::to_string(i)));
    ASSERT_TRUE(RunUntil(
        [&] {
            // Checked while riders move: a cabin marked as taken must have its passenger, or it
            // would go round empty and refuse everybody.
            for (auto* list : {&Paternoster()->UpwardsCabins, &Paternoster()->DownwardsCabins})
                for (auto* c : *list) EXPECT_TRUE(!c->Taken || c->passanger);
            return AllArrived(trips);
        },
        6000, kFrame));
    ExpectAllArrived(trips);
    EXPECT_FALSE(Paternoster()->InactiveUpCabins.empty()) << "cabins leaving the strip are pooled";
}

TEST_F(TransportTest, PaternosterRiderStillAboardWhenItsCabinLeavesIsSetDownAtItsExitAtOnce) {
    Build(4, ElevatorType::Paternoster);
    auto* p = Paternoster();
    Walker* w = Spawn(OfficePoint(2, "DoorLeft"));
    auto walk = StandAtShaft(w, OfficePoint(2, "DoorLeft"),
                             {ShaftPoint(2), ShaftPoint(3), OfficePoint(3, "DoorLeft"), DeskPoint(3)});
    walk->RegisterToElevator();
    ASSERT_EQ(p->WaitingForUp[2].size(), 1u);
    // The rider is removed from the queue because it is put aboard by hand below. Left in, a
    // passing cabin could pick it up a second time.
    p->WaitingForUp[2].clear();
    // The top up cabin, above every band (a long frame carried it past its exit floor's band).
    auto* cabin = p->UpwardsCabins.front();
    // Floor 3 lies at 4.5, so at 6.05 the cabin is already more than a full floor past the rider's
    // exit and will not meet it again on the way up.
    cabin->SetHeight(6.05f);
    cabin->RegisterPassanger(w);
    ASSERT_TRUE(cabin->Taken);
    // One long frame is enough to take the cabin out of the strip, so the rider has to be set down
    // within the same frame.
    RunFrames(1, 0.1);
    ASSERT_FALSE(cabin->gameObject()->activeSelf()) << "the cabin left the strip";
    EXPECT_FALSE(cabin->Taken);
    // The rider stands at the first waypoint after the shaft points, as if it had left normally,
    // and the rest of the route to the desk is still ahead of it.
    EXPECT_EQ(w->currentWaypoint, OfficePoint(3, "DoorLeft"));
    // The cabin's object is now switched off. A rider still parented to it would be inactive too
    // and could never finish its walk.
    EXPECT_TRUE(w->gameObject()->activeInHierarchy()) << "not carried into the pool";
    ASSERT_TRUE(RunUntil([&] { return walk->Finished; }, 300, kFrame));
    EXPECT_TRUE(Arrived(w, *walk));
}

TEST_F(TransportTest, PaternosterShrinkMovesStripsAndPoolsTheEndCabins) {
    Build(5, ElevatorType::Paternoster);
    auto* p = Paternoster();
    std::vector<float> up, down;
    for (auto* c : p->UpwardsCabins) up.push_back(c->Height());
    for (auto* c : p->DownwardsCabins) down.push_back(c->Height());
    const std::size_t upCount = p->UpwardsCabins.size(), downCount = p->DownwardsCabins.size();
    // Remembered before the shrink, because `SetSize` clears `lastLeft` and the test needs to know
    // that this very cabin went to the pool.
    auto* lowestUp = p->lastLeft;
    // Five floors have top floor 4, so this takes away one floor: one cabin leaves each strip and
    // the remaining ones move down by 1.5.
    p->SetSize(3);
    EXPECT_EQ(p->Heigth, 3);
    EXPECT_EQ(p->UpwardsCabins.size(), upCount - 1);
    EXPECT_EQ(p->DownwardsCabins.size(), downCount - 1);
    ASSERT_FALSE(p->InactiveUpCabins.empty());
    EXPECT_EQ(p->InactiveUpCabins.back(), lowestUp);
    EXPECT_EQ(p->lastLeft, nullptr);
    // Comparing index by index also shows that the order is kept and that the cabin was taken from
    // the end of the list.
    for (std::size_t i = 0; i < p->UpwardsCabins.size(); ++i)
        EXPECT_FLOAT_EQ(p->UpwardsCabins[i]->Height(), up[i] - 1.5f);
    // The next pair starts again from the fixed start heights.
    p->AddCabin(0, false);
    EXPECT_FLOAT_EQ(p->lastLeft->Height(), -1.5f);
    EXPECT_FLOAT_EQ(p->lastRight->Height(), 6.f);
}

// ---------------------------------------------------------------- hypertube

TEST_F(TransportTest, HypertubeCapsulesRunFromTheirFloorAndStopExactlyAtTheTarget) {
    Build(8, ElevatorType::Hypertube);
    auto* tube = Tube();
    struct Case {
        int from, to;
        bool movesDuringHopIn;
    } cases[] = {{2, 7, true}, {7, 2, false}, {3, 4, true}};  // one floor up ends while still hopping in
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        Walker* w = Spawn(OfficePoint(c.from, "DoorLeft"));
        std::vector<game::WaypointScript*> rest;
        // The loop stops short of the target floor, which is added after it. For 7 to 2 it gives
        // 7, 6, 5, 4, 3, then 2, then the door on floor 2.
        for (int f = c.from; f != c.to; f += c.from < c.to ? 1 : -1) rest.push_back(ShaftPoint(f));
        rest.push_back(ShaftPoint(c.to));
        rest.push_back(OfficePoint(c.to, "DoorLeft"));
        auto walk = StandAtShaft(w, OfficePoint(c.from, "DoorLeft"), rest);
        walk->RegisterToElevator();
        engine::Transform* capsule = tube->transform()->Find("Capsule");
        ASSERT_NE(capsule, nullptr);
        EXPECT_FLOAT_EQ(capsule->localPosition().y, c.from * 1.5f);
        // `Capsules` holds the capsules in motion: an upward trip is listed as soon as it is
        // registered, a downward one only after the hop-in.
        EXPECT_EQ(tube->Capsules.size(), c.movesDuringHopIn ? 1u : 0u);
        RunFrames(3, kFrame);
        if (!c.movesDuringHopIn) {
            EXPECT_FLOAT_EQ(capsule->localPosition().y, c.from * 1.5f) << "waits for the hop-in";
            ASSERT_TRUE(RunUntil([&] { return !tube->Capsules.empty(); }, 60, kFrame));
        }
        // The capsule leaves the list on reaching its target, while its object stays a little
        // longer. That is why its position can still be read on the next line, and it must be
        // exactly the floor's height.
        ASSERT_TRUE(RunUntil([&] { return tube->Capsules.empty(); }, 600, kFrame));
        EXPECT_FLOAT_EQ(capsule->localPosition().y, c.to * 1.5f);
        ASSERT_TRUE(RunUntil([&] { return walk->Finished; }, 300, kFrame));
        EXPECT_EQ(w->currentWaypoint, OfficePoint(c.to, "DoorLeft"));
        // Without a desk: hopping out upwards it stays with the exit waypoint, set down downwards
        // with its home point.
        EXPECT_EQ(w->transform()->parent(),
                  c.movesDuringHopIn ? OfficePoint(c.to, "DoorLeft")->transform() : w->HomeWaypoint->transform());
        // Removal comes some frames after the ride. Waiting for it also matters to the next case,
        // whose `Find` by name could otherwise return this old capsule.
        RunFrames(10, kFrame);
        EXPECT_EQ(tube->transform()->Find("Capsule"), nullptr) << "capsules go after the journey";
    }
}

TEST_F(TransportTest, HypertubeTripDownWithoutExitWaypointSetsTheRiderDownOnItsTargetFloor) {
    Build(6, ElevatorType::Hypertube);
    Walker* w = Spawn(OfficePoint(5, "DoorLeft"));
    // A lift or paternoster refuses a route like this one and resets the walk. The hypertube takes
    // the rider down and ends the walk at the last shaft point, `ShaftPoint(1)`.
    auto walk = StandAtShaft(w, OfficePoint(5, "DoorLeft"), ShaftDown(5, 1));  // ends on a shaft point
    walk->RegisterToElevator();
    ASSERT_TRUE(RunUntil([&] { return walk->Finished; }, 600, kFrame));
    EXPECT_EQ(w->currentWaypoint, ShaftPoint(1));
    EXPECT_LT(DistanceXY(w, ShaftPoint(1)), 0.06f);
    RunFrames(10, kFrame);
    // The rider has to be out of the capsule before the capsule goes, so this is checked after
    // enough frames for the removal.
    EXPECT_TRUE(w->gameObject()->activeInHierarchy()) << "not removed with its capsule";
}

TEST_F(TransportTest, HypertubeLetsEveryoneTravelAtOnce) {
    Build(9, ElevatorType::Hypertube);
    std::vector<Trip> trips;
    // Rider i goes from floor i to floor 8 - i, so trips of different lengths cross in both
    // directions. Rider 4 has floor 4 as start and target and needs no ride, which leaves seven
    // travellers.
    for (int i = 0; i < 8; ++i) trips.push_back(Send(i, 8 - i, "Rider" + std::to_string(i)));
    std::size_t most = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            most = std::max(most, Tube()->Capsules.size());
            return AllArrived(trips);
        },
        3000, kFrame));
    ExpectAllArrived(trips);
    EXPECT_GE(most, 4u) << "travellers do not wait for one another";
}

TEST_F(TransportTest, PaternosterStripPictureScrollsBothWays) {
    Build(3, ElevatorType::Paternoster);
    auto* picture = tower->ElevatorObject->GetComponentInChildren<game::PaternosterGraphicalBehaviour>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->LeftCabin->size, (engine::Vector2{1.25f, 12.f})) << "eight floors tall until resized";
    // The size is the top floor number, so 4 means five floors: 5 * 1.5 = 7.5 tall. The picture is
    // placed by its centre, hence 7.5 / 2 = 3.75 above the ground floor.
    picture->SetSize(4);
    EXPECT_EQ(picture->LeftCabin->size, (engine::Vector2{1.25f, 7.5f}));
    EXPECT_FLOAT_EQ(picture->RightCabin->transform()->localPosition().y, 3.75f);
    const float before = picture->offset;
    RunFrames(10, kFrame);
    // The offset grows by 0.5 per second of game time, independent of the number of frames.
    EXPECT_NEAR(picture->offset - before, 10 * kFrame * 0.5f, 1e-4);
    // Both strips share one offset with opposite signs, which is what makes one side seem to rise
    // while the other sinks.
    EXPECT_FLOAT_EQ(picture->LeftCabin->material()->GetTextureOffset("_MainTex").y, -picture->offset);
    EXPECT_FLOAT_EQ(picture->RightCabin->material()->GetTextureOffset("_MainTex").y, picture->offset);
}

// ---------------------------------------------------------------- what the player sees

class TransportRiderTest : public TransportTest, public ::testing::WithParamInterface<ElevatorType> {};

// Follows one rider's parents upwards in each checked frame until one of them has a
// `CabinPicture`, then compares the rider's feet with that picture.
TEST_P(TransportRiderTest, ARiderRidesInsideTheCabinsPictureNotInTheAir) {
    Build(6, GetParam());
    Trip trip = Send(0, 5);
    int carried = 0;
    float lastHeight = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Carried (between hopping in and out): under a cabin or capsule on its way, which
            // shows its picture around the rider's feet.
            for (engine::Transform* up = trip.walker->transform()->parent(); up; up = up->parent()) {
                engine::Transform* picture = up->Find("CabinPicture");
                if (!picture) continue;
                const bool moving = std::abs(picture->position().y - lastHeight) > 1e-4f;
                lastHeight = picture->position().y;
                // A picture that has not moved since the last look is skipped: the rider may be
                // hopping in or out then, and its feet are not yet inside the frame.
                if (!moving) break;
                ++carried;
                auto* sprite = picture->GetComponent<engine::SpriteRenderer>();
                // (Its picture file is among those the art test loads.)
                EXPECT_TRUE(sprite && sprite->isActiveAndEnabled() && sprite->sprite &&
                            sprite->sprite->name ==
                                (GetParam() == ElevatorType::Lift ? "lift_cabin" : "hypertube_capsule"))
                    << (sprite && sprite->sprite ? sprite->sprite->name : "no picture");
                if (!sprite || !sprite->sprite) break;
                const engine::Vector3 feet = trip.walker->transform()->position(), centre = picture->position();
                const engine::Vector2 size = sprite->sprite->worldSize();
                // The feet must lie within the picture's width and in its lower half, between the
                // bottom edge and the centre. A rider hanging below the floor or standing at head
                // height fails.
                EXPECT_LT(std::abs(feet.x - centre.x), size.x / 2);
                EXPECT_GE(feet.y, centre.y - size.y / 2);
                EXPECT_LT(feet.y, centre.y);
                break;
            }
            return trip.walk->Finished;
        },
        3000, kFrame));
    // The checks above run only when a moving picture is found. Without this count the test would
    // pass for a rider that is never parented to a cabin.
    EXPECT_GT(carried, 10) << "the rider was seen aboard";
}

INSTANTIATE_TEST_SUITE_P(CabinsAndCapsules, TransportRiderTest,
                         ::testing::Values(ElevatorType::Lift, ElevatorType::Hypertube),
                         [](const ::testing::TestParamInfo<ElevatorType>& info) {
                             return info.param == ElevatorType::Lift ? std::string("Lift") : std::string("Hypertube");
                         });

// ---------------------------------------------------------------- hiding the tower mid-trip

class TransportHiddenTest : public TransportTest, public ::testing::WithParamInterface<ElevatorType> {};

TEST_P(TransportHiddenTest, RidersCaughtAboardWhileTheTowerIsHiddenEndTheirWalks) {
    Build(8, GetParam());
    std::vector<Trip> trips;
    for (int i = 0; i < 4; ++i) trips.push_back(Send(0, 7, "Up" + std::to_string(i)));
    trips.push_back(Send(7, 0, "Down"));
    engine::Transform* shaft = tower->ElevatorObject->transform();
    // Waits for at least one rider to be parented under the shaft, so the tower is hidden during a
    // ride and not during the walk to it.
    ASSERT_TRUE(RunUntil(
        [&] {
            return std::any_of(trips.begin(), trips.end(),
                               [&](const Trip& t) { return t.walker->transform()->IsChildOf(shaft); });
        },
        1500, kFrame));
    tower->gameObject()->SetActive(false);  // the routines on the transport stop
    RunFrames(3, kFrame);
    tower->gameObject()->SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return AllArrived(trips); }, 3000, kFrame));
    // `ExpectAllArrived` would be too strict here: a rider whose ride was cut off may end at its
    // target or be reset to its home. What may not happen is an unfinished walk or a rider still
    // under the shaft.
    for (const Trip& t : trips) {
        SCOPED_TRACE(t.walker->gameObject()->name());
        EXPECT_TRUE(t.walk->Finished);
        EXPECT_TRUE(t.walker->gameObject()->activeInHierarchy());
        EXPECT_FALSE(t.walker->transform()->IsChildOf(shaft)) << "nobody is left in a cabin or capsule";
        const bool atTarget = t.walker->currentWaypoint == t.walk->TargetWaypoint;
        const bool atHome = t.walker->currentWaypoint == t.walker->HomeWaypoint;
        EXPECT_TRUE(atTarget || atHome);
    }
}

INSTANTIATE_TEST_SUITE_P(EachTransport, TransportHiddenTest,
                         ::testing::Values(ElevatorType::Paternoster, ElevatorType::Lift, ElevatorType::Hypertube),
                         [](const ::testing::TestParamInfo<ElevatorType>& info) {
                             return paths_test::TransportName(info.param);
                         });

// ---------------------------------------------------------------- replacing the transport

struct SwitchCase {
    ElevatorType from, to;
};
// GoogleTest finds this by overload and prints the names in its messages instead of the raw bytes
// of the struct.
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << paths_test::TransportName(c.from) << " to " << paths_test::TransportName(c.to);
}

class TransportSwitchTest : public TransportTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(TransportSwitchTest, EveryRiderArrivesWhenTheTransportIsReplacedMidTrip) {
    Build(9, GetParam().from);
    std::vector<Trip> trips;
    // Targets repeat as 8, 7, 6, 8, 7, so riders in the old transport differ in how far they still
    // have to go.
    for (int i = 0; i < 5; ++i) trips.push_back(Send(0, 8 - i % 3, "Up" + std::to_string(i)));
    for (int i = 0; i < 3; ++i) trips.push_back(Send(8, 1, "Down" + std::to_string(i)));
    // Investors ride too, without a desk to go back to.
    for (int i = 0; i < 2; ++i) {
        Walker* investor = Spawn(DeskPoint(0), "Investor" + std::to_string(i), true);
        trips.push_back({investor, WalkTo(investor, DeskPoint(6))});
    }
    // Taken before the upgrade, because `ElevatorObject` changes with it. The two lambdas below
    // test against this old shaft and are used only while it still stands.
    engine::Transform* old = tower->ElevatorObject->transform();
    auto aboard = [&] {
        int n = 0;
        for (const Trip& t : trips) n += t.walker->transform()->IsChildOf(old) ? 1 : 0;
        return n;
    };
    // Relies on the investors being the last two trips added; anything pushed after them would
    // break this.
    auto investorsAboard = [&] {
        return trips[trips.size() - 1].walker->transform()->IsChildOf(old) ||
               trips[trips.size() - 2].walker->transform()->IsChildOf(old);
    };
    // The replacement has to hit riders in mid-ride, so at least two must be aboard. An investor
    // must be among them too, except when starting from the paternoster, where that is not
    // demanded.
    ASSERT_TRUE(
        RunUntil([&] { return aboard() >= 2 && (GetParam().from == ElevatorType::Paternoster || investorsAboard()); },
                 1500, kFrame));
    tower->UpgradeElevator(GetParam().to);
    RunFrames(2, kFrame);
    ASSERT_TRUE(RunUntil([&] { return AllArrived(trips); }, 6000, kFrame));
    ExpectAllArrived(trips);
    // Later walks use the new transport.
    std::vector<Trip> again{Send(1, 7, "Later")};
    ASSERT_TRUE(RunUntil([&] { return AllArrived(again); }, 6000, kFrame));
    ExpectAllArrived(again);
}

// Each transport is the replacement once, and each one that carries riders is replaced at least
// once. With stairs as the new transport, the riders have to go on by foot.
INSTANTIATE_TEST_SUITE_P(Pairs, TransportSwitchTest,
                         ::testing::Values(SwitchCase{ElevatorType::Lift, ElevatorType::Hypertube},
                                           SwitchCase{ElevatorType::Paternoster, ElevatorType::Lift},
                                           SwitchCase{ElevatorType::Hypertube, ElevatorType::Paternoster},
                                           SwitchCase{ElevatorType::Lift, ElevatorType::Stairs}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) {
                             return std::string(paths_test::TransportName(info.param.from)) + "To" +
                                    paths_test::TransportName(info.param.to);
                         });

}  // namespace
