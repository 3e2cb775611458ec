#pragma once
// Small self-running components that give the user interface its motion: the press animation of
// buttons, the icon fly-in, the purchase sparkle, the reward sparkle, a wobble and a particle
// system drawn inside the user interface. Several hand control back and forth with their
// template's animation: the animation calls their public operations at keyframes (animation
// events) and they drive it through named animator parameters.
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/gfx/particles.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "framework/feedback/blimp_data_block.h"

namespace game {

/// The tag an effect gives its object while it moves or grows over the screen by design (a stamp),
/// so that the screen checker does not take the passing effect for a covered or cut text.
inline constexpr const char* kEffectInMotionTag = "EffectInMotion";

/// Makes the animation events of the effects reach their components (once per process).
void RegisterUiEffectAnimationEvents();

/// The two animator controllers every ButtonAnimator of a scene uses.
class ButtonAnimationManager : public engine::Component {
  public:
    static inline engine::Ref<ButtonAnimationManager> Instance;
    engine::AnimatorControllerPtr UIButtonController;
    engine::AnimatorControllerPtr UISlotController;

    static engine::AnimatorControllerPtr ButtonController() {
        return Instance ? Instance->UIButtonController : nullptr;
    }
    static engine::AnimatorControllerPtr SlotController() { return Instance ? Instance->UISlotController : nullptr; }
    void Awake() override { Instance = this; }
    /// A controller with the states "Normal" and "Pressed" switched by the bool "PointerDown".
    static engine::AnimatorControllerPtr DefaultPressController(float pressedScale);
};

/// Shows a button pressed while the pointer is down on it (bool "PointerDown").
class ButtonAnimator : public engine::Component {
  public:
    bool Slot = false;
    bool KeepFocusOnExit = false;
    bool DontOverride = false;
    bool Debugging = false;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown();
    void OnPointerUp();
    void OnPointerEnter();
    void OnPointerExit();
    bool clicked() const { return clicked_; }

  private:
    engine::Ref<engine::ui::EventTrigger> trigger_;
    engine::Ref<engine::Animator> animator_;
    bool clicked_ = false;
};

/// An icon that flies to a spot of the head-up display, slowing down and taking the goal size.
class UIFlowAnimation : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> Image;
    engine::Ref<engine::ui::Text> Text;
    engine::Vector3 Target;
    float Speed = 900;
    float speedMod = 1;
    engine::Vector2 GoalSize;
    engine::Vector2 startSize;
    float totalRange = 0;
    engine::Ref<engine::Animator> Animator;
    engine::Ref<engine::RectTransform> Rect;
    bool runUpdate = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    /// Animation event: the start animation is over; start moving.
    void OnStartAnimationOver() { runUpdate = true; }
    /// Animation event: the end animation is over.
    void EndAnimationOver() { engine::Object::Destroy(gameObject()); }
};

/// The purchase sparkle over the screen; its animation does the work.
class PurchaseSparkle : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> ItemImage;
    engine::Ref<engine::Animator> Animator;
    engine::Ref<engine::RectTransform> Target;

    void Awake() override;
    /// Animation event: on to the end animation.
    void StartAnimationTrigger() {
        if (Animator) Animator->SetTrigger("PlayPSEnd");
    }
    /// Animation event: the sparkle is done.
    void DestroySelf() { engine::Object::Destroy(gameObject()); }
    /// Moves the item image onto Target over 1 s of game time, fading out in the last 0.2 s.
    engine::Routine AnimationRoutine();
};

/// The reward sparkle: flies from a point to a counter of the head-up display and reports its
/// arrival exactly once (also when it vanishes before arriving, so that no reward is lost).
class BlimpSparkle : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> Image;
    engine::Ref<engine::ui::Text> Text;
    engine::Ref<engine::ParticleSystem> Particles;
    engine::Ref<engine::Animator> Animations;
    engine::Vector3 MoveToTarget;
    float Speed = 1100;
    bool allowMovement = false;
    engine::Event<> EventTargetReached;

    void SetData(const BlimpDataBlock& data);
    bool goalReached() const { return goalReached_; }
    /// Slides the amount under the picture so that it stays whole on the screen.
    void KeepAmountOnScreen();

    void Awake() override;
    void Update() override;
    /// Where this frame's flight put it: the amount kept whole on the screen.
    void LateUpdate() override { KeepAmountOnScreen(); }
    void OnDestroy() override { ReportOnce(); }
    void OnApplicationQuit() override { ReportOnce(); }
    /// Animation event: start flying.
    void StartMoving() { allowMovement = true; }
    /// Animation event: the end animation is over; the particles fade before the object goes.
    void AnimationDone();

  private:
    void ReportOnce();
    float amountOffset_ = 0;  // where the template puts the amount under the picture
    engine::Ref<engine::RectTransform> rect_;
    bool goalReached_ = false;
};

/// Moves a rectangle on a small circle around where it started (game time).
class SimpleWobble : public engine::Component {
  public:
    float PositionMulti = 1;
    engine::Ref<engine::RectTransform> ownTransform;

    void Start() override;
    void Update() override;

  private:
    engine::Vector2 anchoredStart_;
    float startTime_ = 0;
};

/// A particle system drawn as user-interface quads, stepped on unscaled time.
class SparklingUIParticles : public engine::ui::Graphic {
  public:
    engine::Ref<engine::ParticleSystem> particleSys;
    engine::TexturePtr particleTexture;
    engine::Vector4 particleUV{0, 0, 1, 1};

    engine::TexturePtr mainTexture() const override { return particleTexture; }
    void Update() override;
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override;
    int particleCount() const { return particleCount_; }

  private:
    std::vector<engine::ParticleSystem::Particle> particles_;
    int particleCount_ = 0;
};

}  // namespace game
