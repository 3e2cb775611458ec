// Each frame phase keeps a list of the components (and routines) that want it. These cases change
// the lists while a phase runs and check that the calls are those of a walk over every component
// in registration order that tests each one's state when its turn comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
std::vector<std::string>* g_trace = nullptr;

struct Probe : Component {
    std::string id;
    std::function<void()> onUpdate;  // runs once, in the first Update
    std::function<void()> onStart;
    void Start() override {
        Note("Start");
        if (onStart) std::exchange(onStart, nullptr)();
    }
    void Update() override {
        Note("Update");
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
    void LateUpdate() override { Note("Late"); }
    void Note(const char* what) {
        if (g_trace) g_trace->push_back(id + "." + what);
    }
};

/// Overrides nothing: drops out of every phase after its first call.
struct Quiet : Component {};

class PhaseListsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_trace = &trace;
    }
    void TearDown() override {
        g_trace = nullptr;
        EngineTest::TearDown();
    }
    Probe* Add(const std::string& id) {
        auto* p = GameObject::Create(id)->AddComponent<Probe>();
        p->id = id;
        return p;
    }
    std::vector<std::string> trace;
};

Routine Mark(std::vector<std::string>* out, std::string name, Wait wait) {
    co_await std::move(wait);
    out->push_back(name);
}
Routine MarkThenStop(std::vector<std::string>* out, RoutineHandle* victim) {
    co_await WaitForSeconds(0.05);
    out->push_back("stopper");
    World::Get().StopRoutine(*victim);
}
}  // namespace

TEST_F(PhaseListsTest, ChangesDuringUpdateReachOnlyComponentsNotYetVisited) {
    auto* a = Add("a");
    auto* b = Add("b");
    auto* c = Add("c");
    auto* d = Add("d");
    auto* e = Add("e");
    RunFrames(1);
    b->set_enabled(false);
    d->set_enabled(false);
    trace.clear();
    // c turns b (visited earlier) and d (still to come) on, and e off.
    c->onUpdate = [&] {
        b->set_enabled(true);
        d->set_enabled(true);
        e->set_enabled(false);
    };
    RunFrames(1);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"a.Update", "c.Update", "d.Update", "a.Late", "b.Late", "c.Late", "d.Late"}));
    trace.clear();
    // a destroys c at once and disables then re-enables itself.
    a->onUpdate = [&] {
        Object::DestroyImmediate(c);
        a->set_enabled(false);
        a->set_enabled(true);
    };
    RunFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Update", "b.Update", "d.Update", "a.Late", "b.Late", "d.Late"}));
}

TEST_F(PhaseListsTest, StartFollowsEnablingDuringTheStartPass) {
    auto* a = Add("a");
    auto* b = Add("b");
    auto* c = Add("c");
    a->set_enabled(false);
    c->set_enabled(false);
    b->onStart = [&] {
        a->set_enabled(true);  // earlier than b: starts next frame
        c->set_enabled(true);  // later: starts in this pass
    };
    RunFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"b.Start", "c.Start", "b.Update", "c.Update", "b.Late", "c.Late"}));
    trace.clear();
    RunFrames(1);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"a.Start", "a.Update", "b.Update", "c.Update", "a.Late", "b.Late", "c.Late"}));
}

TEST_F(PhaseListsTest, AComponentWithoutCallbacksAndAReenabledOneKeepTheirPlace) {
    auto* quiet = GameObject::Create("q")->AddComponent<Quiet>();
    auto* a = Add("a");
    Add("b");
    RunFrames(3);
    EXPECT_TRUE(quiet->isActiveAndEnabled());
    a->gameObject()->SetActive(false);
    RunFrames(1);
    a->gameObject()->SetActive(true);
    trace.clear();
    RunFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Update", "b.Update", "a.Late", "b.Late"}))
        << "back in registration order, not at the end";
}

TEST_F(PhaseListsTest, RoutinesResumeInStartOrderAcrossWaitKinds) {
    auto* host = GameObject::Create("host")->AddComponent<Quiet>();
    std::vector<std::string> order;
    bool flag = true;
    host->StartRoutine(Mark(&order, "seconds-1", WaitForSeconds(0)));
    host->StartRoutine(Mark(&order, "fixed", WaitForFixedUpdate()));
    host->StartRoutine(Mark(&order, "next-frame", NextFrame()));
    host->StartRoutine(Mark(&order, "real", WaitForSecondsRealtime(0)));
    host->StartRoutine(Mark(&order, "until", WaitUntil([&flag] { return flag; })));
    host->StartRoutine(Mark(&order, "end", WaitForEndOfFrame()));
    host->StartRoutine(Mark(&order, "seconds-2", WaitForSeconds(0)));
    RunFrames(1, 0.05);
    EXPECT_EQ(order,
              (std::vector<std::string>{"fixed", "seconds-1", "next-frame", "real", "until", "seconds-2", "end"}));

    // A routine stopped by an earlier one in the same pass does not resume.
    order.clear();
    RoutineHandle victim;
    host->StartRoutine(MarkThenStop(&order, &victim));
    victim = host->StartRoutine(Mark(&order, "victim", WaitForSeconds(0.05)));
    RunFrames(6);
    EXPECT_EQ(order, (std::vector<std::string>{"stopper"}));
    EXPECT_FALSE(host->IsRoutineRunning(victim));
}

TEST_F(PhaseListsTest, ARoutineLeftOnADestroyedOwnerStopsAtTheNextPass) {
    struct Leaver : Component {
        std::vector<std::string>* out = nullptr;
        RoutineHandle handle;
        void OnDisable() override { handle = StartRoutine(Mark(out, "never", WaitForSeconds(10))); }
    };
    std::vector<std::string> order;
    auto* leaver = GameObject::Create("l")->AddComponent<Leaver>();
    leaver->out = &order;
    RunFrames(1);
    Object::DestroyImmediate(leaver);
    EXPECT_EQ(World::Get().routineCount(), 1u) << "started while being destroyed";
    RunFrames(1);
    EXPECT_EQ(World::Get().routineCount(), 0u) << "its owner is gone, so the next pass ends it";
    EXPECT_TRUE(order.empty());
}

