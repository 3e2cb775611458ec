/*
 * Moves and draws the interface effects frame by frame: button presses, icons and sparkles flying
 * to a target, a wobble and particles drawn as canvas quads. The flying icon and the reward
 * sparkle move only while their flag is set; on arrival they clear it and tell their animator to
 * play the ending. Animation clips call back into the effects by event name, so the names are
 * registered from Awake. Positions and targets of the flying pieces are in the local space of
 * their parent, while the purchase sparkle works with world positions.
 */
#include "framework/feedback/ui_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/world.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

// The static initializer does the registration on the first call and later calls cost nothing, so
// each effect's Awake can call this freely. The strings must match the event names in the
// animation clips.
void RegisterUiEffectAnimationEvents() {
    static const bool once = [] {
        using engine::AnimationEvents;
        AnimationEvents::Register<UIFlowAnimation>("OnStartAnimationOver", &UIFlowAnimation::OnStartAnimationOver);
        AnimationEvents::Register<UIFlowAnimation>("EndAnimationOver", &UIFlowAnimation::EndAnimationOver);
        AnimationEvents::Register<PurchaseSparkle>("StartAnimationTrigger", &PurchaseSparkle::StartAnimationTrigger);
        AnimationEvents::Register<PurchaseSparkle>("DestroySelf", &PurchaseSparkle::DestroySelf);
        AnimationEvents::Register<BlimpSparkle>("StartMoving", &BlimpSparkle::StartMoving);
        AnimationEvents::Register<BlimpSparkle>("AnimationDone", &BlimpSparkle::AnimationDone);
        return true;
    }();
    (void)once;
}

// ---------------------------------------------------------------- buttons

engine::AnimatorControllerPtr ButtonAnimationManager::DefaultPressController(float pressedScale) {
    // Normal holds scale 1, and Pressed runs from 1 to pressedScale in 0.08 s. With a pressedScale
    // of 0.9 the button is at 0.95 after 0.04 s. The "PointerDown" flag that ButtonAnimator sets
    // switches between the two.
    auto c = std::make_shared<engine::AnimatorController>("UIButton");
    c->AddState("Normal", 0.08f, true)
        .Curve(engine::AnimatedProperty::ScaleUniform, engine::AnimationCurve::Constant(0, 0.08f, 1));
    c->AddState("Pressed", 0.08f)
        .Curve(engine::AnimatedProperty::ScaleUniform, engine::AnimationCurve::Linear(0, 1, 0.08f, pressedScale));
    c->AddBoolTransition("Normal", "Pressed", "PointerDown", true);
    c->AddBoolTransition("Pressed", "Normal", "PointerDown", false);
    return c;
}

void ButtonAnimator::Start() {
    trigger_ = GetComponent<engine::ui::EventTrigger>();
    animator_ = GetComponent<engine::Animator>();
    if (!trigger_) trigger_ = gameObject()->AddComponent<engine::ui::EventTrigger>();
    // DontOverride keeps the controller the animator already has, and so does a manager that
    // supplies none.
    if (animator_ && !DontOverride) {
        auto controller = Slot ? ButtonAnimationManager::SlotController() : ButtonAnimationManager::ButtonController();
        if (controller) animator_->set_runtimeAnimatorController(controller);
    }
    using engine::ui::EventTriggerType;
    // The listeners hold a checked reference instead of a bare this, so an event that arrives
    // after the component is gone does nothing.
    engine::Ref<ButtonAnimator> self(this);
    auto bind = [&](EventTriggerType type, void (ButtonAnimator::*fn)()) {
        trigger_->AddListener(type, [self, fn](engine::ui::BaseEventData*) {
            if (ButtonAnimator* b = self.get()) (b->*fn)();
        });
    };
    bind(EventTriggerType::PointerDown, &ButtonAnimator::OnPointerDown);
    bind(EventTriggerType::PointerUp, &ButtonAnimator::OnPointerUp);
    // Without these two listeners the pressed look stays when the pointer slides off, until it is
    // released.
    if (!KeepFocusOnExit) {
        bind(EventTriggerType::PointerEnter, &ButtonAnimator::OnPointerEnter);
        bind(EventTriggerType::PointerExit, &ButtonAnimator::OnPointerExit);
    }
}

void ButtonAnimator::OnEnable() {
    // trigger_ is empty until Start has run, so an earlier enable has nothing to switch.
    if (trigger_) trigger_->set_enabled(true);
}
void ButtonAnimator::OnDisable() {
    if (trigger_) trigger_->set_enabled(false);
}

