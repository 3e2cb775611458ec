/*
 * Holds the lookups and small actions that the task kinds share. The lookups follow links from the
 * employee or the service manager and give null or false when one is missing, so callers can chain
 * them without checking each link. Movement goes through StepTowards, which is called once a frame
 * and can keep a memo, owned by the calling task, to skip writes that change nothing.
 */
#include "simulation/tasks/task_helpers.h"

#include <cstring>

#include "engine/anim/skeleton.h"
#include "engine/core/world.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_skeleton_controller.h"
#include "simulation/factory_service.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/progress_effects.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/factory_behaviour.h"

namespace game::task_detail {

FactoryBehaviour* CurrentTower() {
    auto* factoryService = ServiceManager::TryGetService<FactoryService>();
    return factoryService ? factoryService->CurrentFactory.get() : nullptr;
}

DeskBehaviour* DeskOf(EmployeeBehaviour* employee) { return employee ? employee->Desk.get() : nullptr; }

WaypointScript* DeskWaypoint(EmployeeBehaviour* employee) {
    auto* desk = DeskOf(employee);
    return desk ? desk->HomeWaypoint.get() : nullptr;
}

bool DeskOk(EmployeeBehaviour* employee) {
    auto* desk = DeskOf(employee);
    return desk && desk->State == DeskState::Ok;
}

bool StartDeskCycle(EmployeeBehaviour* employee) { return DeskOk(employee); }

// Not the opposite of DeskOk: an employee without a desk gets false from both.
bool DeskBroken(EmployeeBehaviour* employee) {
    auto* desk = DeskOf(employee);
    return desk && desk->State == DeskState::Broken;
}

engine::spine::SkeletonAnimation* SkeletonOf(EmployeeBehaviour* employee) {
    if (!employee) return nullptr;
    if (auto* controller = employee->SkeletonController.get())
        if (auto* animator = controller->Animator.get()) return animator;
    return employee->GetComponentInChildren<engine::spine::SkeletonAnimation>(true);
}

void TintSkeleton(engine::spine::SkeletonAnimation* skeleton, float alpha) {
    if (skeleton) skeleton->skeleton().SetColor(engine::Color{1, 1, 1, alpha});
}

void ShowText(EmployeeBehaviour* employee, FloatingTextPresets preset, const std::string& text) {
    if (!employee) return;
    // Looked up each time: a service of an earlier world must never be reached.
    auto* service = ServiceManager::TryGetService<FloatingTextService>();
    if (service) service->ShowFloatingText(employee->transform(), engine::Vector3{0, 0, 0}, preset, text);
}

bool RollCrit(Employee role) {
    auto* tickets = ServiceManager::TryGetService<TowerBonuses>();
    return tickets && tickets->GetCrit(role);
}

// A missing component gives a default vector, which looks like a real position; callers that must
// tell them apart check for null first.
engine::Vector3 PositionOf(const engine::Component* component) {
    return component ? component->transform()->position() : engine::Vector3{};
}

// With a speed of 2 and a frame of 0.5 the step is at most 1, so a target 3 away is reached on the
// third call.
bool StepTowards(EmployeeBehaviour* employee, engine::Vector3 target, float near, StepMemo* memo) {
    if (!employee) return false;
    auto* t = employee->transform();
    const float step = employee->MovementSpeed() * static_cast<float>(engine::World::Get().deltaTime());
    const engine::Vector3 to = engine::Vector3::MoveTowards(t->position(), target, step);
    // The comparison is by bytes, so a value that differs only in its bits costs a needless write
    // but never skips a needed one. If anything else moved the figure, its stamp differs and the
    // position is set again.
    const bool again =
        memo && memo->pose != 0 && memo->pose == t->worldVersion() && std::memcmp(&memo->set, &to, sizeof to) == 0;
    if (!again) {
        t->set_position(to);
        if (memo) {
            // The stamp is read after the write, because one taken before it would miss the change
            // the write itself makes.
            memo->set = to;
            memo->pose = t->worldVersion();
        }
    }
    return engine::Vector3::Distance(t->position(), target) <= near;
}

}  // namespace game::task_detail
