/*
 * Keeps the life stamps of engine objects, the tree of transforms with its world poses, and the
 * active state of game objects. A change to a local pose or a parent only marks the transform and
 * its descendants dirty; the world pose is worked out by Clean, ancestors first. Point mappings
 * and Clean read the local poses up to the root, from a stored PoseChain once the transform has
 * held still between two requests. Changes to parents or to the active flag first settle the links
 * and flags of the whole subtree, and only then let World run the activation. World does the
 * queueing, routines and registration; the methods here update their own flags before they call
 * it.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {
// Counts from 1, so the first object gets id 1 and 0 is not handed out.
std::atomic<uint64_t> g_nextId{1};

// Turns about the z axis and passes z through: (1, 0, 0) by 90 degrees gives (0, 1, 0) up to
// rounding. Kept out of line so that the inlined RotateZ carries only its compare and a call.
[[gnu::noinline]] Vector3 Turn(Vector3 v, float degrees) {
    float r = degrees * mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
// Most transforms are not turned: that case stays a compare where it is used.
inline Vector3 RotateZ(Vector3 v, float degrees) { return degrees == 0 ? v : Turn(v, degrees); }
// Division by 0 gives 0 instead of infinity or NaN, so a point under a level with scale 0 maps
// back to 0 on that axis.
float SafeDiv(float a, float b) { return b != 0 ? a / b : 0.f; }

}  // namespace

// ---------------------------------------------------------------- Object
namespace {
// One stamp for each slot, raised when the object in the slot ends. A slot and stamp noted earlier
// then no longer match: an object in slot 3 with stamp 1 ends, the stamp becomes 2, and the next
// object in slot 3 starts with 2.
struct LifeTable {
    std::vector<uint32_t> stamps;
    std::vector<uint32_t> freeSlots;
};
// Never freed: references in static storage may be read while the program ends.
LifeTable& Lives() {
    static auto* t = new LifeTable();
    return *t;
}
}  // namespace

Object::Object() : life_(std::make_shared<int>(0)), id_(g_nextId++) {
    LifeTable& t = Lives();
    if (t.freeSlots.empty()) {
        lifeSlot_ = static_cast<uint32_t>(t.stamps.size());
        t.stamps.push_back(1);
        // push_back may have moved the array, so the shared pointer to it is set again. Reusing a
        // slot moves nothing and needs no update.
        detail::lifeStamps = t.stamps.data();
    } else {
        lifeSlot_ = t.freeSlots.back();
        t.freeSlots.pop_back();
    }
    lifeStamp_ = t.stamps[lifeSlot_];
}

Object::~Object() {
    LifeTable& t = Lives();
    // Raised only when EndLife has not done so already, so each life moves the stamp once. The
    // slot is freed here and not in EndLife: an ended object whose memory still exists keeps its
    // slot to itself.
    if (life_) ++t.stamps[lifeSlot_];
    t.freeSlots.push_back(lifeSlot_);
}

// Ends the object's life while its memory stays. Weak tokens made from life_ expire, the stamp
// moves on, and Destroy and DestroyImmediate ignore the object from then on. A second call does
// nothing.
void Object::EndLife() {
    if (!life_) return;
    life_.reset();
    ++Lives().stamps[lifeSlot_];
}

void Object::Destroy(Object* object, float delaySeconds) {
    if (!object || !object->life_) return;
    World::Get().QueueDestroy(object, delaySeconds);
}
void Object::DestroyImmediate(Object* object) {
    if (!object || !object->life_) return;
    World::Get().DestroyNow(object);
}
void Object::DontDestroyOnLoad(Object* object) {
    if (!object) return;
    GameObject* go = dynamic_cast<GameObject*>(object);
    // A component stands for its game object. The climb to the root follows because the tree is
    // moved as a whole; an object that is neither kind is ignored.
    if (!go)
        if (auto* c = dynamic_cast<Component*>(object)) go = c->gameObject();
    if (!go) return;
    while (go->parent()) go = go->parent();
    World::Get().MoveToPersistent(go);
}

// ---------------------------------------------------------------- Component
Component::~Component() = default;
const std::string& Component::name() const { return gameObject_->name(); }
void Component::set_name(std::string name) { gameObject_->set_name(std::move(name)); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // gameObject_ is null until Attach, which works the flag out again. The flag and the version
    // are up to date before World hears of the change.
    activeAndEnabled_ = on && gameObject_ && gameObject_->activeInHierarchy_;
    ++detail::activationVersion;
    World::Get().ComponentEnabledChanged(this);
}

void Component::SetUpdatePaused(bool paused) {
    if (updatePaused_ == paused) return;
    updatePaused_ = paused;
    World::Get().ComponentPhasesChanged(this);
}
void Component::SetLateUpdatePaused(bool paused) {
    if (lateUpdatePaused_ == paused) return;
    lateUpdatePaused_ = paused;
    // A wake while the world itself is being torn down has no list to put it in.
    if (World* w = World::TryGet()) w->ComponentPhasesChanged(this);
}

RoutineHandle Component::StartRoutine(Routine routine) { return World::Get().StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle h) { World::Get().StopRoutine(h); }
void Component::StopAllRoutines() { World::Get().StopRoutinesOf(this); }
bool Component::IsRoutineRunning(RoutineHandle h) const { return World::Get().IsRoutineRunning(h); }

// ---------------------------------------------------------------- Transform
inline void Transform::MarkDirty() {
    // A dirty transform has only dirty descendants: marking goes down the tree, and Clean cleans
    // ancestors first. So there is nothing left to mark here, and many moves between two reads
    // cost one compare each.
    if (dirty_) return;
    dirty_ = true;
    // The new version also makes the stored PoseChain stale, since that is held under the version
    // it was read at.
    worldVersion_ = NextWorldVersion();
    if (watched_) ++detail::colliderVersion;
    if (cameraWatched_) ++detail::cameraPoseVersion;
    WakePoseWatcher();
    // childrenDirty_ says that no child has been cleaned since the last walk, so the walk can be
    // skipped. Whatever makes a child clean, or adds one, must clear the flag on the parent, or
    // that child would miss the next change.
    if (!childrenDirty_) MarkChildrenDirty();
}

void Transform::MarkChildrenDirty() {
    GameObject* go = gameObject();
    if (!go) return;
    for (GameObject* c : go->children_)
        if (c->transform_) c->transform_->MarkDirty();
    childrenDirty_ = true;
}

// The local poses of a transform and its ancestors side by side, so that mapping a point need not
// follow the parent pointers. It holds for one worldVersion_ of the transform that owns it.
struct Transform::PoseChain {
    static constexpr int kLevels = 8;
    // Four lanes, the last one 0: a level's position is added or subtracted in one vector
    // operation, each lane the same single sum as done alone.
    using Lanes = float __attribute__((vector_size(16)));
    struct Level {
        Vector3 scale;
        float rotationZ;
    };
    int count = 0;  // -1: deeper than kLevels (then not plain)
    // No level turns or scales: mapping a point only adds or subtracts the positions (a turn by 0
    // and a scale or division by 1 give their input back bit for bit).
    bool plain = true;
    Lanes positions[kLevels];  // this transform first, the root last
    Level levels[kLevels];

    static Lanes ToLanes(Vector3 v) { return Lanes{v.x, v.y, v.z, 0}; }
    static Vector3 FromLanes(Lanes v) { return {v[0], v[1], v[2]}; }
    // Goes from this transform to the root, and SubtractPositions goes back the other way. With
    // positions 1, 10 and 100, the point 2 becomes 3, 13, 113, and back 13, 3, 2. The order
    // matters, because float sums round differently in another order.
    Lanes AddPositions(Lanes v) const {
        for (const Lanes *l = positions, *end = positions + count; l != end; ++l) v = *l + v;
        return v;
    }
    Lanes SubtractPositions(Lanes v) const {
        for (const Lanes* l = positions + count; l != positions;) v = v - *--l;
        return v;
    }
    Vector3 AddPositions(Vector3 p) const { return FromLanes(AddPositions(ToLanes(p))); }
    Vector3 SubtractPositions(Vector3 p) const { return FromLanes(SubtractPositions(ToLanes(p))); }
    /// A point through every level, this transform's first.
    Vector3 Forward(Vector3 p) const {
        if (plain) return AddPositions(p);
        // Each level scales, then turns, then shifts. With scale 2, a turn of 90 degrees and
        // position (5, 0), the point (1, 0) becomes (2, 0), (0, 2) and at last (5, 2).
        for (int i = 0; i < count; ++i)
            p = FromLanes(positions[i]) + RotateZ(Vector3::Scale(levels[i].scale, p), levels[i].rotationZ);
        return p;
    }
    Vector3 Position(int i) const { return FromLanes(positions[i]); }

    /// t's levels while they are known to hold, else what ReadChain gives; the quick answers are
    /// taken here, so a transform that moves every frame costs no call for them.
    static const PoseChain* Of(const Transform& t) {
        // While dirty, further changes do not move the version, so levels stored now could go
        // stale unnoticed.
        if (t.dirty_) return nullptr;
        // The chain returned here may have count -1, when an earlier ReadChain found the tree too
        // deep. Callers must check count or plain before they use the levels.
        if (t.chainVersion_ == t.worldVersion_) return t.chain_.get();
        // The first request at a version only notes it, the second builds the chain and later ones
        // reuse it. A transform that changes between all its reads therefore never pays for
        // building one.
        if (t.chainSeen_ != t.worldVersion_) {
            t.chainSeen_ = t.worldVersion_;
            return nullptr;
        }
        return t.ReadChain();
    }
};

void Transform::Changed() {
    // Marked first, so that a pose read from OnTransformChanged is worked out from the new values.
    MarkDirty();
    OnTransformChanged();
}

// Works out the world pose and clears the dirty flag. Turns add up and scales multiply per axis:
// 15 degrees under 30 gives 45, scale 3 under 2 gives 6. The position goes through every
// ancestor's local pose instead, since a turn below an uneven scale cannot be expressed by one
// summed turn and one multiplied scale.
void Transform::Clean() const {
    if (parent_) {
        if (parent_->dirty_) parent_->Clean();
        worldPosition_ = parent_->ForwardThrough(PoseChain::Of(*parent_), localPosition_);
        worldRotationZ_ = localEuler_.z + parent_->worldRotationZ_;
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotationZ_ = localEuler_.z;
        worldScale_ = localScale_;
    }
    dirty_ = false;
    // One child is clean now, so the parent's next change has to walk its children again.
    if (parent_) parent_->childrenDirty_ = false;
}

Transform::Transform() = default;
Transform::~Transform() = default;

const Transform::PoseChain* Transform::ReadChain() const {
    if (dirty_) return nullptr;
    if (chainSeen_ != worldVersion_) {
        chainSeen_ = worldVersion_;
        return nullptr;
    }
    // A clean transform's version moves with every later change of it or of an ancestor (their
    // change marks it dirty), so the levels read now stay right while the version holds.
    if (!chain_) chain_ = std::make_unique<PoseChain>();
    PoseChain& c = *chain_;
    // Stored before the walk, so that a tree found too deep is remembered too: later requests at
    // this version get count -1 without another walk.
    chainVersion_ = worldVersion_;
    c.count = 0;
    c.plain = true;
    for (const Transform* t = this; t; t = t->parent_) {
        // Eight levels fit; a ninth ends the attempt, and callers follow the parent pointers
        // instead.
        if (c.count == PoseChain::kLevels) {
            c.count = -1;
            c.plain = false;
            return nullptr;
        }
        const Vector3 k = t->localScale_;
        if (t->localEuler_.z != 0 || k.x != 1 || k.y != 1 || k.z != 1) c.plain = false;
        c.positions[c.count] = PoseChain::ToLanes(t->localPosition_);
        c.levels[c.count++] = {k, t->localEuler_.z};
    }
    return &c;
}

// c must be the chain of this transform, or null. Without usable levels the loop does the same
// scale, turn and shift per level, so both ways give the same result.
inline Vector3 Transform::ForwardThrough(const PoseChain* c, Vector3 p) const {
    if (c && c->count >= 0) return c->Forward(p);
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localPosition_ + RotateZ(Vector3::Scale(t->localScale_, p), t->localEuler_.z);
    return p;
}

Vector3 Transform::TransformPoint(Vector3 p) const { return ForwardThrough(PoseChain::Of(*this), p); }

// Undoes ForwardThrough: subtract the position, turn back, divide by the scale. With scale 2, a
// turn of 90 degrees and position (5, 0), the point (5, 2) becomes (0, 2), (2, 0) and then (1, 0).
inline Vector3 Transform::InverseThrough(const PoseChain* c, Vector3 w) const {
    // From the root down, one level at a time: the same operations in the same order at any
    // depth. A level without rotation or scale skips those (exact: a turn by 0 and a division by
    // 1 give their input back bit for bit).
    if (c) {
        if (c->plain) return c->SubtractPositions(w);
        if (c->count < 0) c = nullptr;
    }
    if (c) {
        Vector3 p = w;
        for (int i = c->count; i-- > 0;) {
            const PoseChain::Level& l = c->levels[i];
            Vector3 r = RotateZ(p - c->Position(i), -l.rotationZ);
            const Vector3 k = l.scale;
            p = {k.x == 1 ? r.x : SafeDiv(r.x, k.x), k.y == 1 ? r.y : SafeDiv(r.y, k.y),
                 k.z == 1 ? r.z : SafeDiv(r.z, k.z)};
        }
        return p;
    }
    // A fixed array avoids an allocation. With 20 levels, the lowest 16 go in the array and t
    // stops at the 17th, whose own call undoes the top 4 first; the loop then goes from chain[15]
    // down to chain[0].
    constexpr int kChain = 16;
    const Transform* chain[kChain];
    int n = 0;
    const Transform* t = this;
    for (; t && n < kChain; t = t->parent_) chain[n++] = t;
    Vector3 p = t ? t->InverseTransformPoint(w) : w;  // deeper than the chain: the rest first
    while (n > 0) {
        const Transform* level = chain[--n];
        Vector3 r = p - level->localPosition_;
        r = RotateZ(r, -level->localEuler_.z);
        const Vector3 k = level->localScale_;
        p = {k.x == 1 ? r.x : SafeDiv(r.x, k.x), k.y == 1 ? r.y : SafeDiv(r.y, k.y),
             k.z == 1 ? r.z : SafeDiv(r.z, k.z)};
    }
    return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 w) const { return InverseThrough(PoseChain::Of(*this), w); }

// Stores the local position that puts the transform at w. A root takes w as it is; under a parent,
// w goes back through the parent's levels.
void Transform::set_position(Vector3 w) {
    Transform* par = parent_;
    if (!par) {
        Set(localPosition_, w);
        return;
    }
    const PoseChain* c = PoseChain::Of(*par);
    if (!c || !c->plain) {
        Set(localPosition_, par->InverseThrough(c, w));
        return;
    }
    // The parent stands still and neither turns nor scales (a floor under walking staff): the
    // world pose follows from the same levels as Clean would work it out, so the read that comes
    // after a move finds it ready.
    const PoseChain::Lanes lanes = c->SubtractPositions(PoseChain::ToLanes(w));
    const Vector3 local = PoseChain::FromLanes(lanes);
    // Compares bits, so going from 0 to -0 counts as a change and a NaN with the same bits does
    // not.
    if (std::memcmp(&localPosition_, &local, sizeof local) == 0) return;
    // Added up again rather than taken from w, because the local position may have been rounded.
    // With the parent at 100000000 and w at 1, the local value rounds to -100000000 and the world
    // position is 0, as Clean would give.
    const Vector3 world = PoseChain::FromLanes(c->AddPositions(lanes));
    localPosition_ = local;
    // A clean pose's turn and scale already follow the parent's, and a move keeps them.
    const bool wasDirty = dirty_;
    // Must come before the pose is written: it moves the version, wakes the watchers and marks the
    // children, and leaves the dirty flag set. The flag may be cleared below because the parent is
    // clean, or it would have had no chain.
    MarkDirty();
    worldPosition_ = world;
    if (wasDirty) {
        worldRotationZ_ = localEuler_.z + par->worldRotationZ_;
        worldScale_ = Vector3::Scale(par->worldScale_, localScale_);
    }
    dirty_ = false;
    par->childrenDirty_ = false;
    OnTransformChanged();
}
void Transform::set_eulerAngles(Vector3 w) {
    Transform* par = parent();
    Vector3 local = w;
    // Only z is taken relative to the parent; x and y are stored as given. The result is not
    // wrapped: 10 under a parent at 350 is stored as -340.
    if (par) local.z -= par->eulerAngles().z;
    Set(localEuler_, local);
}

// Moves the object under newParent, or makes it a root when that is null. With worldPositionStays
// the local pose is worked out anew to keep the world pose; otherwise the local values stay and
// the world pose follows the new parent. The present parent given again changes nothing.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = gameObject();
    GameObject* np = newParent ? newParent->gameObject() : nullptr;
    if (np == go->parent_) return;
    // Climbs from the new parent to the root. Meeting go on the way means the new parent is go
    // itself or lies below it, and the link would close a loop.
    for (GameObject* a = np; a; a = a->parent_)
        if (a == go) {
            Log::Error("Cannot make a transform a child of itself or of its own descendant");
            return;
        }
    // Read before the links change; afterwards a read would go through the new parent.
    Vector3 wp = position(), we = eulerAngles(), ws = lossyScale();
    World& world = World::Get();
    if (go->parent_) {
        auto& sib = go->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), go), sib.end());
    } else {
        world.RemoveRoot(go);
    }
    go->parent_ = np;
    parent_ = np ? np->transform_ : nullptr;
    detail::HierarchyChanged();
    if (np) {
        np->children_.push_back(go);
        // The moved transform may be clean, so the parent may no longer claim that all its
        // children are dirty.
        if (np->transform_) np->transform_->childrenDirty_ = false;
        // The whole subtree takes over the new parent's scene, with a stack in place of recursion.
        std::vector<GameObject*> stack{go};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            g->scene_ = np->scene_;
            for (GameObject* c : g->children_) stack.push_back(c);
        }
    } else {
        world.AddRoot(go, go->scene_ ? go->scene_ : &world.activeScene());
    }
    if (worldPositionStays) {
        if (newParent) {
            localPosition_ = newParent->InverseTransformPoint(wp);
            localEuler_ = we;
            localEuler_.z -= newParent->eulerAngles().z;
            Vector3 ps = newParent->lossyScale();
            // World scale 6 under a parent of 2 gives local scale 3. A parent scale of 0 gives 0
            // on that axis.
            localScale_ = {SafeDiv(ws.x, ps.x), SafeDiv(ws.y, ps.y), SafeDiv(ws.z, ps.z)};
        } else {
            localPosition_ = wp;
            localEuler_ = we;
            localScale_ = ws;
        }
    }
    // The fields above are written directly, so this one call reports the new parent and the new
    // pose together.
    Changed();
    std::vector<GameObject*> on, off;
    // Comes last, so that code run by the activation finds links, scene and pose settled. A root
    // counts as having an active parent.
    GameObject::RefreshActive(go, np ? np->activeInHierarchy_ : true, on, off);
    GameObject::ApplyActivation(on, off);
}

Transform* Transform::root() const {
    GameObject* g = gameObject();
    while (g->parent()) g = g->parent();
    return g->transform();
}
int Transform::childCount() const { return static_cast<int>(gameObject()->children().size()); }
Transform* Transform::GetChild(int index) const {
    auto& ch = gameObject()->children();
    if (index < 0 || index >= static_cast<int>(ch.size())) throw std::out_of_range("Transform child out of bounds");
    return ch[static_cast<std::size_t>(index)]->transform();
}
// Follows names separated by slashes through direct children, inactive ones included; among equal
// names the first child wins. "A/B" gives B below A, "A/" gives A, and an empty path gives this
// transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (GameObject* c : cur->gameObject()->children())
            if (c->name() == part) {
                next = c->transform();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

namespace {
// Gives the list itself, not a copy, so SetSiblingIndex reorders the parent's children or the
// scene's roots in place.
std::vector<GameObject*>& SiblingList(GameObject* go) {
    if (go->parent()) return const_cast<std::vector<GameObject*>&>(go->parent()->children());
    return go->scene()->roots;
}
}  // namespace

int Transform::GetSiblingIndex() const {
    auto& list = SiblingList(gameObject());
    auto it = std::find(list.begin(), list.end(), gameObject());
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}
void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList(gameObject());
    auto it = std::find(list.begin(), list.end(), gameObject());
    if (it == list.end()) return;
    list.erase(it);
    // The index counts in the list without this object, so the size itself means last. Moving A to
    // 2 in A, B, C leaves B, C and then inserts at the end: B, C, A.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, gameObject());
    Changed();
}
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
// Any index past the end is clamped to the last place.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == other) return true;
    return false;
}
void Transform::DetachChildren() {
    // A copy, because SetParent takes each child out of the original list during the loop.
    auto children = gameObject()->children();
    for (GameObject* c : children) c->transform()->SetParent(nullptr, true);
}

// ---------------------------------------------------------------- GameObject
GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return World::Get().NewGameObject(std::move(name), parent);
}

namespace {
GameObject* FindActive(GameObject* g, std::string_view name) {
    // Everything below an inactive object is inactive too, so the whole branch can be skipped. The
    // search goes depth first and checks a parent before its children.
    if (!g->activeInHierarchy()) return nullptr;
    if (g->name() == name) return g;
    for (GameObject* c : g->children())
        if (auto* f = FindActive(c, name)) return f;
    return nullptr;
}
void CollectTag(GameObject* g, std::string_view tag, std::vector<GameObject*>& out) {
    if (!g->activeInHierarchy()) return;
    if (g->CompareTag(tag)) out.push_back(g);
    for (GameObject* c : g->children()) CollectTag(c, tag, out);
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    for (GameObject* root : detail::AllRootObjects())
        if (auto* f = FindActive(root, name)) return f;
    return nullptr;
}
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* root : detail::AllRootObjects()) CollectTag(root, tag, out);
    return out;
}

bool GameObject::IsGone(const Component* c) { return !c->life_; }

// Sets flags only. World is told later, by ApplyActivation, when the flags of the whole subtree
// are right.
void GameObject::SetActiveInHierarchy(bool active) {
    activeInHierarchy_ = active;
    for (auto& c : components_) c->activeAndEnabled_ = active && c->enabled_;
    ++detail::activationVersion;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->transform_ = transform_;
    raw->activeAndEnabled_ = raw->enabled_ && activeInHierarchy_;
    components_.push_back(std::move(c));
    detail::HierarchyChanged();
    // Comes after the owner, transform and active flag are set, so World gets a component that is
    // complete and already owned by components_.
    World::Get().RegisterComponent(raw);
}

// Puts t in the place of the present transform, with its local pose, or first in the list when
// there is none. The old transform is destroyed on the way, so pointers to it from before the call
// must not be used afterwards.
void GameObject::ReplaceTransform(std::unique_ptr<Transform> t) {
    Transform* old = transform_;
    if (old) {
        t->set_localPosition(old->localPosition());
        t->set_localScale(old->localScale());
        t->set_localEulerAngles(old->localEulerAngles());
    }
    Transform* raw = t.get();
    raw->gameObject_ = this;
    if (old) raw->poseWatcher_ = old->poseWatcher_;
    if (old && old->cameraWatched_) {
        raw->cameraWatched_ = true;
        ++detail::cameraPoseVersion;
    }
    for (auto& c : components_)
        if (c.get() == old) {
            // Its life and routines must end before the assignment below, which destroys the old
            // transform.
            old->EndLife();
            World::Get().RoutineOwnerGone(old);
            c = std::move(t);
            break;
        }
    if (!old) components_.insert(components_.begin(), std::move(t));
    transform_ = raw;
    raw->parent_ = parent_ ? parent_->transform_ : nullptr;
    raw->MarkDirty();        // a read before it was attached saw it as a root
    raw->WakePoseWatcher();  // a new transform starts out dirty, so MarkDirty woke no one
    raw->activeAndEnabled_ = raw->enabled_ && activeInHierarchy_;
    // The components and the children's transforms still point to the old transform, so each
    // pointer has to be moved to the new one.
    for (auto& c : components_) c->transform_ = raw;
    for (GameObject* child : children_) {
        child->transform_->parent_ = raw;
        child->transform_->MarkDirty();
    }
    detail::HierarchyChanged();
    raw->awoken_ = true;
}

// activeSelf_ is the object's own setting; activeInHierarchy_ also needs every ancestor active.
// Under an inactive parent only the setting changes, and no activation runs.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    std::vector<GameObject*> on, off;
    RefreshActive(this, parent_ ? parent_->activeInHierarchy_ : true, on, off);
    ApplyActivation(on, off);
}

void GameObject::ApplyActivation(const std::vector<GameObject*>& on, const std::vector<GameObject*>& off) {
    // An OnEnable or OnDisable may destroy objects further down either list.
    auto tokens = [](const std::vector<GameObject*>& list) {
        std::vector<std::weak_ptr<void>> out;
        out.reserve(list.size());
        for (GameObject* g : list) out.push_back(g->LifeToken());
        return out;
    };
    // Both lists get their tokens before the first call into World, since a callback for an object
    // in off may destroy one in on.
    const auto offLife = tokens(off), onLife = tokens(on);
    World& world = World::Get();
    for (std::size_t i = 0; i < off.size(); ++i)
        if (!offLife[i].expired()) world.Deactivate(off[i]);
    for (std::size_t i = 0; i < on.size(); ++i)
        if (!onLife[i].expired()) world.Activate(on[i]);
}

// Updates the flags of a subtree and collects the objects whose state changed, parents before
// children, without running any callback. Callers pass the lists to ApplyActivation afterwards.
void GameObject::RefreshActive(GameObject* g, bool parentActive, std::vector<GameObject*>& on,
                               std::vector<GameObject*>& off) {
    // An object under construction stays inactive whatever its own setting, and so does everything
    // below it.
    bool now = g->activeSelf_ && parentActive && !g->constructing_;
    if (now != g->activeInHierarchy_) {
        g->SetActiveInHierarchy(now);
        (now ? on : off).push_back(g);
    }
    for (GameObject* c : g->children_) RefreshActive(c, now, on, off);
}

}  // namespace engine
