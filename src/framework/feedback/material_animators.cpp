/*
 * Animates one material property over time by sampling a curve. Each Update turns the timer into a
 * curve value, hands it to the subclass's Sample and only then advances the timer.
 * MaterialAnimator's Awake resolves the property and the material first, because every Sample
 * writes through them.
 */
#include "framework/feedback/material_animators.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/gfx/renderer.h"
#include "framework/popup/popup_errors.h"

namespace game::MaterialAnimations {

void BaseAnimator::Awake() {
    // The upper bound just under 1 keeps a random start short of the full Duration.
    if (StartRandom) CurrentTimer = Duration * engine::Random::Range(0.f, 0.99999f);
}

float BaseAnimator::GetSample(float) {
    // A zero Duration gives 0 without reading the curve, which avoids dividing by zero below.
    if (Duration == 0) return 0;
    float a = 0;
    switch (TypeOfAnimation) {
        case AnimationType::Loop:
            CurrentTimer = std::fmod(CurrentTimer, Duration);
            a = CurrentTimer / Duration;
            break;
        case AnimationType::Ping:
            CurrentTimer = std::fmod(CurrentTimer, 2 * Duration);
            // Rises for one Duration and falls for the next: with Duration 2, a timer of 3 gives 1
            // - (3 - 2) / 2 = 0.5.
            a = CurrentTimer < Duration ? CurrentTimer / Duration : 1 - (CurrentTimer - Duration) / Duration;
            break;
        case AnimationType::Once:
            a = std::clamp(CurrentTimer / Duration, 0.f, 1.f);
            break;
        default:
            throw std::out_of_range(
                "Specified argument was out of the range of valid values. Parameter name: "
                "TypeOfAnimation");
    }
    // PlayInverse mirrors the place on the curve, not the value read from it.
    return Curve.Evaluate(PlayInverse ? 1 - a : a);
}

void BaseAnimator::Update() {
    float s = GetSample(CurrentTimer);
    Sample(s);
    CurrentTimer += engine::Time::deltaTime();
    // The end is judged by the sampled curve value, not by the timer. AnimationFinished limits the
    // event to one call until Reset, but sampling goes on.
    bool done = PlayInverse ? s <= 0 : s >= 1;
    if (done && !AnimationFinished) {
        AnimationFinished = true;
        EventAnimationFinished.Invoke();
    }
}

void MaterialAnimator::Awake() {
    ValueHash = engine::Shader::PropertyToID(Value);
    if (!TheMaterial) {
        auto* renderer = GetComponent<engine::Renderer>();
        if (!renderer)
            throw NullReferenceError(
                "You have no material assigned to material animator but there is also no renderer component "
                "on the "
                "gameObject!");
        TheMaterial = renderer->material();  // a private copy of the renderer's material
        UsesSharedMaterial = false;
    }
    BaseAnimator::Awake();
    // Writes the starting look at once, before the first Update.
    Sample(PlayInverse ? 1.f : 0.f);
}

void MaterialAnimator::OnDestroy() {
    if (!UsesSharedMaterial) TheMaterial.reset();
}

void MaterialColorAnimator::Sample(float s) {
    TheMaterial->SetColor(ValueHash, engine::Color::Lerp(StartValue, EndValue, std::clamp(s, 0.f, 1.f)));
}

void MaterialFloatAnimator::Sample(float s) {
    // Not clamped, unlike the colour: from 0 to 1, a curve value of 1.2 writes 1.2.
    TheMaterial->SetFloat(ValueHash, StartValue + (EndValue - StartValue) * s);
}

void MaterialTextureOffset::Awake() {
    MaterialAnimator::Awake();
    useCustomProperty_ = !Value.empty();
}

void MaterialTextureOffset::Sample(float s) {
    if (useCustomProperty_)
        TheMaterial->SetVector(ValueHash, engine::Vector4{Speed.x * s, Speed.y * s, 0, 0});
    else
        TheMaterial->mainTextureOffset = Speed * s;
}

}  // namespace game::MaterialAnimations
