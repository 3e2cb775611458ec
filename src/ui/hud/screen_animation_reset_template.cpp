// The template of the reset screen: the gate with the boss-point counter, the rainbow band, the
// particles, the shield of the new town with its two panels, a screen-wide tap area and the
// animator whose timeline calls the screen's four animation events. Laid out for the popup
// canvas's 540 x 960 units; every animation runs on unscaled time.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/factory.h"
#include "engine/ui/selectable.h"
#include "framework/feedback/ui_effects.h"
#include "framework/popup/popup_style.h"
#include "ui/hud/screen_animation_reset.h"

namespace game {

namespace {

namespace ui = engine::ui;
using engine::AnimatedProperty;
using engine::AnimationCurve;
using engine::AnimatorController;
using engine::AnimatorControllerPtr;
using engine::Color;
using engine::Keyframe;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;

// The ink, gold and cream tones used across the template; ink doubles as the text colour on light
// art and as the outline colour around white or gold text.
const Color kInk{0.17f, 0.18f, 0.26f, 1};
const Color kGold{0.96f, 0.79f, 0.27f, 1};
const Color kCream{0.97f, 0.93f, 0.86f, 1};

// Heights of the two big groups: in view, and out of view above the screen.
constexpr float kGateDown = 90, kShieldDown = 40, kAbove = 1250;

engine::SpritePtr Art(const char* path) { return engine::Sprites::Load(path); }

// Changes only position and size. The anchors stay as the caller or the factory left them, so the
// position counts from those.
RectTransform* Place(RectTransform* rt, Vector2 position, Vector2 size) {
    rt->set_anchoredPosition(position);
    rt->set_sizeDelta(size);
    return rt;
}

// Pictures never catch taps, because input belongs to the tap area that Build adds last. A null
// sprite is allowed: the rule and the row backgrounds are plain coloured boxes, and the shield's
// icons and arrows start without art.
ui::Image* Picture(const char* name, Transform* parent, engine::SpritePtr sprite, Vector2 position, Vector2 size,
                   Color color = Color::white()) {
    ui::Image* image = ui::NewImage(name, parent, color, std::move(sprite));
    image->raycastTarget = false;
    Place(image->rectTransform(), position, size);
    return image;
}

// The text starts empty; name is only the object's name. The screen fills in the words later
// through the field that the caller stores.
ui::Text* Label(const char* name, Transform* parent, int size, Color color, Vector2 position, Vector2 box,
                engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    ui::Text* text = StyleLabel(ui::NewText(name, parent, ""), size, engine::FontStyle::Bold, color, true, 12);
    text->alignment = alignment;
    Place(text->rectTransform(), position, box);
    return text;
}

// Each pair is a time in seconds and a value, so {0.7f, kGateDown - 25} puts the gate at height 65
// after 0.7 seconds.
AnimationCurve Keys(std::initializer_list<std::pair<float, float>> keys) {
    std::vector<Keyframe> out;
    for (auto [t, v] : keys) out.push_back({t, v, 0, 0});
    return AnimationCurve(std::move(out));
}

// Built on the first call and then shared by every screen, so nothing specific to one screen may
// be written into it. Curve paths such as "Gate/Totals" are the object names given in BuildGate
// and BuildShield, and a rename there has to be repeated here. States also hold the group that is
// not moving, so that the gate and the shield never share the view.
AnimatorControllerPtr Controller() {
    static const AnimatorControllerPtr c = [] {
        auto c = std::make_shared<AnimatorController>("ScreenAnimationReset");
        // The gate with the counter falls in and bounces; the particles start as it lands.
        c->AddState("GateDrop", 1.0f)
            .Curve(AnimatedProperty::AnchoredY,
                   Keys({{0, kAbove}, {0.7f, kGateDown - 25}, {0.85f, kGateDown + 18}, {1.0f, kGateDown}}), "Gate")
            .Curve(AnimatedProperty::AnchoredY, AnimationCurve::Constant(0, 1, kAbove), "TownShield")
            .Event(0.9f, "StartBossPointParticles")
            .Event(1.0f, "GateAnimationDropDone");
        // While the points count, the totals breathe.
        c->AddState("Counting", 1.2f, true)
            .Curve(AnimatedProperty::AnchoredY, AnimationCurve::Constant(0, 1.2f, kGateDown), "Gate")
            .Curve(AnimatedProperty::ScaleUniform, Keys({{0, 1}, {0.6f, 1.05f}, {1.2f, 1}}), "Gate/Totals");
        // The gate lifts away, then the shield of the new town drops in.
        c->AddState("RemoveGate", 0.5f)
            .Curve(AnimatedProperty::AnchoredY, AnimationCurve::EaseInOut(0, kGateDown, 0.5f, kAbove), "Gate")
            .Curve(AnimatedProperty::Active, AnimationCurve::Constant(0, 0.5f, 0), "TapToSkipText");
        // The shield falls from 1250 to 10, springs back up to 52 and settles at 40, while the
        // gate is kept above the screen.
        c->AddState("Town", 0.9f)
            .Curve(AnimatedProperty::AnchoredY, AnimationCurve::Constant(0, 0.9f, kAbove), "Gate")
            .Curve(AnimatedProperty::AnchoredY,
                   Keys({{0, kAbove}, {0.55f, kShieldDown - 30}, {0.75f, kShieldDown + 12}, {0.9f, kShieldDown}}),
                   "TownShield")
            .Event(0.9f, "TownAnimationDone");
        // Repeats until FinishAnimation is set, so the player can read the shield for as long as
        // they like. It holds the height at which Town ended, and only the start button pulses.
        c->AddState("TownIdle", 1.0f, true)
            .Curve(AnimatedProperty::AnchoredY, AnimationCurve::Constant(0, 1, kAbove), "Gate")
            .Curve(AnimatedProperty::AnchoredY, AnimationCurve::Constant(0, 1, kShieldDown), "TownShield")
            .Curve(AnimatedProperty::ScaleUniform, Keys({{0, 1}, {0.5f, 1.07f}, {1, 1}}), "TownShield/StartButton");
        // The alpha curve names no child, so it fades the root and with it the whole screen.
        // EffectDone comes at 0.4 seconds, when the fade has reached zero.
        c->AddState("End", 0.4f)
            .Curve(AnimatedProperty::Alpha, AnimationCurve::EaseInOut(0, 1, 0.4f, 0))
            .Event(0.4f, "EffectDone");
        // The gate always lands before the count goes on, also after a skip.
        auto& landed = c->AddBoolTransition("GateDrop", "Counting", "FinishGateAnimation", true);
        // GateDrop lasts one second, so exit time 1 is its end. A flag set by a tap at 0.3 seconds
        // still waits another 0.7, and the particle event at 0.9 is not skipped.
        landed.hasExitTime = true;
        landed.exitTime = 1;
        // The flag names here must match those the screen sets. No transition leads back to an
        // earlier state, so the sequence runs through once.
        c->AddBoolTransition("Counting", "RemoveGate", "StartRemoveGate", true);
        // Needs no flag: the shield's fall follows by itself once the gate has finished its
        // half-second lift.
        c->AddExitTransition("RemoveGate", "Town");
        c->AddBoolTransition("Town", "TownIdle", "FinishTownAnimation", true);
        c->AddBoolTransition("TownIdle", "End", "FinishAnimation", true);
        return c;
    }();
    return c;
}

/// One line of the counter: its label on the left, its value on the right.
void CounterRow(RectTransform* gate, float y, const char* label, const char* value, engine::Ref<ui::Text>& labelField,
                engine::Ref<ui::Text>& valueField) {
    // The label and value arguments are object names, not the words shown. Both fields are
    // references to members of the screen, which is how the screen later finds the texts to fill.
    // The opposite alignments keep the texts apart although the boxes nearly touch.
    labelField = Label(label, gate, 26, kInk, {-80, y}, {270, 48}, engine::TextAnchor::MiddleLeft);
    valueField = Label(value, gate, 28, kInk, {130, y}, {170, 48}, engine::TextAnchor::MiddleRight);
}

// The gate is created at kAbove, so it is out of view even before the animator first moves it.
// Children are placed relative to the gate and travel with it, and those created later are drawn
// over earlier ones, which is why the board comes first.
void BuildGate(ScreenAnimationReset* screen, Transform* root) {
    RectTransform* gate = ui::NewRect("Gate", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, kAbove}, {500, 600});
    Picture("Board", gate, Art("Graphics/Effects/ResetScreen/gate"), {0, 0}, {500, 600});
    auto* rainbow = ui::NewUiObject("RainbowImage", gate)->AddComponent<ui::RawImage>();
    rainbow->raycastTarget = false;
    // Without the art the band simply keeps no texture, and the rest of the gate is still built.
    if (auto sprite = Art("Graphics/Effects/ResetScreen/rainbow")) rainbow->texture = sprite->texture();
    Place(rainbow->rectTransform(), {0, 205}, {440, 84});
    screen->RainbowImage = rainbow;
    // Has the same centre as the rainbow and is created after it, so the title lies on the band.
    screen->BossCounterHeader = Label("BossCounterHeader", gate, 38, Color::white(), {0, 205}, {420, 70});
    screen->BossCounterHeader->gameObject()->AddComponent<ui::Outline>()->effectColor = kInk;

