#pragma once
// Physics on the side view's plane: rigid bodies (velocity, angular velocity, drag, forces, gravity,
// kinematic or simulated), circle and box colliders that can be switched off, and collision and
// trigger callbacks with the other object (its tag) and the contact points. Bodies step in the
// engine's fixed step. The three-dimensional variants (Rigidbody, SphereCollider, BoxCollider) are
// the same bodies seen through x and y; z is ignored.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/object.h"

class b2Body;
class b2Fixture;

namespace engine {

class Collider2D;
class Rigidbody2D;

namespace physics {
struct FreeBody;
/// Bumped whenever some body's `simulated` switch changes.
inline uint64_t simulatedVersion = 1;
/// A body's `simulated` switch: read and set as a bool. Setting it to another value tells the
/// physics step to look at every body again; while no switch of any kind changed, the step
/// looks only at the bodies that were on (most are pooled and off).
class SimulatedSwitch {
  public:
    SimulatedSwitch(bool on) : on_(on) {}
    SimulatedSwitch(const SimulatedSwitch&) = default;
    SimulatedSwitch& operator=(bool on) {
        if (on != on_) {
            on_ = on;
            ++simulatedVersion;
        }
        return *this;
    }
    SimulatedSwitch& operator=(const SimulatedSwitch& o) { return *this = o.on_; }
    operator bool() const { return on_; }

  private:
    bool on_;
};
/// Shared body behaviour of Rigidbody2D and Rigidbody.
class Body : public Component {
  public:
    Body();
    ~Body() override;
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    float gravityScale = 1;
    bool kinematic = false;
    bool freezeRotation = false;
    SimulatedSwitch simulated = true;

    Vector2 velocity2D() const;
    void setVelocity2D(Vector2 v);
    /// Radians per second.
    float angularVelocityRad() const;
    void setAngularVelocityRad(float w);
    void AddForce2D(Vector2 f, bool impulse);
    void AddTorqueRad(float t, bool impulse);
    void MovePosition2D(Vector2 p);
    bool IsSleeping() const;
    void WakeUp();

    /// The Box2D body, while the body carries a collider (or has carried one).
    b2Body* handle() const { return body_; }
    void SetHandle(b2Body* b) { body_ = b; }
    /// The body while it carries no collider: it can touch nothing, so it moves by itself.
    FreeBody* free() const { return free_.get(); }
    void SetFree(std::unique_ptr<FreeBody> f);
    // Values kept while there is no body yet.
    Vector2 pendingVelocity{0, 0};
    float pendingAngular = 0;
    Vector2 pendingForce{0, 0}, pendingImpulse{0, 0};
    Vector3 lastSynced{};
    float lastRotation = 0;
    // What the last step saw of this body as a carrier of colliders (its Box2D body, and whether
    // it was on): a change makes the step look at the colliders again.
    const void* seenHandle = nullptr;
    bool seenCarrying = false;
    // Some collider that is on rode this body at the last walk over the colliders.
    bool ridden = false;
    // The forces and torques given to the body since the last step, summed as Box2D sums them:
    // they go along when the body moves into the world of colliders.
    Vector2 stepForce{0, 0};
    float stepTorque = 0;