TEST_F(PhaseListsTest, APausedUpdateIsLeftOutUntilResumedAndComesBackInItsPlace) {
    struct Pausable : Probe {
        using Component::SetUpdatePaused;
    };
    auto make = [&](const std::string& id) {
        auto* p = GameObject::Create(id)->AddComponent<Pausable>();
        p->id = id;
        return p;
    };
    auto* a = make("a");
    auto* b = make("b");
    auto* c = make("c");
    RunFrames(1);
    a->SetUpdatePaused(true);
    c->SetUpdatePaused(true);
    // Switched off and on while paused, it stays paused.
    c->set_enabled(false);
    c->set_enabled(true);
    trace.clear();
    RunFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"b.Update", "a.Late", "b.Late", "c.Late"}));
    // b resumes a (visited earlier: from the next frame on) and c (still to come: this frame).
    b->onUpdate = [&] {
        a->SetUpdatePaused(false);
        c->SetUpdatePaused(false);
    };
    trace.clear();
    RunFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"b.Update", "c.Update", "a.Late", "b.Late", "c.Late"}));
    trace.clear();
    RunFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Update", "b.Update", "c.Update", "a.Late", "b.Late", "c.Late"}));
}

TEST_F(PhaseListsTest, TimedWaitsResumeInStartOrderAndOutliveTheCleanUpOfFinishedRoutines) {
    auto* host = GameObject::Create("host")->AddComponent<Quiet>();
    std::vector<std::string> order;
    host->StartRoutine(Mark(&order, "long", WaitForSeconds(2)));
    host->StartRoutine(Mark(&order, "later-start", WaitForSeconds(0.3)));
    host->StartRoutine(Mark(&order, "real-long", WaitForSecondsRealtime(2)));
    host->StartRoutine(Mark(&order, "real-sooner", WaitForSecondsRealtime(0.1)));
    host->StartRoutine(Mark(&order, "sooner", WaitForSeconds(0.1)));
    // Many short routines come and go, so that finished ones are dropped while the others wait.
    for (int i = 0; i < 200; ++i) host->StartRoutine(Mark(&order, "short", NextFrame()));
    RunFrames(1, 0.05);
    order.clear();
    // A long frame (a third of a second of game time at most) makes both short waits due in the
    // same pass: start order decides, not the time they were due.
    RunFrames(1, 1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"later-start", "real-sooner", "sooner"}));
    for (int i = 0; i < 100; ++i) host->StartRoutine(Mark(&order, "short", NextFrame()));
    RunFrames(3, 0.05);
    order.clear();
    RunFrames(5, 1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"real-long", "long"}));
    EXPECT_EQ(World::Get().routineCount(), 0u);
}

// A component that pauses its LateUpdate while its transform stands still is woken by any change
// of its world pose, its own or an ancestor's, and by nothing else. As the stamp does, the watch
// reports changes from the pose last read: the watcher reads it before it pauses.
TEST_F(PhaseListsTest, AWatchedTransformWakesAPausedLateUpdateWhenItsPoseMayChange) {
    struct Watcher : Probe {
        void LateUpdate() override {
            Probe::LateUpdate();
            (void)transform()->worldVersion();
            SetLateUpdatePaused(true);
        }
    };
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    auto* w = child->AddComponent<Watcher>();
    w->id = "w";
    child->transform()->SetPoseWatcher(w);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool woken;
    };
    const std::vector<Case> cases{
        {"nothing", [] {}, false},
        {"own place",
         [&] {
             child->transform()->set_localPosition({1, 0, 0});
         },
         true},
        {"the same place again",
         [&] {
             child->transform()->set_localPosition({1, 0, 0});
         },
         false},
        {"parent moved",
         [&] {
             parent->transform()->set_position({0, 2, 0});
         },
         true},
        {"parent turned", [&] { parent->transform()->Rotate(90); }, true},
        {"parent scaled",
         [&] {
             parent->transform()->set_localScale({2, 2, 1});
         },
         true},
        {"new parent", [&] { child->transform()->SetParent(nullptr); }, true},
        {"a read of the pose", [&] { (void)child->transform()->position(); }, false},
    };
    RunFrames(2);
    for (const Case& c : cases) {
        c.change();
        trace.clear();
        RunFrames(1);
        const bool called = std::find(trace.begin(), trace.end(), "w.Late") != trace.end();
        EXPECT_EQ(called, c.woken) << c.what;
    }
}

// A check that runs before the LateUpdate calls and after each sees what every call changed,
// in the order of the calls.
TEST_F(PhaseListsTest, ALateUpdateObserverRunsBeforeTheCallsAndAfterEachOfThem) {
    static std::vector<std::string>* seen = nullptr;
    static std::vector<std::string>* source = nullptr;
    std::vector<std::string> observed;
    seen = &observed;
    source = &trace;
    auto* a = GameObject::Create("a")->AddComponent<Probe>();
    a->id = "a";
    auto* b = GameObject::Create("b")->AddComponent<Probe>();
    b->id = "b";
    RunFrames(1);
    World::AddLateUpdateObserver([] {
        if (seen) seen->push_back(source->empty() ? std::string("-") : source->back());
    });
    trace.clear();
    RunFrames(1);
    seen = nullptr;
    EXPECT_EQ(observed, (std::vector<std::string>{"b.Update", "a.Late", "b.Late"}));
}
