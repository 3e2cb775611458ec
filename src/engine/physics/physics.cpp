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

/// A body that carries no collider. It can touch nothing, so a step moves it alone: the same
/// sums Box2D does for a lone body (its island of one), written out without a Box2D world, whose
/// step costs far more for a few falling bodies than the sums themselves. The names and the order
/// of every operation follow Box2D's, so the numbers come out bit for bit the same.
struct FreeBody {
    b2BodyType type = b2_dynamicBody;
    bool enabled = true, awake = true, autoSleep = true, fixedRotation = false, bullet = false;
    b2Transform xf;
    b2Vec2 localCenter{0, 0}, c0{0, 0}, c{0, 0};
    float a0 = 0, a = 0;
    b2Vec2 linearVelocity{0, 0};
    float angularVelocity = 0;
    b2Vec2 force{0, 0};
    float torque = 0;
    float linearDamping = 0, angularDamping = 0, gravityScale = 1;
    float mass = 0, invMass = 0, I = 0, invI = 0;
    float sleepTime = 0;

    explicit FreeBody(const b2BodyDef& bd) {
        fixedRotation = bd.fixedRotation;
        bullet = bd.bullet;
        autoSleep = bd.allowSleep;
        awake = bd.awake && bd.type != b2_staticBody;
        enabled = bd.enabled;
        xf.p = bd.position;
        xf.q.Set(bd.angle);
        c0 = xf.p;
        c = xf.p;
        a0 = bd.angle;
        a = bd.angle;
        linearVelocity = bd.linearVelocity;
        angularVelocity = bd.angularVelocity;
        linearDamping = bd.linearDamping;
        angularDamping = bd.angularDamping;
        gravityScale = bd.gravityScale;
        type = bd.type;
    }

    bool IsEnabled() const { return enabled; }
    bool IsAwake() const { return awake; }
    b2BodyType GetType() const { return type; }
    const b2Vec2& GetPosition() const { return xf.p; }
    float GetAngle() const { return a; }
    const b2Vec2& GetLinearVelocity() const { return linearVelocity; }
    float GetAngularVelocity() const { return angularVelocity; }
    void SetEnabled(bool flag) { enabled = flag; }
    void SetLinearDamping(float d) { linearDamping = d; }
    void SetAngularDamping(float d) { angularDamping = d; }
    void SetGravityScale(float g) { gravityScale = g; }

    void SetAwake(bool flag) {
        if (type == b2_staticBody) return;
        if (flag) {
            awake = true;
            sleepTime = 0.0f;
        } else {
            awake = false;
            sleepTime = 0.0f;
            linearVelocity.SetZero();
            angularVelocity = 0.0f;
            force.SetZero();
            torque = 0.0f;
        }
    }
    void SetLinearVelocity(const b2Vec2& v) {
        if (type == b2_staticBody) return;
        if (b2Dot(v, v) > 0.0f) SetAwake(true);
        linearVelocity = v;
    }
    void SetAngularVelocity(float w) {
        if (type == b2_staticBody) return;
        if (w * w > 0.0f) SetAwake(true);
        angularVelocity = w;
    }
    void ApplyForceToCenter(const b2Vec2& f, bool wake) {
        if (type != b2_dynamicBody) return;
        if (wake && !awake) SetAwake(true);
        if (awake) force += f;
    }
    void ApplyTorque(float t, bool wake) {
        if (type != b2_dynamicBody) return;
        if (wake && !awake) SetAwake(true);
        if (awake) torque += t;
    }
    void ApplyLinearImpulseToCenter(const b2Vec2& impulse, bool wake) {
        if (type != b2_dynamicBody) return;
        if (wake && !awake) SetAwake(true);
        if (awake) linearVelocity += invMass * impulse;
    }
    void ApplyAngularImpulse(float impulse, bool wake) {
        if (type != b2_dynamicBody) return;
        if (wake && !awake) SetAwake(true);
        if (awake) angularVelocity += invI * impulse;
    }
    void SetTransform(const b2Vec2& position, float angle) {
        xf.q.Set(angle);
        xf.p = position;
        c = b2Mul(xf, localCenter);
        a = angle;
        c0 = c;
        a0 = angle;
    }
    void GetMassData(b2MassData* data) const {
        data->mass = mass;
        data->I = I + mass * b2Dot(localCenter, localCenter);
        data->center = localCenter;
    }
    void SetMassData(const b2MassData* data) {
        if (type != b2_dynamicBody) return;
        invMass = 0.0f;
        I = 0.0f;
        invI = 0.0f;
        mass = data->mass;
        if (mass <= 0.0f) mass = 1.0f;
        invMass = 1.0f / mass;
        if (data->I > 0.0f && !fixedRotation) {
            I = data->I - mass * b2Dot(data->center, data->center);
            invI = 1.0f / I;
        }
        MoveCentre(data->center);
    }
    /// Without fixtures: no mass of its own (until it is given one).
    void ResetMassData() {
        mass = 0.0f;
        invMass = 0.0f;
        I = 0.0f;
        invI = 0.0f;
        localCenter.SetZero();
        if (type == b2_staticBody || type == b2_kinematicBody) {
            c0 = xf.p;
            c = xf.p;
            a0 = a;
            return;
        }
        MoveCentre(b2Vec2_zero);
    }
    void SetType(b2BodyType t) {
        if (type == t) return;
        type = t;
        ResetMassData();
        if (type == b2_staticBody) {
            linearVelocity.SetZero();
            angularVelocity = 0.0f;
            a0 = a;
            c0 = c;
            awake = false;
        }
        SetAwake(true);
        force.SetZero();
        torque = 0.0f;
    }
    void SetFixedRotation(bool flag) {
        if (fixedRotation == flag) return;
        fixedRotation = flag;
        angularVelocity = 0.0f;
        ResetMassData();
    }

