#pragma once
// Objects, components and transforms.
//
// The world owns every GameObject; a GameObject owns its components. Game code keeps Ref<T>
// (never raw pointers) across frames: a Ref to a destroyed object reads as none.
// Destroy is deferred to the end of the frame; DestroyImmediate acts at once.
//
// Lifecycle (see world.h for the frame order): Awake when the component is added to an active
// object (or when its object first becomes active); OnEnable; Start before its first Update, in
// the frame after it was added; Update, LateUpdate, FixedUpdate; OnDisable; OnDestroy.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Component;
class Transform;
class World;
struct Scene;

/// Raised when a Ref to a destroyed object is dereferenced.
class MissingReferenceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace detail {
/// Life stamps, one per object slot. A slot's stamp moves on when its object's life ends, so a
/// reference that remembers (slot, stamp) knows the object is gone by one look into this dense
/// table instead of a visit to a separately allocated life token. Main thread only, like every
/// object. The table grows; read it through this pointer each time.
inline uint32_t* lifeStamps = nullptr;
}  // namespace detail

class Object {
  public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const std::string& name() const = 0;
    virtual void set_name(std::string name) = 0;
    uint64_t GetInstanceID() const { return id_; }
    /// Destroy was called; the object goes at the end of the frame.
    bool IsPendingDestroy() const { return pendingDestroy_; }
    std::weak_ptr<void> LifeToken() const { return life_; }

    static void Destroy(Object* object, float delaySeconds = 0);
    static void DestroyImmediate(Object* object);
    /// Keeps the object (its root) across scene loads.
    static void DontDestroyOnLoad(Object* object);

    /// First component of type T in the loaded scenes (active only unless includeInactive).
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

  protected:
    Object();

  private:
    friend class World;
    friend class GameObject;
    template <class>
    friend class Ref;
    /// Ends the object's life: references read as none from now on.
    void EndLife();
    std::shared_ptr<int> life_;
    uint64_t id_;
    uint32_t lifeSlot_;
    uint32_t lifeStamp_;  // the slot's stamp while this object lives
    bool pendingDestroy_ = false;
};

inline std::weak_ptr<void> ObjectLifeToken(const Object* object) {
    return object ? object->LifeToken() : std::weak_ptr<void>{};
}

