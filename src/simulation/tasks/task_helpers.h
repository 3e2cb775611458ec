#pragma once
// Small pieces the task kinds share: services, the owner's desk and figure, floating texts and
// the nearest-candidate search.
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "framework/feedback/floating_text_service.h"
#include "simulation/tasks/task.h"

namespace engine::spine {
class SkeletonAnimation;
}

namespace game {

class DeskBehaviour;
class FactoryBehaviour;
class WaypointScript;

namespace task_detail {

/// The tower of the tower service, or none.
FactoryBehaviour* CurrentTower();

DeskBehaviour* DeskOf(EmployeeBehaviour* employee);
/// The waypoint at the owner's desk, or none.
WaypointScript* DeskWaypoint(EmployeeBehaviour* employee);
/// Whether the owner has a desk and its computer works.
bool DeskOk(EmployeeBehaviour* employee);
bool DeskBroken(EmployeeBehaviour* employee);
/// The start of a work cycle at the desk (its pick-up has looped the cycle's animation already):
/// whether the desk works (a cycle without one ends at once).
bool StartDeskCycle(EmployeeBehaviour* employee);

/// The skeletal animation of the owner's figure (through its skeleton controller, else the first
/// one among its children), or none.
engine::spine::SkeletonAnimation* SkeletonOf(EmployeeBehaviour* employee);
/// Tints the owner's skeleton white with the given alpha.
void TintSkeleton(engine::spine::SkeletonAnimation* skeleton, float alpha);

/// A floating text over the owner (zero offset).
void ShowText(EmployeeBehaviour* employee, FloatingTextPresets preset, const std::string& text);
/// The critical-success text over the owner.
inline void ShowCritical(EmployeeBehaviour* employee) { ShowText(employee, FloatingTextPresets::CriticalSuccess, ""); }
/// Whether the role's critical roll from the tickets succeeds (never without the ticket service).
bool RollCrit(Employee role);

/// Appends to a queue that may be missing.
inline void Enqueue(TaskQueue* queue, TaskPtr task) {
    if (queue) queue->push_back(std::move(task));
}

engine::Vector3 PositionOf(const engine::Component* component);

/// What a step set last and the figure's pose stamp right after: setting the same position again
/// on an unchanged pose would change nothing, so a figure standing at its target skips it.
struct StepMemo {
    uint64_t pose = 0;  // 0: nothing set yet (never a stamp)
    engine::Vector3 set{};
};

/// Moves the owner towards target by at most its walking speed times the frame's game time;
/// true once it is within `near` of the target.
bool StepTowards(EmployeeBehaviour* employee, engine::Vector3 target, float near, StepMemo* memo = nullptr);

/// Keeps the candidate at the strictly smallest distance; of equal distances the first offered.
template <class T>
struct Nearest {
    T* best = nullptr;
    float distance = std::numeric_limits<float>::max();
    void Offer(T* candidate, float d) {
        if (candidate && d < distance) {
            best = candidate;
            distance = d;
        }
    }
};

/// The nearest live entry of a list of references that `accept` takes, from `here`; null if none.
template <class T, class Refs, class Accept>
T* NearestIn(const Refs& refs, engine::Vector3 here, Accept accept) {
    Nearest<T> nearest;
    for (auto& ref : refs) {
        T* candidate = ref.get();
        if (candidate && accept(candidate))
            nearest.Offer(candidate, engine::Vector3::Distance(here, PositionOf(candidate)));
    }
    return nearest.best;
}

}  // namespace task_detail
}  // namespace game
