/*
 * Pins down when component callbacks run as objects are created, switched, stepped through frames
 * and destroyed, and what references, searches and transforms report along the way. Recorder
 * components write each callback as "id.Name" into a list that the fixture lends them through a
 * global pointer, and the tests compare that list with the exact expected order. Creation and
 * switching call back at once, while Start and the updates need RunFrames, so tests clear the list
 * between steps to look at one step alone.
 */
#include <gtest/gtest.h>

#include <utility>

#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
// Points at the running test's list and is null outside a test; recorders then write nothing.
std::vector<std::string>* g_calls = nullptr;

class Recorder : public Component {
  public:
    explicit Recorder(std::string i = "R") : id(std::move(i)) {}
    std::string id;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const char* what) {
        if (g_calls) g_calls->push_back(id + "." + what);
    }
};

class Thrower : public Component {
  public:
    int updates = 0;
    void Update() override {
        ++updates;
        throw std::runtime_error("boom in update");
    }
};

class Counter : public Component {
  public:
    int updates = 0;
    void Update() override { ++updates; }
};

// Destroys another object at once when it is enabled or disabled (a list rebuilt on enable).
class DestroysOther : public Component {
  public:
    GameObject* victim = nullptr;
    bool onEnable = true;
    void OnEnable() override {
        if (onEnable) Gone();
    }
    void OnDisable() override {
        if (!onEnable) Gone();
    }
    void Gone() {
        // The pointer is emptied before the destruction starts, so a callback that comes back here
        // during it finds no victim.
        if (victim) Object::DestroyImmediate(std::exchange(victim, nullptr));
    }
};

class LifecycleTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls = &calls;
    }
    void TearDown() override {
        // Cleared before the base teardown, so callbacks fired while the engine is taken down are
        // not recorded.
        g_calls = nullptr;
        EngineTest::TearDown();
    }
    std::vector<std::string> calls;
};
}  // namespace

TEST_F(LifecycleTest, OrderOfCallbacksOverFramesAndDestroy) {
    // The fixed step equals the length of a default frame, so from the second frame on each frame
    // holds exactly one FixedUpdate.
    Time::SetFixedDeltaTime(1.0f / 60.0f);
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(calls, (std::vector<std::string>{"R.Awake", "R.OnEnable"}));
    calls.clear();
    RunFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"R.Start", "R.Update", "R.LateUpdate"}))
        << "the fixed step runs before Start, so no FixedUpdate yet in the first frame";
    calls.clear();
    RunFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"R.FixedUpdate", "R.Update", "R.LateUpdate"}));
    calls.clear();
    Object::Destroy(go);
    EXPECT_TRUE(calls.empty()) << "destroy is deferred to the end of the frame";
    RunFrames(1);
    // The object still gets its full last frame; OnDisable and OnDestroy come only after
    // LateUpdate.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"R.FixedUpdate", "R.Update", "R.LateUpdate", "R.OnDisable", "R.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    EXPECT_TRUE(calls.empty());
    // Awake depends on the object being active, OnEnable on the component being enabled as well.
    // Switching the component off here separates the two.
    r->set_enabled(false);
    go->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"R.Awake"})) << "a disabled component wakes but is not enabled";
    r->set_enabled(true);
    go->SetActive(false);
    // Enabling a component on an active object calls OnEnable at once, without a frame in between.
    EXPECT_EQ(calls, (std::vector<std::string>{"R.Awake", "R.OnEnable", "R.OnDisable"}));
}

TEST_F(LifecycleTest, ChildFollowsParentActivity) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent->transform());
    auto* r = child->AddComponent<Recorder>();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own switch stays on; only the parent's state hides it, so it comes back when the
    // parent does.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(r->isActiveAndEnabled());
    parent->SetActive(true);
    // Awake appears once although the object is activated twice; OnEnable repeats.
    EXPECT_EQ(calls, (std::vector<std::string>{"R.Awake", "R.OnEnable", "R.OnDisable", "R.OnEnable"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringFrameStartsInTheNextOne) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            // Added in the middle of an Update pass, the recorder wakes at once but gets neither
            // Start nor updates in that frame.
            gameObject()->AddComponent<Recorder>("late");
        }
    };
    GameObject::Create("s")->AddComponent<Spawner>();
    RunFrames(1);  // Spawner starts and adds
    EXPECT_EQ(calls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    calls.clear();
    RunFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
    auto* go = GameObject::Create("a");
    auto* t = go->AddComponent<Thrower>();
    // Added after the thrower, so its count shows that an exception does not stop the components
    // behind it.
    auto* c = go->AddComponent<Counter>();
    RunFrames(3);
    // The throwing component is not switched off either: three frames give three updates and three
    // logged exceptions.
    EXPECT_EQ(t->updates, 3);
    EXPECT_EQ(c->updates, 3);
    EXPECT_EQ(log().Count("boom in update", LogType::Exception), 3);
}