    // The rows are 54 units apart and 48 high. The third ends at -12, the rule lies at -22 and the
    // total starts at -32, so a further row would need the lower part moved.
    CounterRow(gate, 120, "ForEmployees", "PointsForEmployees", screen->ForEmployees, screen->PointsForEmployees);
    CounterRow(gate, 66, "ForMoney", "PointsForMoney", screen->ForMoney, screen->PointsForMoney);
    CounterRow(gate, 12, "ForTickets", "PointsForTickets", screen->ForTickets, screen->PointsForTickets);
    Picture("Rule", gate, nullptr, {0, -22}, {420, 4}, kInk);
    CounterRow(gate, -56, "Total", "TotalPoints", screen->Total, screen->TotalPoints);

    // The payout with the premium boosts: one big number, drawn over its outline when boosted.
    RectTransform* totals = ui::NewRect("Totals", gate, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -160}, {440, 100});
    Picture("BossPointIcon", totals, engine::Sprites::Load("Graphics/Icons/icon_BossPoints"), {-170, 0}, {84, 84});
    // The three big labels share position, box and font size, so they cover each other exactly.
    // The outline is created before PremiumPoints, which puts the gold digits on top of their dark
    // copy.
    screen->PremiumRegularPoints = Label("PremiumRegularPoints", totals, 58, kGold, {40, 0}, {320, 90});
    screen->PremiumOutline = Label("PremiumOutline", totals, 58, kInk, {40, 0}, {320, 90});
    auto* outline = screen->PremiumOutline->gameObject()->AddComponent<ui::Outline>();
    outline->effectColor = kInk;
    outline->effectDistance = {3, -3};
    screen->PremiumPoints = Label("PremiumPoints", totals, 58, kGold, {40, 0}, {320, 90});
    screen->PremiumRegularPoints->gameObject()->AddComponent<ui::Outline>()->effectColor = kInk;
    // Hangs on the gate and not on Totals, so it does not take part in the pulse of the Counting
    // state.
    screen->PremiumResetBonus =
        Label("PremiumResetBonus", gate, 22, Color{0.85f, 0.25f, 0.45f, 1}, {40, -218}, {300, 30});
}

