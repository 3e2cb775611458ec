/*
 * Builds the effect objects in code and registers the builders as templates under fixed paths. A
 * builder creates the images and labels, attaches an animator where the effect has one, and stores
 * the parts in the fields of the effect's component. The animators scale the object and fire
 * events by name, which AnimationEvents binds to component methods; a name changed in a controller
 * must therefore be changed at its registration too. The controllers are created on first use and
 * shared by the instances of their effect.
 */
#include "framework/feedback/feedback_templates.h"

#include "engine/anim/animator.h"
#include "engine/core/templates.h"
#include "engine/gfx/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/factory.h"
#include "framework/feedback/nyan_marketing_movement.h"
#include "framework/feedback/quest_bubble_behaviour.h"
#include "framework/feedback/ui_effects.h"

namespace game {

using engine::AnimatedProperty;
using engine::AnimationCurve;
using engine::AnimatorController;
using engine::AnimatorControllerPtr;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
namespace ui = engine::ui;

namespace {

// Grows from 0.4 to full size in 0.25 s, flies until the bool "TriggerEnd" turns true, then
// shrinks to 0.2 in 0.3 s. The events sit at the very end of their states, so "StartMoving" and
// "AnimationDone" come when the scaling is finished.
AnimatorControllerPtr SparkleController() {
    static const AnimatorControllerPtr c = [] {
        auto c = std::make_shared<AnimatorController>("BlimpSparkle");
        c->AddState("Start", 0.25f)
            .Curve(AnimatedProperty::ScaleUniform, AnimationCurve::EaseInOut(0, 0.4f, 0.25f, 1))
            .Event(0.25f, "StartMoving");
        c->AddState("Fly", 1, true);
        c->AddState("End", 0.3f)
            .Curve(AnimatedProperty::ScaleUniform, AnimationCurve::EaseInOut(0, 1, 0.3f, 0.2f))
            .Event(0.3f, "AnimationDone");
        c->AddExitTransition("Start", "Fly");
        c->AddBoolTransition("Fly", "End", "TriggerEnd", true);
        return c;
    }();
    return c;
}

// The growth ends at 0.35 s but the state lasts 0.6 s, which leaves the item standing at 1.1 for
// 0.25 s before "StartAnimationTrigger". "End" begins at the same 1.1 so that the size does not
// jump, and waits for the trigger "PlayPSEnd".
AnimatorControllerPtr PurchaseController() {
    static const AnimatorControllerPtr c = [] {
        auto c = std::make_shared<AnimatorController>("PurchaseSparkle");
        c->AddState("Show", 0.6f)
            .Curve(AnimatedProperty::ScaleUniform, AnimationCurve::EaseInOut(0, 0.3f, 0.35f, 1.1f))
            .Event(0.6f, "StartAnimationTrigger");
        c->AddState("End", 0.4f)
            .Curve(AnimatedProperty::ScaleUniform, AnimationCurve::EaseInOut(0, 1.1f, 0.4f, 0))
            .Event(0.4f, "DestroySelf");
        c->AddTriggerTransition("Show", "End", "PlayPSEnd");
        return c;
    }();
    return c;
}

AnimatorControllerPtr FlowController() {
    static const AnimatorControllerPtr c = [] {
        auto c = std::make_shared<AnimatorController>("UIFlowAnimation");
        c->AddState("Start", 0.2f)
            .Curve(AnimatedProperty::ScaleUniform, AnimationCurve::EaseInOut(0, 0.5f, 0.2f, 1))
            .Event(0.2f, "OnStartAnimationOver");
        c->AddState("Fly", 1, true);
        // Leaves by growing from 1 to 1.3, where the reward sparkle shrinks; it starts from 1
        // because that is the size "Start" ends with.
        c->AddState("End", 0.25f)
            .Curve(AnimatedProperty::ScaleUniform, AnimationCurve::EaseInOut(0, 1, 0.25f, 1.3f))
            .Event(0.25f, "EndAnimationOver");
        c->AddExitTransition("Start", "Fly");
        c->AddTriggerTransition("", "End", "StartEnd");
        return c;
    }();
    return c;
}

AnimatorControllerPtr BubbleController() {
    static const AnimatorControllerPtr c = [] {
        auto c = std::make_shared<AnimatorController>("QuestBubble");
        // The curve addresses its target by the object name "BubblePosition", which
        // BuildQuestBubble must give to the child. The bubble is full size after 0.3 s and stays
        // so for 0.9 s until the event at 1.2 s.
        c->AddState("Show", 1.2f)
            .Curve(AnimatedProperty::ScaleUniform, AnimationCurve::EaseInOut(0, 0, 0.3f, 1), "BubblePosition")
            .Event(1.2f, "OnEndAnimationOver");
        return c;
    }();
    return c;
}

// Returns the rect it was given so that a caller can go on setting it in the same statement.
RectTransform* Sized(RectTransform* rt, engine::Vector2 size) {
    rt->set_sizeDelta(size);
    return rt;
}

/// The soft star behind a fly-in's picture.
engine::SpritePtr GlowSprite() { return engine::Sprites::Load("Graphics/UI/ticket_glow"); }

GameObject* BuildBlimpSparkle(Transform* parent) {
    GameObject* root = ui::NewUiObject("BlimpSparkle", parent);
    Sized(static_cast<RectTransform*>(root->transform()), {96, 96});
    ui::Image* glow = ui::NewImage("Glow", root->transform(), Color{1, 1, 1, 0.8f}, GlowSprite());
    Sized(glow->rectTransform(), {96, 96});
    glow->preserveAspect = true;
    // The pictures and labels of these effects take no raycasts; otherwise an effect passing over
    // a button would catch its clicks.
    glow->raycastTarget = false;
    ui::Image* icon = ui::NewImage("Icon", root->transform(), Color::white());
    Sized(icon->rectTransform(), {64, 64});
    icon->raycastTarget = false;
    ui::Text* amount = ui::NewText("Amount", root->transform(), "", 26, Color::white());
    // With centred anchors and pivots the 36 high label reaches from -40 down to -76, which leaves
    // 8 units below the 64 high icon ending at -32.
    Sized(amount->rectTransform(), {200, 36})->set_anchoredPosition({0, -58});
    amount->alignment = engine::TextAnchor::MiddleCenter;
    amount->fontStyle = engine::FontStyle::Bold;
    amount->raycastTarget = false;
    root->AddComponent<ui::Outline>();
    root->AddComponent<engine::Animator>()->set_runtimeAnimatorController(SparkleController());
    auto* sparkle = root->AddComponent<BlimpSparkle>();
    // Icon and label are built empty; these fields are the handles through which the component
    // reaches them.
    sparkle->Image = icon;
    sparkle->Text = amount;
    return root;
}

GameObject* BuildPurchaseSparkle(Transform* parent) {
    GameObject* root = ui::NewUiObject("PurchaseSparkle", parent);
    Sized(static_cast<RectTransform*>(root->transform()), {200, 200});
    ui::Image* glow = ui::NewImage("Glow", root->transform(), Color{1, 1, 1, 0.8f}, GlowSprite());
    Sized(glow->rectTransform(), {200, 200});
    glow->preserveAspect = true;
    glow->raycastTarget = false;
    ui::Image* item = ui::NewImage("ItemImage", root->transform(), Color::white());
    // Leaves a 30 unit rim of glow on each side of the item. Both are children of the scaled root,
    // so at 1.1 they measure 154 and 220.
    Sized(item->rectTransform(), {140, 140});
    item->raycastTarget = false;
    root->AddComponent<engine::Animator>()->set_runtimeAnimatorController(PurchaseController());
    auto* sparkle = root->AddComponent<PurchaseSparkle>();
    sparkle->ItemImage = item;
    return root;
}

GameObject* BuildFlow(Transform* parent) {
    // The icon is itself the root here, so the animator scales it together with the label below
    // it. No size is set at this point.
    ui::Image* icon = ui::NewImage("UIFlowAnimation", parent, Color::white());
    icon->raycastTarget = false;
    GameObject* root = icon->gameObject();
    ui::Text* label = ui::NewText("Text", root->transform(), "", 22, Color::white());
    // Stretched, so the label follows whatever size the icon is given later.
    label->rectTransform()->StretchToParent();
    label->alignment = engine::TextAnchor::LowerCenter;
    label->fontStyle = engine::FontStyle::Bold;
    label->raycastTarget = false;
    root->AddComponent<engine::Animator>()->set_runtimeAnimatorController(FlowController());
    auto* flow = root->AddComponent<UIFlowAnimation>();
    flow->Image = icon;
    flow->Text = label;
    return root;
}

GameObject* BuildQuestBubble(Transform* parent) {
    GameObject* root = ui::NewUiObject("QuestBubble", parent);
    // Picture and scaling sit on this child and not on the root, so the animation leaves the
    // root's own scale alone.
    RectTransform* pos = ui::NewRect("BubblePosition", root->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {48, 48});
    ui::Image* image = pos->gameObject()->AddComponent<ui::Image>();
    image->raycastTarget = false;
    root->AddComponent<engine::Animator>()->set_runtimeAnimatorController(BubbleController());
    auto* bubble = root->AddComponent<QuestBubbleBehaviour>();
    bubble->BubblePosition = pos;
    bubble->BubbleImage = image;
    return root;
}

GameObject* BuildNyan(Transform* parent) {
    GameObject* go = GameObject::Create("NyanMarketing", parent);
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = engine::Sprites::Load("Graphics/Effects/NyanMarketing");
    // A negative order draws the sprite behind renderers of order 0 in the same sorting layer.
    // This is a world sprite, not a canvas element.
    sr->sortingOrder = -5;
    go->AddComponent<NyanMarketingMovement>();
    return go;
}

void RegisterOnce(const char* path, engine::Template::Builder builder) {
    // A template already found under the path is kept, so one registered earlier takes precedence
    // over the builder here.
    if (!engine::Templates::Load(path)) engine::Templates::Register(path, std::move(builder));
}

}  // namespace

void RegisterFeedbackTemplates() {
    // The static's initialiser runs a single time even with concurrent callers; later calls do
    // nothing.
    static const bool once = [] {
        // Events are bound before the templates are registered, so an instance made from them
        // finds its handlers in place.
        RegisterUiEffectAnimationEvents();
        engine::AnimationEvents::Register<QuestBubbleBehaviour>("OnEndAnimationOver",
                                                                &QuestBubbleBehaviour::OnEndAnimationOver);
        // No builder above adds a BigEffect; the binding serves the full-screen effects that are
        // registered elsewhere.
        engine::AnimationEvents::Register<BigEffect>("DestroyEffect", &BigEffect::DestroyEffect);
        RegisterOnce(FeedbackTemplates::kBlimpSparkle, BuildBlimpSparkle);
        RegisterOnce(FeedbackTemplates::kPurchaseSparkle, BuildPurchaseSparkle);
        RegisterOnce(FeedbackTemplates::kUIFlowAnimation, BuildFlow);
        RegisterOnce(FeedbackTemplates::kQuestBubble, BuildQuestBubble);
        RegisterOnce(FeedbackTemplates::kNyanMarketing, BuildNyan);
        // The Triple-A effect and the reset screen are the head-up display's: it registers them
        // (RegisterHudEffectTemplates, called by the start-up).
        return true;
    }();
    (void)once;
}

}  // namespace game
