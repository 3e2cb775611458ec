// Bodies fall, collide and report the other object's tag; colliders switch off; drag slows.
#include <cstdint>
#include <cstring>

#include "engine/physics/physics.h"
#include "pres_fixture.h"

using namespace engine;
using pres_test::PresTest;

namespace {

// Each test builds objects in a fresh world, lets frames run and compares positions, velocities
// and recorded callbacks with values worked out from the sizes set. Handler components on the
// bodies store what the physics reports, so a test can tell a solid hit from a trigger entry after
// the frames have run. The 2D and 3D component types meet in one simulation here: a 2D ball lands
// on a 3D box, and the 2D gravity setting governs 3D bodies too. Later tests compare pairs of
// bodies, one with a collider and one without, and a table-driven suite checks that a resting
// world notices changed colliders.
struct Stapler : Component, ICollisionHandler {
    std::vector<std::string> tags;
    std::vector<Vector3> points;
    void OnCollisionEnter(const Collision& c) override {
        tags.push_back(c.gameObject->tag());
        // Points of successive collisions pile up in one list, so points[0] belongs to the first
        // contact of the first collision.
        for (auto& p : c.contacts) points.push_back(p.point);
    }
};

// Solid hits and trigger entries are counted apart so that a test can demand one and rule out the
// other; lastTag keeps the tag of the latest solid hit only.
struct Ball2D : Component, ICollisionHandler2D {
    int hits = 0, triggers = 0;
    std::string lastTag;
    void OnCollisionEnter2D(const Collision2D& c) override {
        ++hits;
        lastTag = c.gameObject->tag();
    }
    void OnTriggerEnter2D(Collider2D* other) override { ++triggers; }
};

// The box is one unit high and centred on y, so its top face lies at y + 0.5. It gets no rigidbody
// and so stays where it is put.
GameObject* Ground(const char* tag, float y = 0) {
    GameObject* g = GameObject::Create("Ground");
    g->set_tag(tag);
    g->transform()->set_position({0, y, 0});
    g->AddComponent<BoxCollider>()->set_size({40, 1, 1});
    return g;
}

}  // namespace

TEST_F(PresTest, FallingBodyHitsTheGroundAndLearnsItsTag) {
    Ground("Floor");
    GameObject* s = GameObject::Create("Stapler");
    s->transform()->set_position({0, 3, 0});
    auto* rb = s->AddComponent<Rigidbody>();
    auto* col = s->AddComponent<SphereCollider>();
    col->set_radius(0.25f);
    auto* st = s->AddComponent<Stapler>();
    RunFrames(10);
    EXPECT_LT(s->transform()->position().y, 3.f);  // gravity pulls
    EXPECT_LT(rb->velocity().y, 0.f);
    // The tag list must still be empty here, which shows that the callback waits for contact
    // rather than firing when the body is created.
    EXPECT_TRUE(st->tags.empty());
    RunFrames(120);
    // Exactly one entry is expected although the sphere goes on resting on the floor: lasting
    // contact must not be reported as a new collision.
    ASSERT_EQ(st->tags.size(), 1u);
    EXPECT_EQ(st->tags[0], "Floor");
    ASSERT_FALSE(st->points.empty());
    EXPECT_NEAR(st->points[0].y, 0.5f, 0.05f);  // on the ground's top face
    // The centre rests one radius above the top face: 0.5 + 0.25 = 0.75.
    EXPECT_NEAR(s->transform()->position().y, 0.75f, 0.05f);
}