// The particles belong to the root and do not travel with the gate. Their height of 90 - 170 = -80
// is close to where the totals come to rest, at 90 - 160 = -70, so a change to the gate's resting
// height moves both.
void BuildParticles(ScreenAnimationReset* screen, Transform* root) {
    engine::GameObject* go = ui::NewUiObject("BossPointParticles", root);
    Place(static_cast<RectTransform*>(go->transform()), {0, kGateDown - 170}, {10, 10});
    auto* system = go->AddComponent<engine::ParticleSystem>();
    system->playOnAwake = false;
    // Matches the animator's clock; on game time the particles would freeze while the game stands
    // still.
    system->useUnscaledTime = true;
    system->startLifetime = 1.4f;
    system->startSpeed = 150;
    system->startSize = 30;
    system->startColor = kGold;
    system->endSizeMultiplier = 0.4f;
    system->emissionRate = 14;
    system->shapeAngle = 360;
    system->shapeRadius = 60;
    system->gravityModifier = 0;
    auto* graphic = go->AddComponent<SparklingUIParticles>();
    graphic->raycastTarget = false;
    graphic->particleSys = system;
    if (auto sprite = Art("Graphics/Effects/ResetScreen/particle")) graphic->particleTexture = sprite->texture();
    screen->BossPointParticles = system;
    // Left inactive, so nothing is emitted or drawn until the object is switched on.
    go->SetActive(false);
}

