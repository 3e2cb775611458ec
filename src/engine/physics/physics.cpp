#include "engine/physics/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace physics {
namespace {

struct PendingContact {
    Ref<Shape> a, b;
    bool begin;
    bool trigger;
    std::vector<Vector2> points;
    Vector2 normal;  // from a to b
    Vector2 velA, velB;
};

class Listener : public b2ContactListener {
  public:
    std::vector<PendingContact>* out = nullptr;
    void BeginContact(b2Contact* c) override { Record(c, true); }
    void EndContact(b2Contact* c) override { Record(c, false); }

  private:
    void Record(b2Contact* c, bool begin) {
        auto* sa = reinterpret_cast<Shape*>(c->GetFixtureA()->GetUserData().pointer);
        auto* sb = reinterpret_cast<Shape*>(c->GetFixtureB()->GetUserData().pointer);
        if (!sa || !sb || !out) return;
        PendingContact pc{sa, sb, begin, c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor(),
                          {}, {}, {},    {}};
        if (begin && !pc.trigger) {
            b2WorldManifold wm;
            c->GetWorldManifold(&wm);
            int n = c->GetManifold()->pointCount;
            for (int i = 0; i < n; ++i) pc.points.push_back({wm.points[i].x, wm.points[i].y});
            pc.normal = {wm.normal.x, wm.normal.y};
        }
        b2Vec2 va = c->GetFixtureA()->GetBody()->GetLinearVelocity(),
               vb = c->GetFixtureB()->GetBody()->GetLinearVelocity();
        pc.velA = {va.x, va.y};
        pc.velB = {vb.x, vb.y};
        out->push_back(std::move(pc));
    }
};

struct State {
    // Colliders (fixed ones on their own static bodies) and the bodies that carry a collider live
    // in `world`. A body that carries none can touch nothing, so it moves alone in `loose`: a step
    // of a lone body gives the same numbers in either world, and the step of `world` then loops
    // over none of the many fixed colliders' bodies while only such bodies move (falling texts).
    std::unique_ptr<b2World> world;
    std::unique_ptr<b2World> loose;
    Listener listener;
    std::vector<PendingContact> contacts;
    std::vector<Body*> bodies;
    // The bodies that are on in this step (their Box2D bodies enabled), in the order of `bodies`:
    // most bodies are pooled and off, and the step's later passes need look only at these.
    std::vector<Body*> enabled;
    std::vector<Shape*> shapes;
    Vector2 gravity{0, -9.81f};
    bool broadPhaseTouched = false;  // a proxy was created or moved since the last step
    bool forcesApplied = false;      // a force or torque went to a body since the last step
    // What the colliders' walk last started from. While none of it changed, no collider can need
    // anything done (every input of the walk bumps one of these), so the walk is left out.
    struct WalkKey {
        std::size_t shapes = ~std::size_t{0};
        uint64_t shapeSet = 0, colliders = 0, shapeActivation = 0, destroyMarks = 0, bodySet = 0;
        bool operator==(const WalkKey&) const = default;
    } walked;
};
State& S() {
    static State s;
    return s;
}
/// Bumped whenever a body component comes or goes.
uint64_t g_bodySetVersion = 1;
/// Bumped whenever a collider comes or goes, and whenever one is switched on or off (its own
/// switch or its object's): the walk over the colliders looks only at these, not at every switch
/// anywhere in the game.
uint64_t g_shapeSetVersion = 1;
uint64_t g_shapeActivationVersion = 1;

void Step(float dt);

/// Asks for the cache lines of an object (of `size` bytes, the largest collider's for a shape).
template <class T>
void Prefetch(const T* p, std::size_t size = sizeof(T)) {
    const char* c = reinterpret_cast<const char*>(p);
    for (std::size_t off = 0; off < size; off += 64) __builtin_prefetch(c + off);
}

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

/// Whether the world of colliders and the loose world hold an enabled body that a step could move
/// (every body of ours is dynamic or kinematic), in one look at the bodies.
struct MovingBodies {
    bool inWorld = false, loose = false;
};
MovingBodies FindMovingBodies(const b2World* world) {
    MovingBodies m;
    for (Body* b : S().enabled) {
        b2Body* h = b->handle();
        if (!h || !h->IsEnabled() || h->GetType() == b2_staticBody) continue;
        (h->GetWorld() == world ? m.inWorld : m.loose) = true;
        if (m.inWorld && m.loose) break;
    }
    return m;
}

void Ensure() {
    static bool added = false;
    if (added) return;
    added = true;
    FrameSystems::Add(FramePhase::FixedStep, [] { Step(static_cast<float>(World::Get().fixedDeltaTime())); });
    World::Resetting().Add([] {
        // Components go after this; forget their Box2D handles before the world itself goes.
        State& s = S();
        for (Body* b : s.bodies) b->SetHandle(nullptr);
        for (Shape* sh : s.shapes) {
            sh->SetHandle(nullptr, nullptr);
            sh->staticBody = nullptr;
        }
        s.contacts.clear();
        s.enabled.clear();
        s.world.reset();
        s.loose.reset();
        s.walked = {};
    });
}

b2World& WorldRef() {
    State& s = S();
    if (!s.world) {
        s.world = std::make_unique<b2World>(b2Vec2(s.gravity.x, s.gravity.y));
        s.listener.out = &s.contacts;
        s.world->SetContactListener(&s.listener);
    }
    return *s.world;
}
b2World& LooseRef() {
    State& s = S();
    if (!s.loose) s.loose = std::make_unique<b2World>(b2Vec2(s.gravity.x, s.gravity.y));
    return *s.loose;
}

/// Whether some collider that is on rides the body (the walk below would give it a fixture).
bool CarriesCollider(const Body* b) {
    for (Shape* sh : S().shapes)
        if (sh->isActiveAndEnabled() && !sh->IsPendingDestroy() && sh->attachedBody() == b) return true;
    return false;
}

/// Moves a body that so far carried no collider into the world of colliders, as it is: place,
/// velocities, settings, whether it is awake, and the forces given to it since the last step.
/// (Only the time it has rested is not carried over: a body that gets its first collider long
/// after it started moving may fall asleep a little later than it would have.)
b2Body* JoinColliders(Body* b) {
    b2Body* old = b->handle();
    b2BodyDef def;
    def.type = old->GetType();
    def.position = old->GetPosition();
    def.angle = old->GetAngle();
    def.linearVelocity = old->GetLinearVelocity();
    def.angularVelocity = old->GetAngularVelocity();
    def.linearDamping = old->GetLinearDamping();
    def.angularDamping = old->GetAngularDamping();
    def.allowSleep = old->IsSleepingAllowed();
    def.awake = old->IsAwake();
    def.fixedRotation = old->IsFixedRotation();
    def.bullet = old->IsBullet();
    def.enabled = old->IsEnabled();
    def.gravityScale = old->GetGravityScale();
    def.userData.pointer = reinterpret_cast<uintptr_t>(b);
    b2Body* body = WorldRef().CreateBody(&def);
    if (b->stepForce.x != 0 || b->stepForce.y != 0)
        body->ApplyForceToCenter(b2Vec2(b->stepForce.x, b->stepForce.y), false);
    if (b->stepTorque != 0) body->ApplyTorque(b->stepTorque, false);
    old->GetWorld()->DestroyBody(old);
    b->SetHandle(body);
    return body;
}

float RotationRad(const Transform* t) {
    return t->eulerAngles().z * mathf::Deg2Rad;
}

void ApplyMass(Body* b) {
    b2Body* body = b->handle();
    if (!body || b->kinematic) return;
    b2MassData md;
    body->GetMassData(&md);
    float m = std::max(0.0001f, b->mass);
    float scale = md.mass > 0 ? m / md.mass : 0;
    md.I = md.I > 0 ? md.I * scale : m * 0.1f;
    md.mass = m;
    body->SetMassData(&md);
}

/// The masses of the bodies a step moves. A body that is off keeps what it was given last: giving
/// the same again changes nothing, and it is given its mass before any step that moves it.
void ApplyMasses() {
    for (Body* b : S().enabled)
        if (b2Body* h = b->handle(); h && h->IsEnabled()) ApplyMass(b);
}

void DestroyFixture(Shape* sh) {
    if (sh->handle() && sh->owner() && S().world) sh->owner()->DestroyFixture(sh->handle());
    sh->SetHandle(nullptr, nullptr);
    if (sh->staticBody && S().world) S().world->DestroyBody(sh->staticBody);
    sh->staticBody = nullptr;
}

void BuildFixture(Shape* sh, b2Body* body, const Transform* bodyTransform) {
    Vector2 off;
    float radius = 0;
    Vector2 box{0, 0};
    sh->Describe(off, radius, box);
    // The collider's place relative to the body (children colliders ride along).
    Vector3 scale = sh->transform()->lossyScale();
    Vector3 local = bodyTransform->InverseTransformPoint(sh->transform()->TransformPoint({off.x, off.y, 0}));
    Vector3 bodyScale = bodyTransform->lossyScale();
    Vector2 centre{local.x * bodyScale.x, local.y * bodyScale.y};
    b2FixtureDef fd;
    b2CircleShape circle;
    b2PolygonShape poly;
    if (radius > 0) {
        circle.m_radius = radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
        circle.m_p.Set(centre.x, centre.y);
        fd.shape = &circle;
    } else {
        float hx = std::max(0.005f, box.x * std::fabs(scale.x) / 2),
              hy = std::max(0.005f, box.y * std::fabs(scale.y) / 2);
        poly.SetAsBox(hx, hy, b2Vec2(centre.x, centre.y), 0);
        fd.shape = &poly;
    }
    fd.density = 1;
    fd.friction = sh->friction();
    fd.restitution = sh->bounciness();
    fd.isSensor = sh->isTrigger();
    fd.userData.pointer = reinterpret_cast<uintptr_t>(sh);
    sh->SetHandle(body->CreateFixture(&fd), body);
    sh->builtDescription = sh->CurrentDescription();
}

void SyncBodies() {
    State& s = S();
    b2World& w = WorldRef();
    bool carriersChanged = false;
    // Only a body that some collider rides (as of the last walk) matters to the walk: the walk
    // finds the others untouched, and whatever could make a collider ride one changes the key.
    auto seen = [&carriersChanged](Body* b, b2Body* body, bool carrying) {
        if ((b->seenHandle != body || b->seenCarrying != carrying) && b->ridden) carriersChanged = true;
        b->seenHandle = body, b->seenCarrying = carrying;
    };
    s.enabled.clear();
    for (Body* b : s.bodies) {
        // A collider rides the body while the body has a handle and is on (see the walk below).
        const bool carrying = b->isActiveAndEnabled() && b->simulated;
        bool wanted = carrying && !b->IsPendingDestroy();
        b2Body* body = b->handle();
        if (!wanted) {
            if (body && body->IsEnabled()) body->SetEnabled(false);
            seen(b, body, carrying);
            continue;
        }
        Transform* t = b->transform();
        Vector3 pos = t->position();
        if (!body) {
            b2BodyDef def;
            def.type = b->kinematic ? b2_kinematicBody : b2_dynamicBody;
            def.position.Set(pos.x, pos.y);
            def.angle = RotationRad(t);
            def.linearVelocity.Set(b->pendingVelocity.x, b->pendingVelocity.y);
            def.angularVelocity = b->pendingAngular;
            def.userData.pointer = reinterpret_cast<uintptr_t>(b);
            body = (CarriesCollider(b) ? w : LooseRef()).CreateBody(&def);
            b->SetHandle(body);
            b->lastSynced = pos;
            b->lastRotation = t->eulerAngles().z;
        }
        body->SetEnabled(true);
        body->SetType(b->kinematic ? b2_kinematicBody : b2_dynamicBody);
        body->SetLinearDamping(b->drag);
        body->SetAngularDamping(b->angularDrag);
        body->SetGravityScale(b->gravityScale);
        body->SetFixedRotation(b->freezeRotation);
        // Code that moved the transform moves the body (a teleport, as in the engine this replaces).
        if (!(pos == b->lastSynced) || t->eulerAngles().z != b->lastRotation)
            body->SetTransform(b2Vec2(pos.x, pos.y), RotationRad(t));
        if (b->pendingForce.sqrMagnitude() > 0) {
            body->ApplyForceToCenter(b2Vec2(b->pendingForce.x, b->pendingForce.y), true);
            b->stepForce += b->pendingForce;
        }
        if (b->pendingImpulse.sqrMagnitude() > 0)
            body->ApplyLinearImpulseToCenter(b2Vec2(b->pendingImpulse.x, b->pendingImpulse.y), true);
        b->pendingForce = b->pendingImpulse = {};
        seen(b, body, carrying);
        s.enabled.push_back(b);
    }
    const std::size_t shapeCount = s.shapes.size();
    const State::WalkKey key{g_shapeSetVersion, detail::colliderVersion, g_shapeActivationVersion,
                             detail::destroyMarkVersion, g_bodySetVersion};
    if (!carriersChanged && key == s.walked) {
        ApplyMasses();
        return;
    }
    for (Body* b : s.bodies) b->ridden = false;
    for (std::size_t i = 0; i < shapeCount; ++i) {
        // The colliders lie all over the heap and most have not changed: asking for the next
        // ones early keeps the walk from waiting on memory at every collider.
        if (i + 8 < shapeCount) Prefetch(s.shapes[i + 8], sizeof(BoxCollider));
        if (i + 4 < shapeCount) Prefetch(s.shapes[i + 4]->transform());
        Shape* sh = s.shapes[i];
        // Every collider's transform is watched and left clean by the walk, so any later move
        // reaches colliderVersion (a dirty transform would not report again).
        Transform* t = sh->transform();
        t->WatchPose();
        const uint64_t pose = t->worldVersion();
        bool wanted = sh->isActiveAndEnabled() && !sh->IsPendingDestroy();
        Body* owner = wanted ? sh->attachedBody() : nullptr;
        if (owner) owner->ridden = true;
        b2Body* target = owner && owner->handle() && owner->isActiveAndEnabled() && owner->simulated
                             ? owner->handle()
                             : nullptr;
        if (wanted && !target && !owner) {
            // A collider without a body is fixed in the world.
            if (!sh->staticBody) {
                Vector3 p = t->position();
                float angle = RotationRad(t);
                b2BodyDef def;
                def.type = b2_staticBody;
                def.position.Set(p.x, p.y);
                def.angle = angle;
                sh->staticBody = w.CreateBody(&def);
                s.broadPhaseTouched = true;
                sh->staticX = p.x, sh->staticY = p.y, sh->staticAngle = angle;
            } else if (pose != sh->staticPoseVersion) {
                // Placing a static body where it already is changes nothing but costs its
                // bounds and a broad-phase query, so only a moved collider is placed again.
                Vector3 p = t->position();
                float angle = RotationRad(t);
                if (!SameBits(p.x, sh->staticX) || !SameBits(p.y, sh->staticY) ||
                    !SameBits(angle, sh->staticAngle)) {
                    sh->staticBody->SetTransform(b2Vec2(p.x, p.y), angle);
                    s.broadPhaseTouched = true;
                }
                sh->staticX = p.x, sh->staticY = p.y, sh->staticAngle = angle;
            }
            sh->staticPoseVersion = pose;
            target = sh->staticBody;
        }
        if (!wanted || !target) {
            if (sh->handle()) DestroyFixture(sh);
            continue;
        }
        if (sh->handle() && (sh->owner() != target || !(sh->builtDescription == sh->CurrentDescription()))) {
            b2Body* keepStatic = sh->staticBody;
            if (sh->owner()) sh->owner()->DestroyFixture(sh->handle());
            sh->SetHandle(nullptr, nullptr);
            sh->staticBody = keepStatic;
        }
        if (!sh->handle()) {
            if (owner && target->GetWorld() != &w) target = JoinColliders(owner);
            const Transform* bt = owner ? owner->transform() : sh->transform();
            BuildFixture(sh, target, bt);
            s.broadPhaseTouched = true;
            if (owner) ApplyMass(owner);
        }
    }
    ApplyMasses();
    // The key as it stood before the walk: whatever changed since is seen at the next step.
    s.walked = key;
}

Collider2D* As2D(Shape* s) {
    return dynamic_cast<Collider2D*>(s);
}
Collider* As3D(Shape* s) {
    return dynamic_cast<Collider*>(s);
}

void Dispatch(const PendingContact& pc) {
    for (int side = 0; side < 2; ++side) {
        Shape* self = side == 0 ? pc.a.get() : pc.b.get();
        Shape* other = side == 0 ? pc.b.get() : pc.a.get();
        if (!self || !other) return;
        GameObject* go = self->gameObject();
        Vector2 normal = side == 0 ? pc.normal : -pc.normal;
        Vector2 rel = side == 0 ? pc.velB - pc.velA : pc.velA - pc.velB;
        std::vector<Ref<Component>> comps;
        for (auto& c : go->components()) comps.emplace_back(c.get());
        Collision2D c2;
        c2.gameObject = other->gameObject();
        c2.collider = As2D(other);
        c2.otherCollider = As2D(self);
        c2.rigidbody = dynamic_cast<Rigidbody2D*>(other->attachedBody());
        c2.relativeVelocity = rel;
        Collision c3;
        c3.gameObject = other->gameObject();
        c3.collider = As3D(other);
        c3.rigidbody = dynamic_cast<Rigidbody*>(other->attachedBody());
        c3.relativeVelocity = rel;
        for (Vector2 p : pc.points) {
            c2.contacts.push_back({p, normal});
            c3.contacts.push_back({p, normal});
        }
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c || !c->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<ICollisionHandler2D*>(c)) {
                if (pc.trigger)
                    pc.begin ? h->OnTriggerEnter2D(As2D(other)) : h->OnTriggerExit2D(As2D(other));
                else
                    pc.begin ? h->OnCollisionEnter2D(c2) : h->OnCollisionExit2D(c2);
            }
            if (auto* h = dynamic_cast<ICollisionHandler*>(c)) {
                if (pc.trigger)
                    pc.begin ? h->OnTriggerEnter(As3D(other)) : h->OnTriggerExit(As3D(other));
                else
                    pc.begin ? h->OnCollisionEnter(c3) : h->OnCollisionExit(c3);
            }
            if (!pc.a || !pc.b) return;
        }
    }
}