TEST_F(PresTest, SwitchedOffColliderPassesThroughUntilSwitchedOn) {
    Ground("Floor");
    GameObject* b = GameObject::Create("Ball");
    b->transform()->set_position({0, 2, 0});
    b->AddComponent<Rigidbody2D>();
    auto* col = b->AddComponent<CircleCollider2D>();
    col->set_radius(0.2f);
    auto* ball = b->AddComponent<Ball2D>();
    // The collider goes off before the first frame, so the ball never has a chance to touch the
    // ground while it starts its fall.
    col->set_enabled(false);
    RunFrames(60);
    EXPECT_LT(b->transform()->position().y, 0.f);  // fell through
    EXPECT_EQ(ball->hits, 0);
    // Back above the ground, collider on: it lands.
    b->transform()->set_position({0, 2, 0});
    // Moving the transform does not stand in for stopping the body; the speed gained in the first
    // fall is cleared so that the second one starts from rest.
    b->GetComponent<Rigidbody2D>()->set_velocity({0, 0});
    col->set_enabled(true);
    RunFrames(90);
    EXPECT_EQ(ball->hits, 1);
    EXPECT_EQ(ball->lastTag, "Floor");
    // Top face 0.5 plus radius 0.2 gives 0.7.
    EXPECT_NEAR(b->transform()->position().y, 0.7f, 0.05f);
}

TEST_F(PresTest, DragSlowsAForcePushesAndKinematicIgnoresGravity) {
    // Without gravity, drag and the applied forces are what changes the velocities checked below.
    Physics2D::set_gravity({0, 0});
    auto make = [](float drag) {
        GameObject* g = GameObject::Create("Chair");
        auto* rb = g->AddComponent<Rigidbody>();
        rb->drag = drag;
        rb->set_velocity({4, 0, 0});
        g->AddComponent<SphereCollider>()->set_radius(0.1f);
        return rb;
    };
    Rigidbody* free = make(0);
    Rigidbody* slowed = make(2);
    // Both spheres are created at the same spot, so this one is moved away before any frame runs;
    // otherwise they would overlap and push each other.
    slowed->transform()->set_position({0, 5, 0});
    RunFrames(60);
    EXPECT_NEAR(free->velocity().x, 4, 1e-3f);
    // Exponential decay at rate 2 over one second would leave 4 * e^-2, about 0.54, well within
    // the band from 0 to 1. The lower bound also rules out drag that stops or reverses the body.
    EXPECT_LT(slowed->velocity().x, 1.f);
    EXPECT_GT(slowed->velocity().x, 0.f);
    // A force of 2 N on 1 kg for one second adds 2 m/s.
    GameObject* pushed = GameObject::Create("Pushed");
    pushed->transform()->set_position({0, -5, 0});
    auto* rb = pushed->AddComponent<Rigidbody>();
    pushed->AddComponent<SphereCollider>();
    RunFrames(1);
    for (int i = 0; i < 50; ++i) {
        // A force counts for one step only, so it is added again before each one. Each step adds 2
        // * 0.02 = 0.04 m/s, and 50 steps make 2 m/s.
        rb->AddForce({2, 0, 0});
        Physics2D::Simulate(0.02f);
    }
    EXPECT_NEAR(rb->velocity().x, 2, 0.05f);
    // Gravity has to be back on, or a body that stays at its height would prove nothing about
    // being kinematic.
    Physics2D::set_gravity({0, -9.81f});
    GameObject* k = GameObject::Create("Kinematic");
    auto* kb = k->AddComponent<Rigidbody2D>();
    kb->set_isKinematic(true);
    k->AddComponent<CircleCollider2D>();
    k->transform()->set_position({10, 10, 0});
    RunFrames(30);
    EXPECT_NEAR(k->transform()->position().y, 10, 1e-4f);
}

TEST_F(PresTest, TriggersReportEntryWithoutStopping) {
    Physics2D::set_gravity({0, -9.81f});
    GameObject* zone = GameObject::Create("Goal");
    zone->set_tag("Goal");
    auto* box = zone->AddComponent<BoxCollider2D>();
    box->set_size({10, 1});
    // As a trigger the box reports the ball but does not hold it up; the ball must end below the
    // box's lower face at -0.5.
    box->set_isTrigger(true);
    GameObject* b = GameObject::Create("Ball");
    b->transform()->set_position({0, 2, 0});
    b->AddComponent<Rigidbody2D>();
    b->AddComponent<CircleCollider2D>()->set_radius(0.2f);
    auto* ball = b->AddComponent<Ball2D>();
    RunFrames(90);
    EXPECT_EQ(ball->triggers, 1);
    EXPECT_EQ(ball->hits, 0);
    EXPECT_LT(b->transform()->position().y, -1.f);
}

