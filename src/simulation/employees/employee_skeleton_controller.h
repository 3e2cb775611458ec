#pragma once
// Drives the skeleton of an employee or investor: a random skin for its sub-type, named
// animations with speed and loop, completion events, and no animation while off screen.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "framework/types/employee.h"

namespace game {

class EmployeeBehaviour;

class EmployeeSkeletonController : public engine::Component {
  public:
    engine::Ref<engine::spine::SkeletonAnimation> Animator;
    /// The employee this figure belongs to; none for other characters (then SubType is used).
    engine::Ref<EmployeeBehaviour> OwnEmployee;
    EmployeeSubType SubType = EmployeeSubType::Default;
    /// Raised with true when the figure comes on screen, false when it leaves.
    engine::Event<bool> EventBecameVisible;
    /// Raised with the animation's name each time an animation of track 0 completes a cycle.
    engine::Event<const std::string&> EventAnimationComplete;

    /// The skin's base name for a role and sub-type ("MarketingOnline", "investor" ...).
    static std::string SkinBaseName(Employee role, EmployeeSubType subType);
    /// Number of skin variants of a base name.
    static int SkinVariantCount(std::string_view baseName);

    void SetRandomSkin();
    void SetAnimation(std::string_view name, float speed, bool loop);
    /// The animation of track 0 (empty when none).
    std::string CurrentAnimation() const;

    void OnBecameVisible();
    void OnBecameInvisible();

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
    ~EmployeeSkeletonController() override;

  private:
    void HookAnimator();
    void Unlist();
    /// Every figure that woke up once (Awake), in no particular order.
    static std::vector<EmployeeSkeletonController*>& Figures();
    static void CheckCameras();
    /// Place in the list of figures a camera change wakes (-1: not listed).
    int listed_ = -1;
    engine::EventToken completeToken_{};
    engine::spine::AnimationState* hookedState_ = nullptr;
    bool visible_ = true;
    bool visibilityKnown_ = false;
    // What the last visibility check saw (the figure's pose, the cameras' views, its size) and
    // what it found.
    uint64_t checkedPose_ = 0;
    uint64_t checkedViews_ = 0;
    engine::Vector2 checkedSize_{};
    bool checkedOnScreen_ = true;
};

}  // namespace game
