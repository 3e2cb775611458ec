#pragma once
// Sizing of UI images by their sprite's proportions, and particle emission helpers.
#include "engine/gfx/particles.h"
#include "engine/ui/graphic.h"

namespace game {

class ImageExtensions {
  public:
    /// Native size, then width wide with the native proportions.
    static void ScaleRelativeToWidth(engine::ui::Image* image, int width);
    /// Native size, then height high with the native proportions.
    static void ScaleRelativeToHeight(engine::ui::Image* image, int height);
    /// Native size; then maxSize along the longer native side.
    static void ScaleNative(engine::ui::Image* image, int maxSize);
};

class ParticleSystemExtension {
  public:
    /// Emission over time becomes this constant rate (particles per second).
    static void SetEmissionRate(engine::ParticleSystem* particleSystem, float emissionRate) {
        if (particleSystem) particleSystem->emissionRate = emissionRate;
    }
    static float GetEmissionRate(const engine::ParticleSystem* particleSystem) {
        return particleSystem ? particleSystem->emissionRate : 0.f;
    }
    /// Starts or stops emitting; particles already out live on.
    static void EnableEmission(engine::ParticleSystem* particleSystem, bool enabled);
};

}  // namespace game
