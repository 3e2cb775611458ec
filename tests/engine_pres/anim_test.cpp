// Animator states, transitions and events on game time; the skeleton stand-in's completion events.
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/skeleton.h"
#include "pres_fixture.h"

using namespace engine;
using pres_test::PresTest;

namespace {

struct PopupLike : Component {
    std::vector<std::pair<std::string, double>> calls;
    void OnCloseAnimFinished() { calls.emplace_back("closed", Time::timeAsDouble()); }
    void Pay(const std::string& what) { calls.emplace_back("pay:" + what, Time::timeAsDouble()); }
};

AnimatorControllerPtr PopupController() {
    auto c = std::make_shared<AnimatorController>("Popup");
    c->AddState("Idle", 1, true);
    c->AddState("Open", 0.5f).Event(0.5f, "OnOpenDone");
    c->AddState("Close", 0.4f).Event(0.4f, "OnCloseAnimFinished");
    c->AddState("Reward", 1.0f, true).Event(0.25f, "Pay", "coins");
    c->AddTriggerTransition("", "Open", "Open");
    c->AddTriggerTransition("", "Close", "Close");
    c->AddExitTransition("Open", "Idle");
    c->AddBoolTransition("Idle", "Reward", "Rewarding", true);
    return c;
}

class AnimTest : public PresTest {
  protected:
    void SetUp() override {
        PresTest::SetUp();
        static bool registered = false;
        if (!registered) {
            registered = true;
            AnimationEvents::Register<PopupLike>("OnCloseAnimFinished", &PopupLike::OnCloseAnimFinished);
            AnimationEvents::Register<PopupLike>("Pay", &PopupLike::Pay);
        }
        go = GameObject::Create("Popup");
        popup = go->AddComponent<PopupLike>();
        animator = go->AddComponent<Animator>();
        animator->set_runtimeAnimatorController(PopupController());
    }
    GameObject* go = nullptr;
    PopupLike* popup = nullptr;
    Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimTest, TriggerStartsStateAndEventFiresAtItsTime) {
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(animator->HasState(0, "Close"));
    EXPECT_FALSE(animator->HasState(0, "Missing"));
    animator->SetTrigger("Close");
    RunFrames(1, 0.1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Close"));
    RunFrames(2, 0.1);  // 0.3 s into the state
    EXPECT_TRUE(popup->calls.empty());
    RunFrames(1, 0.1);
    ASSERT_EQ(popup->calls.size(), 1u);
    EXPECT_EQ(popup->calls[0].first, "closed");
    RunFrames(10, 0.1);  // a state that does not loop fires once
    EXPECT_EQ(popup->calls.size(), 1u);
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.f);
}

TEST_F(AnimTest, EventsFollowGameTimeAtEveryTimeScale) {
    struct Case {
        float timeScale;
        int framesBefore;  // frames of 0.05 s real time that must pass without the event
    } cases[] = {{1, 7}, {2, 3}, {0.5f, 15}};
    for (const auto& c : cases) {
        popup->calls.clear();
        World::Get().SetTimeScale(c.timeScale);
        animator->Play("Close");
        RunFrames(c.framesBefore, 0.05);
        EXPECT_TRUE(popup->calls.empty()) << c.timeScale;
        RunFrames(2, 0.05);
        EXPECT_EQ(popup->calls.size(), 1u) << c.timeScale;
    }
    // Standing time stands the animation too; unscaled animators go on.
    World::Get().SetTimeScale(0);
    popup->calls.clear();
    animator->Play("Close");
    RunFrames(30, 0.05);
    EXPECT_TRUE(popup->calls.empty());
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    RunFrames(9, 0.05);
    EXPECT_EQ(popup->calls.size(), 1u);
}

TEST_F(AnimTest, LoopingStateFiresEveryCycleAndBoolsAndExitTimesMove) {
    animator->SetBool("Rewarding", true);
    RunFrames(1, 0.05);
    ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Reward"));
    // 2.6 s of a 1 s loop with the event at 0.25: three payments (0.25, 1.25, 2.25).
    for (int i = 0; i < 52; ++i) RunFrames(1, 0.05);
    EXPECT_EQ(popup->calls.size(), 3u);
    for (auto& [what, t] : popup->calls) EXPECT_EQ(what, "pay:coins");
    // "Open" ends after 0.5 s and moves back to "Idle" on its own; the trigger is used up.
    animator->SetBool("Rewarding", false);
    animator->SetTrigger("Open");
    RunFrames(1, 0.05);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Open"));
    RunFrames(11, 0.05);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // Unknown parameters are reported, not fatal.
    log().Clear();
    animator->SetTrigger("NoSuchTrigger");
    EXPECT_TRUE(log().Contains("Parameter 'NoSuchTrigger' does not exist."));
}

TEST_F(AnimTest, StateCurvesDriveScaleAndAlpha) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Pop", 1.f)
        .Curve(AnimatedProperty::ScaleUniform, AnimationCurve::Linear(0, 0, 1, 2))
        .Curve(AnimatedProperty::Alpha, AnimationCurve::Linear(0, 1, 1, 0), "Child");
    GameObject* child = GameObject::Create("Child", go->transform());
    auto* sr = child->AddComponent<SpriteRenderer>();
    animator->set_runtimeAnimatorController(c);
    RunFrames(5, 0.1);
    EXPECT_NEAR(go->transform()->localScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(sr->color.a, 0.5f, 1e-4f);
    RunFrames(10, 0.1);
    EXPECT_NEAR(go->transform()->localScale().y, 2.0f, 1e-4f);
    EXPECT_NEAR(sr->color.a, 0.0f, 1e-4f);
}

TEST_F(AnimTest, HandlerThatDestroysTheObjectEndsTheFrameCleanly) {
    struct Closer : Component {
        void OnCloseAnimFinished() { Object::DestroyImmediate(gameObject()); }
    };
    AnimationEvents::Register<Closer>("OnCloseAnimFinished", &Closer::OnCloseAnimFinished);
    GameObject* other = GameObject::Create("Other");
    other->AddComponent<Closer>();
    auto* a = other->AddComponent<Animator>();
    a->set_runtimeAnimatorController(PopupController());
    a->Play("Close");
    Ref<GameObject> ref(other);
    RunFrames(10, 0.1);
    EXPECT_FALSE(ref);
}

TEST_F(AnimTest, SkeletonCompletionEventsNameTheFinishedAnimation) {
    auto data = spine::SkeletonData::Create("employee", {"Programmer_0", "Programmer_1"},
                                            {"walk:0.8", "fallschirm_investor_start:1.5", "idle"});
    GameObject* e = GameObject::Create("Employee");
    auto* sk = e->AddComponent<spine::SkeletonAnimation>();
    sk->skeletonDataAsset = data;
    sk->Initialize(true);
    std::vector<std::string> completed;
    sk->state().Complete.Add([&](spine::TrackEntry* t) { completed.push_back(t->animationName()); });
    spine::TrackEntry* entry = sk->state().SetAnimation(0, "fallschirm_investor_start", false);
    EXPECT_FLOAT_EQ(entry->animationEnd(), 1.5f);
    RunFrames(14, 0.1);
    EXPECT_TRUE(completed.empty());
    RunFrames(2, 0.1);
    EXPECT_EQ(completed, (std::vector<std::string>{"fallschirm_investor_start"}));
    RunFrames(10, 0.1);
    EXPECT_EQ(completed.size(), 1u);  // once for an animation that does not loop
    // A looping walk at double speed completes every 0.4 s.
    completed.clear();
    spine::TrackEntry* walk = sk->state().SetAnimation(0, "walk", true);
    walk->timeScale = 2;
    RunFrames(9, 0.1);
    EXPECT_EQ(completed, (std::vector<std::string>{"walk", "walk"}));
    // Skin, tint and errors of the runtime.
    sk->skeleton().SetSkin("Programmer_1");
    EXPECT_EQ(sk->skeleton().skinName(), "Programmer_1");
    EXPECT_THROW(sk->skeleton().SetSkin("Nobody_7"), std::invalid_argument);
    EXPECT_THROW(sk->state().SetAnimation(0, "fly", true), std::invalid_argument);
    sk->skeleton().SetColor({1, 1, 1, 0});
    EXPECT_EQ(sk->skeleton().a, 0);
    sk->SetAnimationName("idle");
    EXPECT_EQ(sk->AnimationName(), "idle");
}

// Each entry starts, completes and ends in that order; a queued animation takes over once the
// current one has completed and its delay has passed, and starts on the next frame.
TEST_F(AnimTest, AQueuedAnimationFollowsOnceTheCurrentOneCompletedAndItsDelayPassed) {
    auto data = spine::SkeletonData::Create("thing", {}, {"open:0.25", "idle:0.45"});
    auto* sk = GameObject::Create("Thing")->AddComponent<spine::SkeletonAnimation>();
    sk->skeletonDataAsset = data;
    sk->Initialize(true);
    std::vector<std::string> events;
    auto log = [&events](std::string what) {
        return [&events, what](spine::TrackEntry* e) { events.push_back(what + " " + e->animationName()); };
    };
    sk->state().Start.Add(log("start"));
    sk->state().Complete.Add(log("complete"));
    sk->state().End.Add(log("end"));
    sk->state().SetAnimation(0, "open", false);
    sk->state().AddAnimation(0, "idle", true, 0.2f);
    RunFrames(2, 0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"start open"}));
    RunFrames(2, 0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"start open", "complete open"})) << "0.15 s of the delay passed";
    RunFrames(1, 0.1);
    EXPECT_EQ(events.back(), "end open");
    EXPECT_EQ(sk->AnimationName(), "idle");
    RunFrames(1, 0.1);
    EXPECT_EQ(events.back(), "start idle");
    RunFrames(3, 0.1);
    EXPECT_EQ(events.size(), 4u);
    RunFrames(1, 0.1);
    EXPECT_EQ(events,
              (std::vector<std::string>{"start open", "complete open", "end open", "start idle", "complete idle"}));
}

