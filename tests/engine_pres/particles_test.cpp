// Particle systems: emission over time, lifetime, stop and simulate, unscaled time.
#include "engine/gfx/particles.h"
#include "pres_fixture.h"

using namespace engine;
using pres_test::PresTest;

TEST_F(PresTest, ParticlesEmitAtTheirRateAndDieAfterTheirLifetime) {
    GameObject* go = GameObject::Create("Sparkles");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->emissionRate = 20;
    ps->startLifetime = 0.5f;
    EXPECT_TRUE(ps->isPlaying());  // plays on awake
    RunFrames(15, 1.0 / 60);       // 0.25 s: 5 particles
    EXPECT_EQ(ps->particleCount(), 5);
    RunFrames(45, 1.0 / 60);  // 1 s: only the last 0.5 s live
    EXPECT_NEAR(ps->particleCount(), 10, 1);
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    RunFrames(40, 1.0 / 60);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    // Simulate jumps ahead at once and leaves the system paused there.
    ps->Simulate(0.25f);
    EXPECT_EQ(ps->particleCount(), 5);
    RunFrames(10);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Play();
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(PresTest, UnscaledParticlesRunWhileTheGameStandsStill) {
    GameObject* go = GameObject::Create("UiSparkles");
    auto* scaled = go->AddComponent<ParticleSystem>();
    auto* unscaled = GameObject::Create("Other")->AddComponent<ParticleSystem>();
    unscaled->useUnscaledTime = true;
    World::Get().SetTimeScale(0);
    RunFrames(30);
    EXPECT_EQ(scaled->particleCount(), 0);
    EXPECT_EQ(unscaled->particleCount(), 5);
    std::vector<ParticleSystem::Particle> live;
    EXPECT_EQ(unscaled->GetParticles(live), 5);
    EXPECT_GT(live[0].GetCurrentSize3D(*unscaled).x, 0);
    EXPECT_LT(live[0].GetCurrentColor(*unscaled).a, 1);  // fading with age
}