/// A reference that knows when its object is gone.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        const Object* o = p;
        if (o && o->life_) {
            ptr_ = p;
            slot_ = o->lifeSlot_;
            stamp_ = o->lifeStamp_;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const { return (ptr_ && detail::lifeStamps[slot_] == stamp_) ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = get();
        if (!p) throw MissingReferenceError("The object of type reference has been destroyed or was never set");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { *this = Ref(); }

  private:
    T* ptr_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t stamp_ = 0;
};

class Component : public Object {
  public:
    ~Component() override;
    const std::string& name() const override;
    void set_name(std::string name) override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const { return transform_; }
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    /// Behaviour switch; OnEnable/OnDisable follow it while the object is active.
    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    /// enabled and the object active in hierarchy; a cached flag kept by set_enabled and by every
    /// change of the object's active state, so the read costs no walk.
    bool isActiveAndEnabled() const { return activeAndEnabled_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    /// Starts a routine owned by this component. It stops when the component is destroyed or
    /// its object is deactivated. Starting on an inactive object logs an error and gives none.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    // Lifecycle callbacks. Exceptions thrown here are logged; the frame goes on.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { wantsUpdate_ = false; }
    virtual void LateUpdate() { wantsLateUpdate_ = false; }
    virtual void FixedUpdate() { wantsFixedUpdate_ = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}

  protected:
    Component() = default;
    /// Memory this component's next frame callback reads first (what it works on lies elsewhere
    /// on the heap): the frame loop asks for it a little ahead of the call. Only a hint; a stale
    /// pointer does no harm.
    void SetPrefetchHint(const void* p) { prefetchHint_ = p; }
    /// Leaves the Update (or LateUpdate) calls out until resumed: for a component whose callback
    /// would do nothing until some call of its own wakes it, so that the frame loop does not visit
    /// it at all. Resumed, it is called again in its place of registration order (from this frame
    /// on when the phase has not reached that place yet).
    void SetUpdatePaused(bool paused);
    void SetLateUpdatePaused(bool paused);
    bool updatePaused() const { return updatePaused_; }
    bool lateUpdatePaused() const { return lateUpdatePaused_; }

  public:
    /// Resumes the LateUpdate calls of a component that paused them (a watched transform moved,
    /// a camera changed); nothing when they were not paused.
    void WakeLateUpdate() {
        if (lateUpdatePaused_) SetLateUpdatePaused(false);
    }

  private:
    friend class World;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // the object's transform, kept here to spare a hop
    const void* prefetchHint_ = nullptr;
    bool enabled_ = true;
    bool activeAndEnabled_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
    bool wantsUpdate_ = true, wantsLateUpdate_ = true, wantsFixedUpdate_ = true;
    bool updatePaused_ = false, lateUpdatePaused_ = false;
    uint64_t addedFrame_ = 0;
    uint64_t order_ = 0;  // registration order among behaviours (0: a transform, never called)
    uint8_t phases_ = 0;  // which of the world's per-phase lists hold it
};

/// Position, rotation (degrees about the view axis; the game is drawn in a side view) and scale,
/// relative to the parent. The hierarchy itself lives on the GameObject.
class Transform : public Component {
  public:
    Transform();
    ~Transform() override;
    Vector3 localPosition() const { return localPosition_; }
    // Setting the value a transform already has changes nothing, so it marks nothing (bit for
    // bit: -0 and 0 still count as a change).
    void set_localPosition(Vector3 p) { Set(localPosition_, p); }
    Vector3 localScale() const { return localScale_; }
    void set_localScale(Vector3 s) { Set(localScale_, s); }
    Vector3 localEulerAngles() const { return localEuler_; }
    void set_localEulerAngles(Vector3 e) { Set(localEuler_, e); }
    float localRotationZ() const { return localEuler_.z; }

    Vector3 position() const {
        if (dirty_) Clean();
        return worldPosition_;
    }
    void set_position(Vector3 world);
    Vector3 eulerAngles() const {
        if (dirty_) Clean();
        return {localEuler_.x, localEuler_.y, worldRotationZ_};
    }
    void set_eulerAngles(Vector3 world);
    Vector3 lossyScale() const {
        if (dirty_) Clean();
        return worldScale_;
    }
    void Translate(Vector3 delta) { set_position(position() + delta); }
    void Rotate(float degreesZ) { set_localEulerAngles(localEuler_ + Vector3{0, 0, degreesZ}); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    /// A child by name, or a path of names separated by "/".
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    void DetachChildren();

    /// Called when this transform or an ancestor changes (UI layout listens).
    virtual void OnTransformChanged() {}

    /// A stamp of this transform's world pose (position, rotation, scale). It changes whenever the
    /// pose may have changed since the stamp was read: a setter on this transform or on any
    /// ancestor, a new parent, a replaced transform up the chain. Equal stamps mean an unchanged
    /// pose, so a system that mirrors transforms (physics bodies) can skip the ones that did not
    /// move. Stamps come from one counter for all transforms and are never reused; 0 is never one.
    uint64_t worldVersion() const {
        if (dirty_) Clean();
        return worldVersion_;
    }

    /// Pose changes of this transform are counted in detail::colliderVersion from now on.
    void WatchPose() { watched_ = true; }
    /// Pose changes of this transform are counted in detail::cameraPoseVersion from now on (a
    /// camera's, whose views the figures on screen are checked against).
    void WatchPoseForCameras() { cameraWatched_ = true; }

    /// A component whose LateUpdate is woken (Component::WakeLateUpdate) whenever this
    /// transform's world pose may change, as worldVersion() would show: one that pauses its
    /// LateUpdate while it stands still. One watcher a transform; none clears it.
    void SetPoseWatcher(Component* watcher) { poseWatcher_ = Ref<Component>(watcher); }
    /// Wakes the watcher as a pose change would (for what else it depends on: a figure's size).
    void WakePoseWatcher() const {
        if (Component* w = poseWatcher_.get()) w->WakeLateUpdate();
    }

    /// Asks for the cache lines of the cached world pose ahead of a read (objects are not
    /// aligned to lines, so the pose may straddle two).
    void PrefetchPose() const {
        __builtin_prefetch(&worldPosition_);
        __builtin_prefetch(reinterpret_cast<const char*>(&worldVersion_ + 1) - 1);
    }

  private:
    friend class World;
    friend class GameObject;
    inline static uint64_t NextWorldVersion();
    void Changed();
    void Set(Vector3& field, Vector3 v) {
        if (std::memcmp(&field, &v, sizeof v) == 0) return;
        field = v;
        Changed();
    }
    /// Marks this transform and everything below it as needing a new world pose. A dirty
    /// transform's descendants are always dirty too, so the walk stops at one already dirty.
    /// Inline (and used only where it is defined) so that a move takes no call for it.
    inline void MarkDirty();
    void MarkChildrenDirty();
    /// Recomputes the cached world pose (parents first), with the same arithmetic as walking the
    /// chain on every read.
    void Clean() const;
    /// The local poses of this transform and its ancestors read into one array, valid while this
    /// transform is clean at the world version they were read at: a point mapped through a
    /// parent that stands still (a floor under walking staff) then reads no chain of objects.
    struct PoseChain;  // PoseChain::Of(t) gives t's levels when they are at hand, or none
    const PoseChain* ReadChain() const;
    // A point mapped through the levels of this transform and its ancestors, c being what
    // PoseChain::Of gave (maybe none); TransformPoint and InverseTransformPoint are these.
    inline Vector3 ForwardThrough(const PoseChain* c, Vector3 p) const;
    inline Vector3 InverseThrough(const PoseChain* c, Vector3 w) const;
    Vector3 localPosition_{}, localScale_{1, 1, 1}, localEuler_{};
    Transform* parent_ = nullptr;  // the parent object's transform
    mutable Vector3 worldPosition_{};
    mutable Vector3 worldScale_{1, 1, 1};
    mutable float worldRotationZ_ = 0;
    mutable bool dirty_ = true;
    // Every child is dirty, so every descendant is (a clean transform has clean ancestors): a
    // change here need not walk them again. A child cleaned or added clears it.
    mutable bool childrenDirty_ = false;
    bool watched_ = false;
    bool cameraWatched_ = false;
    mutable uint64_t worldVersion_ = NextWorldVersion();
    Ref<Component> poseWatcher_;
    // The world version a point was last mapped at without a chain: the chain is read only when a
    // second call meets the same version, so a transform that moves between calls reads none.
    mutable uint64_t chainSeen_ = 0;
    mutable uint64_t chainVersion_ = 0;  // the world version chain_ was read at; 0: none
    mutable std::unique_ptr<PoseChain> chain_;
};

namespace detail {
/// Bumped whenever a parent link, a component list or the life of a component or object
/// changes, so caches of "which component sits where" know when to look again.
inline uint64_t hierarchyVersion = 1;
inline void HierarchyChanged() { ++hierarchyVersion; }
/// Bumped whenever some component's isActiveAndEnabled may have flipped or an object was marked
/// for destruction.
inline uint64_t activationVersion = 1;
/// Bumped whenever an object or component is marked for destruction.
inline uint64_t destroyMarkVersion = 1;
/// The last stamp handed out for a world pose (Transform::worldVersion): unchanged, no transform's
/// pose changed.
inline uint64_t worldVersionCounter = 0;
/// Called after an object or component was marked for destruction or destroyed at once, so that
/// whoever waits on an object's end without looking each frame can look again. One listener.
inline void (*onDestroyMarked)() = nullptr;
inline void DestroyMarked() {
    if (onDestroyMarked) onDestroyMarked();
}
/// Bumped when a collider's settings change or when the pose of a transform that physics
/// watches (one carrying a collider) may have moved.
inline uint64_t colliderVersion = 1;
/// Bumped when the pose of a transform that the cameras' views watch may have moved.
inline uint64_t cameraPoseVersion = 1;

/// dynamic_cast<T*>(c), remembering per dynamic type the answer: "not a T", or where the T part
/// sits relative to the component part. Both depend on the dynamic type alone, so a remembered
/// answer stays right, and a component search (mostly failing casts, some hits) costs a look into
/// a small table instead of a walk over the type's bases. A type missing from its set casts once
/// and takes the set's oldest entry.
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        struct Entry {
            const std::type_info* type = nullptr;
            std::ptrdiff_t offset = 0;
            bool isT = false;
        };
        // Four ways a set: a UI walk asks one T of objects of many types in turn, and types that
        // share a set would otherwise push each other out at every call.
        struct Set {
            Entry way[4];
            unsigned next = 0;
        };
        // The initial-exec model: read at a fixed offset from the thread pointer, without the call
        // a shared library's thread-local otherwise takes (the library is never loaded late).
        [[gnu::tls_model("initial-exec")]] thread_local Set table[16];
        const std::type_info* dyn = &typeid(*c);
        auto bits = reinterpret_cast<std::uintptr_t>(dyn);
        Set& set = table[((bits >> 4) ^ (bits >> 8)) & 15];
        for (const Entry& e : set.way)
            if (e.type == dyn) return e.isT ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset) : nullptr;
        T* t = dynamic_cast<T*>(c);
        Entry& e = set.way[set.next++ & 3];
        e.type = dyn;
        e.isT = t != nullptr;
        e.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
        return t;
    }
}
}  // namespace detail

