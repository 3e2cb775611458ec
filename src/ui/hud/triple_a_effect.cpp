/*
 * Plays a short celebration in which coins fly from the money display to a meeting point and boss
 * point icons fly on from there to the boss display. The animator's one state sets the pace by
 * calling ParticleBurst, CoinEffect and BossPointEffect by name. The last two start routines that
 * create icons over several frames and put them into two lists, which Update moves and empties as
 * icons arrive. The second half builds the templates, which must be registered before an effect is
 * created. The effect destroys itself after kLifetime.
 */
#include "ui/hud/triple_a_effect.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/gfx/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/factory.h"
#include "framework/feedback/ui_effects.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "ui/hud/ui_main_top_new.h"
#include "ui/kit/widgets.h"

namespace game {

using engine::Vector3;
namespace ui = engine::ui;

void TripleAEffect::Awake() {
    topUi = engine::Object::FindObjectOfType<UIMainTopNew>();
    if (BuffText) BuffText->set_text(TranslationManager::GetTranslation(TranslationKeys::TripleAEffectText));
    // kLifetime is also the length of the Play state, so the timeline and the object end together.
    // Icons still in flight go too, as they are children of the effect.
    engine::Object::Destroy(gameObject(), kLifetime);
}

void TripleAEffect::ParticleBurst() {
    if (!Particles) return;
    // Clears particles that are still alive, so a repeated call starts a fresh burst and does not
    // add to the old one.
    Particles->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    Particles->Play();
}

// Returns at once while the routine carries on over later frames. A second call would add another
// batch to the same list.
void TripleAEffect::CoinEffect() { StartRoutine(CoinRoutine()); }

void TripleAEffect::BossPointEffect() { StartRoutine(BossPointRoutine()); }

engine::Routine TripleAEffect::CoinRoutine() {
    // Looked up again because the top bar may have appeared or been replaced since Awake.
    topUi = engine::Object::FindObjectOfType<UIMainTopNew>();
    const int steps = CoinBursts * CoinsPerBurst;
    for (int i = 0; i < steps; ++i) {
        co_await engine::WaitForEndOfFrame();
        // Checked after each wait, since the prefab may be gone by then. Without it the batch
        // ends, whereas a single failed copy below only uses up its step.
        if (!CoinPrefab) co_return;
        engine::Transform* parent = CoinParent ? CoinParent.get() : transform();
        engine::GameObject* coin = CoinPrefab->Instantiate(parent);
        if (!coin) continue;
        UIMainTopNew* top = topUi.get();
        // Without a top bar or money image the coin starts wherever its parent placed it.
        if (top && top->MoneyImage) coin->transform()->set_position(top->MoneyImage->transform()->position());
        // The offset must come after the world position, which would otherwise overwrite it. The x
        // range runs from -50 to 150, so the coins spread mostly to the right of the money image.
        coin->transform()->set_localPosition(coin->transform()->localPosition() +
                                             Vector3{static_cast<float>(engine::Random::Range(-50, 150)),
                                                     static_cast<float>(engine::Random::Range(-30, 30)), 0});
        CoinObjects.emplace_back(coin);
    }
}

// Creates two icons per frame, so twice as many as there are coins for the same settings: 3 bursts
// of 5 would give 15 coins but 30 icons.
engine::Routine TripleAEffect::BossPointRoutine() {
    const int steps = CoinBursts * CoinsPerBurst;
    for (int i = 0; i < steps; ++i) {
        co_await engine::WaitForEndOfFrame();
        if (!BossPointPrefab) co_return;
        for (int k = 0; k < 2; ++k) {
            engine::Transform* parent = CoinParent ? CoinParent.get() : transform();
            engine::GameObject* icon = BossPointPrefab->Instantiate(parent);
            if (!icon) continue;
            // Starts where the coins meet, so the coins seem to turn into boss points.
            if (CoinTargets) icon->transform()->set_position(CoinTargets->position());
            icon->transform()->set_localPosition(icon->transform()->localPosition() +
                                                 Vector3{static_cast<float>(engine::Random::Range(-50, 50)),
                                                         static_cast<float>(engine::Random::Range(-50, 50)), 0});
            UIMainTopNew* top = topUi.get();
            // The target is worked out once for each icon and stored with it, so a later move of
            // the top bar is not followed. Without a boss image the target is the zero vector. The
            // small random shift in x keeps the icons from all ending on one spot.
            Vector3 target = top && top->BossImage ? top->BossImage->transform()->position() : Vector3{};
            target.x += engine::Random::Range(0.f, 1.f);
            BossPointObjects.emplace_back(icon->GetComponent<engine::Animator>(), target);
            // An icon without an animator still needs to be found again: keep its object.
            if (!BossPointObjects.back().first) BossPointObjects.back().first = icon->AddComponent<engine::Animator>();
        }
    }
}

void TripleAEffect::Update() {
    // Makes the speed independent of the frame rate: at 900 units a second, a frame of 1/60 second
    // moves an icon by 15.
    const float step = CoinSpeed * engine::Time::deltaTime();
    const Vector3 meeting = CoinTargets ? CoinTargets->position() : transform()->position();
    // Runs backwards so that erasing does not skip an entry. With three coins, erasing index 1
    // moves the last one there, but that one has been handled already and index 0 is next.
    for (std::size_t i = CoinObjects.size(); i-- > 0;) {
        engine::GameObject* coin = CoinObjects[i].get();
        // The reference is empty once the coin was destroyed elsewhere; only the list entry is
        // left to remove.
        if (!coin) {
            CoinObjects.erase(CoinObjects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        engine::Transform* t = coin->transform();
        t->set_position(Vector3::MoveTowards(t->position(), meeting, step));
        // MoveTowards stops at the target and does not overshoot, so even a large step ends within
        // this distance. The entry is erased in the same pass, so a coin arrives only once.
        if (Vector3::Distance(t->position(), meeting) < 0.1f) {
            engine::Object::Destroy(coin);
            CoinObjects.erase(CoinObjects.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (std::size_t i = BossPointObjects.size(); i-- > 0;) {
        // These are references into the list and are invalid after the erase, so the animator is
        // used first.
        auto& [animator, target] = BossPointObjects[i];
        engine::Animator* a = animator.get();
        if (!a) {
            BossPointObjects.erase(BossPointObjects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        engine::Transform* t = a->transform();
        t->set_position(Vector3::MoveTowards(t->position(), target, step));
        if (Vector3::Distance(t->position(), target) < 0.1f) {
            // Starts the End state, which grows the icon to 1.6 times its size in 0.2 seconds. The
            // delayed destroy below has the same length, so change both together.
            a->SetTrigger("EndTrigger");
            engine::Object::Destroy(a->gameObject(), 0.2f);
            BossPointObjects.erase(BossPointObjects.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// ---------------------------------------------------------------- template

namespace {

using engine::AnimatedProperty;
using engine::AnimationCurve;
using engine::Color;
using engine::RectTransform;

constexpr const char* kCoinPath = "Prefabs/Effects/TripleACoin";
constexpr const char* kBossPointPath = "Prefabs/Effects/TripleABossPoint";

// The outer object carries size and position and is what Update moves; the picture is a child that
// fills it and keeps its proportions.
engine::GameObject* Icon(const char* name, engine::Transform* parent, const char* sprite, float size) {
    engine::GameObject* go = ui::NewUiObject(name, parent);
    static_cast<RectTransform*>(go->transform())->set_sizeDelta({size, size});
    ui::Image* image = ui::NewImage("Image", go->transform(), Color::white(), engine::Sprites::Load(sprite));
    image->raycastTarget = false;
    image->preserveAspect = true;
    image->rectTransform()->StretchToParent();
    return go;
}

engine::AnimatorControllerPtr IconController() {
    static const engine::AnimatorControllerPtr c = [] {
        auto c = std::make_shared<engine::AnimatorController>("TripleABossPoint");
        // Fly has no curves: Update does the moving, and the state only waits for EndTrigger.
        c->AddState("Fly", 1, true);
        c->AddState("End", 0.2f).Curve(AnimatedProperty::ScaleUniform, AnimationCurve::EaseInOut(0, 1, 0.2f, 1.6f));
        c->AddTriggerTransition("", "End", "EndTrigger");
        return c;
    }();
    return c;
}

// One controller serves all effects. Play does not repeat, so each of its events comes once per
// effect.
engine::AnimatorControllerPtr EffectController() {
    static const engine::AnimatorControllerPtr c = [] {
        auto c = std::make_shared<engine::AnimatorController>("TripleAEffect");
        // The caption pops in, the burst and the coins start, then the boss points fly up.
        c->AddState("Play", TripleAEffect::kLifetime, false)
            .Curve(AnimatedProperty::ScaleUniform, AnimationCurve::EaseInOut(0, 0.4f, 0.35f, 1), "Caption")
            .Event(0.3f, "ParticleBurst")
            .Event(0.45f, "CoinEffect")
            .Event(1.6f, "BossPointEffect");
        return c;
    }();
    return c;
}

engine::GameObject* BuildEffect(engine::Transform* parent) {
    engine::GameObject* root = ui::NewUiObject("TripleAEffect", parent);
    static_cast<RectTransform*>(root->transform())->StretchToParent();
    ui::Image* flash = ui::NewImage("Flash", root->transform(), Color{1, 0.84f, 0.2f, 0.22f});
    flash->rectTransform()->StretchToParent();
    flash->raycastTarget = false;
    engine::GameObject* caption = ui::NewUiObject("Caption", root->transform());
    kit::Place(static_cast<RectTransform*>(caption->transform()), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60},
               {460, 200});
    ui::Image* badge = ui::NewImage("Badge", caption->transform(), Color::white(),
                                    engine::Sprites::Load("Graphics/Effects/TripleA/badge"));
    badge->raycastTarget = false;
    badge->preserveAspect = true;
    kit::Place(badge->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {200, 120});
    auto* effect = root->AddComponent<TripleAEffect>();
    effect->BuffText = kit::Label(caption->transform(), "BuffText", 30, kit::kWhite, kit::Wrap::Lines);
    effect->BuffText->fontStyle = engine::FontStyle::Bold;
    kit::Place(effect->BuffText->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80});
    effect->BuffText->gameObject()->AddComponent<ui::Outline>()->effectColor = kit::kInk;

    // Coins meet here, boss points start here, and the particle object is a child, so moving this
    // one rect moves all three.
    RectTransform* target =
        ui::NewRect("CoinTargets", root->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {10, 10});
    effect->CoinTargets = target;
    effect->CoinParent = ui::NewRect("CoinParent", root->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Both icon templates must already be registered at this point. If one is missing, its routine
    // ends without creating anything.
    effect->CoinPrefab = engine::Templates::Load(kCoinPath);
    effect->BossPointPrefab = engine::Templates::Load(kBossPointPath);
    // Canvas units: the coins cross the screen in about a second.
    effect->CoinSpeed = 900;

    engine::GameObject* burst = ui::NewUiObject("Particles", target);
    auto* system = burst->AddComponent<engine::ParticleSystem>();
    system->playOnAwake = false;
    system->loop = false;
    // At 80 particles a second for half a second, one burst holds about 40.
    system->duration = 0.5f;
    system->startLifetime = 1.2f;
    system->startSpeed = 260;
    system->startSize = 26;
    system->startColor = Color{0.96f, 0.79f, 0.27f, 1};
    system->emissionRate = 80;
    system->shapeAngle = 360;
    auto* graphic = burst->AddComponent<SparklingUIParticles>();
    graphic->raycastTarget = false;
    graphic->particleSys = system;
    if (auto sprite = engine::Sprites::Load("Graphics/Effects/TripleA/coin"))
        graphic->particleTexture = sprite->texture();
    effect->Particles = system;

    auto* animator = root->AddComponent<engine::Animator>();
    animator->set_runtimeAnimatorController(EffectController());
    return root;
}

}  // namespace

// The event names must match those in EffectController. The icon templates are registered ahead of
// the effect that loads them.
void TripleAEffect::RegisterTemplate() {
    static const bool once = [] {
        engine::AnimationEvents::Register<TripleAEffect>("ParticleBurst", &TripleAEffect::ParticleBurst);
        engine::AnimationEvents::Register<TripleAEffect>("CoinEffect", &TripleAEffect::CoinEffect);
        engine::AnimationEvents::Register<TripleAEffect>("BossPointEffect", &TripleAEffect::BossPointEffect);
        engine::Templates::Register(
            kCoinPath, [](engine::Transform* p) { return Icon("Coin", p, "Graphics/Effects/TripleA/coin", 44); });
        engine::Templates::Register(kBossPointPath, [](engine::Transform* p) {
            engine::GameObject* go = Icon("BossPoint", p, "Graphics/Icons/icon_BossPoints", 44);
            go->AddComponent<engine::Animator>()->set_runtimeAnimatorController(IconController());
            return go;
        });
        engine::Templates::Register(kTemplatePath, BuildEffect);
        return true;
    }();
    (void)once;
}

}  // namespace game