// While nothing moves the world rests; fixed colliders moved or reshaped meanwhile are met where
// and as they are now, and a force on a switched-off body is dropped as a step would drop it.
TEST_F(PresTest, RestingWorldKeepsUpWithMovedCollidersAndDropsForces) {
    Physics2D::set_gravity({0, 0});
    GameObject* ground = Ground("Floor");
    GameObject* b = GameObject::Create("Ball");
    b->transform()->set_position({0, 3, 0});
    auto* rb = b->AddComponent<Rigidbody2D>();
    b->AddComponent<CircleCollider2D>()->set_radius(0.2f);
    auto* ball = b->AddComponent<Ball2D>();
    RunFrames(2);
    // The body is taken out of the simulation before the ground changes, so nothing is moving
    // while the collider is moved and reshaped.
    rb->simulated = false;
    RunFrames(5);
    ground->transform()->set_position({0, -4, 0});
    ground->GetComponent<BoxCollider>()->set_size({40, 3, 1});  // top face at -2.5
    // This sideways push must be lost while the body is switched off. Were it kept until the body
    // is switched on again, the x check at the end would fail.
    rb->AddForce({50, 0});
    RunFrames(5);
    rb->simulated = true;
    Physics2D::set_gravity({0, -9.81f});
    RunFrames(150);
    EXPECT_EQ(ball->hits, 1);
    // The new top face at -2.5 plus the radius 0.2 gives -2.3. A ground still met at its old place
    // would have stopped the ball at 0.7.
    EXPECT_NEAR(b->transform()->position().y, -2.3f, 0.05f);
    EXPECT_NEAR(b->transform()->position().x, 0, 1e-3f);
}

// A body that carries no collider moves on its own; given its first collider, it goes on as it
// was (place, speed and the forces of the current step) and now meets the other colliders.
TEST_F(PresTest, ABodyGivenItsFirstColliderGoesOnAsItWasAndCollides) {
    Physics2D::set_gravity({0, 0});
    GameObject* ceiling = GameObject::Create("Ceiling");
    ceiling->set_tag("Ceiling");
    ceiling->transform()->set_position({0, 6, 0});
    ceiling->AddComponent<BoxCollider2D>()->set_size({40, 1});
    auto make = [](float x) {
        GameObject* g = GameObject::Create("Ball");
        g->transform()->set_position({x, 0, 0});
        auto* rb = g->AddComponent<Rigidbody2D>();
        rb->freezeRotation = true;
        g->AddComponent<Ball2D>();
        return rb;
    };
    Rigidbody2D* carried = make(-5);
    // This ball has its collider before the first frame and serves as the reference for the one
    // that gets its collider halfway.
    carried->gameObject()->AddComponent<CircleCollider2D>()->set_radius(0.2f);
    Rigidbody2D* bare = make(5);
    auto push = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            // Both balls get the same force before each frame, since a force does not last beyond
            // its step; their paths can therefore differ only by how each is moved.
            carried->AddForce({0, 20});
            bare->AddForce({0, 20});
            RunFrames(1);
        }
    };
    push(10);
    ASSERT_GT(bare->transform()->position().y, 0.f);
    // The collider arrives in mid-flight. If the handover lost speed or position, the comparison
    // after the next ten frames would show it.
    bare->gameObject()->AddComponent<CircleCollider2D>()->set_radius(0.2f);
    push(10);
    EXPECT_NEAR(bare->transform()->position().y, carried->transform()->position().y, 1e-5f);
    EXPECT_NEAR(bare->velocity().y, carried->velocity().y, 1e-5f);
    push(120);
    for (Rigidbody2D* rb : {carried, bare}) {
        auto* ball = rb->GetComponent<Ball2D>();
        EXPECT_EQ(ball->hits, 1);
        EXPECT_EQ(ball->lastTag, "Ceiling");
        // The ceiling's lower face is at 6 - 0.5 = 5.5, so a centre below it means the ball was
        // held back despite the steady push upwards.
        EXPECT_LT(rb->transform()->position().y, 5.5f);
    }
}

