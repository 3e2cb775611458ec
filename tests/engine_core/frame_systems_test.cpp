// Frame systems added or removed while their phase runs: a pass calls the systems that were there
// when it began (a removed one included), in the order they were added, and a later pass calls
// the list as it stands then.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class FrameSystemsTest : public EngineTest {
  protected:
    void TearDown() override {
        for (int id : ids) FrameSystems::Remove(id);
        EngineTest::TearDown();
    }
    int Add(std::string name, std::function<void()> also = nullptr) {
        int id = FrameSystems::Add(FramePhase::PostUpdate, [this, name, also] {
            calls.push_back(name);
            if (also) also();
        });
        ids.push_back(id);
        return id;
    }
    std::vector<std::string> Frame() {
        calls.clear();
        RunFrames(1);
        return calls;
    }
    std::vector<std::string> calls;
    std::vector<int> ids;
};

TEST_F(FrameSystemsTest, ChangesDuringAPassShowFromTheNextPass) {
    int c = 0, d = 0;
    bool changed = false;
    Add("a", [&] {
        if (changed) return;
        changed = true;
        FrameSystems::Remove(c);  // still called in this pass
        d = Add("d");             // first called in the next pass
    });
    Add("b", [&] {
        if (calls.size() == 2 && d) FrameSystems::Remove(d);  // removed before its first pass
    });
    c = Add("c");
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "b"}));
    // Removed outside a pass, added after: the order is the order of adding.
    FrameSystems::Remove(ids[0]);
    Add("e");
    EXPECT_EQ(Frame(), (std::vector<std::string>{"b", "e"}));
}

TEST_F(FrameSystemsTest, ASystemMayRemoveItselfAndOthersMidPass) {
    int a = 0, b = 0;
    a = Add("a", [&] {
        FrameSystems::Remove(a);
        FrameSystems::Remove(b);
    });
    b = Add("b");
    Add("c");
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"c"}));
}

}  // namespace
