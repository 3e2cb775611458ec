/*
 * Carries one rider at a time to the exit waypoint of its walk. RegisterPassanger reads that exit
 * and starts the hop in, Checkpoint starts the hop out at the exit floor, and both hops are
 * routines that move the rider frame by frame. Taken, passanger, exitWaypoint and exitPoint belong
 * together and must be set and cleared together. The two set-down methods end a ride early.
 */
#include "simulation/transport/paternoster_cabin_behaviour.h"

#include "engine/core/time.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/transport/transport_helpers.h"

namespace game {

namespace {
engine::Transform* RiderPoint(const PaternosterCabinBehaviour& cabin) {
    return cabin.cabinWaypoint ? cabin.cabinWaypoint : cabin.transform();
}
}  // namespace

void PaternosterCabinBehaviour::RegisterPassanger(EmployeeBehaviour* employee) {
    if (!employee) return;
    Task_WalkTo* walk = transport::CurrentWalk(employee);
    WaypointScript* exit = walk ? transport::ExitWaypointOf(*walk) : nullptr;
    if (!walk || !exit) {
        // Not walking any more (or nowhere to get off): back to its basis, the cabin stays free.
        transport::ResetRider(employee);
        return;
    }
    exitWaypoint = exit;
    // Set before the routine starts, because EmployeeHopIn takes its rider from passanger.
    passanger = employee;
    hopInRoutine = StartRoutine(EmployeeHopIn(employee->transform()->position()));
    Taken = true;
    exitPoint = exit->Level;
}

void PaternosterCabinBehaviour::Checkpoint(int Level) {
    if (Taken && Level == exitPoint) RemovePassanger();
}

void PaternosterCabinBehaviour::RemovePassanger() {
    Taken = false;
    // Keeps the exit for SetDownAtExit while the hop out is under way, since exitWaypoint is
    // cleared below. The routine must start before that clearing, as it copies passanger and
    // exitWaypoint at its beginning.
    hopOutExit_ = exitWaypoint;
    hopOutRoutine = StartRoutine(EmployeeHopOut());
    exitWaypoint.reset();
    // A hop in still running would later attach the rider to the cabin again.
    if (hopInRoutine && IsRoutineRunning(hopInRoutine)) StopRoutine(hopInRoutine);
    hopInRoutine = {};
    passanger.reset();
    exitPoint = -1;
}

engine::Routine PaternosterCabinBehaviour::EmployeeHopIn(engine::Vector3 start) {
    engine::Ref<EmployeeBehaviour> rider = passanger;
    if (!rider) co_return;
    hoppingEmployee = rider;
    float elapsed = 0;
    for (;;) {
        if (!rider) co_return;
        // Read anew each frame because the cabin moves on during the hop.
        engine::Vector3 end = RiderPoint(*this)->position();
        elapsed += engine::Time::deltaTime();
        rider->transform()->set_position(transport::HopPoint(start, end, elapsed));
        co_await engine::WaitForEndOfFrame();
        if (transport::Going(this)) co_return;
        if (elapsed >= transport::kHopSeconds) break;
    }
    if (!rider) co_return;
    rider->transform()->SetParent(RiderPoint(*this), false);
    // Removes what an overshooting last frame left: at 0.26 s the curve parameter is already 1.04.
    rider->transform()->set_localPosition({0, 0, 0});
    hoppingEmployee.reset();
}

engine::Routine PaternosterCabinBehaviour::EmployeeHopOut() {
    engine::Ref<EmployeeBehaviour> rider = passanger;
    engine::Ref<WaypointScript> exit = exitWaypoint;
    hoppingEmployee = rider;
    if (!rider) co_return;
    const engine::Vector3 start = RiderPoint(*this)->position();
    const engine::Vector3 end = exit ? exit->transform()->position() : start;
    transport::FaceTowards(rider.get(), end.x);
    float elapsed = 0;
    for (;;) {
        if (!rider) co_return;
        elapsed += engine::Time::deltaTime();
        rider->transform()->set_position(transport::HopPoint(start, end, elapsed));
        co_await engine::WaitForEndOfFrame();
        if (transport::Going(this)) co_return;
        if (elapsed >= transport::kHopSeconds) break;
    }
    if (!rider) co_return;
    transport::DropOff(rider.get(), exit.get(), exit ? exit->transform() : transform()->parent()->parent());
    // A new rider may have boarded during this hop and taken over hoppingEmployee; that entry must
    // stay.
    if (hoppingEmployee == rider) {
        hoppingEmployee.reset();
        hopOutExit_.reset();
    }
}

void PaternosterCabinBehaviour::SetDownAndClear() {
    EmployeeBehaviour* rider = passanger.get();
    // Without a rider aboard, the employee still hopping is taken. On an empty cabin nobody is
    // moved and just the fields are reset.
    EmployeeBehaviour* setDown = rider ? rider : hoppingEmployee.get();
    if (setDown) {
        StopAllRoutines();
        engine::Transform* home = setDown->HomeWaypoint ? setDown->HomeWaypoint->transform() : nullptr;
        transport::FinishWalkAtTarget(setDown, home);
    }
    Taken = false;
    hoppingEmployee.reset();
    exitWaypoint.reset();
    hopOutExit_.reset();
    passanger.reset();
    exitPoint = -1;
    hopInRoutine = {};
}

void PaternosterCabinBehaviour::SetDownAtExit() {
    EmployeeBehaviour* rider = passanger.get();
    WaypointScript* exit = rider ? exitWaypoint.get() : hopOutExit_.get();
    EmployeeBehaviour* setDown = rider ? rider : hoppingEmployee.get();
    // Comes before the set-down, or a running hop would go on moving the employee afterwards.
    StopAllRoutines();
    if (setDown) {
        if (exit) {
            // Moved before DropOff, which keeps the world position when it changes the parent.
            setDown->transform()->set_position(exit->transform()->position());
            transport::DropOff(setDown, exit, exit->transform());
        } else {
            transport::ResetRider(setDown);
        }
    }
    Taken = false;
    hoppingEmployee.reset();
    exitWaypoint.reset();
    hopOutExit_.reset();
    passanger.reset();
    exitPoint = -1;
    hopInRoutine = {};
}

void PaternosterCabinBehaviour::OnEnable() { SetDownAndClear(); }

float PaternosterCabinBehaviour::Height() const { return transform()->localPosition().y; }

void PaternosterCabinBehaviour::SetHeight(float height) {
    auto p = transform()->localPosition();
    p.y = height;
    transform()->set_localPosition(p);
}

}  // namespace game