void Step(float dt) {
    State& s = S();
    if (s.bodies.empty() && s.shapes.empty()) return;
    SyncBodies();
    s.contacts.clear();
    b2World& w = WorldRef();
    // The step of one world does not enable, disable or move a body between worlds.
    const MovingBodies moving = FindMovingBodies(&w);
    if (w.GetContactCount() == 0 && !moving.inWorld) {
        // Only fixed colliders and no contact: a step would move nothing and report nothing, so
        // it is left out. What it would still do is done here: new proxies are paired (static
        // ones never pair, but the queue must not grow) and forces on resting bodies cleared.
        if (s.broadPhaseTouched) const_cast<b2ContactManager&>(w.GetContactManager()).FindNewContacts();
        if (s.forcesApplied) w.ClearForces();
    } else {
        w.Step(dt, 8, 3);
    }
    if (s.loose) {
        if (moving.loose)
            s.loose->Step(dt, 8, 3);
        else if (s.forcesApplied)
            s.loose->ClearForces();
    }
    s.broadPhaseTouched = false;
    s.forcesApplied = false;
    for (Body* b : s.bodies) {
        b->stepForce = {};
        b->stepTorque = 0;
    }
    // Only the walk above enables or disables bodies (a joining collider keeps the body as it was).
    for (Body* b : s.enabled) {
        b2Body* body = b->handle();
        Transform* t = b->transform();
        b2Vec2 p = body->GetPosition();
        Vector3 old = t->position();
        t->set_position({p.x, p.y, old.z});
        if (!b->freezeRotation) {
            Vector3 e = t->eulerAngles();
            t->set_eulerAngles({e.x, e.y, body->GetAngle() * mathf::Rad2Deg});
        }
        b->lastSynced = t->position();
        b->lastRotation = t->eulerAngles().z;
    }
    auto pending = std::move(s.contacts);
    s.contacts.clear();
    for (const auto& pc : pending) Dispatch(pc);
}

}  // namespace

