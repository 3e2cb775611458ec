#pragma once
// What the three transports share: the rider's walk, its exit point, the hop curve and the drop-off.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace game {

class EmployeeBehaviour;
class Task_WalkTo;
class WaypointScript;

namespace transport {

/// Length of a hop into or out of a transport, in seconds.
constexpr float kHopSeconds = 0.25f;
/// Height of one floor.
constexpr float kFloorHeight = 1.5f;

/// The employee's current task when it is exactly a walk, else none.
Task_WalkTo* CurrentWalk(EmployeeBehaviour* employee);
/// The first waypoint of the walk's remaining path that is not a boarding waypoint, or none.
WaypointScript* ExitWaypointOf(const Task_WalkTo& walk);
/// A point of the hop from start to end at the hop's elapsed time (the curve peaks 0.5 above the
/// higher end; not clamped).
engine::Vector3 HopPoint(engine::Vector3 start, engine::Vector3 end, float elapsed);
/// Faces the employee towards x (right when its own x is not greater).
void FaceTowards(EmployeeBehaviour* employee, float x);
/// Sets the rider down at exit: under its desk (or parent when there is none), keeping its world
/// position; exit becomes its current waypoint and the walk goes on, or it is reset to its basis
/// when it no longer walks.
void DropOff(EmployeeBehaviour* employee, WaypointScript* exit, engine::Transform* parentWithoutDesk);
/// Resets a rider to its basis; a walk still current afterwards (a rider without a desk keeps its
/// tasks) is ended, or it would wait on a boarding waypoint for good.
void ResetRider(EmployeeBehaviour* employee);
/// A boarding request that does not change floors: the employee walks on without boarding.
void WalkOnWithoutBoarding(EmployeeBehaviour* employee);
/// Ends the employee's walk at its target at once (the target becomes its current waypoint; it is
/// put under its desk, or under fallbackParent without one). False when it was not walking.
bool FinishWalkAtTarget(EmployeeBehaviour* employee, engine::Transform* fallbackParent);
/// Whether the component's object or one of its parents is being destroyed (the transport is
/// being replaced): its hops stop where they are instead of attaching riders to it.
bool Going(const engine::Component* component);
/// Drops gone entries of a list of references.
template <class T>
void DropGone(std::vector<engine::Ref<T>>& list) {
    std::erase_if(list, [](const engine::Ref<T>& r) { return !r; });
}

}  // namespace transport
}  // namespace game