    /// One step of the body's island of one, then its sleep (Box2D's island solve).
    void Step(float h, const b2Vec2& gravity) {
        b2Vec2 v = linearVelocity;
        float w = angularVelocity;
        c0 = c;
        a0 = a;
        if (type == b2_dynamicBody) {
            v += h * invMass * (gravityScale * mass * gravity + force);
            w += h * invI * torque;
            v *= 1.0f / (1.0f + h * linearDamping);
            w *= 1.0f / (1.0f + h * angularDamping);
        }
        b2Vec2 pc = c;
        float pa = a;
        const b2Vec2 translation = h * v;
        if (b2Dot(translation, translation) > b2_maxTranslationSquared) {
            const float ratio = b2_maxTranslation / translation.Length();
            v *= ratio;
        }
        const float rotation = h * w;
        if (rotation * rotation > b2_maxRotationSquared) {
            const float ratio = b2_maxRotation / b2Abs(rotation);
            w *= ratio;
        }
        pc += h * v;
        pa += h * w;
        c = pc;
        a = pa;
        linearVelocity = v;
        angularVelocity = w;
        xf.q.Set(a);
        xf.p = c - b2Mul(xf.q, localCenter);
        if (type == b2_staticBody) return;
        const float linTolSqr = b2_linearSleepTolerance * b2_linearSleepTolerance;
        const float angTolSqr = b2_angularSleepTolerance * b2_angularSleepTolerance;
        float minSleepTime = b2_maxFloat;
        if (!autoSleep || angularVelocity * angularVelocity > angTolSqr ||
            b2Dot(linearVelocity, linearVelocity) > linTolSqr) {
            sleepTime = 0.0f;
            minSleepTime = 0.0f;
        } else {
            sleepTime += h;
            minSleepTime = b2Min(minSleepTime, sleepTime);
        }
        if (minSleepTime >= b2_timeToSleep) SetAwake(false);
    }

