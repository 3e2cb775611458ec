/*
 * Runs one game world: its frame loop, component callbacks, object lifetimes and scene changes.
 * Frame takes a slice of time through fixed steps, Start, Update and LateUpdate, with the
 * registered systems and routines in between, then destroys what was queued and carries out the
 * scene loads that are due. Components are called from sorted lists, one for each phase, which
 * RefreshPhases corrects whenever a component's state changes. Callbacks may add, disable or
 * destroy things while a list is being walked, so the loops rely on cursors, holes and life
 * tokens. Systems, scene builders and late observers live in statics outside the World and outlast
 * World::Reset.
 */
#include "engine/core/world.h"
#include "engine/core/world_routines.h"
#include "engine/core/world_steps.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <iterator>
#include <map>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

// ---------------------------------------------------------------- FrameSystems
namespace {
struct SystemEntry {
    int id;
    std::shared_ptr<FrameSystems::Fn> fn;  // apart from the list: it may grow during a call
    bool removed = false;
    // Compared with a pass's own number. A system removed during pass 5 gets 5 here: pass 5 still
    // calls it, while a pass 6 started inside pass 5 skips it.
    uint64_t removedIn = 0;  // the latest pass begun when it was removed
};
constexpr int kFramePhaseCount = static_cast<int>(FramePhase::EndOfFrame) + 1;
/// Every system of each phase in the order added. A pass calls the systems that were there when
/// it began, a removed one included, as a pass over a copy would; while a pass runs, removed
/// entries stay in place (marked) and new ones go to the end, so no copy is needed.
struct SystemList {
    std::vector<SystemEntry> byPhase[kFramePhaseCount];
    int passes = 0;  // passes running now (a system may run a frame of its own)
    uint64_t lastPass = 0;
    bool removedAny = false;
};
SystemList& Systems() {
    static SystemList s;
    return s;
}
// Ids start at 1 and go up by one, so 0 is never the id of an added system.
int g_nextSystem = 1;

// Calls the systems of one phase in the order they were added. The count is taken up front, so a
// system added by a running one waits for the next pass. An exception is logged and the pass goes
// on to the next system.
void RunSystems(FramePhase phase) {
    SystemList& list = Systems();
    std::vector<SystemEntry>& entries = list.byPhase[static_cast<int>(phase)];
    const std::size_t count = entries.size();
    if (count == 0) return;
    const uint64_t pass = ++list.lastPass;
    // Counts nested passes too, since a system may run a whole frame. Marked entries are erased
    // when the outermost pass ends; erasing earlier would shift the entries under an index still
    // in use.
    ++list.passes;
    for (std::size_t i = 0; i < count; ++i) {
        const SystemEntry& e = entries[i];
        if (e.removed && e.removedIn < pass) continue;
        // No entry is erased while a pass runs, so the function stays where it is.
        FrameSystems::Fn* fn = e.fn.get();
        try {
            (*fn)();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
    if (--list.passes == 0 && list.removedAny) {
        for (std::vector<SystemEntry>& l : list.byPhase)
            std::erase_if(l, [](const SystemEntry& e) { return e.removed; });
        list.removedAny = false;
    }
}

// Made on first use, so a static initializer in another source file can register a scene whatever
// the initialization order.
std::map<std::string, SceneManager::Builder>& SceneBuilders() {
    static std::map<std::string, SceneManager::Builder> b;
    return b;
}
Event<Scene&, LoadSceneMode>& SceneLoadedEvent() {
    static Event<Scene&, LoadSceneMode> e;
    return e;
}
std::unique_ptr<World>& CurrentWorld() {
    static std::unique_ptr<World> w;
    return w;
}
}  // namespace

static std::vector<World::LateUpdateObserver>& LateObservers() {
    static std::vector<World::LateUpdateObserver> o;
    return o;
}
// The loop walks the given list itself and not a copy, so an observer must not register another
// observer while it runs.
static void RunLateObservers(const std::vector<World::LateUpdateObserver>& observers) {
    for (World::LateUpdateObserver fn : observers) fn();
}

int FrameSystems::Add(FramePhase phase, Fn fn) {
    int id = g_nextSystem++;
    Systems().byPhase[static_cast<int>(phase)].push_back({id, std::make_shared<Fn>(std::move(fn))});
    return id;
}
// With no pass running the entry is erased at once. During a pass it is just marked, so that the
// indexes and the function being called stay valid. An unknown id changes nothing.
void FrameSystems::Remove(int id) {
    SystemList& list = Systems();
    for (std::vector<SystemEntry>& l : list.byPhase) {
        if (list.passes == 0) {
            std::erase_if(l, [id](const SystemEntry& e) { return e.id == id; });
            continue;
        }
        for (SystemEntry& e : l)
            if (e.id == id && !e.removed) {
                e.removed = true;
                e.removedIn = list.lastPass;
                list.removedAny = true;
            }
    }
}

// ---------------------------------------------------------------- World state
namespace {
// The lifecycle phases that keep a list of the components wanting them.
enum : int { kStartPhase, kFixedPhase, kUpdatePhase, kLatePhase, kPhaseCount };
// The phases a component is listed in are kept as bits of a uint8_t, one bit for each phase.
static_assert(kPhaseCount < 8);

struct PhaseEntry {
    uint64_t order;
    Component* c;  // null: a hole left by a component that stopped wanting the phase
};

/// Sorted by registration order. While a phase runs, `cursor` is the entry being called; an
/// entry inserted before it is skipped this pass, one after it is still reached, as when the
/// phase walked every component and tested its flags.
struct PhaseList {
    std::vector<PhaseEntry> items;
    std::size_t cursor = 0;
    bool iterating = false;
    bool holes = false;
};

// Comparison for std::lower_bound, which finds a component's place by its order number in a binary
// search.
bool ByOrder(const PhaseEntry& e, uint64_t order) { return e.order < order; }
}  // namespace

struct World::Impl : RoutineTable {
    // Owns every object, keyed by its address. The key also tells whether a pointer still belongs
    // to a live object, because looking it up does not follow the pointer.
    std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects;
    std::vector<std::unique_ptr<Scene>> scenes;
    PhaseList phases[kPhaseCount];
    // Order 0 is kept for components that take no part in the phases, which is how transforms stay
    // out of the lists.
    uint64_t nextOrder = 1;
    struct Pending {
        Object* object;
        // Expires when the object's life ends. It is tested before the raw pointer is used, since
        // the object may be destroyed by other means while it waits here.
        std::weak_ptr<void> life;
        double due;
    };
    std::vector<Pending> destroyQueue;
    std::vector<Pending> delayed;
    // Components added or activated during a build, in that order. EndBuild gives them their Awake
    // and OnEnable.
    std::vector<std::pair<Component*, std::weak_ptr<void>>> builtComponents;
    int nextSceneHandle = 1;
    struct SceneLoad {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
        // The first frame at whose end the load may run. Frame puts an entry back in the queue
        // while this number is still ahead.
        uint64_t frame;
    };
    std::vector<SceneLoad> sceneLoads;
};

// Makes a world if there is none, else returns the existing one unchanged. Reset is the way to
// start over.
World& World::Create() {
    auto& w = CurrentWorld();
    if (!w) w.reset(new World());
    current_ = w.get();
    return *w;
}

Event<>& World::Resetting() {
    static Event<> e;
    return e;
}

// Ends the current world with its callbacks and starts a new one. Resetting is raised first, while
// the old objects still exist, so listeners can let go of them. Without a current world it simply
// creates one.
void World::Reset() {
    auto& w = CurrentWorld();
    if (w) {
        Resetting().Invoke();
        // Stop routines before their owners go, then tear every object down with its callbacks.
        for (auto& r : w->impl_->routines)
            if (r && !r->running && r->root) {
                r->root.destroy();
                r->root = {};
            }
        w->impl_->routines.clear();
        w->impl_->routineById.clear();
        for (RoutineList& l : w->impl_->routineLists) l = RoutineList{};
        std::vector<GameObject*> roots;
        // loadedScenes puts the persistent scene last, so the roots of the active scene are
        // disabled and destroyed ahead of the DontDestroyOnLoad ones.
        for (Scene* s : w->loadedScenes()) roots.insert(roots.end(), s->roots.begin(), s->roots.end());
        w->DestroyRoots(roots);
        current_ = nullptr;
        w.reset();
    }
    // Subscribers to sceneLoaded are dropped, and this comes after the teardown so that callbacks
    // run there cannot leave one behind. The registered scene builders stay.
    SceneLoadedEvent().Clear();
    w.reset(new World());
    current_ = w.get();
}

const double World::kDefaultMaximumStep = 1.0 / 60.0;
// Limits how many frames one Advance may run. With the default step of 1/60 s, 100 parts cover
// about 1.67 s of scaled time; beyond that the parts grow longer instead of more numerous.
const int World::kMostSteps = 100;

namespace {
double initialMaximumStep = World::kDefaultMaximumStep;
}

// Is read by the World constructor, so it applies to worlds made afterwards and leaves the current
// one as it is.
void SetInitialMaximumStep(double seconds) { initialMaximumStep = seconds; }

// Starts with two scenes: the persistent one with handle -1 and an unnamed active one with handle
// 1. Both count as valid because a handle of 0 means no scene. Having an active scene from the
// start lets objects be created before any scene is loaded.
World::World() : impl_(std::make_unique<Impl>()), routines_(impl_.get()) {
    maxStep_ = initialMaximumStep;
    auto persistent = std::make_unique<Scene>();
    persistent->name = "DontDestroyOnLoad";
    persistent->handle = -1;
    persistent->isLoaded = true;
    persistent_ = persistent.get();
    auto first = std::make_unique<Scene>();
    first->name = "";
    first->handle = impl_->nextSceneHandle++;
    first->isLoaded = true;
    active_ = first.get();
    impl_->scenes.push_back(std::move(persistent));
    impl_->scenes.push_back(std::move(first));
}

// Frees everything without OnDisable or OnDestroy. Code that needs those callbacks must go through
// Reset, which destroys the roots before it drops the world.
World::~World() {
    for (auto& r : impl_->routines)
        if (r && r->root) r->root.destroy();
    impl_->routines.clear();
    // Children are owned by the same map; free without callbacks.
    impl_->objects.clear();
}

std::vector<Scene*> World::loadedScenes() {
    std::vector<Scene*> out;
    for (auto& s : impl_->scenes)
        if (s.get() != persistent_) out.push_back(s.get());
    out.push_back(persistent_);
    return out;
}

namespace detail {
std::vector<GameObject*> AllRootObjects() {
    std::vector<GameObject*> out;
    for (Scene* s : World::Get().loadedScenes()) out.insert(out.end(), s->roots.begin(), s->roots.end());
    return out;
}
}  // namespace detail

// ---------------------------------------------------------------- objects
GameObject* World::NewGameObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    impl_->objects.emplace(go, std::move(owned));
    if (parent) {
        GameObject* p = parent->gameObject();
        go->parent_ = p;
        detail::HierarchyChanged();
        go->scene_ = p->scene_;
        p->children_.push_back(go);
        if (p->transform_) p->transform_->childrenDirty_ = false;
        go->SetActiveInHierarchy(p->activeInHierarchy_);
    } else {
        go->scene_ = active_;
        active_->roots.push_back(go);
        go->SetActiveInHierarchy(true);
    }
    auto t = std::make_unique<Transform>();
    go->transform_ = t.get();
    t->parent_ = go->parent_ ? go->parent_->transform_ : nullptr;
    go->Attach(std::move(t));
    return go;
}

// Brings a newly attached component to life. During a build it is just noted for EndBuild. On an
// inactive object nothing is called yet, and Activate does it later. Otherwise Awake runs at once,
// followed by OnEnable if Awake left the component alive, enabled and active.
void World::RegisterComponent(Component* c) {
    c->addedFrame_ = frame_;
    if (!dynamic_cast<Transform*>(c)) c->order_ = impl_->nextOrder++;
    if (building()) {
        impl_->builtComponents.emplace_back(c, c->LifeToken());
        return;
    }
    if (!c->gameObject_->activeInHierarchy_) return;
    c->awoken_ = true;
    RunLifecycle(c, &Component::Awake);
    if (c->life_ && c->enabled_ && c->gameObject_->activeInHierarchy_ && !c->enableCalled_) CallEnable(c);
}

void World::BeginBuild() { ++buildDepth_; }
// Builds nest, and only the outermost end does the work: with depth 2 the first call just lowers
// it to 1. A call without a matching BeginBuild is ignored. Each component gets Awake and then
// OnEnable before the next one's turn, in the order in which they were noted.
void World::EndBuild() {
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    // The list is moved out first because an Awake may begin a build of its own, which needs an
    // empty list to fill.
    auto list = std::move(impl_->builtComponents);
    impl_->builtComponents.clear();
    for (auto& [c, life] : list) {
        if (life.expired() || !c->gameObject_->activeInHierarchy_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            RunLifecycle(c, &Component::Awake);
        }
        if (!life.expired() && c->enabled_ && c->gameObject_->activeInHierarchy_ && !c->enableCalled_) CallEnable(c);
    }
}

// Calls one callback and logs what it throws, so that a failing component does not stop the rest
// of the frame, build or teardown.
void World::RunLifecycle(Component* c, void (Component::*fn)()) {
    try {
        (c->*fn)();
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}

// The flag and the phase lists are updated before the callback. An OnEnable that disables its own
// component therefore finds it marked as enabled and gets the matching OnDisable.
void World::CallEnable(Component* c) {
    c->enableCalled_ = true;
    RefreshPhases(c);
    RunLifecycle(c, &Component::OnEnable);
}
void World::CallDisable(Component* c) {
    c->enableCalled_ = false;
    RefreshPhases(c);
    RunLifecycle(c, &Component::OnDisable);
}

// Works out the phases from the component's state. Until Start has run, the answer is the start
// phase alone, so no Update or LateUpdate comes before Start. A transform, a dead component or one
// that is not enabled wants none.
uint8_t World::WantedPhases(const Component* c) {
    if (!c->order_ || !c->life_ || !c->enableCalled_) return 0;
    if (!c->started_) return 1u << kStartPhase;
    unsigned m = 0;
    if (c->wantsFixedUpdate_) m |= 1u << kFixedPhase;
    if (c->wantsUpdate_ && !c->updatePaused_) m |= 1u << kUpdatePhase;
    if (c->wantsLateUpdate_ && !c->lateUpdatePaused_) m |= 1u << kLatePhase;
    return static_cast<uint8_t>(m);
}

// Brings the phase lists in line with WantedPhases; call it after changing any flag that function
// reads. When Start is due, a component wanting Update goes from bits 0001 to 0100: the difference
// 0101 touches the start list and the update list and no other.
void World::RefreshPhases(Component* c) {
    if (!c->order_) return;
    constexpr unsigned kPhaseBits = (1u << kPhaseCount) - 1;
    const unsigned wanted = WantedPhases(c);
    // Only the lists whose bit differs are touched, lowest phase first.
    for (unsigned changed = (wanted ^ c->phases_) & kPhaseBits; changed != 0; changed &= changed - 1) {
        const int p = std::countr_zero(changed);
        const auto bit = static_cast<uint8_t>(1u << p);
        const bool want = (wanted & bit) != 0;
        PhaseList& list = impl_->phases[p];
        auto it = std::lower_bound(list.items.begin(), list.items.end(), c->order_, ByOrder);
        bool found = it != list.items.end() && it->order == c->order_;
        if (want) {
            c->phases_ |= bit;
            if (found) {
                // Fills the hole it left earlier, so a component disabled and enabled again keeps
                // its place in the order.
                it->c = c;
            } else {
                auto pos = static_cast<std::size_t>(it - list.items.begin());
                list.items.insert(it, PhaseEntry{c->order_, c});
                // Keeps the cursor on the entry being called. With the cursor at 4, an insert at 2
                // moves that entry to 5; without this step the loop would call it a second time.
                if (list.iterating && pos <= list.cursor) ++list.cursor;
            }
        } else {
            c->phases_ &= static_cast<uint8_t>(~bit);
            if (found) {
                // The entry is emptied and not erased, because a phase loop may be walking this
                // list. CompactPhases removes the holes later.
                it->c = nullptr;
                list.holes = true;
            }
        }
    }
}

// Adding the same function twice has no effect. If the first observer is added during a LateUpdate
// phase that began without any, it is first called in the next one, because RunPhase picks the
// loop beforehand.
void World::AddLateUpdateObserver(LateUpdateObserver fn) {
    auto& all = LateObservers();
    if (std::find(all.begin(), all.end(), fn) == all.end()) all.push_back(fn);
}

void World::RunPhase(int phase) {
    switch (phase) {
        case kStartPhase:
            RunStarts();
            break;
        case kFixedPhase:
            RunCalls<kFixedPhase, false>();
            break;
        case kUpdatePhase:
            RunCalls<kUpdatePhase, false>();
            break;
        default:
            if (LateObservers().empty())
                RunCalls<kLatePhase, false>();
            else
                RunCalls<kLatePhase, true>();
            break;
    }
}

template <class Entry>
void World::PrefetchAhead(const Entry* items, std::size_t n, std::size_t i) {
    // The components lie all over the heap: fetch a coming one's header while this one runs.
    if (i + 3 < n) {
        // The entry may be a hole. A prefetch is only a hint and does not fault on a null address,
        // so no test is needed here, unlike below where the pointer is followed.
        const char* ahead = reinterpret_cast<const char*>(items[i + 3].c);
        __builtin_prefetch(ahead);
        __builtin_prefetch(ahead + 64);
    }
    // The one after next has its header by now: ask for its transform's cached pose, which most
    // callbacks read first, and for what it said it reads next.
    if (i + 2 < n)
        if (const Component* next = items[i + 2].c) {
            if (next->transform_) next->transform_->PrefetchPose();
            if (const char* hint = static_cast<const char*>(next->prefetchHint_)) {
                __builtin_prefetch(hint);
                __builtin_prefetch(hint + 64);
            }
        }
}

// Runs Start for components added in an earlier frame. One added in frame 8 is passed over in
// frame 8, stays in the list and starts in frame 9.
void World::RunStarts() {
    PhaseList& list = impl_->phases[kStartPhase];
    list.iterating = true;
    for (list.cursor = 0; list.cursor < list.items.size(); ++list.cursor) {
        Component* c = list.items[list.cursor].c;
        if (!c) continue;
        PrefetchAhead(list.items.data(), list.items.size(), list.cursor);
        if (c->addedFrame_ >= frame_) continue;  // added this frame: starts in the next
        // Set before the callback, and RefreshPhases then moves the component from the start list
        // to those it wants. Start therefore runs once even if it throws, and the first Update
        // follows in the same frame.
        c->started_ = true;
        RefreshPhases(c);
        RunLifecycle(c, &Component::Start);
    }
    list.iterating = false;
}

// One loop a phase, with the callback called directly: this runs for every component that wants
// the phase in every frame, so what each call costs besides the callback itself matters.
template <int Phase, bool Observed>
void World::RunCalls() {
    PhaseList& list = impl_->phases[Phase];
    // Looked up once: the observers run after every call of the phase.
    const std::vector<LateUpdateObserver>* observers = Observed ? &LateObservers() : nullptr;
    // Observers run once before the first LateUpdate and again after each one, so whatever they
    // look at can be tied to the single call in between. A call that throws is followed by them
    // too.
    if (Observed) RunLateObservers(*observers);
    list.iterating = true;
    for (list.cursor = 0; list.cursor < list.items.size(); ++list.cursor) {
        Component* c = list.items[list.cursor].c;
        if (!c) continue;
        PrefetchAhead(list.items.data(), list.items.size(), list.cursor);
        try {
            if constexpr (Phase == kFixedPhase)
                c->FixedUpdate();
            else if constexpr (Phase == kUpdatePhase)
                c->Update();
            else {
                if (Observed) lateCallObserved_ = c;
                c->LateUpdate();
            }
        } catch (...) {
            Log::Exception(std::current_exception());
        }
        if (Observed) {
            lateCallObserved_ = nullptr;
            RunLateObservers(*observers);
        }
        // Still here (not destroyed, disabled or paused by the call, which take it off the list
        // at once): only the default callback's flag can say it does not want the phase at all.
        if (list.cursor < list.items.size() && list.items[list.cursor].c == c) {
            const bool wants = Phase == kFixedPhase    ? c->wantsFixedUpdate_
                               : Phase == kUpdatePhase ? c->wantsUpdate_
                                                       : c->wantsLateUpdate_;
            if (!wants) RefreshPhases(c);
        }
    }
    list.iterating = false;
}

// Tells whether this frame's Update pass has already come to the component's place. While the
// entry with order 7 runs, the answer is true for orders 5 and 7 and false for 9. The test for
// frame 0 keeps the time before the first frame from counting as done.
bool World::UpdatePlaceReached(const Component* c) const {
    if (frame_ != 0 && updateDoneFrame_ == frame_) return true;
    const PhaseList& list = impl_->phases[kUpdatePhase];
    if (!list.iterating) return false;
    if (list.cursor >= list.items.size()) return true;
    return c->order_ <= list.items[list.cursor].order;
}

void World::CompactPhases() {
    for (PhaseList& list : impl_->phases) {
        // A list still being walked is left alone, since erasing would move entries under its
        // cursor; its holes wait for a later call.
        if (!list.holes || list.iterating) continue;
        std::erase_if(list.items, [](const PhaseEntry& e) { return e.c == nullptr; });
        list.holes = false;
    }
}

// Awakens and enables the components of an object that became active. Inside a build they are
// noted for EndBuild instead. Awake runs once in a component's life, while OnEnable comes with
// each activation. The walk stops if a callback destroys or deactivates the object.
void World::Activate(GameObject* go) {
    if (!go->activeInHierarchy_) return;
    auto life = go->LifeToken();
    // Copy: callbacks may add components.
    std::vector<Component*> comps;
    for (auto& c : go->components_) comps.push_back(c.get());
    for (Component* c : comps) {
        if (life.expired() || !c->life_ || !go->activeInHierarchy_) return;
        if (building()) {
            impl_->builtComponents.emplace_back(c, c->LifeToken());
            continue;
        }
        if (!c->awoken_) {
            c->awoken_ = true;
            RunLifecycle(c, &Component::Awake);
        }
        if (c->life_ && c->enabled_ && go->activeInHierarchy_ && !c->enableCalled_) CallEnable(c);
    }
}

void World::Deactivate(GameObject* go) {
    auto life = go->LifeToken();
    std::vector<Component*> comps;
    for (auto& c : go->components_) comps.push_back(c.get());
    for (Component* c : comps) {
        // An OnDisable may destroy the object itself at once.
        if (life.expired()) return;
        if (!c->life_) continue;
        // Routines end when the object is deactivated, whether or not the component was enabled.
        // Disabling just the component goes through ComponentEnabledChanged, which leaves its
        // routines alone.
        StopRoutinesOf(c);
        if (c->enableCalled_) CallDisable(c);
    }
}

// Does nothing on an inactive object or before Awake; Activate or EndBuild reads the enabled flag
// when the time comes. Comparing with enableCalled_ keeps OnEnable and OnDisable strictly paired
// when the flag is set to the value it already has.
void World::ComponentEnabledChanged(Component* c) {
    if (!c->gameObject_->activeInHierarchy_ || !c->awoken_) return;
    if (c->enabled_ && !c->enableCalled_) CallEnable(c);
    if (!c->enabled_ && c->enableCalled_) CallDisable(c);
}

// A positive delay counts in scaled game time: a delay of 2 at time 10 is due at 12, and it does
// not run down while the time scale is 0. Without a delay the object is marked and queued for
// ProcessDestroys, and asking again has no effect.
void World::QueueDestroy(Object* o, double delay) {
    if (delay > 0) {
        impl_->delayed.push_back({o, o->LifeToken(), time_ + delay});
        return;
    }
    if (o->pendingDestroy_) return;
    o->pendingDestroy_ = true;
    ++detail::activationVersion;
    ++detail::destroyMarkVersion;
    impl_->destroyQueue.push_back({o, o->LifeToken(), 0});
    detail::DestroyMarked();
}

void World::DestroyNow(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyObjectTree(go);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        // An object's own transform cannot be destroyed alone, as the hierarchy and the pose of
        // the object depend on it. The request is logged and dropped.
        if (dynamic_cast<Transform*>(c) && c->gameObject_->transform_ == c) {
            Log::Error("Destroying the transform of an object is not allowed; destroy the object instead");
            return;
        }
        DestroyComponent(c, false);
    }
    detail::DestroyMarked();
}

// Stops the routines, then calls OnDisable if OnEnable was called and OnDestroy if Awake was. Only
// after these does the life end, so the callbacks still see a live component. A second call
// returns at once.
void World::DestroyComponent(Component* c, bool fromObject) {
    if (!c->life_) return;
    StopRoutinesOf(c);
    if (c->enableCalled_) CallDisable(c);
    if (c->awoken_) RunLifecycle(c, &Component::OnDestroy);
    c->EndLife();
    detail::HierarchyChanged();
    RefreshPhases(c);
    RoutineOwnerGone(c);
    for (auto& [bc, life] : impl_->builtComponents)
        if (bc == c) bc = nullptr;
    // Erasing the entry frees the component, so this has to be the last use of c. When the whole
    // object goes, the component stays in place and is freed together with the object.
    if (!fromObject) {
        auto& comps = c->gameObject_->components_;
        for (auto it = comps.begin(); it != comps.end(); ++it)
            if (it->get() == c) {
                comps.erase(it);
                break;
            }
    }
}

namespace {
// The subtree of go, parents before children.
std::vector<GameObject*> Subtree(GameObject* go) {
    std::vector<GameObject*> all{go};
    // The vector grows during the loop, which is why it goes by index: push_back may move the
    // elements and would invalidate iterators.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (GameObject* c : all[i]->children()) all.push_back(c);
    return all;
}
}  // namespace

void World::DisableObjectTree(GameObject* go) {
    // Requires a pointer to an object that still exists, because its life is read before the map
    // is asked. DestroyRoots does that lookup beforehand.
    if (!go->life_ || !impl_->objects.count(go)) return;
    for (GameObject* g : Subtree(go)) {
        std::vector<Component*> comps;
        for (auto& c : g->components_) comps.push_back(c.get());
        for (Component* c : comps)
            if (c->life_) {
                StopRoutinesOf(c);
                if (c->enableCalled_) CallDisable(c);
            }
    }
}

void World::DestroyRoots(std::vector<GameObject*> roots) {
    // Every tree is disabled before any is destroyed: a component that unsubscribes from another
    // object when disabled (a popup from its service) must never meet one that is already gone.
    for (GameObject* g : roots)
        if (impl_->objects.count(g)) DisableObjectTree(g);
    // The map is asked again since a callback in an earlier tree may have destroyed this root. The
    // lookup uses the address alone and does not touch the object.
    for (GameObject* g : roots)
        if (impl_->objects.count(g)) DestroyObjectTree(g);
    detail::DestroyMarked();
}

// Disables the whole tree first, so each OnDisable in it can still reach every other object of the
// tree. Then components are destroyed from parents to children, the tree is unlinked from its
// parent or scene, and the memory is freed.
void World::DestroyObjectTree(GameObject* go) {
    if (!go->life_ || !impl_->objects.count(go)) return;
    DisableObjectTree(go);
    // Listed after the disabling, because an OnDisable may have added or removed children.
    const std::vector<GameObject*> all = Subtree(go);
    for (GameObject* g : all) {
        std::vector<Component*> comps;
        for (auto& c : g->components_) comps.push_back(c.get());
        for (Component* c : comps) DestroyComponent(c, true);
        g->EndLife();
        detail::HierarchyChanged();
        g->SetActiveInHierarchy(false);
    }
    if (go->parent_) {
        auto& sib = go->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), go), sib.end());
    } else {
        RemoveRoot(go);
    }
    // Freed in reverse, so children go before their parents.
    for (auto it = all.rbegin(); it != all.rend(); ++it) impl_->objects.erase(*it);
}