// A loop's completions follow the time it has played: a time or a length set between frames
// counts from the new value, not from what the last frame saw.
TEST_F(AnimTest, ALoopCountsItsCompletionsFromATimeOrLengthSetBetweenFrames) {
    auto data = spine::SkeletonData::Create("thing", {}, {"spin:0.8"});
    auto* sk = GameObject::Create("Thing")->AddComponent<spine::SkeletonAnimation>();
    sk->skeletonDataAsset = data;
    sk->Initialize(true);
    int completions = 0;
    sk->state().Complete.Add([&](spine::TrackEntry*) { ++completions; });
    spine::TrackEntry* spin = sk->state().SetAnimation(0, "spin", true);
    RunFrames(5, 0.1);
    ASSERT_EQ(completions, 0);
    spin->trackTime = 2;  // two cycles on: skipped, not completed
    RunFrames(1, 0.1);
    EXPECT_EQ(completions, 0);
    RunFrames(5, 0.1);  // past 2.4
    EXPECT_EQ(completions, 1);
    data->animations[0].duration = 0.4f;  // at 2.6 s, within the seventh cycle of the new length
    RunFrames(1, 0.1);
    EXPECT_EQ(completions, 1);
    RunFrames(2, 0.1);  // past 2.8
    EXPECT_EQ(completions, 2);
    spin->trackTime = -0.25f;  // a cycle before the start: passing zero completes it
    RunFrames(2, 0.1);
    EXPECT_EQ(completions, 2);
    RunFrames(1, 0.1);
    EXPECT_EQ(completions, 3);
}