  private:
    b2Body* body_ = nullptr;
    std::unique_ptr<FreeBody> free_;
};

class Shape : public Component {
  public:
    Shape();
    ~Shape() override;
    // The shape's settings are read at every physics step; setting one tells the step to look at
    // the colliders again (an unchanged world skips that walk).
    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool on) { Set(isTrigger_, on); }
    float friction() const { return friction_; }
    void set_friction(float f) { Set(friction_, f); }
    float bounciness() const { return bounciness_; }
    void set_bounciness(float b) { Set(bounciness_, b); }
    b2Fixture* handle() const { return fixture_; }
    void SetHandle(b2Fixture* f, b2Body* owner) { fixture_ = f, owner_ = owner; }
    b2Body* owner() const { return owner_; }
    void OnEnable() override;
    void OnDisable() override;
    /// Shape in the body's space: circle (radius > 0) or box (size).
    virtual void Describe(Vector2& offset, float& radius, Vector2& boxSize) const = 0;
    /// The body component it moves with (on its object or an ancestor), if any.
    Body* attachedBody() const;
    b2Body* staticBody = nullptr;  // own static body when no rigid body carries it
    /// What the fixture was built from (shape, scale, material), compared bit for bit on every
    /// step so that only a changed collider is rebuilt.
    struct Description {
        float vals[8] = {};
        /// Bit for bit (so -0 and 0 differ, and a NaN equals itself).
        bool operator==(const Description& o) const {
            uint64_t a[4], b[4];
            std::memcpy(a, vals, sizeof a);
            std::memcpy(b, o.vals, sizeof b);
            return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (a[3] ^ b[3])) == 0;
        }
    };
    Description CurrentDescription() const;
    Description builtDescription;
    // Where the static body was last placed and the transform's world version then: an unmoved
    // collider's body is left alone.
    float staticX = 0, staticY = 0, staticAngle = 0;
    uint64_t staticPoseVersion = 0;

  protected:
    template <class T>
    static void Set(T& field, const T& value) {
        field = value;
        ++detail::colliderVersion;
    }

  private:
    bool isTrigger_ = false;
    float friction_ = 0.4f;
    float bounciness_ = 0;
    b2Fixture* fixture_ = nullptr;
    b2Body* owner_ = nullptr;
    mutable Body* cachedBody_ = nullptr;
    // The cached body stays right while the hierarchy did not change, or while neither the chain
    // up from this collider (a new parent anywhere on it gives the transform a new world version)
    // nor the set of bodies did.
    mutable uint64_t cachedBodyVersion_ = 0;  // hierarchy version the cached body was found at
    mutable uint64_t cachedPoseVersion_ = 0;  // world version of the transform then
    mutable uint64_t cachedBodySet_ = 0;      // body set version then
};
}  // namespace physics

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody2D : public physics::Body {
  public:
    RigidbodyType2D bodyType() const { return kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic; }
    void set_bodyType(RigidbodyType2D t) { kinematic = t != RigidbodyType2D::Dynamic; }
    bool isKinematic() const { return kinematic; }
    void set_isKinematic(bool k) { kinematic = k; }
    Vector2 velocity() const { return velocity2D(); }
    void set_velocity(Vector2 v) { setVelocity2D(v); }
    /// Degrees per second.
    float angularVelocity() const { return angularVelocityRad() * mathf::Rad2Deg; }
    void set_angularVelocity(float d) { setAngularVelocityRad(d * mathf::Deg2Rad); }
    void AddForce(Vector2 f, ForceMode2D mode = ForceMode2D::Force) { AddForce2D(f, mode == ForceMode2D::Impulse); }
    void AddTorque(float t, ForceMode2D mode = ForceMode2D::Force) { AddTorqueRad(t, mode == ForceMode2D::Impulse); }
    void MovePosition(Vector2 p) { MovePosition2D(p); }
};

class Rigidbody : public physics::Body {
  public:
    Rigidbody() { gravityScale = 1; }
    bool useGravity() const { return gravityScale != 0; }
    void set_useGravity(bool g) { gravityScale = g ? 1.f : 0.f; }
    bool isKinematic() const { return kinematic; }
    void set_isKinematic(bool k) { kinematic = k; }
    Vector3 velocity() const { return velocity2D(); }
    void set_velocity(Vector3 v) { setVelocity2D({v.x, v.y}); }
    /// Radians per second about the view axis (z).
    Vector3 angularVelocity() const { return {0, 0, angularVelocityRad()}; }
    void set_angularVelocity(Vector3 w) { setAngularVelocityRad(w.z); }
    void AddForce(Vector3 f, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 t, ForceMode mode = ForceMode::Force);
    void MovePosition(Vector3 p) { MovePosition2D({p.x, p.y}); }
};