  private:
    void MoveCentre(const b2Vec2& centre) {
        const b2Vec2 oldCenter = c;
        localCenter = centre;
        c0 = c = b2Mul(xf, localCenter);
        linearVelocity += b2Cross(angularVelocity, c - oldCenter);
    }
};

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
        PendingContact pc{sa, sb, begin, c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor(), {}, {}, {}, {}};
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
    // in `world`. A body that carries none can touch nothing, so it moves alone as a FreeBody: a
    // step of a lone body gives the same numbers either way, and the step of `world` then loops
    // over none of the many fixed colliders' bodies while only such bodies move (falling texts).
    std::unique_ptr<b2World> world;
    Listener listener;
    std::vector<PendingContact> contacts;
    std::vector<Body*> bodies;
    // The bodies that are on in this step (their Box2D bodies enabled), in the order of `bodies`:
    // most bodies are pooled and off, and the step's later passes need look only at these.
    std::vector<Body*> enabled;
    std::vector<Body*> walkedOn;  // the last step's `enabled`, while the walk rebuilds it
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
    // What the walk over the bodies last started from. While none of it changed, every body
    // that was off is off still (and was switched off then), so only those in `enabled` are
    // looked at.
    struct BodyKey {
        uint64_t activation = 0, bodySet = 0, simulated = 0;
        bool operator==(const BodyKey&) const = default;
    } bodiesWalked;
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

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/// Whether the world of colliders and the loose world hold an enabled body that a step could move
/// (every body of ours is dynamic or kinematic), in one look at the bodies.
struct MovingBodies {
    bool inWorld = false, loose = false;
};
MovingBodies FindMovingBodies() {
    MovingBodies m;
    for (Body* b : S().enabled) {
        if (const FreeBody* f = b->free()) {
            if (f->IsEnabled() && f->GetType() != b2_staticBody) m.loose = true;
        } else if (const b2Body* h = b->handle(); h && h->IsEnabled() && h->GetType() != b2_staticBody) {
            m.inWorld = true;
        }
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
        for (Body* b : s.bodies) {
            b->SetHandle(nullptr);
            b->SetFree(nullptr);
        }
        for (Shape* sh : s.shapes) {
            sh->SetHandle(nullptr, nullptr);
            sh->staticBody = nullptr;
        }
        s.contacts.clear();
        s.enabled.clear();
        s.world.reset();
        s.walked = {};
        s.bodiesWalked = {};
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
    const FreeBody* old = b->free();
    b2BodyDef def;
    def.type = old->GetType();
    def.position = old->GetPosition();
    def.angle = old->GetAngle();
    def.linearVelocity = old->GetLinearVelocity();
    def.angularVelocity = old->GetAngularVelocity();
    def.linearDamping = old->linearDamping;
    def.angularDamping = old->angularDamping;
    def.allowSleep = old->autoSleep;
    def.awake = old->awake;
    def.fixedRotation = old->fixedRotation;
    def.bullet = old->bullet;
    def.enabled = old->enabled;
    def.gravityScale = old->gravityScale;
    def.userData.pointer = reinterpret_cast<uintptr_t>(b);
    b2Body* body = WorldRef().CreateBody(&def);
    if (b->stepForce.x != 0 || b->stepForce.y != 0)
        body->ApplyForceToCenter(b2Vec2(b->stepForce.x, b->stepForce.y), false);
    if (b->stepTorque != 0) body->ApplyTorque(b->stepTorque, false);
    b->SetFree(nullptr);
    b->SetHandle(body);
    return body;
}

float RotationRad(const Transform* t) { return t->eulerAngles().z * mathf::Deg2Rad; }

template <class B>
void ApplyMass(const Body* b, B* body) {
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
    for (Body* b : S().enabled) {
        if (FreeBody* f = b->free())
            ApplyMass(b, f->IsEnabled() ? f : nullptr);
        else if (b2Body* h = b->handle(); h && h->IsEnabled())
            ApplyMass(b, h);
    }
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
    auto seen = [&carriersChanged](Body* b, const void* body, bool carrying) {
        if ((b->seenHandle != body || b->seenCarrying != carrying) && b->ridden) carriersChanged = true;
        b->seenHandle = body, b->seenCarrying = carrying;
    };
    // A body is on while it is active and enabled, simulated and not marked for destruction, and
    // only this walk switches a body's Box2D or free body on or off: while no switch, no mark and
    // no body came or went since the last walk, the bodies that were off need nothing done and
    // are left out (and the ones that were on are on still, in the same order).
    const State::BodyKey bodyKey{detail::activationVersion, g_bodySetVersion, simulatedVersion};
    const bool allBodies = !(bodyKey == s.bodiesWalked);
    s.bodiesWalked = bodyKey;
    if (allBodies) {
        s.enabled.clear();
    } else {
        s.walkedOn.swap(s.enabled);
        s.enabled.clear();
    }
    for (Body* b : allBodies ? s.bodies : s.walkedOn) {
        // A collider rides the body while the body has a handle and is on (see the walk below).
        const bool carrying = b->isActiveAndEnabled() && b->simulated;
        bool wanted = carrying && !b->IsPendingDestroy();
        b2Body* body = b->handle();
        FreeBody* free = b->free();
        const void* identity = free ? static_cast<const void*>(free) : body;
        if (!wanted) {
            if (free && free->IsEnabled()) free->SetEnabled(false);
            if (body && body->IsEnabled()) body->SetEnabled(false);
            seen(b, identity, carrying);
            continue;
        }
        Transform* t = b->transform();
        Vector3 pos = t->position();
        if (!body && !free) {
            b2BodyDef def;
            def.type = b->kinematic ? b2_kinematicBody : b2_dynamicBody;
            def.position.Set(pos.x, pos.y);
            def.angle = RotationRad(t);
            def.linearVelocity.Set(b->pendingVelocity.x, b->pendingVelocity.y);
            def.angularVelocity = b->pendingAngular;
            def.userData.pointer = reinterpret_cast<uintptr_t>(b);
            if (CarriesCollider(b)) {
                body = w.CreateBody(&def);
                b->SetHandle(body);
                identity = body;
            } else {
                auto made = std::make_unique<FreeBody>(def);
                free = made.get();
                b->SetFree(std::move(made));
                identity = free;
            }
            b->lastSynced = pos;
            b->lastRotation = t->eulerAngles().z;
        }
        auto settle = [b, t, &pos](auto* on) {
            on->SetEnabled(true);
            on->SetType(b->kinematic ? b2_kinematicBody : b2_dynamicBody);
            on->SetLinearDamping(b->drag);
            on->SetAngularDamping(b->angularDrag);
            on->SetGravityScale(b->gravityScale);
            on->SetFixedRotation(b->freezeRotation);
            // Code that moved the transform moves the body (a teleport, as in the engine this replaces).
            if (!(pos == b->lastSynced) || t->eulerAngles().z != b->lastRotation)
                on->SetTransform(b2Vec2(pos.x, pos.y), RotationRad(t));
            if (b->pendingForce.sqrMagnitude() > 0) {
                on->ApplyForceToCenter(b2Vec2(b->pendingForce.x, b->pendingForce.y), true);
                b->stepForce += b->pendingForce;
            }
            if (b->pendingImpulse.sqrMagnitude() > 0)
                on->ApplyLinearImpulseToCenter(b2Vec2(b->pendingImpulse.x, b->pendingImpulse.y), true);
        };
        if (free)
            settle(free);
        else
            settle(body);
        b->pendingForce = b->pendingImpulse = {};
        seen(b, identity, carrying);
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
        // A body that so far moved by itself joins the world of colliders when its first one is built.
        const bool ownerOn =
            owner && (owner->handle() || owner->free()) && owner->isActiveAndEnabled() && owner->simulated;
        b2Body* target = ownerOn ? owner->handle() : nullptr;
        if (wanted && !ownerOn && !owner) {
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
                if (!SameBits(p.x, sh->staticX) || !SameBits(p.y, sh->staticY) || !SameBits(angle, sh->staticAngle)) {
                    sh->staticBody->SetTransform(b2Vec2(p.x, p.y), angle);
                    s.broadPhaseTouched = true;
                }
                sh->staticX = p.x, sh->staticY = p.y, sh->staticAngle = angle;
            }
            sh->staticPoseVersion = pose;
            target = sh->staticBody;
        }
        if (!wanted || (!target && !ownerOn)) {
            if (sh->handle()) DestroyFixture(sh);
            continue;
        }
        if (sh->handle() && (!target || sh->owner() != target || !(sh->builtDescription == sh->CurrentDescription()))) {
            b2Body* keepStatic = sh->staticBody;
            if (sh->owner()) sh->owner()->DestroyFixture(sh->handle());
            sh->SetHandle(nullptr, nullptr);
            sh->staticBody = keepStatic;
        }
        if (!sh->handle()) {
            if (owner && owner->free()) target = JoinColliders(owner);
            const Transform* bt = owner ? owner->transform() : sh->transform();
            BuildFixture(sh, target, bt);
            s.broadPhaseTouched = true;
            if (owner) ApplyMass(owner, owner->handle());
        }
    }
    ApplyMasses();
    // The key as it stood before the walk: whatever changed since is seen at the next step.
    s.walked = key;
}

