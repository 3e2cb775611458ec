// Deferred calls through routines, scene searches and field copies.
#include <gtest/gtest.h>

#include "engine/io/json.h"
#include "engine/ui/rect_transform.h"
#include "framework/helpers/component_extensions.h"
#include "framework/helpers/ui_extensions.h"
#include "support/engine_fixture.h"

using namespace game;

namespace {

// Exercises component helpers on small scenes built inside each test: delayed calls through
// routines, scene-wide searches, layer changes, field copies, and sprite and particle settings.
// Marker is the component that gets searched for and copied, and its Fields() tuple decides which
// members a copy carries over. A typical test creates objects, calls one helper and reads the
// result back. Tests of delayed calls also have to step time with RunFrames, because the callbacks
// run as frames advance and not inside the call.
class Marker : public engine::Component {
  public:
    int Value = 1;
    std::string Label = "a";
    int NotCopied = 5;
    static auto Fields() {
        return std::make_tuple(engine::json::Field("Value", &Marker::Value),
                               engine::json::Field("Label", &Marker::Label));
    }
};

class ComponentExtensionsTest : public testing_support::EngineTest {
  protected:
    engine::Component* Host() { return engine::GameObject::Create("Host")->AddComponent<Marker>(); }
};

TEST_F(ComponentExtensionsTest, CallAfterOneFrameRunsAtTheEndOfTheFrameWithCopiedArguments) {
    std::vector<std::string> calls;
    std::string arg = "copied";
    engine::Component* host = Host();
    // The arguments are copied when the call is scheduled, so the later change to arg cannot reach
    // the callback: "copied" and 7 give "copied7".
    ComponentRoutineExtensions::CallAfterOneFrame(
        host, [&](const std::string& s, int n) { calls.push_back(s + std::to_string(n)); }, arg, 7);
    arg = "changed";
    EXPECT_TRUE(calls.empty());
    RunFrames(1);
    EXPECT_EQ(calls, std::vector<std::string>{"copied7"});
}

TEST_F(ComponentExtensionsTest, CallAfterInstructionWaitsOrStepsWithoutWaiting) {
    engine::Component* host = Host();
    bool timed = false;
    ComponentRoutineExtensions::CallAfterInstruction(host, engine::WaitForSeconds(0.5), [&] { timed = true; });
    // 20 frames of 0.02 s make 0.4 s, still short of the 0.5 s wait; the ten frames after that
    // bring it to 0.6 s.
    RunFrames(20, 0.02);
    EXPECT_FALSE(timed);
    RunFrames(10, 0.02);
    EXPECT_TRUE(timed);

    int steps = 0;
    int doneAt = -1;
    // The counter comes in as a parameter because a coroutine keeps its own copy of parameters,
    // while captures stay in the lambda object and would dangle if it went first.
    auto stepped = [](int* steps) -> engine::Routine {
        for (int i = 0; i < 3; ++i) {
            ++*steps;
            co_await engine::WaitForSeconds(100);  // not waited for
        }
    };
    ComponentRoutineExtensions::CallAfterInstruction(
        host, stepped(&steps), [&](int tag) { doneAt = tag + steps; }, 10);
    EXPECT_EQ(steps, 1);  // the first step runs at once
    // Step one ran inside the call, so these frames cover steps two and three and the finish. The
    // callback then adds its tag 10 to the 3 steps, giving 13.
    RunFrames(3);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(doneAt, 13);
}

TEST_F(ComponentExtensionsTest, NoCallWhenTheComponentGoes) {
    engine::Component* host = Host();
    bool called = false;
    ComponentRoutineExtensions::CallAfterOneFrame(host, [&] { called = true; });
    // The object goes before a single frame has run, so the call is still pending at this point.
    engine::Object::DestroyImmediate(host->gameObject());
    RunFrames(2);
    EXPECT_FALSE(called);
}

TEST_F(ComponentExtensionsTest, SceneSearchLayersAndCopies) {
    auto* root = engine::GameObject::Create("Root");
    auto* child = engine::GameObject::Create("Child", root->transform());
    auto* grandchild = engine::GameObject::Create("Grandchild", child->transform());
    grandchild->AddComponent<Marker>();
    // Switching off the child makes the grandchild inactive in the hierarchy too, so its Marker is
    // found only if the search covers inactive objects.
    child->SetActive(false);
    root->AddComponent<Marker>();
    EXPECT_EQ(ComponentRoutineExtensions::FindObjectsInScene<Marker>(nullptr).size(),
              2u);  // inactive included

    SceneObjectExtension::SetLayerRecursively(root, 5);
    // The grandchild sits two levels down, below an inactive child, so this fails if the walk
    // stops at direct children or skips inactive ones.
    EXPECT_EQ(grandchild->layer(), 5);

    auto* source = root->GetComponent<Marker>();
    source->Value = 42;
    source->Label = "copy me";
    // 9 differs from the default 5, so a copy that still holds 5 proves that members outside
    // Fields() are left alone.
    source->NotCopied = 9;
    auto* target = engine::GameObject::Create("Target");
    Marker* copy = ComponentExtension::CopyComponent<Marker>(source, target);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->gameObject(), target);
    EXPECT_EQ(copy->Value, 42);
    EXPECT_EQ(copy->Label, "copy me");
    EXPECT_EQ(copy->NotCopied, 5);
    EXPECT_EQ(ComponentExtension::GetAllFields<Marker>(), (std::vector<std::string_view>{"Value", "Label"}));
    // A transform is not a Marker, so the copy answers null instead of adding a component.
    EXPECT_EQ(ComponentExtension::CopyComponent<Marker>(root->transform(), target), nullptr);
}

}  // namespace

namespace {

TEST_F(ComponentExtensionsTest, ImagesScaleByTheirSpriteProportions) {
    auto* go = engine::GameObject::Create("Image");
    auto* rect = go->UseTransform<engine::RectTransform>();
    auto* image = go->AddComponent<engine::ui::Image>();
    image->sprite = engine::Sprite::Create(std::make_shared<engine::Texture2D>(200, 100), {0, 0, 200, 100});
    struct Case {
        void (*scale)(engine::ui::Image*, int);
        int size;
        engine::Vector2 expect;
    };
    // The sprite is 200 by 100, so width 50 gives height 50 * 100 / 200 = 25, and height 50 gives
    // width 100. For this wide sprite ScaleNative puts its 40 on the width.
    for (Case c : {Case{&ImageExtensions::ScaleRelativeToWidth, 50, {50, 25}},
                   Case{&ImageExtensions::ScaleRelativeToHeight, 50, {100, 50}},
                   Case{&ImageExtensions::ScaleNative, 40, {40, 20}}}) {
        // One image serves all cases in turn, so each call has to set both sides from the sprite
        // and not from the size the previous case left.
        c.scale(image, c.size);
        EXPECT_EQ(rect->sizeDelta(), c.expect) << c.size;
    }
}

TEST_F(ComponentExtensionsTest, ParticleEmission) {
    auto* ps = engine::GameObject::Create("Particles")->AddComponent<engine::ParticleSystem>();
    ParticleSystemExtension::SetEmissionRate(ps, 2.5f);
    EXPECT_EQ(ParticleSystemExtension::GetEmissionRate(ps), 2.5f);
    ParticleSystemExtension::EnableEmission(ps, true);
    EXPECT_TRUE(ps->isEmitting());
    ParticleSystemExtension::EnableEmission(ps, false);
    EXPECT_FALSE(ps->isEmitting());
}

}  // namespace
