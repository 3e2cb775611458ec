#pragma once
// The engine world: every object, the frame loop and the clocks.
//
// Frame order of World::Tick(dt):
//   1. input systems (FramePhase::Input)
//   2. fixed steps: while the accumulated scaled time allows, FixedUpdate on every component,
//      then FramePhase::FixedStep systems (physics), then routines waiting for the fixed step
//   3. Start for components added in an earlier frame that have not started
//   4. Update
//   5. FramePhase::PostUpdate systems (network stepping, animators), then routines waiting for
//      the next frame, seconds, real seconds or a predicate
//   6. LateUpdate, then FramePhase::LateUpdate systems
//   7. drawing (FramePhase::Render systems)
//   8. routines waiting for the end of the frame
//   9. deferred and due delayed destroys, then a pending scene load
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {

struct RoutineState;
struct RoutineTable;

enum class FramePhase { Input, FixedStep, PostUpdate, LateUpdate, Render, EndOfFrame };

/// Engine-wide systems called by every world's frame loop (network, physics, drawing...).
/// They are process-wide and survive World::Reset; World::Resetting() lets them drop state.
class FrameSystems {
  public:
    using Fn = std::function<void()>;
    static int Add(FramePhase phase, Fn fn);
    static void Remove(int id);
};

class World {
  public:
    /// The default of maximumStep: a frame of a game drawn 60 times a second at time scale 1.
    static const double kDefaultMaximumStep;
    /// The most ticks one Advance runs: a frame of a slow machine at the highest scale covers
    /// more than this many steps and runs in longer ones, so that its cost stays bounded.
    static const int kMostSteps;
    /// The current world, created on first use. Asked for everywhere, so it is inline.
    static World& Get() { return current_ ? *current_ : Create(); }
    /// The current world, or none while one is being torn down or before the first.
    static World* TryGet() { return current_; }
    /// A check called right before the LateUpdate calls of a frame begin and after each of them:
    /// for a cache that must see, in the order of the calls, whatever a call changed (the views of
    /// the cameras, which components that pause their LateUpdate depend on). Process-wide, like
    /// the frame systems; adding one twice changes nothing.
    using LateUpdateObserver = void (*)();
    static void AddLateUpdateObserver(LateUpdateObserver fn);
    /// The component whose LateUpdate is running right after the observers ran (nothing else ran
    /// between), so it may take what they just checked as current; none outside such a call.
    static const Component* LateCallObserved() { return lateCallObserved_; }
    /// Destroys every object and starts a fresh world (clocks at zero, time scale 1).
    static void Reset();
    /// Raised at the start of Reset, before objects go.
    static Event<>& Resetting();

    /// Runs one frame of unscaled length dt seconds.
    void Tick(double dt);
    /// Runs the game for dt real seconds as the frame loops do: one Tick, or, when the frame's
    /// game time is longer than maximumStep (a high time scale), as many equal ticks as keep each
    /// within it (at most kMostSteps), so that a walk, a cabin or a timer moves as it does in
    /// short frames. Only the last of them is drawn. The game time is clamped as in Tick.
    void Advance(double dt);
    /// The longest game time one tick of Advance covers (seconds, at least a millisecond).
    double maximumStep() const { return maxStep_; }
    void SetMaximumStep(double s) { maxStep_ = s > 0.001 ? s : 0.001; }
    /// The real time the ticks of one Advance may take (seconds, 0 for no limit): once they took
    /// longer, the rest of the frame's game time runs as one last tick, so that a slow machine or
    /// build keeps its frames coming at the highest scale, less exactly. The game's executable sets
    /// it; tests that compare results leave it off, so that their ticks do not depend on the clock.
    void SetTickBudget(double seconds) { tickBudget_ = seconds > 0 ? seconds : 0; }

    // Clocks
    double deltaTime() const { return inFixed_ ? fixedDelta_ : delta_; }
    double unscaledDeltaTime() const { return unscaledDelta_; }
    /// The unscaled frame time averaged over the recent frames (0 before the first frame).
    double smoothDeltaTime() const { return smoothDelta_; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    double realtime() const { return realtime_; }
    /// The scale game time runs at: 0 while a freeze holds, else the base scale.
    float timeScale() const { return timeFreezes_.empty() ? timeScale_ : 0.f; }
    /// Sets the base scale; a freeze that holds keeps the game at 0 until it ends.
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    float baseTimeScale() const { return timeScale_; }
    /// Freezes game time for an owner until it releases it. Freezes of several owners nest (the
    /// game runs again when the last one ends, at the base scale of that moment); a second freeze
    /// by the same owner, or a release by one that holds none, changes nothing.
    void FreezeTimeScale(const void* owner);
    void ReleaseTimeScale(const void* owner);
    bool timeScaleFrozen() const { return !timeFreezes_.empty(); }
    double fixedDeltaTime() const { return fixedDelta_; }
    void SetFixedDeltaTime(double s) { fixedDelta_ = s > 0.0001 ? s : 0.0001; }
    double fixedTime() const { return fixedTime_; }
    double maximumDeltaTime() const { return maxDelta_; }
    void SetMaximumDeltaTime(double s) { maxDelta_ = s; }
    uint64_t frameCount() const { return frame_; }
    bool inFixedTimeStep() const { return inFixed_; }
    uint64_t routinePass() const { return routinePass_; }
    /// Adds real time without a frame (a clock jump while the game was in the background).
    void AdvanceRealtime(double seconds) { realtime_ += seconds; }

    // Application notifications, sent to every component.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    // Scenes
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    std::vector<Scene*> loadedScenes();

    // Used by the object model and routines.
    GameObject* NewGameObject(std::string name, Transform* parent);
    void RegisterComponent(Component* c);
    void Activate(GameObject* go);    // after it became active in hierarchy
    void Deactivate(GameObject* go);  // after it became inactive in hierarchy
    void ComponentEnabledChanged(Component* c);
    /// A component paused or resumed a phase (Component::SetUpdatePaused).
    void ComponentPhasesChanged(Component* c) { RefreshPhases(c); }
    /// Whether this frame's Update calls have reached the component's place in registration
    /// order (its callback ran, or would have run were it not paused): one resumed now is next
    /// called in the next frame.
    bool UpdatePlaceReached(const Component* c) const;
    void QueueDestroy(Object* o, double delay);
    void DestroyNow(Object* o);
    void MoveToPersistent(GameObject* root);
    void RemoveRoot(GameObject* go);
    void AddRoot(GameObject* go, Scene* scene);
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineHandle h);
    void StopRoutinesOf(Component* owner);
    /// The owner's life ended while routines of it may remain (they stop at the next pass).
    void RoutineOwnerGone(Component* owner);
    bool IsRoutineRunning(RoutineHandle h) const;
    std::size_t routineCount() const;
    void RequestSceneLoad(const std::string& name, std::shared_ptr<AsyncOperation> op, bool async);
    void LoadSceneNow(const std::string& name);

    /// Lifecycle calls made while a builder runs (scene or template) wait for EndBuild, so that
    /// Awake sees the whole tree, as in a loaded scene or an instantiated template.
    void BeginBuild();
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }

    ~World();

  private:
    World();
    static World& Create();
    inline static World* current_ = nullptr;
    inline static const Component* lateCallObserved_ = nullptr;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    RoutineTable* routines_;  // the routine part of *impl_, for world_routines.cpp
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;
    double time_ = 0, unscaledTime_ = 0, realtime_ = 0, fixedTime_ = 0, accumulator_ = 0;
    double delta_ = 0, unscaledDelta_ = 0, smoothDelta_ = 0, fixedDelta_ = 0.02, maxDelta_ = 1.0 / 3.0;
    double maxStep_ = kDefaultMaximumStep, tickBudget_ = 0;
    bool drawFrame_ = true;  // false for the ticks of Advance before its last
    float timeScale_ = 1;
    std::vector<const void*> timeFreezes_;
    uint64_t frame_ = 0;
    uint64_t updateDoneFrame_ = 0;  // the last frame whose Update calls are all made
    uint64_t routinePass_ = 1;
    bool inFixed_ = false;
    bool inFrame_ = false;
    int buildDepth_ = 0;
    friend class SceneManager;
    void RunRoutines(RoutinePhase phase);
    /// One frame of dt real seconds that advances the game by gameDt unscaled seconds.
    void Frame(double dt, double gameDt);
    void RunLifecycle(Component* c, void (Component::*fn)());
    void ProcessDestroys();
    void DestroyObjectTree(GameObject* go);
    void DisableObjectTree(GameObject* go);
    /// Destroys the trees of the roots (a copy is taken), all disabled first.
    void DestroyRoots(std::vector<GameObject*> roots);
    void DestroyComponent(Component* c, bool fromObject);
    void CallDisable(Component* c);
    void CallEnable(Component* c);
    // Per-phase lists: each phase visits only the components that want it, in registration
    // order; routines are filed by the phase their wait resumes in.
    /// The bits of the per-phase lists the component belongs in (as Component::phases_ keeps them).
    static uint8_t WantedPhases(const Component* c);
    void RefreshPhases(Component* c);
    void RunPhase(int phase);
    void RunStarts();
    template <int Phase, bool Observed>
    void RunCalls();
    /// Asks for the memory of the calls a little ahead of the one being made.
    template <class Entry>
    static void PrefetchAhead(const Entry* items, std::size_t n, std::size_t i);
    void CompactPhases();
    void FileRoutine(RoutineState* st);
};

}  // namespace engine