// A completion handler that destroys a later skeleton at once and adds a new one: the destroyed
// one is not stepped any more, the new one first steps on the next frame, the rest go on.
TEST_F(AnimTest, SkeletonsDestroyedOrAddedWhileSteppingAreSkippedUntilNextFrame) {
    auto data = spine::SkeletonData::Create("employee", {}, {"walk:0.1"});
    auto make = [&](const char* name) {
        auto* sk = GameObject::Create(name)->AddComponent<spine::SkeletonAnimation>();
        sk->skeletonDataAsset = data;
        sk->Initialize(true);
        sk->state().SetAnimation(0, "walk", true);
        return sk;
    };
    spine::SkeletonAnimation* first = make("First");
    spine::SkeletonAnimation* doomed = make("Doomed");
    spine::SkeletonAnimation* last = make("Last");
    spine::SkeletonAnimation* added = nullptr;
    int doomedSteps = 0;
    doomed->state().Complete.Add([&](spine::TrackEntry*) { ++doomedSteps; });
    first->state().Complete.Add([&](spine::TrackEntry*) {
        if (added) return;
        Object::DestroyImmediate(doomed->gameObject());
        added = make("Added");
    });
    RunFrames(1, 0.15);  // every walk completes once; the handler runs before Doomed's turn
    EXPECT_EQ(doomedSteps, 0);
    ASSERT_NE(added, nullptr);
    EXPECT_FLOAT_EQ(added->state().GetCurrent(0)->trackTime, 0);
    EXPECT_FLOAT_EQ(last->state().GetCurrent(0)->trackTime, 0.15f);
    RunFrames(1, 0.15);
    EXPECT_FLOAT_EQ(added->state().GetCurrent(0)->trackTime, 0.15f);
    EXPECT_FLOAT_EQ(last->state().GetCurrent(0)->trackTime, 0.3f);
}