void ButtonAnimator::OnPointerDown() {
    clicked_ = true;
    if (animator_) animator_->SetBool("PointerDown", true);
}
void ButtonAnimator::OnPointerUp() {
    clicked_ = false;
    if (animator_) animator_->SetBool("PointerDown", false);
}
// clicked_ stays set here, so sliding back onto the button with the pointer still down shows it
// pressed again.
void ButtonAnimator::OnPointerExit() {
    if (clicked_ && animator_) animator_->SetBool("PointerDown", false);
}
void ButtonAnimator::OnPointerEnter() {
    if (clicked_ && animator_) animator_->SetBool("PointerDown", true);
}

// ---------------------------------------------------------------- icon fly-in

void UIFlowAnimation::Awake() {
    RegisterUiEffectAnimationEvents();
    if (!Rect) Rect = dynamic_cast<engine::RectTransform*>(transform());
    if (!Animator) Animator = GetComponent<engine::Animator>();
}

// The distance and size measured here are the base of the whole flight, so the start position and
// Target must be set before Start runs.
void UIFlowAnimation::Start() {
    totalRange = Vector3::Distance(transform()->localPosition(), Target);
    if (Rect) startSize = Rect->sizeDelta();
}

void UIFlowAnimation::Update() {
    if (!runUpdate) return;
    Vector3 pos =
        Vector3::MoveTowards(transform()->localPosition(), Target, engine::Time::deltaTime() * Speed * speedMod);
    transform()->set_localPosition(pos);
    float d = Vector3::Distance(pos, Target);
    if (d <= 0.01f) {
        if (Animator) Animator->SetTrigger("StartEnd");
        runUpdate = false;
        return;
    }
    // Over the last 200 units the speed falls evenly from full to half, never to zero, so the icon
    // does arrive. The new factor takes effect in the next frame.
    if (d < 200) speedMod = d / 200 * 0.5f + 0.5f;
    // Progress by distance covered: with a range of 400 and 100 left, p is 0.75 and the size is a
    // quarter start size plus three quarters GoalSize. A zero range counts as finished, which
    // avoids dividing by zero.
    float p = totalRange > 0 ? 1 - d / totalRange : 1;
    if (Rect) Rect->set_sizeDelta(startSize * (1 - p) + GoalSize * p);
}

// ---------------------------------------------------------------- purchase sparkle

void PurchaseSparkle::Awake() {
    RegisterUiEffectAnimationEvents();
    if (!Animator) Animator = GetComponent<engine::Animator>();
}

// Flies the item image to the target in about one second, t being elapsed seconds. The start is
// fixed, but the target's position and size are read every frame, so a moving target is followed.
engine::Routine PurchaseSparkle::AnimationRoutine() {
    engine::ui::Image* image = ItemImage.get();
    if (!image || !Target) co_return;
    engine::RectTransform* rt = image->rectTransform();
    Vector3 start = rt->position();
    Vector2 startSize = rt->sizeDelta();
    float t = 0;
    while (t <= 1) {
        // Either object may be destroyed while the routine waits, so both references are fetched
        // again on each pass.
        engine::ui::Image* img = ItemImage.get();
        engine::RectTransform* target = Target.get();
        if (!img || !target) co_return;
        Vector3 goal = target->position();
        img->rectTransform()->set_position(start + (goal - start) * std::min(t, 1.f));
        img->rectTransform()->set_sizeDelta(startSize * (1 - t) + target->sizeDelta() * t);
        // Fades out over the last fifth of the flight: at t = 0.9 alpha is 0.5.
        if (t >= 0.8f) img->color = engine::Color{1, 1, 1, 1 - (t - 0.8f) / 0.2f};
        co_await engine::WaitForEndOfFrame();
        t += engine::Time::deltaTime();
    }
}

// ---------------------------------------------------------------- reward sparkle

void BlimpSparkle::SetData(const BlimpDataBlock& data) {
    if (Image) {
        Image->sprite = data.Sprite;
        // Without a sprite the image is switched off, so no blank picture is drawn.
        Image->set_enabled(data.Sprite != nullptr);
    }
    if (Text) Text->set_text(data.Amount);
}

void BlimpSparkle::Awake() {
    RegisterUiEffectAnimationEvents();
    rect_ = dynamic_cast<engine::RectTransform*>(transform());
    if (!Animations) Animations = GetComponent<engine::Animator>();
}