/// One modifier line of the shield: the attribute's icon, its arrow and its text.
void EffectRow(Transform* panel, const char* prefix, float y, Color tint, engine::Ref<ui::Image>& image,
               engine::Ref<ui::Image>& arrow, engine::Ref<ui::Text>& text) {
    // Prefixes the object names, giving "PositiveRow" or "NegativeRow". Each joined name is a
    // temporary that ends with its statement, so its pointer must not be stored here.
    const std::string p = prefix;
    Picture((p + "Row").c_str(), panel, nullptr, {0, y}, {352, 110}, tint);
    image = Picture((p + "Image").c_str(), panel, nullptr, {-128, y}, {76, 76});
    arrow = Picture((p + "Arrow").c_str(), panel, nullptr, {-74, y - 24}, {40, 40});
    text = Label((p + "Text").c_str(), panel, 26, kInk, {58, y}, {220, 96}, engine::TextAnchor::MiddleLeft);
    // The lower limit for shrinking, so that long translations can still fit the 220 x 96 box.
    text.get()->resizeTextMinSize = 12;
}

// The two panels, EffectSpace and EquivalentSpace, have the same place and size, so only one of
// them may be active at a time.
void BuildShield(ScreenAnimationReset* screen, Transform* root) {
    RectTransform* shield = ui::NewRect("TownShield", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, kAbove}, {460, 620});
    Picture("Shield", shield, Art("Graphics/Effects/ResetScreen/town_shield"), {0, 0}, {460, 620});
    screen->NewTownName = Label("NewTownName", shield, 32, kInk, {0, 226}, {360, 60});

    RectTransform* effects = ui::NewRect("EffectSpace", shield, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {400, 260});
    // Rows 110 high at 66 and -66 leave a gap of 22 between them and stay inside the panel's
    // height of 260.
    EffectRow(effects, "Positive", 66, Color{0.49f, 0.70f, 0.26f, 0.35f}, screen->PositiveImage, screen->PositiveArrow,
              screen->PositiveText);
    EffectRow(effects, "Negative", -66, Color{0.90f, 0.33f, 0.29f, 0.30f}, screen->NegativeImage, screen->NegativeArrow,
              screen->NegativeText);
    screen->EffectSpace = effects->gameObject();

    RectTransform* same = ui::NewRect("EquivalentSpace", shield, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {400, 260});
    Picture("Equal", same, Art("Graphics/Effects/ResetScreen/no_changes"), {0, 50}, {110, 110});
    screen->NoChangesText = Label("NoChangesText", same, 28, kInk, {0, -60}, {360, 80});
    screen->EquivalentSpace = same->gameObject();
    // The template starts with the modifier panel showing; a town without modifiers needs the two
    // swapped.
    same->gameObject()->SetActive(false);

    // Only a picture, without a button component: a tap on it lands on the tap area like any
    // other. Its text is a child, so it pulses along in TownIdle.
    ui::Image* start =
        Picture("StartButton", shield, Art("Graphics/Effects/ResetScreen/start_button"), {0, -205}, {260, 84});
    screen->StartText = Label("StartText", start->rectTransform(), 34, Color::white(), {0, 2}, {220, 64});
    screen->StartText->gameObject()->AddComponent<ui::Outline>()->effectColor = kInk;

    // Both arrows are kept on the screen and not fixed to a row, since a better modifier may be
    // one that rises or one that falls.
    screen->UpArrow = Art("Graphics/Effects/ResetScreen/arrow_up");
    screen->DownArrow = Art("Graphics/Effects/ResetScreen/arrow_down");
}

