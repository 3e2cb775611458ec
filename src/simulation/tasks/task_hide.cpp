/*
 * Plays an employee's time out of sight as a timeline driven by currentTime. The figure fades out
 * while moving ahead, stays transparent, then turns round and fades in while moving the other way.
 * PickUp fixes both end points from the position and facing, and DoTask chooses the phase in each
 * frame. Normal completion and the destructor both see to it that the place in the need room is
 * given up.
 */
#include "simulation/tasks/task_hide.h"

#include "engine/anim/skeleton.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/tasks/task_helpers.h"

namespace game {

namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
    if (auto* o = object.get()) o->SetActive(on);
}

}  // namespace

Task_Hide::Task_Hide(EmployeeBehaviour* employee, NeedRoomBehaviour* unregisterTarget, float time)
    : Task(employee), room(unregisterTarget), skeleton(task_detail::SkeletonOf(employee)) {
    setState = false;
    AnimationName = "walk";
    hideTime = (employee ? employee->WorkTimeMultiplier() : 1.f) * time;
    renderer = skeleton.get();
}

Task_Hide::~Task_Hide() {
    // A visit dropped before its end (the queue cleared, the employee reset) no longer holds
    // a place in the room.
    if (Finished || !room) return;
    if (auto* e = Employee.get()) {
        // The owner may have been given another room since; its claim is cleared only if it still
        // points to this one.
        if (e->targetForNeed.get() == room.get()) e->ClearNeedRoom();
        return;
    }
    // The visitor's object is gone; its entry in the room now reads as none.
    room->UnregisterEmployee(nullptr);
}

void Task_Hide::PickUp() {
    auto* e = Employee.get();
    currentTime = 0;
    changedView = false;
    if (e) {
        if (!skeleton) skeleton = task_detail::SkeletonOf(e);
        const auto p = e->transform()->position();
        const engine::Vector3 side{1, 0, 0};
        // Facing right at x = 5, the owner fades out towards x = 6 and fades in towards x = 4;
        // facing left swaps the two.
        endPosition = e->FacingRight() ? p + side : p - side;
        startPosition = e->FacingRight() ? p - side : p + side;
        SetActive(e->BuffGroup, true);
        SetActive(e->BuffMask, true);
    }
    Task::PickUp();
}

void Task_Hide::DoTask() {
    if (Finished) return;
    auto* e = Employee.get();
    if (!e) return;
    const float dt = static_cast<float>(engine::World::Get().deltaTime());
    currentTime += dt;
    const float t = currentTime, H = hideTime, F = fadeTime;
    auto* s = skeleton.get();
    auto* transform = e->transform();
    const float step = e->MovementSpeed() * dt;
    // With a hideTime of 6 and a fadeTime of 0.45, the fade-out runs before 0.45 and the fade-in
    // after 5.55. At t = 0.09 alpha is 1 - 0.2 = 0.8.
    if (t < F) {
        const float alpha = 1 - t / F;
        if (auto* bubble = e->OverheadBubble.get()) bubble->color = engine::Color{1, 1, 1, alpha};
        task_detail::TintSkeleton(s, alpha);
        transform->set_position(engine::Vector3::MoveTowards(transform->position(), endPosition, step));
    } else if (t > H - F) {
        const float alpha = 1 - (H - t) / F;
        ChangeViewDirection();
        task_detail::TintSkeleton(s, alpha);
        transform->set_position(engine::Vector3::MoveTowards(transform->position(), startPosition, step));
    } else if (t > F) {
        task_detail::TintSkeleton(s, 0);
    }
    if (t >= H) {
        // The last frame may overshoot hideTime and compute an alpha above 1, so the tint is set
        // to exactly 1.
        task_detail::TintSkeleton(s, 1);
        // Finished also tells the destructor that the room needs no further clearing.
        Finished = true;
        SetActive(e->BuffGroup, false);
        SetActive(e->BuffMask, false);
        e->ClearNeedRoom();
    }
}

void Task_Hide::ChangeViewDirection() {
    auto* e = Employee.get();
    if (!e) return;
    if (auto* bubble = e->OverheadBubble.get()) {
        bubble->set_enabled(false);
        bubble->color = engine::Color{1, 1, 1, 1};
    }
    // DoTask calls this in every fade-in frame; without the flag the owner would turn round each
    // time.
    if (!changedView) {
        changedView = true;
        e->set_FacingRight(!e->FacingRight());
    }
}

}  // namespace game