void BlimpSparkle::KeepAmountOnScreen() {
    engine::ui::Text* text = Text.get();
    auto* parent = dynamic_cast<engine::RectTransform*>(transform()->parent());
    if (!text || !parent || text->text().empty()) return;
    // Remembers the laid-out height before the first write below changes it; 0 stands for not read
    // yet. Only its magnitude is used later, so a flipped position does no harm.
    if (amountOffset_ == 0) amountOffset_ = text->rectTransform()->anchoredPosition().y;
    // The amount slides along under the picture so that the screen's edge never cuts it, at the
    // size the sparkle is drawn (it grows in and shrinks away).
    const float scale = std::max(transform()->localScale().x, 0.05f);
    const float half = parent->rect().width / 2;
    const float x = transform()->localPosition().x;
    // Half the drawn text width plus a margin of 4, in the sparkle's own units; it is multiplied
    // by scale to compare with the parent's.
    const float w = std::min(text->preferredWidth(), text->rectTransform()->rect().width) / 2 + 4;
    // Local x 0 is taken as the parent's middle. With half = 540, x = 500, scale 1 and w = 60 the
    // right end would lie at 560, so shift becomes -20 and the end lands on 540. The left edge is
    // tested first and wins if the text is too wide for both.
    float shift = 0;
    if (x + scale * (shift - w) < -half)
        shift = (-half - x) / scale + w;
    else if (x + scale * (shift + w) > half)
        shift = (half - x) / scale - w;
    // Under the picture, or over it where the screen's bottom edge would cut it.
    const float halfHeight = parent->rect().height / 2;
    const float below = -std::fabs(amountOffset_), textHalf = text->rectTransform()->rect().height / 2;
    const float y = transform()->localPosition().y;
    // With below = -50, textHalf = 15, y = -920 and scale 1 the text would reach down to -985;
    // past an edge at -960 it goes to +50, above the picture.
    const float offset = y + scale * (below - textHalf) < -halfHeight ? -below : below;
    text->rectTransform()->set_anchoredPosition({shift, offset});
}

void BlimpSparkle::Update() {
    if (!allowMovement) return;
    Vector3 pos = Vector3::MoveTowards(transform()->localPosition(), MoveToTarget, Speed * engine::Time::deltaTime());
    transform()->set_localPosition(pos);
    if (Vector3::Distance(pos, MoveToTarget) <= 0.01f) {
        // Cleared on arrival so that the ending and the report are not repeated in later frames.
        allowMovement = false;
        if (Animations) Animations->SetBool("TriggerEnd", true);
        ReportOnce();
    }
}

void BlimpSparkle::ReportOnce() {
    if (goalReached_) return;
    // Set before the listeners run, so a listener that leads back here can't trigger a second
    // report.
    goalReached_ = true;
    EventTargetReached.Invoke();
}

void BlimpSparkle::AnimationDone() {
    if (Particles) Particles->Stop();
    // The object stays for 4 more seconds after the particle system is told to stop.
    engine::Object::Destroy(gameObject(), 4);
}

// ---------------------------------------------------------------- wobble and particles

void SimpleWobble::Start() {
    if (!ownTransform) ownTransform = dynamic_cast<engine::RectTransform*>(transform());
    if (ownTransform) anchoredStart_ = ownTransform->anchoredPosition();
    startTime_ = engine::Time::time();
}

void SimpleWobble::Update() {
    if (!ownTransform) return;
    float T = engine::Time::time() - startTime_;
    // Offsets from the stored start, not from the current position, so errors don't add up. One
    // turn takes about 3.14 s, and at T = 0 the offset is already the full multiplier upwards.
    ownTransform->set_anchoredPosition(anchoredStart_ + Vector2{std::sin(2 * T), std::cos(2 * T)} * PositionMulti);
}

void SparklingUIParticles::Update() {
    engine::ParticleSystem* ps = particleSys.get();
    if (!ps) return;
    // The graphic steps the system itself, on unscaled time, and draws it as part of the canvas.
    if (ps->enabled()) ps->set_enabled(false);
    ps->Step(engine::Time::unscaledDeltaTime());
    // The particles have moved, so the mesh must be rebuilt; OnPopulateMesh does that.
    SetVerticesDirty();
}

void SparklingUIParticles::OnPopulateMesh(engine::ui::VertexHelper& vh) {
    vh.Clear();
    engine::ParticleSystem* ps = particleSys.get();
    if (!ps) {
        particleCount_ = 0;
        return;
    }
    // The buffer is reused between rebuilds, and only its first particleCount_ entries are valid.
    particleCount_ = ps->GetParticles(particles_);
    const engine::Vector4 uv = particleUV;
    for (int i = 0; i < particleCount_; ++i) {
        const auto& p = particles_[i];
        // Builds an upright quad around the particle, ignoring its depth and rotation: at (10, 20)
        // with size 6 it spans 7 to 13 and 17 to 23. In particleUV, x and y are the lower left
        // texture corner, z and w the upper right.
        Vector3 half = p.GetCurrentSize3D(*ps) * 0.5f;
        engine::Color c = p.GetCurrentColor(*ps);
        float px = p.position.x, py = p.position.y;
        engine::ui::UIVertex quad[4] = {
            {{px - half.x, py - half.y, 0}, c, {uv.x, uv.y}},
            {{px - half.x, py + half.y, 0}, c, {uv.x, uv.w}},
            {{px + half.x, py + half.y, 0}, c, {uv.z, uv.w}},
            {{px + half.x, py - half.y, 0}, c, {uv.z, uv.y}},
        };
        vh.AddUIVertexQuad(quad);
    }
}

}  // namespace game