TEST_F(LifecycleTest, RefsReadAsNoneOnceDestroyed) {
    auto* go = GameObject::Create("a");
    auto* c = go->AddComponent<Counter>();
    Ref<GameObject> gref(go);
    Ref<Counter> cref(c);
    Object::Destroy(go);
    EXPECT_TRUE(gref) << "still there until the end of the frame";
    EXPECT_TRUE(go->IsPendingDestroy());
    RunFrames(1);
    EXPECT_FALSE(gref);
    EXPECT_FALSE(cref);
    EXPECT_EQ(cref.get(), nullptr);
    // Going through a dead reference throws instead of touching the freed component, whereas get()
    // above just returns null.
    EXPECT_THROW(cref->updates++, MissingReferenceError);
    EXPECT_EQ(GameObject::Find("a"), nullptr);
}

TEST_F(LifecycleTest, DestroyImmediateAndDelayedDestroy) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    Ref<GameObject> ra(a), rb(b);
    Object::DestroyImmediate(a);
    EXPECT_FALSE(ra);
    Object::Destroy(b, 0.5f);
    // The delay runs on game time: 20 frames of 0.02 s are 0.4 s, short of 0.5, and ten more make
    // 0.6.
    RunFrames(20, 0.02);  // 0.4 s
    EXPECT_TRUE(rb);
    RunFrames(10, 0.02);
    EXPECT_FALSE(rb);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    Object::Destroy(r);
    RunFrames(1);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(GameObject::Find("a"), nullptr);
    // The list also holds earlier callbacks, so only the last entry is checked.
    EXPECT_EQ(calls.back(), "R.OnDestroy");
}

TEST_F(LifecycleTest, FindByTypeAndNameHonoursInactiveFlag) {
    auto* root = GameObject::Create("root");
    auto* hidden = GameObject::Create("hidden", root->transform());
    hidden->AddComponent<Counter>();
    hidden->SetActive(false);
    // Searches by type skip inactive objects unless asked for them. GameObject::Find skips them
    // too, but Transform::Find looks through the children whatever their state.
    EXPECT_EQ(Object::FindObjectOfType<Counter>(), nullptr);
    EXPECT_NE(Object::FindObjectOfType<Counter>(true), nullptr);
    EXPECT_EQ(GameObject::Find("hidden"), nullptr);
    EXPECT_EQ(root->transform()->Find("hidden"), hidden->transform());
    EXPECT_EQ(root->GetComponentInChildren<Counter>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Counter>(true), nullptr);
}

TEST_F(LifecycleTest, TransformKeepsWorldPositionOnReparent) {
    auto* p = GameObject::Create("p");
    p->transform()->set_localPosition({10, 0, 0});
    p->transform()->set_localScale({2, 2, 1});
    p->transform()->set_localEulerAngles({0, 0, 90});
    auto* c = GameObject::Create("c");
    c->transform()->set_position({10, 4, 0});
    // With true the world position stays and the local one is worked out: (10, 4) less the
    // parent's (10, 0) is (0, 4), turned back by 90 degrees (4, 0), and halved by the scale (2,
    // 0).
    c->transform()->SetParent(p->transform(), true);
    Vector3 w = c->transform()->position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 4, 1e-4);
    EXPECT_NEAR(c->transform()->localPosition().x, 2, 1e-4) << "4 up is 2 local units along the rotated x axis";
    auto* d = GameObject::Create("d");
    d->transform()->set_localPosition({1, 0, 0});
    d->transform()->SetParent(p->transform(), false);
    // With false the local (1, 0) stays: doubled it is (2, 0), turned by 90 degrees (0, 2), and
    // moved by the parent (10, 2).
    EXPECT_NEAR(d->transform()->position().y, 2, 1e-4);
    EXPECT_EQ(p->transform()->childCount(), 2);
    d->transform()->SetAsFirstSibling();
    EXPECT_EQ(p->transform()->GetChild(0), d->transform());
}

// A parent switched on or off whose first child's callback destroys the second child at once:
// the second is skipped, not called on freed memory.
TEST_F(LifecycleTest, ACallbackMayDestroyAnObjectSwitchedInTheSameCall) {
    for (bool onEnable : {true, false}) {
        SCOPED_TRACE(onEnable ? "on enable" : "on disable");
        calls.clear();
        auto* parent = GameObject::Create("p");
        // Switched off before the children exist, so nothing in them wakes during setup.
        if (onEnable) parent->SetActive(false);
        auto* first = GameObject::Create("first", parent->transform());
        auto* second = GameObject::Create("second", parent->transform());
        second->AddComponent<Recorder>("second");
        auto* destroyer = first->AddComponent<DestroysOther>();
        destroyer->onEnable = onEnable;
        // Set only after AddComponent: under an active parent that call already ran OnEnable, and
        // a victim set by then would have died during setup.
        destroyer->victim = second;
        // In the second round the parent is active and the recorder has already noted Awake and
        // OnEnable; dropping them leaves only what SetActive causes.
        calls.clear();
        parent->SetActive(onEnable);
        EXPECT_EQ(destroyer->victim, nullptr);
        // Never woken when switched on; switched off, it gets its own ending and no second one.
        const std::vector<std::string> ending =
            onEnable ? std::vector<std::string>{} : std::vector<std::string>{"second.OnDisable", "second.OnDestroy"};
        EXPECT_EQ(calls, ending);
        Object::DestroyImmediate(parent);
    }
}