Body::Body() {
    Ensure();
    S().bodies.push_back(this);
    ++g_bodySetVersion;
}
Body::~Body() {
    std::erase(S().bodies, this);
    std::erase(S().enabled, this);
    ++g_bodySetVersion;
    if (body_ && S().world) {
        for (Shape* sh : S().shapes)
            if (sh->owner() == body_) sh->SetHandle(nullptr, nullptr);
        body_->GetWorld()->DestroyBody(body_);
    }
}
Vector2 Body::velocity2D() const {
    if (!body_) return pendingVelocity;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}
void Body::setVelocity2D(Vector2 v) {
    pendingVelocity = v;
    if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}
float Body::angularVelocityRad() const {
    return body_ ? body_->GetAngularVelocity() : pendingAngular;
}
void Body::setAngularVelocityRad(float w) {
    pendingAngular = w;
    if (body_) body_->SetAngularVelocity(w);
}
void Body::AddForce2D(Vector2 f, bool impulse) {
    if (!body_) {
        (impulse ? pendingImpulse : pendingForce) += f;
        return;
    }
    S().forcesApplied = true;
    if (impulse) {
        body_->ApplyLinearImpulseToCenter(b2Vec2(f.x, f.y), true);
    } else {
        body_->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
        if (body_->IsAwake()) stepForce += f;
    }
}
void Body::AddTorqueRad(float t, bool impulse) {
    if (!body_) return;
    S().forcesApplied = true;
    if (impulse) {
        body_->ApplyAngularImpulse(t, true);
    } else {
        body_->ApplyTorque(t, true);
        if (body_->IsAwake()) stepTorque += t;
    }
}
void Body::MovePosition2D(Vector2 p) {
    Vector3 old = transform()->position();
    transform()->set_position({p.x, p.y, old.z});
}
bool Body::IsSleeping() const {
    return body_ && !body_->IsAwake();
}
void Body::WakeUp() {
    if (body_) body_->SetAwake(true);
}

