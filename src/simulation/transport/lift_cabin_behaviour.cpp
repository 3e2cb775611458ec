/*
 * Looks after the people in one lift cabin, while LiftController moves it and calls Checkpoint on
 * arrival at a floor. RegisterPassanger gives an employee a seat in exitPoints and starts the hop
 * in; Checkpoint frees the seats of those getting off and starts their hop out. Seats are taken
 * and freed at once, so the passenger count does not wait for a hop to end. People in mid-hop are
 * also listed in the controller's HoppingEmployees, which lets it reset them if the hops are cut
 * off.
 */
#include "simulation/transport/lift_cabin_behaviour.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/transport/lift_controller.h"
#include "simulation/transport/transport_helpers.h"

namespace game {

namespace {
engine::Transform* RiderPoint(const LiftCabinBehaviour& cabin) {
    return cabin.CabinWaypoint ? cabin.CabinWaypoint : cabin.transform();
}
}  // namespace

void LiftCabinBehaviour::SetState(LiftStates state) {
    if (state == LiftStates::Idle && !exitPoints.empty()) {
        engine::Log::Warning("Wrong call for Idle in Cabin!");
        state = LiftStates::Busy;
    }
    _state = state;
}

void LiftCabinBehaviour::RegisterPassanger(EmployeeBehaviour* passanger) {
    if (!passanger) return;
    Task_WalkTo* walk = transport::CurrentWalk(passanger);
    if (!walk) {
        passanger->ResetToBasis();
        return;
    }
    WaypointScript* exit = transport::ExitWaypointOf(*walk);
    if (!exit) {
        // Nowhere to get off: the rider would travel for good.
        transport::ResetRider(passanger);
        return;
    }
    StartRoutine(EmployeeHopIn(passanger->transform()->position(), engine::Ref<EmployeeBehaviour>(passanger)));
    exitPoints.emplace_back(exit, passanger, exit->Level);
    // The first passenger sets the direction and later ones join it: from floor 2, an exit on 5
    // means up and an exit on 1 means down.
    if (exitPoints.size() == 1) CurrentDirectionUp = exit->Level > LastCheckedLevel;
    // With a limit of 4, the fourth passenger makes the cabin Full, which ends boarding in the
    // controller.
    SetState(GetNumberOfPassangers() < PassangerLimit ? LiftStates::Busy : LiftStates::Full);
}

void LiftCabinBehaviour::Checkpoint(int level) {
    if (level == NextGoal) NextGoal = -1;
    LastCheckedLevel = level;
    // Runs backwards, since RemovePassanger erases from this list and would otherwise shift
    // entries not yet checked.
    for (std::size_t i = exitPoints.size(); i-- > 0;) {
        if (i >= exitPoints.size()) continue;
        const CabinPassanger p = exitPoints[i];
        // A passenger that no longer exists would hold its seat for good.
        if (p.ExitLevel == level || !p.Passanger) RemovePassanger(p);
    }
    // An empty cabin that still has a goal elsewhere keeps its state, so the controller goes on
    // moving it.
    if (exitPoints.empty() && NextGoal == -1) SetState(LiftStates::Idle);
}

// Looks for a record equal in exit, passenger and level; one that is not aboard is ignored.
void LiftCabinBehaviour::RemovePassanger(const CabinPassanger& passanger) {
    auto it = std::find(exitPoints.begin(), exitPoints.end(), passanger);
    if (it == exitPoints.end()) return;
    // Copied before the erase, because the hop out still needs both refs.
    CabinPassanger p = *it;
    exitPoints.erase(it);
    if (p.Passanger) StartRoutine(EmployeeHopOut(p.Passanger, p.ExitPoint));
}

// Leaves the state and NextGoal as they are; the next Checkpoint makes a cabin without riders or a
// goal Idle.
void LiftCabinBehaviour::ResetAllPassangers() {
    auto riders = exitPoints;
    for (auto& p : riders) transport::ResetRider(p.Passanger.get());
    exitPoints.clear();
}

engine::Routine LiftCabinBehaviour::EmployeeHopIn(engine::Vector3 start, engine::Ref<EmployeeBehaviour> passanger) {
    if (!passanger) co_return;
    if (Controller) Controller->HoppingEmployees.push_back(passanger);
    float elapsed = 0;
    for (;;) {
        if (!passanger) co_return;
        // Read anew for each step, because the cabin can move during the hop.
        engine::Vector3 end = RiderPoint(*this)->position();
        elapsed += engine::Time::deltaTime();
        passanger->transform()->set_position(transport::HopPoint(start, end, elapsed));
        co_await engine::WaitForEndOfFrame();
        if (transport::Going(this)) co_return;
        if (elapsed >= transport::kHopSeconds) break;
    }
    if (!passanger) co_return;
    passanger->transform()->SetParent(RiderPoint(*this), false);
    // Removes any offset left by the hop; from now on the rider moves with the cabin.
    passanger->transform()->set_localPosition({0, 0, 0});
    if (Controller) std::erase(Controller->HoppingEmployees, passanger);
}

engine::Routine LiftCabinBehaviour::EmployeeHopOut(engine::Ref<EmployeeBehaviour> passanger,
                                                   engine::Ref<WaypointScript> exitWaypoint) {
    if (!passanger) co_return;
    if (Controller) Controller->HoppingEmployees.push_back(passanger);
    // Unlike in EmployeeHopIn both ends are fixed beforehand, so the hop keeps its course even if
    // the cabin drives on.
    const engine::Vector3 start = RiderPoint(*this)->position();
    const engine::Vector3 end = exitWaypoint ? exitWaypoint->transform()->position() : start;
    transport::FaceTowards(passanger.get(), end.x);
    float elapsed = 0;
    for (;;) {
        if (!passanger) co_return;
        elapsed += engine::Time::deltaTime();
        passanger->transform()->set_position(transport::HopPoint(start, end, elapsed));
        co_await engine::WaitForEndOfFrame();
        if (transport::Going(this)) co_return;
        if (elapsed >= transport::kHopSeconds) break;
    }
    if (!passanger) co_return;
    // The employee is handed over with the exit waypoint as parent, else the parent of the
    // controller, else none.
    transport::DropOff(passanger.get(), exitWaypoint.get(),
                       exitWaypoint ? exitWaypoint->transform()
                       : Controller ? Controller->transform()->parent()
                                    : nullptr);
    if (Controller) std::erase(Controller->HoppingEmployees, passanger);
}

float LiftCabinBehaviour::Height() const { return transform()->localPosition().y; }

void LiftCabinBehaviour::SetHeight(float height) {
    auto p = transform()->localPosition();
    p.y = height;
    transform()->set_localPosition(p);
}

}  // namespace game
