// The world pose, the parent link, isActiveAndEnabled and a reference's "is it alive" are cached
// answers; these cases change things after a read and check that the next read sees the change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
class TransformCacheTest : public EngineTest {};

class Plain : public Component {};

// Compares each axis within 1e-4, because turned and scaled poses pick up float rounding.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}
}  // namespace

// Each step reads the leaf before the next change, so a cached pose exists that a missed
// invalidation would return again.
TEST_F(TransformCacheTest, ReadPoseFollowsEveryChangeUpTheChain) {
    auto* top = GameObject::Create("top");
    auto* mid = GameObject::Create("mid", top->transform());
    auto* leaf = GameObject::Create("leaf", mid->transform());
    leaf->transform()->set_localPosition({1, 0, 0});
    ExpectNear(leaf->transform()->position(), {1, 0, 0});

    top->transform()->set_localPosition({10, 5, 0});
    ExpectNear(leaf->transform()->position(), {11, 5, 0});
    mid->transform()->set_localEulerAngles({0, 0, 90});
    // The quarter turn takes the leaf's offset (1, 0) to (0, 1), which added to top's (10, 5)
    // gives (10, 6).
    ExpectNear(leaf->transform()->position(), {10, 6, 0});
    EXPECT_NEAR(leaf->transform()->eulerAngles().z, 90, 1e-4);
    top->transform()->set_localScale({2, 3, 1});
    // Top's scale applies after mid's turn: (0, 1) becomes (0, 3), and adding (10, 5) gives (10,
    // 8).
    ExpectNear(leaf->transform()->position(), {10, 8, 0});
    ExpectNear(leaf->transform()->lossyScale(), {2, 3, 1});
    // The point lies at (2, 0) in mid's space, turns to (0, 2), scales to (0, 6) and ends at (10,
    // 11).
    ExpectNear(leaf->transform()->TransformPoint({1, 0, 0}), {10, 11, 0});
    ExpectNear(leaf->transform()->InverseTransformPoint({10, 11, 0}), {1, 0, 0});

    // A new parent, then a parent whose transform is replaced by a derived one.
    auto* other = GameObject::Create("other");
    other->transform()->set_localPosition({-100, 0, 0});
    // With false the local pose is kept, so mid jumps to the new parent and still carries its
    // quarter turn.
    mid->transform()->SetParent(other->transform(), false);
    EXPECT_EQ(mid->transform()->parent(), other->transform());
    ExpectNear(leaf->transform()->position(), {-100, 1, 0});
    // Replaces mid's transform object, so pointers to the old one must not be used afterwards. The
    // child's parent link and the component lookup must both give the new object, and the turn
    // must carry over, as the unchanged leaf position below shows.
    auto* rect = mid->UseTransform<RectTransform>();
    EXPECT_EQ(leaf->transform()->parent(), rect);
    EXPECT_EQ(mid->GetComponent<Transform>(), rect);
    rect->set_localPosition({0, 0, 0});
    ExpectNear(leaf->transform()->position(), {-100, 1, 0});
    rect->set_localEulerAngles({0, 0, 0});
    ExpectNear(leaf->transform()->position(), {-99, 0, 0});
    // With true the world pose is kept, so the leaf does not move although the parent at -100 is
    // gone.
    mid->transform()->SetParent(nullptr, true);
    EXPECT_EQ(mid->transform()->parent(), nullptr);
    ExpectNear(leaf->transform()->position(), {-99, 0, 0});
}