class Collider2D : public physics::Shape {
  public:
    Vector2 offset() const { return offset_; }
    void set_offset(Vector2 o) { Set(offset_, o); }
    Rigidbody2D* attachedRigidbody() const { return dynamic_cast<Rigidbody2D*>(attachedBody()); }

  private:
    Vector2 offset_{0, 0};
};
class CircleCollider2D : public Collider2D {
  public:
    float radius() const { return radius_; }
    void set_radius(float r) { Set(radius_, r); }
    void Describe(Vector2& o, float& r, Vector2& box) const override;

  private:
    float radius_ = 0.5f;
};
class BoxCollider2D : public Collider2D {
  public:
    Vector2 size() const { return size_; }
    void set_size(Vector2 s) { Set(size_, s); }
    void Describe(Vector2& o, float& r, Vector2& box) const override;

  private:
    Vector2 size_{1, 1};
};

class Collider : public physics::Shape {
  public:
    Rigidbody* attachedRigidbody() const { return dynamic_cast<Rigidbody*>(attachedBody()); }
};
class SphereCollider : public Collider {
  public:
    Vector3 center() const { return center_; }
    void set_center(Vector3 c) { Set(center_, c); }
    float radius() const { return radius_; }
    void set_radius(float r) { Set(radius_, r); }
    void Describe(Vector2& o, float& r, Vector2& box) const override;

  private:
    Vector3 center_{0, 0, 0};
    float radius_ = 0.5f;
};
class BoxCollider : public Collider {
  public:
    Vector3 center() const { return center_; }
    void set_center(Vector3 c) { Set(center_, c); }
    Vector3 size() const { return size_; }
    void set_size(Vector3 s) { Set(size_, s); }
    void Describe(Vector2& o, float& r, Vector2& box) const override;

  private:
    Vector3 center_{0, 0, 0};
    Vector3 size_{1, 1, 1};
};

struct ContactPoint2D {
    Vector2 point, normal;
};
/// What one object learns about a collision: the other object and where they touched.
struct Collision2D {
    GameObject* gameObject = nullptr;     // the other object
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // this object's collider
    Rigidbody2D* rigidbody = nullptr;     // the other body
    Vector2 relativeVelocity;
    std::vector<ContactPoint2D> contacts;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    ContactPoint2D GetContact(int i) const { return contacts.at(i); }
    Transform* transform() const { return gameObject ? gameObject->transform() : nullptr; }
};
struct ContactPoint {
    Vector3 point, normal;
};
struct Collision {
    GameObject* gameObject = nullptr;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    ContactPoint GetContact(int i) const { return contacts.at(i); }
    Transform* transform() const { return gameObject ? gameObject->transform() : nullptr; }
};

/// Components that want collision callbacks implement these (besides Component).
struct ICollisionHandler2D {
    virtual ~ICollisionHandler2D() = default;
    virtual void OnCollisionEnter2D(const Collision2D& collision) {}
    virtual void OnCollisionExit2D(const Collision2D& collision) {}
    virtual void OnTriggerEnter2D(Collider2D* other) {}
    virtual void OnTriggerExit2D(Collider2D* other) {}
};
struct ICollisionHandler {
    virtual ~ICollisionHandler() = default;
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
};

class Physics2D {
  public:
    static Vector2 gravity();
    static void set_gravity(Vector2 g);
    /// Runs one step now (the engine does this in every fixed step).
    static void Simulate(float step);
    static Collider2D* OverlapPoint(Vector2 point);
};
class Physics {
  public:
    static Vector3 gravity() { return Physics2D::gravity(); }
    static void set_gravity(Vector3 g) { Physics2D::set_gravity({g.x, g.y}); }
};

}  // namespace engine