// A body without a collider moves by its own sums rather than in the world of colliders: it must
// come out bit for bit as a body that carries a trigger (which touches nothing here) and is
// stepped by the physics library, through throws, drag, pauses, teleports, gravity changes and sleep.
TEST_F(PresTest, ABodyWithoutColliderMovesBitForBitAsOneThatCarriesATrigger) {
    auto make = [](bool carrying) {
        GameObject* g = GameObject::Create(carrying ? "Carrying" : "Bare");
        g->transform()->set_position({1.25f, 3.5f, 0});
        auto* rb = g->AddComponent<Rigidbody2D>();
        rb->drag = 0.3f;
        rb->angularDrag = 0.7f;
        // A trigger gives no contact response, so the two bodies can share one place without
        // disturbing each other.
        if (carrying) g->AddComponent<CircleCollider2D>()->set_isTrigger(true);
        return rb;
    };
    Rigidbody2D* bodies[2] = {make(false), make(true)};
    // Comparing the raw bits is stricter than comparing floats: 0.0 and -0.0 are equal as floats
    // but differ here.
    auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    auto both = [&](auto&& change) {
        for (Rigidbody2D* rb : bodies) change(rb);
    };
    int frames = 0;
    // The lambda must return void, because a failed ASSERT returns from it; that ends this run,
    // not the whole test. The frame counter lives outside, so a message gives the frame counted
    // from the start of the test.
    auto run = [&](int n) {
        for (int i = 0; i < n; ++i, ++frames) {
            RunFrames(1);
            const Vector3 p0 = bodies[0]->transform()->position(), p1 = bodies[1]->transform()->position();
            ASSERT_EQ(bits(p0.x), bits(p1.x)) << "frame " << frames;
            ASSERT_EQ(bits(p0.y), bits(p1.y)) << "frame " << frames;
            ASSERT_EQ(bits(bodies[0]->transform()->eulerAngles().z), bits(bodies[1]->transform()->eulerAngles().z))
                << "frame " << frames;
            ASSERT_EQ(bits(bodies[0]->velocity().x), bits(bodies[1]->velocity().x)) << "frame " << frames;
            ASSERT_EQ(bits(bodies[0]->velocity().y), bits(bodies[1]->velocity().y)) << "frame " << frames;
            ASSERT_EQ(bits(bodies[0]->angularVelocity()), bits(bodies[1]->angularVelocity())) << "frame " << frames;
            ASSERT_EQ(bodies[0]->IsSleeping(), bodies[1]->IsSleeping()) << "frame " << frames;
        }
    };
    both([](Rigidbody2D* rb) {
        rb->AddForce({40, 300});
        rb->set_angularVelocity(200);
    });
    run(40);
    both([](Rigidbody2D* rb) { rb->AddForce({-3, 2}, ForceMode2D::Impulse); });
    run(20);
    both([](Rigidbody2D* rb) { rb->simulated = false; });
    run(5);
    both([](Rigidbody2D* rb) {
        // The teleport happens while both bodies are still switched off, and the old velocity is
        // cleared, so the next stretch starts from a known state.
        rb->transform()->set_position({-2, 8, 0});
        rb->simulated = true;
        rb->set_velocity({0, 0});
        rb->AddForce({0, 150});
    });
    run(30);
    // Weightless and slowed hard, they come to rest and fall asleep; a push wakes them.
    both([](Rigidbody2D* rb) {
        rb->gravityScale = 0;
        rb->drag = 20;
        rb->angularDrag = 20;
    });
    run(120);
    // Looking at one body is enough, since run() has already compared the sleep state of both
    // after each frame.
    ASSERT_TRUE(bodies[0]->IsSleeping());
    both([](Rigidbody2D* rb) {
        rb->gravityScale = 1;
        rb->AddForce({5, 5});
    });
    run(30);
    ASSERT_FALSE(bodies[0]->IsSleeping());
    both([](Rigidbody2D* rb) { rb->set_isKinematic(true); });
    run(10);
    both([](Rigidbody2D* rb) {
        // Turning dynamic again comes together with frozen rotation and an impulse, so the last
        // stretch covers the return from kinematic motion as well as a changed constraint.
        rb->set_isKinematic(false);
        rb->freezeRotation = true;
        rb->AddForce({1, 1}, ForceMode2D::Impulse);
    });
    run(30);
}

