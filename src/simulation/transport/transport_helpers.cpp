/*
 * Holds the steps by which a transport reads an employee's walk and hands the employee back to it.
 * CurrentWalk tells the functions that end or continue a ride whether there is a walk to work on;
 * without one, DropOff falls back to a reset and FinishWalkAtTarget gives up.
 */
#include "simulation/transport/transport_helpers.h"

#include <typeinfo>

#include "framework/helpers/math_helper.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tower/desk_behaviour.h"

namespace game::transport {

Task_WalkTo* CurrentWalk(EmployeeBehaviour* employee) {
    if (!employee || !employee->currentTask) return nullptr;
    Task* task = employee->currentTask.get();
    // Compares the exact type, so a task of a class derived from Task_WalkTo yields none.
    if (typeid(*task) != typeid(Task_WalkTo)) return nullptr;
    return static_cast<Task_WalkTo*>(task);
}

WaypointScript* ExitWaypointOf(const Task_WalkTo& walk) {
    for (WaypointScript* w : walk.GetNextWaypoints())
        if (!w->Autowalk) return w;
    return nullptr;
}

engine::Vector3 HopPoint(engine::Vector3 start, engine::Vector3 end, float elapsed) {
    engine::Vector3 control{(start.x + end.x) / 2, std::max(start.y, end.y) + 0.5f, end.z};
    // The factor 4 maps kHopSeconds to the curve's end: 0.125 s gives 0.5 and 0.25 s gives 1.
    return MathHelper::PointOnBezierCurve(start, control, end, 4.f * elapsed);
}

void FaceTowards(EmployeeBehaviour* employee, float x) {
    employee->set_FacingRight(!(employee->transform()->position().x > x));
}

void DropOff(EmployeeBehaviour* employee, WaypointScript* exit, engine::Transform* parentWithoutDesk) {
    if (!employee) return;
    if (DeskBehaviour* desk = employee->Desk.get())
        employee->transform()->SetParent(desk->transform(), true);
    else if (parentWithoutDesk)
        employee->transform()->SetParent(parentWithoutDesk, true);
    // Set before the walk is asked for its next point; a null exit leaves no current waypoint.
    employee->currentWaypoint = exit;
    if (Task_WalkTo* walk = CurrentWalk(employee))
        walk->SetNextWalkPoint();
    else
        employee->ResetToBasis();
}

bool Going(const engine::Component* component) {
    // Climbs to the root, because a cabin's controller sits above it and may be the one being
    // destroyed.
    for (engine::Transform* t = component ? component->transform() : nullptr; t; t = t->parent())
        if (t->gameObject()->IsPendingDestroy()) return true;
    return false;
}

void ResetRider(EmployeeBehaviour* employee) {
    if (!employee) return;
    employee->ResetToBasis();
    // Looked up after the reset, which may have changed the current task.
    if (Task_WalkTo* walk = CurrentWalk(employee)) walk->Finished = true;
    employee->Wake();
}

void WalkOnWithoutBoarding(EmployeeBehaviour* employee) {
    if (Task_WalkTo* walk = CurrentWalk(employee)) walk->SetNextWalkPoint();
}

bool FinishWalkAtTarget(EmployeeBehaviour* employee, engine::Transform* fallbackParent) {
    Task_WalkTo* walk = CurrentWalk(employee);
    if (!walk) return false;
    WaypointScript* target = walk->TargetWaypoint.get();
    if (DeskBehaviour* desk = employee->Desk.get())
        employee->transform()->SetParent(desk->transform(), true);
    else if (fallbackParent)
        employee->transform()->SetParent(fallbackParent, true);
    // Without a target the employee stays where it is, but the walk still ends.
    if (target) {
        employee->transform()->set_position(target->transform()->position());
        employee->currentWaypoint = target;
    }
    walk->Finished = true;
    employee->Wake();
    return true;
}

}  // namespace game::transport
