/*
 * Pins down which handlers an Event calls, in what order, and how changes to its list affect a
 * raise. Handlers are added as an object with a member function, as a lambda under a token, or as
 * a bare lambda; the first two forms can be removed again by the same key. The tests record calls
 * in strings or counters and compare them after each Invoke.
 */
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using namespace engine;

namespace {
struct Listener {
    std::vector<std::string>* out;
    std::string name;
    void On(int v) { out->push_back(name + std::to_string(v)); }
};
// Being a Component lets the event notice that its target has been destroyed.
struct Dying : Component {
    int hits = 0;
    void On(int) { ++hits; }
};
}  // namespace

TEST(EventTest, DuplicatesAndLastOccurrenceRemoval) {
    std::vector<std::string> out;
    Listener a{&out, "a"}, b{&out, "b"};
    Event<int> e;
    e.Add(&a, &Listener::On);
    e.Add(&b, &Listener::On);
    e.Add(&a, &Listener::On);
    e.Invoke(1);
    EXPECT_EQ(out, (std::vector<std::string>{"a1", "b1", "a1"}));
    out.clear();
    e.Remove(&a, &Listener::On);  // drops the last "a", keeps the first
    e.Invoke(2);
    EXPECT_EQ(out, (std::vector<std::string>{"a2", "b2"}));
    // Each call takes out the existing "b" before adding it, so two calls still leave one "a" and
    // one "b".
    e.RemoveThenAdd(&b, &Listener::On);
    e.RemoveThenAdd(&b, &Listener::On);
    EXPECT_EQ(e.size(), 2u);
    e.Clear();
    EXPECT_TRUE(e.empty());
}

TEST(EventTest, RaiseWorksOnSnapshot) {
    Event<int> e;
    std::vector<std::string> out;
    // The tokens exist before the handlers because the first lambda uses both to change the list
    // from inside the raise.
    EventToken self = NewEventToken(), added = NewEventToken();
    e.Add(self, [&](int v) {
        out.push_back("self" + std::to_string(v));
        e.Remove(self);
        e.Add(added, [&](int w) { out.push_back("added" + std::to_string(w)); });
    });
    e.Add([&](int v) { out.push_back("second" + std::to_string(v)); });
    e.Invoke(1);
    EXPECT_EQ(out, (std::vector<std::string>{"self1", "second1"}));
    out.clear();
    e.Invoke(2);
    EXPECT_EQ(out, (std::vector<std::string>{"second2", "added2"}));
}

TEST(EventTest, LambdaTokensIdentifyHandlers) {
    Event<> e;
    int x = 0;
    EventToken t1 = NewEventToken(), t2 = NewEventToken();
    e.Add(t1, [&] { x += 1; });
    e.Add(t2, [&] { x += 10; });
    e.Remove(t1);
    e.Invoke();
    EXPECT_EQ(x, 10);
    e.Remove(NewEventToken());  // unknown token: nothing
    EXPECT_EQ(e.size(), 1u);
}

TEST(EventTest, HandlerOfDestroyedComponentIsSkipped) {
    World::Reset();
    auto* d = GameObject::Create("d")->AddComponent<Dying>();
    Event<int> e;
    e.Add(d, &Dying::On);
    e.Invoke(1);
    EXPECT_EQ(d->hits, 1);
    // The component is gone after this, so its hit count can no longer be read; the test only
    // checks that the raise passes.
    Object::DestroyImmediate(d->gameObject());
    EXPECT_NO_THROW(e.Invoke(2));
    World::Reset();
}

TEST(EventTest, ExceptionStopsTheRaise) {
    Event<> e;
    int later = 0;
    e.Add([] { throw std::runtime_error("x"); });
    e.Add([&] { ++later; });
    EXPECT_THROW(e.Invoke(), std::runtime_error);
    EXPECT_EQ(later, 0);
}