// A ledge in a world at rest: the colliders are looked at again only when something they depend
// on changed, so each change below must still reach the ledge's fixture (as a point test of the
// fixtures shows).
namespace {
struct LedgeChange {
    const char* name;
    bool carried;  // the ledge rides a kinematic body on its parent
    // A plain function pointer, so the lambdas in the table cannot capture; they reach the objects
    // through the two arguments.
    void (*change)(GameObject* shelf, GameObject* ledge);
    Vector2 probe;
    bool hit;  // the ledge's fixture covers the probe
};

// PresTest already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class LedgeTest : public PresTest, public testing::WithParamInterface<LedgeChange> {};

BoxCollider2D* LedgeBox(GameObject* ledge) { return ledge->GetComponent<BoxCollider2D>(); }

// The ledge starts as a 4 x 1 box around the origin, covering x from -2 to 2 and y from -0.5 to
// 0.5. Each probe is chosen so that its answer differs before and after the change, except for the
// removed carrier: there the ledge must stay in the world without a body, whereas a carrier merely
// switched off takes it out.
const LedgeChange kLedgeChanges[] = {
    {"ShelfMovedDown",
     false,
     [](GameObject* shelf, GameObject*) {
         shelf->transform()->set_position({0, -5, 0});
     },
     {0, -5},
     true},
    {"ShelfMovedAwayFromTheOldPlace",
     false,
     [](GameObject* shelf, GameObject*) {
         shelf->transform()->set_position({0, -5, 0});
     },
     {0, 0},
     false},
    {"ShelfScaledUp",
     false,
     [](GameObject* shelf, GameObject*) {
         // Tripling the height moves the top from 0.5 to 1.5, so a probe at 1.2 is covered only
         // after the change, which reaches the ledge through its parent.
         shelf->transform()->set_localScale({1, 3, 1});
     },
     {0, 1.2f},
     true},
    {"ColliderSwitchedOff",
     false,
     [](GameObject*, GameObject* ledge) { LedgeBox(ledge)->set_enabled(false); },
     {0, 0},
     false},
    {"LedgeDeactivated", false, [](GameObject*, GameObject* ledge) { ledge->SetActive(false); }, {0, 0}, false},
    {"LedgeDestroyed", false, [](GameObject*, GameObject* ledge) { Object::Destroy(ledge); }, {0, 0}, false},
    {"ShelfDeactivated", false, [](GameObject* shelf, GameObject*) { shelf->SetActive(false); }, {0, 0}, false},
    {"ColliderDestroyed",
     false,
     [](GameObject*, GameObject* ledge) { Object::Destroy(LedgeBox(ledge)); },
     {0, 0},
     false},
    {"ColliderNarrowed",
     false,
     [](GameObject*, GameObject* ledge) {
         // Half of 0.1 is 0.05, so the probe at x = 1, covered before, now lies outside.
         LedgeBox(ledge)->set_size({0.1f, 1});
     },
     {1, 0},
     false},
    {"ColliderOffsetAside",
     false,
     [](GameObject*, GameObject* ledge) {
         // The box now spans x from 3 to 7, and the probe at 5 was outside the old span.
         LedgeBox(ledge)->set_offset({5, 0});
     },
     {5, 0},
     true},
    {"CarrierStopsSimulating",
     true,
     [](GameObject* shelf, GameObject*) { shelf->GetComponent<Rigidbody2D>()->simulated = false; },
     {0, 0},
     false},
    {"CarrierSwitchedOff",
     true,
     [](GameObject* shelf, GameObject*) { shelf->GetComponent<Rigidbody2D>()->set_enabled(false); },
     {0, 0},
     false},
    {"CarrierRemoved",
     true,
     [](GameObject* shelf, GameObject*) { Object::Destroy(shelf->GetComponent<Rigidbody2D>()); },
     {0, 0},
     true},
};

TEST_P(LedgeTest, ARestingWorldSeesEveryChangeOfACollider) {
    const LedgeChange& c = GetParam();
    GameObject* shelf = GameObject::Create("Shelf");
    // Being kinematic keeps the carrier in place under gravity, so the world can come to rest with
    // the ledge at the origin.
    if (c.carried) shelf->AddComponent<Rigidbody2D>()->set_isKinematic(true);
    GameObject* ledge = GameObject::Create("Ledge", shelf->transform());
    BoxCollider2D* box = ledge->AddComponent<BoxCollider2D>();
    box->set_size({4, 1});
    RunFrames(30);  // long enough at rest for nothing to be looked at again
    // Proves that the ledge has a fixture before the change; without this, the cases that expect
    // no hit could pass for the wrong reason.
    ASSERT_EQ(Physics2D::OverlapPoint({1, 0}), box);

    c.change(shelf, ledge);
    RunFrames(3);
    // A hit must be this very box, and a miss must find no collider at all.
    EXPECT_EQ(Physics2D::OverlapPoint(c.probe), c.hit ? box : nullptr);
}

// The case name becomes part of the test name, so each must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Changes, LedgeTest, testing::ValuesIn(kLedgeChanges),
                         [](const testing::TestParamInfo<LedgeChange>& info) { return std::string(info.param.name); });
}  // namespace

