/*
 * Simulates and draws particle effects. Each system joins a shared list on construction, and one
 * PostUpdate callback steps the active ones with scaled or unscaled frame time. Play, Stop and
 * Pause mainly set flags that Step reads; Step ages and moves live particles, removes expired
 * ones, then spawns new ones. Render derives colour and size from each particle's age.
 */
#include "engine/gfx/particles.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/painter.h"

namespace engine {
namespace {
std::vector<ParticleSystem*>& Systems() {
    static std::vector<ParticleSystem*> list;
    return list;
}
void EnsureSystem() {
    static bool added = false;
    if (added) return;
    added = true;
    FrameSystems::Add(FramePhase::PostUpdate, [] {
        World& w = World::Get();
        auto list = Systems();  // a step may create or destroy systems
        for (ParticleSystem* ps : list) {
            // An earlier step may have destroyed this system, so the copied pointer is looked up
            // in the live list before it is dereferenced. Systems created during the pass wait for
            // the next frame.
            if (std::find(Systems().begin(), Systems().end(), ps) == Systems().end()) continue;
            if (!ps->isActiveAndEnabled()) continue;
            double dt = ps->useUnscaledTime ? w.unscaledDeltaTime() : w.deltaTime();
            ps->Step(static_cast<float>(dt));
        }
    });
}
}  // namespace

ParticleSystem::ParticleSystem() {
    EnsureSystem();
    Systems().push_back(this);
}
ParticleSystem::~ParticleSystem() { std::erase(Systems(), this); }
const std::vector<ParticleSystem*>& ParticleSystem::All() { return Systems(); }

void ParticleSystem::Awake() {
    if (playOnAwake) Play(false);
}

std::vector<ParticleSystem*> ParticleSystem::ChildSystems(bool withChildren) {
    if (!withChildren) return {this};
    return GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : ChildSystems(withChildren)) {
        // A paused system resumes at its old time, a stopped one restarts at 0, and one still
        // playing keeps its time and accumulated fraction.
        if (!ps->playing_) {
            ps->time_ = ps->paused_ ? ps->time_ : 0;
            ps->emitAccumulator_ = 0;
        }
        ps->playing_ = ps->emitting_ = true;
        ps->paused_ = false;
    }
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    for (ParticleSystem* ps : ChildSystems(withChildren)) {
        // Step keeps running while particles remain, so unless cleared they live out their time. A
        // paused_ left set would make Step return early and freeze them.
        ps->playing_ = ps->emitting_ = false;
        ps->paused_ = false;
        if (behavior == StopBehavior::StopEmittingAndClear) ps->particles_.clear();
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* ps : ChildSystems(withChildren)) {
        ps->paused_ = true;
        ps->playing_ = false;
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : ChildSystems(withChildren)) ps->particles_.clear();
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart, bool) {
    for (ParticleSystem* ps : ChildSystems(withChildren)) {
        if (restart) {
            ps->particles_.clear();
            ps->time_ = 0;
            ps->emitAccumulator_ = 0;
            ps->emitting_ = true;
        }
        ps->playing_ = true;
        ps->paused_ = false;
        constexpr float kStep = 1.f / 60.f;
        float left = t;
        // With t = 0.04 this runs two steps of 1/60 and one of about 0.0067; the threshold ignores
        // leftover rounding error.
        while (left > 1e-6f) {
            float dt = std::min(kStep, left);
            ps->Step(dt);
            left -= dt;
        }
        // Simulate leaves the system paused where it got to, as a preview does.
        ps->playing_ = false;
        ps->paused_ = true;
    }
}

void ParticleSystem::Spawn() {
    // At the limit the particle is dropped, yet Step still subtracts it from the accumulator, so
    // no backlog bursts out later.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    float half = shapeAngle * 0.5f * mathf::Deg2Rad;
    float a = Random::Range(-half, half) + transform()->eulerAngles().z * mathf::Deg2Rad;
    Vector3 dir{-std::sin(a), std::cos(a), 0};
    Vector3 origin = shapeRadius > 0 ? Vector3(Random::insideUnitCircle() * shapeRadius) : Vector3{};
    // World particles fix their origin here and stay behind when the object moves; local ones are
    // transformed at each Render.
    if (simulationSpace == SimulationSpace::World) origin = transform()->TransformPoint(origin);
    p.position = origin;
    p.velocity = dir * startSpeed;
    // The floor keeps the age calculation from dividing by zero.
    p.startLifetime = p.remainingLifetime = std::max(0.001f, startLifetime);
    p.startSize = startSize;
    p.startColor = startColor;
    particles_.push_back(p);
}

// Works on a stopped system too, since Step advances whatever particles exist; maxParticles still
// applies.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Step(float dt) {
    if (paused_ || (!playing_ && particles_.empty())) return;
    dt *= simulationSpeed;
    if (dt <= 0) return;
    float g = -9.81f * gravityModifier;
    for (auto& p : particles_) {
        p.remainingLifetime -= dt;
        p.velocity.y += g * dt;
        p.position += p.velocity * dt;
    }
    // Removal comes before spawning, so expired particles free their places under maxParticles
    // within the same step.
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
    if (playing_ && emitting_) {
        time_ += dt;
        emitAccumulator_ += emissionRate * dt;
        // The fraction carries over: a rate of 10 with dt 0.25 adds 2.5, spawning two and keeping
        // 0.5.
        while (emitAccumulator_ >= 1.f) {
            Spawn();
            emitAccumulator_ -= 1.f;
        }
        if (!loop && time_ >= duration) emitting_ = false;
    }
    // A system that does not loop counts as playing until its last particle has expired.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out = particles_;
    return static_cast<int>(out.size());
}

Color ParticleSystem::Particle::GetCurrentColor(const ParticleSystem& s) const {
    // Age runs from 0 at birth towards 1: lifetime 2 with 0.5 remaining gives 0.75.
    float t = 1.f - remainingLifetime / startLifetime;
    return startColor * Color::Lerp(Color::white(), s.endColor, t);
}

Vector3 ParticleSystem::Particle::GetCurrentSize3D(const ParticleSystem& s) const {
    float t = 1.f - remainingLifetime / startLifetime;
    float m = mathf::Lerp(1.f, s.endSizeMultiplier, t);
    return {startSize * m, startSize * m, startSize * m};
}

void ParticleSystem::Render(gfx::Painter& painter, const Camera& camera) {
    float upp = camera.unitsPerPixel();
    for (const auto& p : particles_) {
        Vector3 w = simulationSpace == SimulationSpace::World ? p.position : transform()->TransformPoint(p.position);
        Vector3 s = camera.WorldToScreenPoint(w);
        // Dividing by world units per pixel gives pixels: size 0.2 at 0.01 units per pixel makes a
        // half-width of 10.
        float half = p.GetCurrentSize3D(*this).x * 0.5f / upp;
        Color c = p.GetCurrentColor(*this);
        if (particleSprite) {
            gfx::Quad q{{{s.x - half, s.y - half},
                         {s.x - half, s.y + half},
                         {s.x + half, s.y + half},
                         {s.x + half, s.y - half}}};
            gfx::DrawSprite(painter, q, *particleSprite, c, false, false, sharedMaterial.get());
        } else {
            painter.FillCircle({s.x, s.y}, std::max(0.5f, half), c);
        }
    }
}

}  // namespace engine
