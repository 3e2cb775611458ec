/*
 * Checks the visual feedback components by running engine frames and reading back what they
 * changed: positions, sizes, material colours, animator flags and mesh vertices. Settings are
 * plain fields filled in after the component is added, so they have to be in place before the
 * first frame that uses them. Pointer events go straight to the event trigger, and the curve
 * samples are taken by setting the timer by hand, so neither depends on frame timing. The time
 * scale is global state, and the test that stops it puts it back.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/gfx/renderer.h"
#include "engine/ui/factory.h"
#include "feedback_fixture.h"
#include "framework/feedback/material_animators.h"
#include "framework/feedback/ui_effects.h"
#include "framework/popup/popup_errors.h"

namespace {

using namespace game;
using engine::Vector3;
namespace MA = game::MaterialAnimations;

class UiEffectsTest : public feedback_test::FeedbackTest {};

TEST_F(UiEffectsTest, AFlyInSlowsDownOnItsLast200UnitsAndGrowsWithTheDistanceCovered) {
    engine::GameObject* go = engine::ui::NewUiObject("Fly");
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->set_sizeDelta({100, 100});
    auto* flow = go->AddComponent<UIFlowAnimation>();
    flow->Target = {300, 0, 0};
    flow->Speed = 100;
    flow->GoalSize = {20, 20};
    RunFrames(1);  // Start measures the range
    EXPECT_FLOAT_EQ(flow->totalRange, 300);
    // The flight is let go only here, once the range is known.
    flow->OnStartAnimationOver();
    engine::HeadlessDriver driver(0.1);
    // Ten frames of 0.1 at speed 100 make 100 units and leave 200 to go.
    driver.RunFrames(10);  // 100 units at full speed
    EXPECT_NEAR(go->transform()->localPosition().x, 100, 0.5f);
    // At 200 remaining the slowing formula gives 200 / 200 * 0.5 + 0.5 = 1, so full speed passes
    // into braking without a jump.
    EXPECT_FLOAT_EQ(flow->speedMod, 1);
    driver.RunFrames(5);  // halfway: the size is halfway too
    float x = go->transform()->localPosition().x;
    float remaining = 300 - x;
    // The formula below holds only inside the last 200 units.
    ASSERT_LT(remaining, 200);
    // The factor falls in a straight line from 1 towards 0.5 at the target; with 100 units left it
    // is 0.75.
    EXPECT_NEAR(flow->speedMod, remaining / 200 * 0.5f + 0.5f, 1e-4);
    float p = 1 - remaining / 300;
    // The width blends from 100 to 20 by the share of the range covered: at p = 0.5 it is 60.
    EXPECT_NEAR(rt->sizeDelta().x, 100 * (1 - p) + 20 * p, 0.01f);
    // runUpdate turns false on arrival; the limit makes a flight that never arrives fail instead
    // of hanging.
    EXPECT_TRUE(RunUntil([&] { return !flow->runUpdate; }, 2000, 0.1));
    EXPECT_NEAR(go->transform()->localPosition().x, 300, 0.02f);
    EXPECT_NEAR(rt->sizeDelta().x, 20, 1);  // the last step before arrival sets the size
}

TEST_F(UiEffectsTest, PingAndOnceAnimatorsSampleTheirCurve) {
    engine::GameObject* go = engine::GameObject::Create("Glow");
    go->AddComponent<engine::SpriteRenderer>();
    auto* ping = go->AddComponent<MA::MaterialFloatAnimator>();
    ping->Value = "_Glow";
    ping->Duration = 2;
    ping->TypeOfAnimation = MA::AnimationType::Ping;
    struct Case {
        float time, sample;
    };
    // Duration is the time of one way: with 2, the curve climbs until 2, is back at half at 3 and
    // at zero at 4.
    for (Case c : {Case{1, 0.5f}, Case{2, 1}, Case{3, 0.5f}, Case{4, 0}}) {
        ping->CurrentTimer = c.time;
        EXPECT_NEAR(ping->GetSample(0), c.sample, 1e-5) << c.time;
    }

    auto* once = go->AddComponent<MA::MaterialColorAnimator>();
    once->Value = "_Color";
    once->Duration = 0.5f;
    once->TypeOfAnimation = MA::AnimationType::Once;
    once->StartValue = engine::Color::black();
    once->EndValue = engine::Color::white();
    // Counting, rather than setting a flag, also catches an event that fires again in the frames
    // after the end.
    int finished = 0;
    once->EventAnimationFinished.Add([&] { ++finished; });
    RunFrames(60);
    EXPECT_EQ(finished, 1);
    // No material was assigned by hand; the animator got this one by way of the sprite renderer on
    // the same object.
    EXPECT_EQ(once->TheMaterial->GetColor("_Color"), engine::Color::white());
    EXPECT_FALSE(once->UsesSharedMaterial);
}

TEST_F(UiEffectsTest, AMaterialAnimatorNeedsAMaterialOrARenderer) {
    // This object has neither a renderer nor an assigned material.
    engine::GameObject* go = engine::GameObject::Create("Bare");
    auto* a = go->AddComponent<MA::MaterialFloatAnimator>();
    // The creation step's error is logged by the engine; the animator stays without material.
    EXPECT_EQ(a->TheMaterial, nullptr);
    EXPECT_TRUE(log().Contains("You have no material assigned to material animator"));
}

TEST_F(UiEffectsTest, AButtonKeepsShowingPressedWhenDraggedOffWithKeepFocus) {
    struct Case {
        bool keepFocus;
        bool pressedAfterExit;
    };
    for (Case c : {Case{false, false}, Case{true, true}}) {
        engine::GameObject* go = engine::ui::NewUiObject("Button");
        auto* animator = go->AddComponent<engine::Animator>();
        animator->set_runtimeAnimatorController(ButtonAnimationManager::DefaultPressController(0.9f));
        auto* b = go->AddComponent<ButtonAnimator>();
        b->KeepFocusOnExit = c.keepFocus;
        RunFrames(1);
        engine::ui::PointerEventData e;
        // The test adds no trigger itself; one is on the object by the time the frame above has
        // run.
        auto* trigger = go->GetComponent<engine::ui::EventTrigger>();
        trigger->OnPointerDown(e);
        EXPECT_TRUE(animator->GetBool("PointerDown"));
        trigger->OnPointerExit(e);
        EXPECT_EQ(animator->GetBool("PointerDown"), c.pressedAfterExit);
        // Coming back while still held shows pressed again in both cases; only the release below
        // ends it for good.
        trigger->OnPointerEnter(e);
        EXPECT_TRUE(animator->GetBool("PointerDown"));
        trigger->OnPointerUp(e);
        EXPECT_FALSE(animator->GetBool("PointerDown"));
    }
}

TEST_F(UiEffectsTest, UiParticlesKeepMovingAtTimeScaleZero) {
    engine::ui::Canvas* canvas = engine::ui::NewCanvas("Canvas");
    engine::GameObject* go = engine::ui::NewUiObject("Sparkles", canvas->transform());
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->emissionRate = 50;
    ps->Play();
    auto* ui = go->AddComponent<SparklingUIParticles>();
    ui->particleSys = ps;
    // Scaled time stands still from here on, so particles can appear only if the component
    // advances them by another clock.
    engine::Time::SetTimeScale(0);
    RunFrames(30);
    EXPECT_GT(ps->particleCount(), 0);
    engine::ui::VertexHelper vh;
    ui->OnPopulateMesh(vh);
    // Each particle is drawn as one quad of four vertices.
    EXPECT_EQ(vh.currentVertCount(), 4 * ps->particleCount());
    EXPECT_EQ(vh.vertices()[1].uv0, (engine::Vector2{0, 1}));
    // Left at zero, the scale would freeze whatever runs later in this process.
    engine::Time::SetTimeScale(1);
}

TEST_F(UiEffectsTest, AWobbleCirclesItsStart) {
    engine::GameObject* go = engine::ui::NewUiObject("Wobble");
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    // Placed before the component is added, because this position becomes the centre of the
    // circle.
    rt->set_anchoredPosition({10, 20});
    auto* w = go->AddComponent<SimpleWobble>();
    w->PositionMulti = 3;
    RunFrames(30);
    engine::Vector2 d = rt->anchoredPosition() - engine::Vector2{10, 20};
    // PositionMulti is the radius: whatever the angle after 30 frames, the distance from 10, 20
    // stays 3.
    EXPECT_NEAR(d.magnitude(), 3, 1e-3);
}

}  // namespace