Shape::Shape() {
    Ensure();
    S().shapes.push_back(this);
    ++g_shapeSetVersion;
}
Shape::~Shape() {
    std::erase(S().shapes, this);
    ++g_shapeSetVersion;
    if (S().world) DestroyFixture(this);
}
void Shape::OnEnable() { ++g_shapeActivationVersion; }
void Shape::OnDisable() { ++g_shapeActivationVersion; }
Body* Shape::attachedBody() const {
    if (cachedBodyVersion_ == engine::detail::hierarchyVersion) return cachedBody_;
    const uint64_t pose = transform()->worldVersion();
    if (cachedBodyVersion_ != 0 && pose == cachedPoseVersion_ && cachedBodySet_ == g_bodySetVersion) {
        cachedBodyVersion_ = engine::detail::hierarchyVersion;
        return cachedBody_;
    }
    Body* found = nullptr;
    for (GameObject* g = gameObject(); g && !found; g = g->parent()) found = g->GetComponent<Body>();
    cachedBody_ = found;
    cachedBodyVersion_ = engine::detail::hierarchyVersion;
    cachedPoseVersion_ = pose;
    cachedBodySet_ = g_bodySetVersion;
    return found;
}
Shape::Description Shape::CurrentDescription() const {
    Vector2 o, box;
    float r = 0;
    Describe(o, r, box);
    Vector3 s = transform()->lossyScale();
    return {{o.x, o.y, r, box.x, box.y, s.x, s.y, (isTrigger_ ? 1.f : 0.f) + friction_ * 2 + bounciness_ * 4}};
}

}  // namespace physics

