#pragma once
// Material animators: sample a curve over a duration (looping, ping-pong or once) and write the
// sample into a shader property of a material. They run on game time.
#include <stdexcept>
#include <string>

#include "engine/anim/curve.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/gfx/material.h"

namespace game::MaterialAnimations {

enum class AnimationType : int { Loop = 0, Ping = 1, Once = 2 };

class BaseAnimator : public engine::Component {
  public:
    engine::AnimationCurve Curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float Duration = 1;
    /// Name of the shader property.
    std::string Value;
    bool StartRandom = false;
    AnimationType TypeOfAnimation = AnimationType::Loop;
    float CurrentTimer = 0;
    bool AnimationFinished = false;
    bool PlayInverse = false;
    engine::Event<> EventAnimationFinished;

    void Awake() override;
    /// The curve at the current timer (the argument is not used).
    virtual float GetSample(float time);
    virtual void Sample(float sample) = 0;
    void Update() override;
    void Reset() {
        AnimationFinished = false;
        CurrentTimer = 0;
    }
};

class MaterialAnimator : public BaseAnimator {
  public:
    engine::MaterialPtr TheMaterial;
    bool UsesSharedMaterial = true;
    int ValueHash = 0;

    void Awake() override;
    void OnDestroy() override;
};

class MaterialColorAnimator : public MaterialAnimator {
  public:
    engine::Color StartValue = engine::Color::white();
    engine::Color EndValue = engine::Color::white();
    void Sample(float s) override;
};

class MaterialFloatAnimator : public MaterialAnimator {
  public:
    float StartValue = 0;
    float EndValue = 1;
    void Sample(float s) override;
};

class MaterialTextureOffset : public MaterialAnimator {
  public:
    engine::Vector2 Speed{1, 0};
    void Awake() override;
    void Sample(float s) override;

  private:
    bool useCustomProperty_ = false;
};

}  // namespace game::MaterialAnimations