TEST_F(TransformCacheTest, WorldVersionChangesExactlyWhenThePoseMayHaveMoved) {
    auto* top = GameObject::Create("top");
    auto* leaf = GameObject::Create("leaf", top->transform());
    auto* sibling = GameObject::Create("sibling", top->transform());
    Transform* t = leaf->transform();
    uint64_t v = t->worldVersion();
    EXPECT_NE(v, 0u);
    EXPECT_NE(v, top->transform()->worldVersion()) << "stamps are not shared between transforms";
    RunFrames(2);
    sibling->transform()->set_localPosition({3, 0, 0});
    // Frames passing without a change must not touch the stamp either.
    EXPECT_EQ(t->worldVersion(), v) << "a sibling moving leaves the pose alone";

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on one another: those that move top must come before the leaf is moved to
    // this object, and the last one replaces the transform of the parent it then has. That
    // replacement counts as a change even if the pose comes out the same.
    auto* elsewhere = GameObject::Create("elsewhere");
    std::vector<Step> steps{
        {"own local position",
         [&] {
             t->set_localPosition({1, 0, 0});
         }},
        {"own world position",
         [&] {
             t->set_position({4, 0, 0});
         }},
        {"parent moved",
         [&] {
             top->transform()->set_localPosition({0, 2, 0});
         }},
        {"parent moved twice before a read",
         [&] {
             top->transform()->Translate({1, 0, 0});
             top->transform()->Translate({1, 0, 0});
         }},
        {"parent rotated", [&] { top->transform()->Rotate(30); }},
        {"parent scaled",
         [&] {
             top->transform()->set_localScale({2, 2, 1});
         }},
        {"new parent", [&] { t->SetParent(elsewhere->transform(), false); }},
        {"parent's transform replaced", [&] { elsewhere->UseTransform<RectTransform>(); }},
    };
    for (auto& step : steps) {
        // This read brings the cached pose up to date first, so that the step has something to
        // invalidate. Stamps are compared only for being different, not for their order.
        uint64_t before = t->worldVersion();
        step.change();
        uint64_t after = t->worldVersion();
        EXPECT_NE(after, before) << step.what;
        EXPECT_EQ(t->worldVersion(), after) << step.what << ": a read alone keeps the stamp";
    }
}

TEST_F(TransformCacheTest, SettingTheValueATransformHasChangesNothing) {
    auto* top = GameObject::Create("top");
    auto* leaf = GameObject::Create("leaf", top->transform());
    top->transform()->set_localEulerAngles({0, 0, 30});
    leaf->transform()->set_localPosition({1, 2, 0});
    leaf->transform()->set_localScale({-1, 1, 1});
    Transform* t = leaf->transform();
    const uint64_t v = t->worldVersion();
    const Vector3 world = t->position();
    t->set_localPosition({1, 2, 0});
    t->set_localScale({-1, 1, 1});
    t->set_localEulerAngles({0, 0, 0});
    top->transform()->set_localEulerAngles({0, 0, 30});
    // Top has no parent, so its world position is its local one and goes back in without any
    // rounding.
    top->transform()->set_position(top->transform()->position());
    EXPECT_EQ(t->worldVersion(), v);
    ExpectNear(t->position(), world);

    // 0 and -0 are equal under ==, so a new stamp here shows that the setter compares bits, not
    // values.
    t->set_localEulerAngles({0, 0, -0.f});  // another value bit for bit
    EXPECT_NE(t->worldVersion(), v);
}

TEST_F(TransformCacheTest, ActiveAndEnabledFollowsObjectStateAndParentChanges) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c");
    auto* c = child->AddComponent<Plain>();
    EXPECT_TRUE(c->isActiveAndEnabled());
    parent->SetActive(false);
    // The child's own active flag is untouched; only its new ancestor makes it inactive.
    child->transform()->SetParent(parent->transform());
    EXPECT_FALSE(c->isActiveAndEnabled()) << "moved under an inactive parent";
    auto* later = child->AddComponent<Plain>();
    EXPECT_FALSE(later->isActiveAndEnabled()) << "added to an object inactive in hierarchy";
    c->set_enabled(false);
    parent->SetActive(true);
    EXPECT_FALSE(c->isActiveAndEnabled()) << "still disabled";
    // This component was never disabled itself, so switching the parent on is enough for it,
    // unlike for c.
    EXPECT_TRUE(later->isActiveAndEnabled());
    EXPECT_TRUE(child->transform()->isActiveAndEnabled());
    c->set_enabled(true);
    EXPECT_TRUE(c->isActiveAndEnabled());
    // Now the object's own flag is off under an active parent, and the cached answer must follow
    // for the transform as well.
    child->SetActive(false);
    EXPECT_FALSE(c->isActiveAndEnabled());
    EXPECT_FALSE(child->transform()->isActiveAndEnabled());
}

TEST_F(TransformCacheTest, RefsSurviveSlotReuseAndConversion) {
    auto* first = GameObject::Create("first")->AddComponent<Plain>();
    Ref<Plain> old(first);
    // A reference converted to the base type must see the object's end just like the one it was
    // made from.
    Ref<Component> asBase(old);
    Object::DestroyImmediate(first->gameObject());
    EXPECT_FALSE(old);
    EXPECT_FALSE(asBase);
    // New objects take the freed places; the old references must not see them.
    std::vector<Ref<Plain>> fresh;
    for (int i = 0; i < 8; ++i) fresh.emplace_back(GameObject::Create("n")->AddComponent<Plain>());
    EXPECT_FALSE(old);
    EXPECT_FALSE(asBase);
    for (auto& r : fresh) EXPECT_TRUE(r);
    Ref<Plain> copy = fresh[3];
    // Destroy waits for the end of the frame, unlike DestroyImmediate above, so the copy stays
    // alive until RunFrames.
    Object::Destroy(fresh[3]->gameObject());
    EXPECT_TRUE(copy) << "until the end of the frame";
    RunFrames(1);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(fresh[4]);
}