void CircleCollider2D::Describe(Vector2& o, float& r, Vector2& box) const {
    o = offset();
    r = std::max(0.001f, radius_);
    box = {};
}
void BoxCollider2D::Describe(Vector2& o, float& r, Vector2& box) const {
    o = offset();
    r = 0;
    box = size_;
}
void SphereCollider::Describe(Vector2& o, float& r, Vector2& box) const {
    o = {center_.x, center_.y};
    r = std::max(0.001f, radius_);
    box = {};
}
void BoxCollider::Describe(Vector2& o, float& r, Vector2& box) const {
    o = {center_.x, center_.y};
    r = 0;
    box = {size_.x, size_.y};
}

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    Vector2 v{f.x, f.y};
    switch (mode) {
        case ForceMode::Force:
            AddForce2D(v, false);
            break;
        case ForceMode::Acceleration:
            AddForce2D(v * mass, false);
            break;
        case ForceMode::Impulse:
            AddForce2D(v, true);
            break;
        case ForceMode::VelocityChange:
            AddForce2D(v * mass, true);
            break;
    }
}
void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
    AddTorqueRad(t.z, mode == ForceMode::Impulse || mode == ForceMode::VelocityChange);
}

Vector2 Physics2D::gravity() {
    return physics::S().gravity;
}
void Physics2D::set_gravity(Vector2 g) {
    physics::S().gravity = g;
    if (physics::S().world) physics::S().world->SetGravity(b2Vec2(g.x, g.y));
    if (physics::S().loose) physics::S().loose->SetGravity(b2Vec2(g.x, g.y));
}
void Physics2D::Simulate(float step) {
    physics::Step(step);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point) {
    for (physics::Shape* sh : physics::S().shapes) {
        auto* c = dynamic_cast<Collider2D*>(sh);
        if (c && c->handle() && c->handle()->TestPoint(b2Vec2(point.x, point.y))) return c;
    }
    return nullptr;
}

}  // namespace engine
