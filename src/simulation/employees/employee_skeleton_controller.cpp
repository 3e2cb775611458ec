#include "simulation/employees/employee_skeleton_controller.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/gfx/camera.h"
#include "framework/enum_names.h"
#include "simulation/employees/employee_behaviour.h"

namespace game {

std::string EmployeeSkeletonController::SkinBaseName(Employee role, EmployeeSubType subType) {
    if (role == Employee::Default) return "investor";
    // Any other role: the sub-type's name without its underscores.
    std::string name(EnumName(subType));
    std::erase(name, '_');
    return name;
}

int EmployeeSkeletonController::SkinVariantCount(std::string_view baseName) {
    if (baseName == "BasisJanitor") return 3;
    if (baseName == "BasisSupport") return 2;
    if (baseName.find("Basis") != std::string_view::npos) return 4;
    return 2;
}

void EmployeeSkeletonController::SetRandomSkin() {
    EmployeeBehaviour* own = OwnEmployee.get();
    // Without an employee the figure is described by its own sub-type.
    std::string base = own ? SkinBaseName(own->Type, own->SubType) : SkinBaseName(Employee::Artist, SubType);
    int variant = engine::Random::Range(0, SkinVariantCount(base));
    auto* animator = Animator.get();
    if (!animator) return;
    animator->Initialize();
    animator->skeleton().SetSkin(base + "_" + std::to_string(variant));
    animator->skeleton().SetSlotsToSetupPose();
    animator->state().Apply(animator->skeleton());
}

void EmployeeSkeletonController::SetAnimation(std::string_view name, float speed, bool loop) {
    auto* animator = Animator.get();
    if (!animator) return;
    animator->Initialize();
    if (&animator->state() != hookedState_) HookAnimator();
    engine::spine::TrackEntry* current = animator->state().GetCurrent(0);
    if (current && current->animationName() == name) {
        current->loop = loop;
        current->timeScale = speed;
        return;
    }
    engine::spine::TrackEntry* entry = animator->state().SetAnimation(0, name, loop);
    if (entry) entry->timeScale = speed;
}

std::string EmployeeSkeletonController::CurrentAnimation() const {
    auto* animator = Animator.get();
    return animator ? animator->AnimationName() : std::string();
}

void EmployeeSkeletonController::OnBecameVisible() {
    WakeLateUpdate();  // what the last check found no longer stands
    visible_ = true;
    if (auto* animator = Animator.get()) {
        animator->set_enabled(true);
        if (engine::spine::TrackEntry* current = animator->state().GetCurrent(0)) {
            std::string name = current->animationName();
            bool loop = current->loop;
            if (auto* entry = animator->state().SetAnimation(0, name, loop)) entry->timeScale = 1;
        }
    }
    EventBecameVisible.Invoke(true);
}

void EmployeeSkeletonController::OnBecameInvisible() {
    WakeLateUpdate();
    visible_ = false;
    if (auto* animator = Animator.get()) animator->set_enabled(false);
    EventBecameVisible.Invoke(false);
}

void EmployeeSkeletonController::Awake() {
    if (!Animator)
        Animator = engine::Ref<engine::spine::SkeletonAnimation>(GetComponent<engine::spine::SkeletonAnimation>());
    HookAnimator();
    SetRandomSkin();
    Figures().push_back(this);
    listed_ = static_cast<int>(Figures().size()) - 1;
    engine::World::AddLateUpdateObserver(&CheckCameras);
    transform()->SetPoseWatcher(this);
}

EmployeeSkeletonController::~EmployeeSkeletonController() { Unlist(); }

void EmployeeSkeletonController::Unlist() {
    if (listed_ < 0) return;
    auto& all = Figures();
    const auto at = static_cast<std::size_t>(listed_);
    if (at < all.size() && all[at] == this) {
        all[at] = all.back();
        all[at]->listed_ = listed_;
        all.pop_back();
    }
    listed_ = -1;
}

void EmployeeSkeletonController::HookAnimator() {
    auto* animator = Animator.get();
    engine::spine::AnimationState* state = animator ? &animator->state() : nullptr;
    if (state == hookedState_) return;
    if (hookedState_) hookedState_->Complete.Remove(completeToken_);
    hookedState_ = state;
    if (!state) return;
    if (completeToken_ == engine::EventToken{}) completeToken_ = engine::NewEventToken();
    engine::Ref<EmployeeSkeletonController> self(this);
    state->Complete.Add(completeToken_, [self](engine::spine::TrackEntry* entry) {
        auto* me = self.get();
        if (!me || !entry || entry->trackIndex() != 0) return;
        const std::string name = entry->animationName();  // a handler may start another animation
        me->EventAnimationComplete.Invoke(name);
    });
}

std::vector<EmployeeSkeletonController*>& EmployeeSkeletonController::Figures() {
    static std::vector<EmployeeSkeletonController*> all;
    return all;
}

// Run before the frame's LateUpdate calls and after each: a change of the views reaches every
// figure whose check has not run yet in this frame, the others in the next, as when every figure
// looked at the cameras in its own call. Which figure is woken first does not matter: each goes
// back to its place in the order of calls.
namespace {
uint64_t announcedViews = 0;  // the views' stamp at the last check
// Set by a figure's own call that raised nothing: only that call ran since the last check, and
// reading poses and views moves no camera, so the next check would find what the last one did.
bool quietCall = false;
}  // namespace

void EmployeeSkeletonController::CheckCameras() {
    if (quietCall) {
        quietCall = false;
        return;
    }
    const uint64_t stamp = engine::Camera::RefreshViews();
    if (stamp == announcedViews) return;
    announcedViews = stamp;
    for (EmployeeSkeletonController* figure : Figures()) figure->WakeLateUpdate();
}

// Off-screen figures are not animated. A figure counts as on screen while its bounds meet the
// view of any camera; without any camera (headless runs) every figure counts as on screen.
// Most figures stand still or the camera does not move, so a figure whose place, size and camera
// views are what they were at its last check keeps its answer, and stops being called until one
// of them changes (its transform, its size or the cameras wake it).
void EmployeeSkeletonController::LateUpdate() {
    const bool observed = engine::World::LateCallObserved() == this;
    auto* animator = Animator.get();
    if (!animator) {
        quietCall = observed;
        return;
    }
    // Called right after the check of the cameras, the views are those it saw.
    const uint64_t views = observed ? announcedViews : engine::Camera::RefreshViews();
    const uint64_t pose = transform()->worldVersion();
    const engine::Vector2 size = animator->figureSize();
    if (visibilityKnown_ && pose == checkedPose_ && views == checkedViews_ && size == checkedSize_ &&
        visible_ == checkedOnScreen_) {
        // A size change wakes the watcher of the animator's transform, which is this one only
        // when both sit on one object.
        if (animator->gameObject() == gameObject() && listed_ >= 0) SetLateUpdatePaused(true);
        quietCall = observed;
        return;
    }
    checkedPose_ = pose;
    checkedViews_ = views;
    checkedSize_ = size;
    const std::vector<engine::Camera::View>& onViews = engine::Camera::onViews();
    bool onScreen = onViews.empty();
    if (!onScreen) {
        const engine::Vector3 centre = transform()->position();
        const engine::Vector2 half{size.x * 0.5f, size.y * 0.5f};
        for (const engine::Camera::View& view : onViews) {
            engine::Vector3 lo = view.ToViewport({centre.x - half.x, centre.y - half.y, centre.z});
            engine::Vector3 hi = view.ToViewport({centre.x + half.x, centre.y + half.y * 2, centre.z});
            float minX = std::min(lo.x, hi.x), maxX = std::max(lo.x, hi.x);
            float minY = std::min(lo.y, hi.y), maxY = std::max(lo.y, hi.y);
            if (maxX >= 0 && minX <= 1 && maxY >= 0 && minY <= 1) {
                onScreen = true;
                break;
            }
        }
    }
    checkedOnScreen_ = onScreen;
    // The first check settles the state either way (a figure may start with its animation off).
    if (!visibilityKnown_ || onScreen != visible_) {
        visibilityKnown_ = true;
        if (onScreen)
            OnBecameVisible();
        else
            OnBecameInvisible();
        return;
    }
    quietCall = observed;
}

void EmployeeSkeletonController::OnDestroy() {
    if (hookedState_ && Animator) hookedState_->Complete.Remove(completeToken_);
    hookedState_ = nullptr;
    Unlist();
}

}  // namespace game