// Looks through all scenes and so does not depend on the object's scene_ being right. An object
// that is not a root is simply not found.
void World::RemoveRoot(GameObject* go) {
    for (auto& s : impl_->scenes) {
        auto& r = s->roots;
        r.erase(std::remove(r.begin(), r.end(), go), r.end());
    }
}
void World::AddRoot(GameObject* go, Scene* scene) {
    go->scene_ = scene;
    scene->roots.push_back(go);
}

// Moves a root and its whole subtree to the scene that survives loads. Each descendant's scene_ is
// changed as well, while just the root enters the list. The early return keeps a repeated call
// from listing it twice.
void World::MoveToPersistent(GameObject* root) {
    if (root->scene_ == persistent_) return;
    RemoveRoot(root);
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->scene_ = persistent_;
        for (GameObject* c : g->children_) stack.push_back(c);
    }
    persistent_->roots.push_back(root);
}

// Moves the delayed requests that are due into the queue, then empties the queue, so both kinds
// are destroyed at the same point of the frame.
void World::ProcessDestroys() {
    auto& d = impl_->delayed;
    for (std::size_t i = 0; i < d.size();) {
        if (d[i].due <= time_) {
            if (!d[i].life.expired()) QueueDestroy(d[i].object, 0);
            // The index stays put after an erase, because the next entry has moved into this
            // position.
            d.erase(d.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // OnDestroy may destroy more; run until the queue is empty.
    while (!impl_->destroyQueue.empty()) {
        // Each batch is moved out, so requests made by its callbacks collect in a fresh queue for
        // the next round. The life token skips an object that went with its parent earlier in the
        // batch.
        auto queue = std::move(impl_->destroyQueue);
        impl_->destroyQueue.clear();
        for (auto& p : queue)
            if (!p.life.expired()) DestroyNow(p.object);
    }
}

// ---------------------------------------------------------------- frame
void World::Tick(double dt) {
    if (dt < 0) dt = 0;
    Frame(dt, std::min(dt, maxDelta_));
}

// Splits a long dt into several shorter frames and draws only the last. With a step of 1/60 s, a
// limit of 1/3 s and scale 1, a dt of 0.5 s gives 20 frames, each with 0.025 s of unscaled and
// 1/60 s of game time. At scale 0 it is a single frame.
void World::Advance(double dt) {
    if (dt < 0) dt = 0;
    const double game = std::min(dt, maxDelta_);
    const double scaled = game * timeScale();
    // The small subtraction absorbs rounding: 0.05 s at 1/60 s is 3 parts, and a quotient a hair
    // above 3 must not become 4.
    const double parts = scaled > maxStep_ ? std::ceil(scaled / maxStep_ - 1e-9) : 1.0;
    const int n = static_cast<int>(std::min(parts, static_cast<double>(kMostSteps)));
    // The clock is read only where a budget can cut the frame short.
    const auto start =
        tickBudget_ > 0 && n > 2 ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    for (int i = 0; i < n; ++i) {
        if (tickBudget_ > 0 && i > 0 && i + 1 < n &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > tickBudget_) {
            // Over budget, the remaining parts are merged into one frame. With 5 parts and the
            // budget spent before part 2 (counting from 0), the last frame covers 3/5 of the time,
            // so no time is lost.
            const int rest = n - i;
            drawFrame_ = true;
            Frame(dt * rest / n, game * rest / n);
            break;
        }
        drawFrame_ = i + 1 == n;
        Frame(dt / n, game / n);
    }
    // Set back for frames started directly through Tick, which are drawn.
    drawFrame_ = true;
}

void World::Frame(double dt, double gameDt) {
    ++frame_;
    inFrame_ = true;
    unscaledDelta_ = dt;
    // An exponential average over about ten frames.
    smoothDelta_ = frame_ == 1 ? dt : smoothDelta_ + (dt - smoothDelta_) * 0.1;
    unscaledTime_ += dt;
    realtime_ += dt;
    delta_ = gameDt * timeScale();
    time_ += delta_;

    RunSystems(FramePhase::Input);

    accumulator_ += delta_;
    int steps = 0;
    // Fixed steps use up the scaled time saved so far: 0.05 s at a step of 0.02 s runs two steps
    // and keeps 0.01 s for the next frame. The tolerance lets a step run when rounding left the
    // sum just short of it.
    while (accumulator_ + 1e-6 >= fixedDelta_ && steps < 1000) {
        accumulator_ -= fixedDelta_;
        ++steps;
        inFixed_ = true;
        fixedTime_ += fixedDelta_;
        RunPhase(kFixedPhase);
        RunSystems(FramePhase::FixedStep);
        RunRoutines(RoutinePhase::FixedUpdate);
        inFixed_ = false;
    }
    // After 1000 steps the remaining time is dropped; otherwise the backlog would carry over into
    // the following frames.
    if (steps == 1000) accumulator_ = 0;

    RunPhase(kStartPhase);
    RunPhase(kUpdatePhase);
    updateDoneFrame_ = frame_;
    RunSystems(FramePhase::PostUpdate);
    RunRoutines(RoutinePhase::Update);
    RunPhase(kLatePhase);
    RunSystems(FramePhase::LateUpdate);
    if (drawFrame_) RunSystems(FramePhase::Render);
    RunRoutines(RoutinePhase::EndOfFrame);
    RunSystems(FramePhase::EndOfFrame);
    // Comes after all phases, so an object queued for destruction lasts out the frame.
    // CompactPhases follows, and so clears the holes these destroys make in the same frame.
    ProcessDestroys();
    CompactPhases();

    if (!impl_->sceneLoads.empty()) {
        // Moved out because a builder or a completed handler may ask for another load. That
        // request enters the new queue and waits for a later frame.
        auto loads = std::move(impl_->sceneLoads);
        impl_->sceneLoads.clear();
        for (auto& l : loads) {
            if (l.frame > frame_) {
                impl_->sceneLoads.push_back(std::move(l));
                continue;
            }
            LoadSceneNow(l.name);
            if (l.op) {
                // Set even when the name was unknown and nothing was loaded, so a routine waiting
                // for the operation goes on in either case.
                l.op->done_ = true;
                l.op->completed_.Invoke(l.op.get());
            }
        }
    }
    inFrame_ = false;
}

template <class F>
static void ForEachComponent(World& w, std::vector<Scene*> scenes, F f) {
    // Collects the components first and calls them afterwards, so a callback may change the
    // hierarchy. Those destroyed or disabled by an earlier callback are skipped.
    std::vector<std::pair<Component*, std::weak_ptr<void>>> all;
    for (Scene* s : scenes)
        for (GameObject* root : s->roots) {
            std::vector<GameObject*> stack{root};
            while (!stack.empty()) {
                GameObject* g = stack.back();
                stack.pop_back();
                if (!g->activeInHierarchy()) continue;
                for (auto& c : g->components()) all.emplace_back(c.get(), c->LifeToken());
                // Pushed in reverse because the stack hands back the last one first; children are
                // thus visited in their own order.
                for (auto it = g->children().rbegin(); it != g->children().rend(); ++it) stack.push_back(*it);
            }
        }
    for (auto& [c, life] : all)
        if (!life.expired() && c->isActiveAndEnabled()) {
            try {
                f(c);
            } catch (...) {
                Log::Exception(std::current_exception());
            }
        }
}

void World::SendApplicationPause(bool paused) {
    ForEachComponent(*this, loadedScenes(), [paused](Component* c) { c->OnApplicationPause(paused); });
}
void World::SendApplicationFocus(bool focused) {
    ForEachComponent(*this, loadedScenes(), [focused](Component* c) { c->OnApplicationFocus(focused); });
}
void World::SendApplicationQuit() {
    ForEachComponent(*this, loadedScenes(), [](Component* c) { c->OnApplicationQuit(); });
}

// ---------------------------------------------------------------- scenes
void World::RequestSceneLoad(const std::string& name, std::shared_ptr<AsyncOperation> op, bool async) {
    // Outside a frame the request belongs to the next frame; an asynchronous load ends one frame later.
    uint64_t requestFrame = inFrame_ ? frame_ : frame_ + 1;
    // Requested during frame 10, a plain load runs at the end of frame 10 and an asynchronous one
    // at the end of 11. Between frames 10 and 11 the numbers are 11 and 12.
    impl_->sceneLoads.push_back({name, std::move(op), async ? requestFrame + 1 : requestFrame});
}

// Destroys the active scene's objects, then builds the new scene; the persistent scene is not
// touched. An unknown name is logged and leaves the current scene as it was.
void World::LoadSceneNow(const std::string& name) {
    auto it = SceneBuilders().find(name);
    if (it == SceneBuilders().end()) {
        Log::Error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build settings or the AssetBundle "
                   "has not been loaded.");
        return;
    }
    Scene* old = active_;
    DestroyRoots(old->roots);
    auto scene = std::make_unique<Scene>();
    scene->name = name;
    scene->handle = impl_->nextSceneHandle++;
    Scene* raw = scene.get();
    impl_->scenes.push_back(std::move(scene));
    // Made active before the builder runs, since root objects created by the builder go to the
    // active scene.
    active_ = raw;
    impl_->scenes.erase(
        std::remove_if(impl_->scenes.begin(), impl_->scenes.end(), [old](auto& s) { return s.get() == old; }),
        impl_->scenes.end());
    auto builder = it->second;  // the builder may register scenes
    BeginBuild();
    try {
        builder(*raw);
    } catch (...) {
        Log::Exception(std::current_exception());
    }
    // Also reached after a builder has thrown, which keeps the build depth balanced. The
    // components made up to then get their callbacks before sceneLoaded is raised.
    EndBuild();
    raw->isLoaded = true;
    SceneLoadedEvent().Invoke(*raw, LoadSceneMode::Single);
}

Wait AsyncOperation::AsWait() const {
    // The condition reads this object whenever it is tested, so the caller must keep its shared
    // pointer until the wait is over; the load queue gives up its own after the load.
    return WaitUntil([this] { return done_; });
}

void SceneManager::Register(const std::string& name, Builder builder) { SceneBuilders()[name] = std::move(builder); }
bool SceneManager::IsRegistered(const std::string& name) { return SceneBuilders().count(name) > 0; }
void SceneManager::LoadScene(const std::string& name) { World::Get().RequestSceneLoad(name, nullptr, false); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    World::Get().RequestSceneLoad(name, op, true);
    return op;
}
// Skips the queue and replaces the scene before it returns, also when called during a frame.
void SceneManager::LoadSceneImmediate(const std::string& name) { World::Get().LoadSceneNow(name); }
Scene& SceneManager::GetActiveScene() { return World::Get().activeScene(); }
// Loading always replaces the active scene, so the count is constant; the persistent scene is not
// included.
int SceneManager::sceneCount() { return 1; }
Event<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() { return SceneLoadedEvent(); }

// ---------------------------------------------------------------- Time
float Time::deltaTime() { return static_cast<float>(World::Get().deltaTime()); }
float Time::unscaledDeltaTime() { return static_cast<float>(World::Get().unscaledDeltaTime()); }
float Time::time() { return static_cast<float>(World::Get().time()); }
// Keeps the full precision for long sessions. After a day, 86400 s, neighbouring float values lie
// about 0.008 s apart, which is half a frame at 60 frames a second.
double Time::timeAsDouble() { return World::Get().time(); }
float Time::unscaledTime() { return static_cast<float>(World::Get().unscaledTime()); }
float Time::realtimeSinceStartup() { return static_cast<float>(World::Get().realtime()); }
double Time::realtimeSinceStartupAsDouble() { return World::Get().realtime(); }
float Time::timeScale() { return World::Get().timeScale(); }
void Time::SetTimeScale(float s) { World::Get().SetTimeScale(s); }
float Time::baseTimeScale() { return World::Get().baseTimeScale(); }
void Time::FreezeTimeScale(const void* owner) { World::Get().FreezeTimeScale(owner); }
void Time::ReleaseTimeScale(const void* owner) { World::Get().ReleaseTimeScale(owner); }

// Freezes are held by owner and not counted: one owner freezing twice is released by a single
// call, while two owners must both release. Releasing an owner that holds none does nothing.
void World::FreezeTimeScale(const void* owner) {
    if (std::find(timeFreezes_.begin(), timeFreezes_.end(), owner) == timeFreezes_.end()) timeFreezes_.push_back(owner);
}
void World::ReleaseTimeScale(const void* owner) { std::erase(timeFreezes_, owner); }
float Time::fixedDeltaTime() { return static_cast<float>(World::Get().fixedDeltaTime()); }
void Time::SetFixedDeltaTime(float s) { World::Get().SetFixedDeltaTime(s); }
float Time::fixedTime() { return static_cast<float>(World::Get().fixedTime()); }
float Time::maximumDeltaTime() { return static_cast<float>(World::Get().maximumDeltaTime()); }
void Time::SetMaximumDeltaTime(float s) { World::Get().SetMaximumDeltaTime(s); }
int Time::frameCount() { return static_cast<int>(World::Get().frameCount()); }
bool Time::inFixedTimeStep() { return World::Get().inFixedTimeStep(); }

}  // namespace engine