// The order of creation is the drawing order: backdrop, shield, gate, particles, hint and finally
// the tap area. The screen component is added before them because the builders write into its
// fields.
engine::GameObject* Build(Transform* parent) {
    engine::GameObject* root = ui::NewUiObject("ScreenAnimationReset", parent);
    static_cast<RectTransform*>(root->transform())->StretchToParent();
    root->AddComponent<ui::Canvas>();
    // The root has a canvas of its own, which needs its own raycaster for taps to arrive. The
    // canvas group below gives the End state an alpha for the whole tree.
    root->AddComponent<ui::GraphicRaycaster>();
    root->AddComponent<ui::CanvasGroup>();
    auto* screen = root->AddComponent<ScreenAnimationReset>();

    ui::Image* backdrop = ui::NewImage("Backdrop", root->transform(), Color{0.10f, 0.11f, 0.22f, 0.94f});
    backdrop->rectTransform()->StretchToParent();
    backdrop->raycastTarget = false;
    BuildShield(screen, root->transform());
    BuildGate(screen, root->transform());
    BuildParticles(screen, root->transform());
    screen->TapToSkipText = Label("TapToSkipText", root->transform(), 24, kCream, {0, -420}, {400, 40});

    // Taps anywhere reach the screen; it is the top-most element, so nothing under it gets them.
    ui::Image* tapImage = ui::NewImage("TapArea", root->transform(), Color{0, 0, 0, 0});
    tapImage->rectTransform()->StretchToParent();
    auto* tap = tapImage->gameObject()->AddComponent<ui::Button>();
    // Without this the button would tint its target on a press, and the target here covers the
    // whole screen.
    tap->transition = ui::Selectable::Transition::None;
    tap->targetGraphic = tapImage;
    tap->onClick.Add(screen, &ScreenAnimationReset::OnScreenTap);

    // Added once the objects named by the curves exist. It runs on unscaled time, so a stopped
    // game does not stop the sequence.
    auto* animator = root->AddComponent<engine::Animator>();
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    animator->set_runtimeAnimatorController(Controller());
    screen->Animator = animator;
    return root;
}

}  // namespace

// Has to run before the screen is created from its path. The event names must equal the strings in
// Controller, as the timeline finds the methods by name alone.
void ScreenAnimationReset::RegisterTemplate() {
    static const bool once = [] {
        using S = ScreenAnimationReset;
        engine::AnimationEvents::Register<S>("GateAnimationDropDone", &S::GateAnimationDropDone);
        engine::AnimationEvents::Register<S>("StartBossPointParticles", &S::StartBossPointParticles);
        engine::AnimationEvents::Register<S>("TownAnimationDone", &S::TownAnimationDone);
        engine::AnimationEvents::Register<S>("EffectDone", &S::EffectDone);
        // A template already available under this path takes precedence, and Build is registered
        // only when there is none.
        if (!engine::Templates::Load(kTemplatePath)) engine::Templates::Register(kTemplatePath, Build);
        return true;
    }();
    (void)once;
}

}  // namespace game