inline uint64_t Transform::NextWorldVersion() { return ++detail::worldVersionCounter; }

class GameObject final : public Object {
  public:
    /// A new active object in the active scene (or under parent).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    /// An active object by name in the loaded scenes (inactive ones are not found).
    static GameObject* Find(std::string_view name);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;
    const std::string& name() const override { return name_; }
    void set_name(std::string name) override { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    /// Replaces the plain transform with a derived one (for example a UI rect transform).
    template <class T>
    T* UseTransform() {
        auto t = std::make_unique<T>();
        T* raw = t.get();
        ReplaceTransform(std::move(t));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = detail::ComponentAs<T>(c.get()); t && !IsGone(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = detail::ComponentAs<T>(c.get()); t && !IsGone(c.get())) out.push_back(t);
        return out;
    }
    /// Calls f(T*) for each component of type T, in order, without making a list; f must not add
    /// or remove components of this object.
    template <class T, class F>
    void ForEachComponent(F&& f) const {
        for (auto& c : components_)
            if (auto* t = detail::ComponentAs<T>(c.get()); t && !IsGone(c.get())) f(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (GameObject* child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (includeInactive || g->activeInHierarchy_)
                if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }

  private:
    friend class World;
    friend class Transform;
    friend class Component;
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> c);
    void ReplaceTransform(std::unique_ptr<Transform> t);
    static bool IsGone(const Component* c);
    /// Sets activeInHierarchy and the cached isActiveAndEnabled of every component with it.
    void SetActiveInHierarchy(bool active);
    /// Recomputes activeInHierarchy below g; lists the objects that switched on and off.
    /// Deactivates then activates what RefreshActive collected, skipping objects that a callback
    /// of an earlier one destroyed meanwhile.
    static void ApplyActivation(const std::vector<GameObject*>& on, const std::vector<GameObject*>& off);
    static void RefreshActive(GameObject* g, bool parentActive, std::vector<GameObject*>& on,
                              std::vector<GameObject*>& off);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = detail::ComponentAs<T>(c.get()); t && !IsGone(c.get())) out.push_back(t);
        for (GameObject* child : children_) child->CollectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool constructing_ = false;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

namespace detail {
/// Root objects of every loaded scene (the scene kept across loads included), in order.
std::vector<GameObject*> AllRootObjects();
}  // namespace detail

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
    for (GameObject* root : detail::AllRootObjects())
        if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* root : detail::AllRootObjects()) {
        auto part = root->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

}  // namespace engine
