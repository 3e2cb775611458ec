#pragma once
// Particle systems: emission rate and bursts, lifetime, speed, colour and size (with an end colour
// and end size over the lifetime), gravity, play/stop/simulate and the live particle count.
#include <vector>

#include "engine/gfx/renderer.h"

namespace engine {

class ParticleSystem : public Renderer {
  public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float startLifetime = 1;
        float remainingLifetime = 1;
        float startSize = 1;
        Color startColor = Color::white();
        float rotation = 0;
        /// Colour and size at the particle's age.
        Color GetCurrentColor(const ParticleSystem& system) const;
        Vector3 GetCurrentSize3D(const ParticleSystem& system) const;
    };
    enum class SimulationSpace { Local, World };
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };

    ParticleSystem();

    // Settings.
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 1;
    float startSpeed = 2;
    float startSize = 0.2f;
    Color startColor = Color::white();
    /// Colour multiplier reached at the end of a particle's life (alpha fades by default).
    Color endColor{1, 1, 1, 0};
    float endSizeMultiplier = 1;
    float gravityModifier = 0;
    /// Particles emitted per second while playing.
    float emissionRate = 10;
    int maxParticles = 1000;
    /// Spread of the emission direction around the object's up axis, in degrees (360: all round).
    float shapeAngle = 25;
    float shapeRadius = 0;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    /// Drawn as this sprite (tinted) or, without one, as round dots.
    SpritePtr particleSprite;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    /// Advances the system by t seconds at once (restart: from the beginning).
    void Simulate(float t, bool withChildren = true, bool restart = true, bool fixedTimeStep = true);
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isPaused() const { return paused_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    /// Copies the live particles; returns their count.
    int GetParticles(std::vector<Particle>& out) const;
    const std::vector<Particle>& particles() const { return particles_; }

    void Awake() override;
    void Render(gfx::Painter& painter, const Camera& camera) override;

    /// One step of the simulation (called by the engine each frame with the frame time).
    void Step(float dt);
    static const std::vector<ParticleSystem*>& All();
    ~ParticleSystem() override;

  private:
    std::vector<ParticleSystem*> ChildSystems(bool withChildren);
    void Spawn();
    std::vector<Particle> particles_;
    bool playing_ = false, emitting_ = false, paused_ = false;
    float time_ = 0, emitAccumulator_ = 0;
};

}  // namespace engine