// A world point brought into a transform's own space comes out bit for bit as working through
// the levels from the root down, at any depth, whichever levels turn or scale.
TEST_F(TransformCacheTest, InversePointIsExactThroughDeepChains) {
    std::vector<GameObject*> chain{GameObject::Create("root")};
    for (int i = 1; i < 40; ++i) chain.push_back(GameObject::Create("level", chain.back()->transform()));
    for (std::size_t i = 0; i < chain.size(); ++i) {
        Transform* t = chain[i]->transform();
        t->set_localPosition({0.37f * static_cast<float>(i) - 3.1f, -1.3f * static_cast<float>(i % 5), 0.5f});
        if (i % 7 == 3) t->set_localEulerAngles({0, 0, 12.5f * static_cast<float>(i)});
        if (i % 5 == 1) t->set_localScale({1.5f, 0.75f, 1});
        if (i == 11) t->set_localScale({0, 2, 1});  // a flat level maps everything to 0 on x
    }
    auto byHand = [&](std::size_t depth, Vector3 w) {
        for (std::size_t i = 0; i <= depth; ++i) {
            const Transform* t = chain[i]->transform();
            Vector3 r = w - t->localPosition();
            const float deg = -t->localEulerAngles().z;
            if (deg != 0) {
                const float rad = deg * mathf::Deg2Rad, c = std::cos(rad), s = std::sin(rad);
                r = {r.x * c - r.y * s, r.x * s + r.y * c, r.z};
            }
            const Vector3 k = t->localScale();
            w = {k.x != 0 ? r.x / k.x : 0.f, k.y != 0 ? r.y / k.y : 0.f, k.z != 0 ? r.z / k.z : 0.f};
        }
        return w;
    };
    const Vector3 points[] = {{0, 0, 0}, {12.25f, -7.5f, 3}, {-0.0f, 1e6f, -2}};
    for (std::size_t depth : {0u, 1u, 6u, 7u, 8u, 10u, 15u, 16u, 17u, 39u})
        for (Vector3 w : points)
            for (int read = 0; read < 3; ++read) {  // later reads of a chain that stands still
                chain[depth]->transform()->position();
                const Vector3 got = chain[depth]->transform()->InverseTransformPoint(w);
                const Vector3 want = byHand(depth, w);
                EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
                    << "depth " << depth << " read " << read << ": " << got.x << "," << got.y << "," << got.z << " vs "
                    << want.x << "," << want.y << "," << want.z;
            }
}

