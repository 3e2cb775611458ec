/*
 * Drives coroutines through whole frames and checks when each one resumes, what ends it and where
 * its exceptions go. A routine started on a component runs at once up to its first wait, and later
 * frames carry it on. The helper routines report through pointers to flags, counters and logs
 * owned by the test, which compares them after RunFrames. SetUp gives every test a fresh host
 * component in the fixture's world.
 */
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
struct Host : Component {};

// The coroutine keeps a copy of the pointer, not of the bool, so the caller's flag must outlive
// the routine. The same holds for the other helpers here.
Routine WaitScaled(double s, bool* done) {
    co_await WaitForSeconds(s);
    *done = true;
}
Routine WaitReal(double s, bool* done) {
    co_await WaitForSecondsRealtime(s);
    *done = true;
}
// Counts before it waits, so starting it already gives 1 and n is one ahead of the frames resumed.
Routine CountFrames(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame();
    }
}
Routine Inner(std::vector<std::string>* log) {
    log->push_back("inner-start");
    co_await NextFrame();
    log->push_back("inner-end");
}
Routine Outer(std::vector<std::string>* log) {
    log->push_back("outer-start");
    co_await Inner(log);
    log->push_back("outer-end");
}
Routine Throws(std::vector<std::string>* log) {
    co_await NextFrame();
    log->push_back("before");
    throw std::runtime_error("routine failed");
}
// An exception leaving the awaited routine is thrown again at the co_await, so an ordinary try
// block around it works.
Routine CatchesInner(std::vector<std::string>* log) {
    try {
        co_await Throws(log);
    } catch (const std::exception& e) {
        log->push_back(std::string("caught ") + e.what());
    }
}
Routine WaitPred(bool* flag, bool* done) {
    co_await WaitUntil([flag] { return *flag; });
    *done = true;
}
Routine EndOfFrameMark(std::vector<std::string>* log) {
    co_await WaitForEndOfFrame();
    log->push_back("end-of-frame");
}
struct Marker : Component {
    std::vector<std::string>* log = nullptr;
    void LateUpdate() override {
        if (log) log->push_back("late");
    }
};

class RoutineTest : public EngineTest {
  protected:
    Host* host = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
};
}  // namespace

TEST_F(RoutineTest, ScaledWaitFollowsTimeScaleAndRealWaitDoesNot) {
    struct Case {
        float scale;
        double frames;  // frames of 0.1 s
        // With frames of 0.1 s, scale 1 gives 1.1 s on both clocks, scale 0 gives 0 s scaled and 3
        // s real, and scale 2 gives 1.2 s scaled but 0.6 s real. No total lands on the 1 s limit,
        // so rounding cannot decide a case.
        bool scaledDone, realDone;
    } cases[] = {{1, 11, true, true}, {0, 30, false, true}, {2, 6, true, false}};
    for (auto& c : cases) {
        World::Reset();
        // The reset ends the world that held the previous host, so a new one is needed before
        // anything is started.
        host = GameObject::Create("host")->AddComponent<Host>();
        Time::SetTimeScale(c.scale);
        bool scaled = false, real = false;
        host->StartRoutine(WaitScaled(1.0, &scaled));
        host->StartRoutine(WaitReal(1.0, &real));
        RunFrames(static_cast<int>(c.frames), 0.1);
        EXPECT_EQ(scaled, c.scaledDone) << "scale " << c.scale;
        EXPECT_EQ(real, c.realDone) << "scale " << c.scale;
    }
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndFirst) {
    std::vector<std::string> log;
    host->StartRoutine(Outer(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner-start"})) << "runs at once up to the first wait";
    // One frame is enough: the outer routine goes on in the same pass in which the inner one ends.
    RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));
}

TEST_F(RoutineTest, StopsOnDeactivationStopAndDestroy) {
    int a = 0, b = 0, c = 0;
    auto* other = GameObject::Create("other")->AddComponent<Host>();
    auto* third = GameObject::Create("third")->AddComponent<Host>();
    host->StartRoutine(CountFrames(&a));
    auto hb = other->StartRoutine(CountFrames(&b));
    third->StartRoutine(CountFrames(&c));
    RunFrames(2);
    // One count at the start plus two resumed frames.
    EXPECT_EQ(a, 3);
    host->gameObject()->SetActive(false);
    other->StopRoutine(hb);
    EXPECT_FALSE(other->IsRoutineRunning(hb));
    Object::Destroy(third->gameObject());
    RunFrames(3);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 4) << "destroyed at the end of the frame, after that frame's resume";
    host->gameObject()->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(a, 3) << "reactivation does not restart a stopped routine";
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
    host->gameObject()->SetActive(false);
    int n = 0;
    // The call only creates the routine; n staying 0 shows that a refused start never enters the
    // body.
    auto h = host->StartRoutine(CountFrames(&n));
    EXPECT_FALSE(h);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(log().Count("inactive", LogType::Error), 1);
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutine) {
    std::vector<std::string> log1, log2;
    int frames = 0;
    host->StartRoutine(Throws(&log1));
    host->StartRoutine(CountFrames(&frames));
    host->StartRoutine(CatchesInner(&log2));
    RunFrames(3);
    EXPECT_EQ(log1, (std::vector<std::string>{"before"}));
    EXPECT_EQ(log2, (std::vector<std::string>{"before", "caught routine failed"}));
    // One count at the start plus three frames: the throw in the routine started before it does
    // not cut the pass short.
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(log().Count("routine failed", LogType::Exception), 1) << "the caught one is not logged";
}

TEST_F(RoutineTest, PredicateAndEndOfFrameWaits) {
    bool flag = false, done = false;
    host->StartRoutine(WaitPred(&flag, &done));
    RunFrames(5);
    EXPECT_FALSE(done);
    flag = true;
    RunFrames(1);
    EXPECT_TRUE(done);

    std::vector<std::string> order;
    host->gameObject()->AddComponent<Marker>()->log = &order;
    RunFrames(1);  // Marker starts
    // The frame above has already logged a "late" of its own, which would spoil the order checked
    // below.
    order.clear();
    host->StartRoutine(EndOfFrameMark(&order));
    RunFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"late", "end-of-frame"}));
}

TEST_F(RoutineTest, SelfStopWhileRunningIsSafe) {
    struct Selfish : Component {
        RoutineHandle h;
        int steps = 0;
        Routine Run() {
            for (;;) {
                ++steps;
                // The handle is valid here because step 1 runs inside StartRoutine, before h is
                // assigned, and step 2 only in the first frame. The body still runs on to its
                // co_await after the stop, but is not resumed from there, so steps stays at 2.
                if (steps == 2) StopRoutine(h);
                co_await NextFrame();
            }
        }
    };
    auto* s = GameObject::Create("s")->AddComponent<Selfish>();
    s->h = s->StartRoutine(s->Run());
    RunFrames(4);
    EXPECT_EQ(s->steps, 2);
}