// Only the skeletons that are on step, always in creation order: one switched on again goes back
// to its place, one switched on by a handler during the walk steps in it when its place lies ahead
// and from the next frame when it lies behind, one switched off there no longer steps.
TEST_F(AnimTest, SkeletonsThatAreOnStepInCreationOrderWhateverOrderTheyWereSwitchedOnIn) {
    auto data = spine::SkeletonData::Create("employee", {}, {"walk:0.1"});
    std::vector<std::string> steps;
    auto make = [&](const char* name) {
        auto* sk = GameObject::Create(name)->AddComponent<spine::SkeletonAnimation>();
        sk->skeletonDataAsset = data;
        sk->Initialize(true);
        sk->state().SetAnimation(0, "walk", true);
        sk->state().Complete.Add([&steps, name](spine::TrackEntry*) { steps.push_back(name); });
        return sk;
    };
    spine::SkeletonAnimation* a = make("a");
    spine::SkeletonAnimation* b = make("b");
    spine::SkeletonAnimation* c = make("c");
    spine::SkeletonAnimation* d = make("d");
    c->set_enabled(false);
    a->set_enabled(false);
    a->set_enabled(true);
    c->set_enabled(true);
    RunFrames(1, 0.12);
    EXPECT_EQ(steps, (std::vector<std::string>{"a", "b", "c", "d"}));

    a->set_enabled(false);
    d->set_enabled(false);
    b->state().Complete.Add([&](spine::TrackEntry*) {
        a->set_enabled(true);   // behind: from the next frame
        d->set_enabled(true);   // ahead: in this walk
        c->set_enabled(false);  // ahead: not any more
    });
    steps.clear();
    RunFrames(1, 0.12);
    EXPECT_EQ(steps, (std::vector<std::string>{"b", "d"}));
    steps.clear();
    RunFrames(1, 0.12);
    EXPECT_EQ(steps, (std::vector<std::string>{"a", "b", "d"}));
}

TEST_F(AnimTest, SkeletonFiguresLookLikeTheirSkins) {
    GameObject* camGo = GameObject::Create("Cam");
    camGo->transform()->set_position({0, 0, -10});
    camGo->AddComponent<Camera>()->orthographicSize = 4.8f;
    auto data = spine::SkeletonData::Create("employee", {"Artist3D_0", "Janitor_1"}, {"walk"});
    auto make = [&](const char* skin, float x) {
        GameObject* g = GameObject::Create(skin);
        g->transform()->set_position({x, -1, 0});
        auto* s = g->AddComponent<spine::SkeletonAnimation>();
        s->skeletonDataAsset = data;
        s->initialSkinName = skin;
        s->Initialize(true);
        return s;
    };
    make("Artist3D_0", -1);
    auto* janitor = make("Janitor_1", 1);
    RunFrames(1);
    Color bodyA, bodyB, head;
    spine::SkinColors("Artist3D_0", bodyA, head);
    spine::SkinColors("Janitor_1", bodyB, head);
    // Bodies stand on their positions: x 170 and 370, from y 380 upwards.
    EXPECT_TRUE(pres_test::Near(Pixel(170, 400), bodyA));
    EXPECT_TRUE(pres_test::Near(Pixel(370, 400), bodyB));
    janitor->skeleton().SetColor({1, 1, 1, 0});
    RunFrames(1);
    EXPECT_FALSE(pres_test::Near(Pixel(370, 400), bodyB));
}