namespace {
// The levels from a transform up to the root, worked through one by one.
Vector3 ForwardByHand(const Transform* t, Vector3 p) {
    for (; t; t = t->parent()) {
        const Vector3 k = t->localScale();
        p = {k.x * p.x, k.y * p.y, k.z * p.z};
        const float deg = t->localEulerAngles().z;
        if (deg != 0) {
            const float rad = deg * mathf::Deg2Rad, c = std::cos(rad), s = std::sin(rad);
            p = {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
        }
        p = t->localPosition() + p;
    }
    return p;
}
Vector3 InverseByHand(const Transform* t, Vector3 w) {
    std::vector<const Transform*> levels;
    for (; t; t = t->parent()) levels.push_back(t);
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        Vector3 r = w - (*it)->localPosition();
        const float deg = -(*it)->localEulerAngles().z;
        if (deg != 0) {
            const float rad = deg * mathf::Deg2Rad, c = std::cos(rad), s = std::sin(rad);
            r = {r.x * c - r.y * s, r.x * s + r.y * c, r.z};
        }
        const Vector3 k = (*it)->localScale();
        w = {k.x != 0 ? r.x / k.x : 0.f, k.y != 0 ? r.y / k.y : 0.f, k.z != 0 ? r.z / k.z : 0.f};
    }
    return w;
}
bool SameBits(Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

// A transform read again and again keeps its chain of levels; every change up that chain after
// such reads must show in the next point mapped through it, forwards and back, bit for bit.
TEST_F(TransformCacheTest, MappedPointsFollowEveryChangeAfterRepeatedReads) {
    auto* top = GameObject::Create("top");
    auto* mid = GameObject::Create("mid", top->transform());
    auto* leaf = GameObject::Create("leaf", mid->transform());
    auto* elsewhere = GameObject::Create("elsewhere");
    elsewhere->transform()->set_localPosition({-7.25f, 3.1f, 0});
    top->transform()->set_localPosition({10.3f, 5.7f, 0});
    mid->transform()->set_localPosition({0.1f, -2.9f, 0.5f});
    leaf->transform()->set_localPosition({1.7f, 0.3f, 0});
    Transform* t = leaf->transform();
    const Vector3 local{0.35f, -1.15f, 0}, world{3.3f, 4.4f, 0.2f};

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps{
        {"nothing", [] {}},
        {"grandparent moved",
         [&] {
             top->transform()->set_localPosition({11.9f, -0.6f, 0});
         }},
        {"parent moved by its world position",
         [&] {
             mid->transform()->set_position({2.2f, 9.1f, 0});
         }},
        {"own local position",
         [&] {
             t->set_localPosition({-0.4f, 2.6f, 0});
         }},
        {"grandparent turned",
         [&] {
             top->transform()->set_localEulerAngles({0, 0, 33});
         }},
        {"grandparent turned back",
         [&] {
             top->transform()->set_localEulerAngles({0, 0, 0});
         }},
        {"parent scaled",
         [&] {
             mid->transform()->set_localScale({1.5f, 0.25f, 1});
         }},
        {"parent scaled back",
         [&] {
             mid->transform()->set_localScale({1, 1, 1});
         }},
        {"new parent", [&] { mid->transform()->SetParent(elsewhere->transform(), false); }},
        {"new parent moved",
         [&] {
             elsewhere->transform()->Translate({0.7f, 0.7f, 0});
         }},
        {"parent's transform replaced", [&] { mid->UseTransform<RectTransform>(); }},
        {"replaced transform moved",
         [&] {
             mid->transform()->set_localPosition({5.5f, 0, 0});
         }},
        {"back under the first parent", [&] { mid->transform()->SetParent(top->transform(), true); }},
    };
    for (const Step& step : steps) {
        step.change();
        for (int read = 0; read < 3; ++read) {
            t->position();  // a clean pose, as after a frame's reads
            EXPECT_TRUE(SameBits(t->TransformPoint(local), ForwardByHand(t, local))) << step.what << ", read " << read;
            EXPECT_TRUE(SameBits(t->InverseTransformPoint(world), InverseByHand(t, world)))
                << step.what << ", read " << read;
            EXPECT_TRUE(SameBits(t->parent()->InverseTransformPoint(world), InverseByHand(t->parent(), world)))
                << step.what << ", read " << read;
        }
    }
}

// A change walks down to the children only while some of them may be clean; these orders of
// moves and reads check that no child is left with a stale pose.
TEST_F(TransformCacheTest, EveryDescendantSeesAChangeWhateverWasReadBetween) {
    auto* top = GameObject::Create("top");
    auto* mid = GameObject::Create("mid", top->transform());
    auto* leaf = GameObject::Create("leaf", mid->transform());
    auto* other = GameObject::Create("other", top->transform());
    Transform* t = top->transform();
    t->set_localPosition({1, 0, 0});
    t->set_localPosition({2, 0, 0});  // nothing read between: the walk stops at the top
    ExpectNear(leaf->transform()->position(), {2, 0, 0});
    t->set_localPosition({3, 0, 0});  // the leaf was read, so the top walks again
    ExpectNear(other->transform()->position(), {3, 0, 0});
    // Reading the other child has already brought top up to date, so the leaf must know by itself
    // that its own pose is stale.
    ExpectNear(leaf->transform()->position(), {3, 0, 0});
    t->set_localPosition({4, 0, 0});
    ExpectNear(top->transform()->position(), {4, 0, 0});  // only the top read
    t->set_localPosition({5, 0, 0});
    // Top was clean and its children still stale from the move to 4; the leaf must end at 5, not
    // at a value from an earlier move.
    ExpectNear(leaf->transform()->position(), {5, 0, 0});

    // A clean object moved under a parent whose children were all dirty, then the parent moves.
    t->set_localPosition({6, 0, 0});
    auto* stray = GameObject::Create("stray");
    stray->transform()->set_localPosition({0, 1, 0});
    ExpectNear(stray->transform()->position(), {0, 1, 0});
    // The stray arrives with a valid cached pose, so the move has to mark it stale even though the
    // children already there were stale.
    stray->transform()->SetParent(t, false);
    ExpectNear(stray->transform()->position(), {6, 1, 0});
    // The read above made the stray clean again, so this change must walk down to it once more.
    t->set_localPosition({7, 0, 0});
    ExpectNear(stray->transform()->position(), {7, 1, 0});
    // A child created under it, read, then the parent moves.
    auto* born = GameObject::Create("born", t);
    // A new child's first read makes it clean, and top has to take that into account for its next
    // move.
    ExpectNear(born->transform()->position(), {7, 0, 0});
    t->set_localPosition({8, 0, 0});
    ExpectNear(born->transform()->position(), {8, 0, 0});
    // The leaf was last read at 5 and has missed the moves to 6, 7 and 8; one read must catch up
    // with all of them.
    ExpectNear(leaf->transform()->position(), {8, 0, 0});
}

// A move by world position under a parent that stands still works out the new pose at once; it
// must come out bit for bit as the levels worked through by hand, keep the turn and scale that
// follow the parent (or take new ones set just before), and still reach the children, whether or
// not they were read between moves.
TEST_F(TransformCacheTest, AMoveUnderAParentThatStandsStillMatchesTheLevelsByHand) {
    auto* top = GameObject::Create("top");
    auto* floor = GameObject::Create("floor", top->transform());
    auto* walker = GameObject::Create("walker", floor->transform());
    auto* badge = GameObject::Create("badge", walker->transform());
    top->transform()->set_localPosition({0.3f, 41.7f, 0.25f});
    floor->transform()->set_localPosition({-12.9f, 0.1f, -0.5f});
    float turn = 20;
    Vector3 scale{-1, 1.25f, 1};
    walker->transform()->set_localEulerAngles({0, 0, turn});
    walker->transform()->set_localScale(scale);
    badge->transform()->set_localPosition({0.2f, 1.3f, 0});
    Transform* t = walker->transform();
    Transform* b = badge->transform();
    floor->transform()->position();
    for (int i = 0; i < 3; ++i) floor->transform()->InverseTransformPoint({});  // its levels kept

    Vector3 at{1.1f, 42.3f, 0};
    bool turned = false;  // a new turn and scale not read yet
    for (int step = 0; step < 40; ++step) {
        const uint64_t before = turned ? 0 : t->worldVersion();
        at = at + Vector3{0.0137f * static_cast<float>(step % 7) - 0.031f, 0.0071f, 0};
        t->set_position(at);
        const Vector3 local = InverseByHand(floor->transform(), at);
        EXPECT_TRUE(SameBits(t->localPosition(), local)) << "step " << step;
        EXPECT_TRUE(SameBits(t->position(), ForwardByHand(floor->transform(), local))) << "step " << step;
        EXPECT_NE(t->worldVersion(), before) << "step " << step;
        turned = false;
        EXPECT_EQ(t->eulerAngles().z, turn) << "step " << step;
        EXPECT_TRUE(SameBits(t->lossyScale(), scale)) << "step " << step;
        if (step % 3 != 0) {  // the badge read between some moves only
            EXPECT_TRUE(SameBits(b->position(), ForwardByHand(t, b->localPosition()))) << "step " << step;
        }
        if (step % 10 == 5) {  // a new turn and scale, then a move before any read
            turn = -35 + static_cast<float>(step);
            scale = {0.5f, static_cast<float>(step) / 8, 1};
            t->set_localEulerAngles({0, 0, turn});
            t->set_localScale(scale);
            turned = true;
        }
    }
    // The parent moves after the walker's moves: the walker and the badge follow it.
    floor->transform()->set_localPosition({-13.4f, 0.1f, -0.5f});
    EXPECT_TRUE(SameBits(t->position(), ForwardByHand(floor->transform(), t->localPosition())));
    EXPECT_TRUE(SameBits(b->position(), ForwardByHand(t, b->localPosition())));
    // A move to where it stands changes nothing.
    for (int i = 0; i < 3; ++i) floor->transform()->InverseTransformPoint({});
    t->set_position(at);
    const uint64_t v = t->worldVersion();
    t->set_position(at);
    EXPECT_EQ(t->worldVersion(), v);
}