namespace {
struct BodySwitch {
    const char* name;
    void (*set)(Rigidbody2D* rb, bool on);
    friend void PrintTo(const BodySwitch& s, std::ostream* os) { *os << s.name; }
};
const BodySwitch kBodySwitches[] = {
    {"Simulated", [](Rigidbody2D* rb, bool on) { rb->simulated = on; }},
    {"Enabled", [](Rigidbody2D* rb, bool on) { rb->set_enabled(on); }},
    {"ObjectActive", [](Rigidbody2D* rb, bool on) { rb->gameObject()->SetActive(on); }},
    {"ParentActive", [](Rigidbody2D* rb, bool on) { rb->transform()->parent()->gameObject()->SetActive(on); }},
};
class BodySwitchTest : public PresTest, public testing::WithParamInterface<BodySwitch> {};
}  // namespace

// While nothing is switched, a step looks only at the bodies that are on: a body switched off
// stands still through many such steps, and falls again from where it stopped once switched back
// on, beside one that stayed on all along.
TEST_P(BodySwitchTest, ABodyOffThroughRestingStepsFallsAgainWhenSwitchedBackOn) {
    Physics2D::set_gravity({0, -9.81f});
    auto fall = [](const char* name) {
        GameObject* holder = GameObject::Create(std::string(name) + "Holder");
        GameObject* g = GameObject::Create(name, holder->transform());
        g->transform()->set_position({0, 10, 0});
        return g->AddComponent<Rigidbody2D>();
    };
    Rigidbody2D* switched = fall("Switched");
    Rigidbody2D* steady = fall("Steady");
    RunFrames(5);
    const float before = switched->transform()->position().y;
    EXPECT_LT(before, 10.f);
    GetParam().set(switched, false);
    const float steadyBefore = steady->transform()->position().y;
    RunFrames(30);
    EXPECT_EQ(switched->transform()->position().y, before) << "off: it stands still";
    EXPECT_LT(steady->transform()->position().y, steadyBefore) << "the other falls on";
    GetParam().set(switched, true);
    RunFrames(5);
    EXPECT_LT(switched->transform()->position().y, before) << "back on: it falls again";
}

INSTANTIATE_TEST_SUITE_P(Switches, BodySwitchTest, testing::ValuesIn(kBodySwitches),
                         [](const testing::TestParamInfo<BodySwitch>& info) { return std::string(info.param.name); });