Collider2D* As2D(Shape* s) { return dynamic_cast<Collider2D*>(s); }
Collider* As3D(Shape* s) { return dynamic_cast<Collider*>(s); }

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
    const MovingBodies moving = FindMovingBodies();
    if (w.GetContactCount() == 0 && !moving.inWorld) {
        // Only fixed colliders and no contact: a step would move nothing and report nothing, so
        // it is left out. What it would still do is done here: new proxies are paired (static
        // ones never pair, but the queue must not grow) and forces on resting bodies cleared.
        if (s.broadPhaseTouched) const_cast<b2ContactManager&>(w.GetContactManager()).FindNewContacts();
        if (s.forcesApplied) w.ClearForces();
    } else {
        w.Step(dt, 8, 3);
    }
    // Each free body that is on and awake moves alone; then the forces go, as a world's step
    // clears them on every body it holds. Only a body that is on this step, or any body while a
    // force was given since the last step, can hold a force: the others are left alone.
    const std::vector<Body*>& holders = s.forcesApplied ? s.bodies : s.enabled;
    if (moving.loose) {
        const b2Vec2 gravity(s.gravity.x, s.gravity.y);
        for (Body* b : s.enabled) {
            FreeBody* f = b->free();
            if (f && dt > 0.0f && f->awake && f->enabled && f->type != b2_staticBody) f->Step(dt, gravity);
        }
    }
    for (Body* b : holders) {
        if (FreeBody* f = b->free()) {
            f->force.SetZero();
            f->torque = 0.0f;
        }
        b->stepForce = {};
        b->stepTorque = 0;
    }
    s.broadPhaseTouched = false;
    s.forcesApplied = false;
    // Only the walk above enables or disables bodies (a joining collider keeps the body as it was).
    for (Body* b : s.enabled) {
        const FreeBody* free = b->free();
        const b2Body* body = b->handle();
        Transform* t = b->transform();
        b2Vec2 p = free ? free->GetPosition() : body->GetPosition();
        const float angle = free ? free->GetAngle() : body->GetAngle();
        Vector3 old = t->position();
        t->set_position({p.x, p.y, old.z});
        if (!b->freezeRotation) {
            Vector3 e = t->eulerAngles();
            t->set_eulerAngles({e.x, e.y, angle * mathf::Rad2Deg});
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
void Body::SetFree(std::unique_ptr<FreeBody> f) { free_ = std::move(f); }
Vector2 Body::velocity2D() const {
    if (free_) return {free_->linearVelocity.x, free_->linearVelocity.y};
    if (!body_) return pendingVelocity;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}
void Body::setVelocity2D(Vector2 v) {
    pendingVelocity = v;
    if (free_) free_->SetLinearVelocity(b2Vec2(v.x, v.y));
    if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}
float Body::angularVelocityRad() const {
    if (free_) return free_->angularVelocity;
    return body_ ? body_->GetAngularVelocity() : pendingAngular;
}
void Body::setAngularVelocityRad(float w) {
    pendingAngular = w;
    if (free_) free_->SetAngularVelocity(w);
    if (body_) body_->SetAngularVelocity(w);
}
void Body::AddForce2D(Vector2 f, bool impulse) {
    if (!body_ && !free_) {
        (impulse ? pendingImpulse : pendingForce) += f;
        return;
    }
    S().forcesApplied = true;
    auto add = [&](auto* on) {
        if (impulse) {
            on->ApplyLinearImpulseToCenter(b2Vec2(f.x, f.y), true);
        } else {
            on->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
            if (on->IsAwake()) stepForce += f;
        }
    };
    if (free_)
        add(free_.get());
    else
        add(body_);
}
void Body::AddTorqueRad(float t, bool impulse) {
    if (!body_ && !free_) return;
    S().forcesApplied = true;
    auto add = [&](auto* on) {
        if (impulse) {
            on->ApplyAngularImpulse(t, true);
        } else {
            on->ApplyTorque(t, true);
            if (on->IsAwake()) stepTorque += t;
        }
    };
    if (free_)
        add(free_.get());
    else
        add(body_);
}
void Body::MovePosition2D(Vector2 p) {
    Vector3 old = transform()->position();
    transform()->set_position({p.x, p.y, old.z});
}
bool Body::IsSleeping() const {
    if (free_) return !free_->IsAwake();
    return body_ && !body_->IsAwake();
}
void Body::WakeUp() {
    if (free_) free_->SetAwake(true);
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

Vector2 Physics2D::gravity() { return physics::S().gravity; }
void Physics2D::set_gravity(Vector2 g) {
    physics::S().gravity = g;
    if (physics::S().world) physics::S().world->SetGravity(b2Vec2(g.x, g.y));
}
void Physics2D::Simulate(float step) { physics::Step(step); }

Collider2D* Physics2D::OverlapPoint(Vector2 point) {
    for (physics::Shape* sh : physics::S().shapes) {
        auto* c = dynamic_cast<Collider2D*>(sh);
        if (c && c->handle() && c->handle()->TestPoint(b2Vec2(point.x, point.y))) return c;
    }
    return nullptr;
}

}  // namespace engine
