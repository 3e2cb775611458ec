#include "simulation/employees/employee_behaviour.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <typeinfo>

#include "config/load_parts_of_config.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/feedback/sound_system.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "simulation/employees/employee_skeleton_controller.h"
#include "simulation/employees/employee_templates.h"
#include "simulation/employees/lead_behaviour.h"
#include "simulation/employees/vending_buff_base.h"
#include "simulation/factory_service.h"
#include "simulation/happiness_service.h"
#include "simulation/pathfinding/waypoint_room.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/progress_effects.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/slowdown_service.h"
#include "simulation/tasks/task_get_fired.h"
#include "simulation/tasks/task_idle.h"
#include "simulation/tasks/task_need_room.h"
#include "simulation/tasks/task_programmer_work.h"
#include "simulation/tasks/task_wait_for_work.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tasks/task_work_end.h"
#include "simulation/tasks/task_work_start.h"
#include "simulation/time_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_behaviour.h"
#include "simulation/work_time_service.h"

namespace game {

namespace {

std::vector<EmployeeBehaviour*>& PausedStaff() {
    static std::vector<EmployeeBehaviour*> paused;
    return paused;
}

/// The bubble timers of the leads and designers that wait, side by side, so that a frame steps
/// them in one short walk instead of calling each of them.
struct ParkedBubbles {
    std::vector<EmployeeBehaviour*> who;
    std::vector<float> timer;
    std::vector<float> before;    // the timer before the last step
    std::vector<uint64_t> frame;  // the frame whose time the timer holds last
    uint64_t newestFrame = 0;     // the latest frame an entry was added with
    uint64_t steppedFrame = 0;    // the last frame the step ran in
    std::vector<EmployeeBehaviour*> due;

    std::size_t size() const { return who.size(); }
    bool empty() const { return who.empty(); }
    void Add(EmployeeBehaviour* e, float t, uint64_t f) {
        who.push_back(e);
        timer.push_back(t);
        before.push_back(t);
        frame.push_back(f);
        newestFrame = std::max(newestFrame, f);
    }
    void RemoveAt(std::size_t at) {
        who[at] = who.back();
        timer[at] = timer.back();
        before[at] = before.back();
        frame[at] = frame.back();
        who.pop_back();
        timer.pop_back();
        before.pop_back();
        frame.pop_back();
    }
    void clear() {
        who.clear();
        timer.clear();
        before.clear();
        frame.clear();
        newestFrame = 0;
        steppedFrame = 0;
    }
};
ParkedBubbles& Bubbles() {
    static ParkedBubbles parked;
    return parked;
}

/// The timers of the timed tasks whose owners only count them: a frame adds its time to each as
/// the task would and wakes the owner in the frame in which the task ends. While listed, a task's
/// elapsed time lives here, side by side with the others, and goes back into the task when it
/// leaves the list (Task_Idle::ElapsedIdleTime reads it meanwhile): the step reads no task at all.
struct ParkedTimers {
    std::vector<float> time;    // the task's currentIdleTime
    std::vector<float> before;  // its value before the last step
    std::vector<float> limit;   // its IdleTime
    struct Owner {
        EmployeeBehaviour* who;
        Task_Idle* task;
        uint64_t parkedFrame;  // the frame in whose Update it was parked
    };
    std::vector<Owner> owners;
    uint64_t steppedFrame = 0;  // the last frame whose time the step added to every entry
    std::vector<EmployeeBehaviour*> due;

    std::size_t size() const { return owners.size(); }
    void Add(float t, float l, Owner owner) {
        time.push_back(t);
        before.push_back(t);
        limit.push_back(l);
        owners.push_back(owner);
    }
    /// A task that stays gets its time back; a task being destroyed does not.
    void RemoveAt(std::size_t at, bool giveBack) {
        if (giveBack) owners[at].task->currentIdleTime = time[at];
        owners[at].task->timerListedBy = nullptr;
        time[at] = time.back();
        before[at] = before.back();
        limit[at] = limit.back();
        owners[at] = owners.back();
        time.pop_back();
        before.pop_back();
        limit.pop_back();
        owners.pop_back();
    }
};
ParkedTimers& Timers() {
    static ParkedTimers parked;
    return parked;
}

/// The employees parked while locked: each frame of theirs would look whether the locker can still
/// come, so any dismissal or destruction wakes those whose locker is gone to look in their Update.
std::vector<EmployeeBehaviour*>& LockParked() {
    static std::vector<EmployeeBehaviour*> parked;
    return parked;
}

bool LockerGone(const EmployeeBehaviour& e) {
    const EmployeeBehaviour* by = e.LockedBy.get();
    return !by || by->Fired || by->IsPendingDestroy() || by->gameObject()->IsPendingDestroy();
}

void WakeWhoseLockerIsGone() {
    auto& parked = LockParked();
    if (parked.empty()) return;
    const auto listed = parked;  // a wake takes the employee out of the list
    for (EmployeeBehaviour* e : listed)
        if (LockerGone(*e)) e->Wake();
}

bool SameKind(const Task* a, const Task* b) { return a && b && typeid(*a) == typeid(*b); }

float Distance(engine::Vector3 a, engine::Vector3 b) {
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The tower instantiates employees by template path only; registering the templates here, before
// main, makes them available wherever employees exist.
[[maybe_unused]] const bool kTemplatesRegistered = [] {
    RegisterEmployeeTemplates();
    return true;
}();

}  // namespace

EmployeeBehaviour::EmployeeBehaviour() = default;
EmployeeBehaviour::~EmployeeBehaviour() = default;

// ------------------------------------------------------------------ creation

void EmployeeBehaviour::Awake() { BaseCreation(); }

void EmployeeBehaviour::BaseCreationWithoutHappiness() {
    timeService = ServiceManager::TryGetService<TimeService>();
    buffService = ServiceManager::TryGetService<StaffBuffs>();
    ticketService = ServiceManager::TryGetService<TowerBonuses>();
    happinessService = ServiceManager::TryGetService<HappinessService>();
    questService = ServiceManager::TryGetService<QuestBubbles>();
    slowdownService = ServiceManager::TryGetService<SlowdownService>();

    workStartHourMax = LoadPartsOfConfig::GeneralFactory.WorkStartHourMax;
    workStartHourMin = LoadPartsOfConfig::GeneralFactory.WorkStartHourMin;

    EmployeeAngryClip = engine::AudioClips::Load("Sounds/employee_angry");
    ExhaustedClip = engine::AudioClips::Load("Sounds/employee_sweat");

    if (auto* skeleton = SkeletonController.get())
        skeleton->EventBecameVisible.RemoveThenAdd(this, &EmployeeBehaviour::OnVisibilityChanged);
    OnBuffChange(0);
    if (buffService && !subscribedBuffService_) {
        buffStartedToken_ = engine::NewEventToken();
        buffEndedToken_ = engine::NewEventToken();
        engine::Ref<EmployeeBehaviour> self(this);
        auto changed = [self](int id) {
            if (auto* e = self.get()) e->OnBuffChange(id);
        };
        buffService->EventNewBuffStarted.Add(buffStartedToken_, changed);
        buffService->EventBuffEnded.Add(buffEndedToken_, changed);
        subscribedBuffService_ = buffService;
    }
}

void EmployeeBehaviour::BaseCreation() {
    BaseCreationWithoutHappiness();
    ConsumeHappinessRoutine();
}

// ------------------------------------------------------------------ per frame

// A frame of an employee whose walk waits at the shaft or rides the transport checks its lock, its
// queue, its walk and its buffs and finds nothing to do; the bubble timer of a lead or designer
// goes on without it (InstallBubbleStep). The same for a timed task whose frame only adds the
// frame's time until it is due: the queue holds the next task (so no day plan is looked at), and
// the end comes from the timer (InstallTimerStep) or from a call that wakes the employee (a
// dismissal, a lock, a forced task, a buff). Inline: asked at the end of every Update, and only
// there.
[[gnu::always_inline]] inline Task::Parking EmployeeBehaviour::Parking() const {
    using P = Task::Parking;
    if (!ParkIdleStaff || Type == Employee::Default) return P::None;
    if (!BuffList.empty() || tasks.empty() || !currentTask || currentTask->Finished) return P::None;
    const Task* task = currentTask.get();
    if (lockedByHeld_) {
        // Locked, a plain break or desk cycle only counts on (it cannot end while locked) and the
        // frame looks at the locker; the locker's dismissal or destruction wakes the employee.
        if (!Locked || Fired || task->parking != P::Timer || LockerGone(*this)) return P::None;
        const std::type_info& kind = typeid(*task);
        const bool plain =
            kind == typeid(Task_Idle) || kind == typeid(Task_ProgrammerWork) || kind == typeid(Task_ArtistWork);
        return plain ? P::Timer : P::None;
    }
    switch (task->parking) {
        case P::WaitsForTransport:
            return static_cast<const Task_WalkTo*>(task)->WaitsForTransport() ? P::WaitsForTransport : P::None;
        case P::Timer: {
            const auto* timed = static_cast<const Task_Idle*>(task);
            return !Fired && timed->IdleTime > timed->currentIdleTime ? P::Timer : P::None;
        }
        case P::None:
            break;
    }
    return P::None;
}

void EmployeeBehaviour::Update() {
    if (lockedByHeld_) ReleaseStaleLock();

    if (tasks.empty()) {
        CheckNextTask();
    } else if (!currentTask || currentTask->Finished) {
        currentTask = std::move(tasks.front());
        tasks.pop_front();
        // Hold the task: its pick-up may force another task onto this employee.
        TaskPtr picked = currentTask;
        picked->PickUp();
    }

    if (Task* task = currentTask.get()) {
        // A task may drop the employee's hold on it while it runs (clearing the tasks, a new
        // day): it is held for the call, except the default task, which noUrgentTask holds, and a
        // walk, whose frame reaches nothing that clears tasks (the transport only forces them).
        TaskPtr hold;
        if (task != noUrgentTask.get() && task->parking != Task::Parking::WaitsForTransport) hold = currentTask;
        task->DoTask();
        if (task->Finished && currentTask.get() == task) currentTask.reset();
    }

    if (!BuffList.empty()) {
        std::vector<std::shared_ptr<VendingBuffBase>> ended;
        auto running = BuffList;  // a buff's effect may add buffs
        for (auto& buff : running)
            if (!buff->Update()) ended.push_back(buff);
        for (auto& buff : ended) std::erase(BuffList, buff);
    }

    // Only leads and designers make bubbles, so only theirs is timed. A timer stepped for this
    // frame while its owner waited is not stepped again.
    const bool bubbles = Type == Employee::Lead || Type == Employee::Designer;
    if (bubbles) {
        const uint64_t frame = engine::World::Get().frameCount();
        if (bubbleFrame_ != frame) bubbleTimer += static_cast<float>(engine::World::Get().deltaTime());
        bubbleFrame_ = frame;
        if (bubbleTimer > 1.5f) {
            bubbleTimer -= 1.5f;
            GenerateBubble();
        }
    }
    const Task::Parking parking = Parking();
    if (parking != Task::Parking::None) {
        InstallTimerStep();
        pausedIndex_ = static_cast<int>(PausedStaff().size());
        PausedStaff().push_back(this);
        if (parking == Task::Parking::Timer) {
            auto* task = static_cast<Task_Idle*>(currentTask.get());
            ParkedTimers& timers = Timers();
            timerIndex_ = static_cast<int>(timers.size());
            // Locked, the task never comes due: only the unlock (which wakes) can end it.
            const float limit = lockedByHeld_ ? std::numeric_limits<float>::infinity() : task->IdleTime;
            timers.Add(task->currentIdleTime, limit, {this, task, engine::World::Get().frameCount()});
            task->timerListedBy = this;
            if (lockedByHeld_) {
                lockParked_ = true;
                LockParked().push_back(this);
            }
        }
        if (bubbles) {
            bubbleIndex_ = static_cast<int>(Bubbles().size());
            Bubbles().Add(this, bubbleTimer, bubbleFrame_);
            InstallBubbleStep();
        }
        SetUpdatePaused(true);
        return;
    }
    // The next frame starts with the task at hand.
    SetPrefetchHint(currentTask ? currentTask.get() : tasks.empty() ? nullptr : tasks.front().get());
}

void EmployeeBehaviour::Wake() {
    if (pausedIndex_ < 0) return;
    // A timer stepped at the start of this frame holds a time the Update would add only in its
    // place: woken before that place, the employee gets the timer as it was, and its Update adds
    // the frame's time (or, switched off meanwhile, does not, as it would not have).
    const engine::World* world = engine::World::TryGet();
    const uint64_t now = world ? world->frameCount() : 0;
    const bool beforeItsPlace = world && !world->UpdatePlaceReached(this);
    if (lockParked_) {
        std::erase(LockParked(), this);
        lockParked_ = false;
    }
    if (timerIndex_ >= 0) {
        ParkedTimers& timers = Timers();
        const auto at = static_cast<std::size_t>(timerIndex_);
        if (at < timers.size() && timers.owners[at].who == this) {
            // A task replaced meanwhile (the new day resets the current task before the reset
            // wakes) gets its count back and nothing more; one destroyed has left the list already.
            const ParkedTimers::Owner owner = timers.owners[at];
            const float before = timers.before[at];
            timers.RemoveAt(at, true);
            if (Task_Idle* task = owner.task; task == currentTask.get()) {
                const bool stepped = timers.steppedFrame == now && owner.parkedFrame != now;
                if (stepped && beforeItsPlace) task->currentIdleTime = before;
            }
            if (at < timers.size()) timers.owners[at].who->timerIndex_ = timerIndex_;
        }
        timerIndex_ = -1;
    }
    if (bubbleIndex_ >= 0) {
        ParkedBubbles& bubbles = Bubbles();
        const auto at = static_cast<std::size_t>(bubbleIndex_);
        if (at < bubbles.size() && bubbles.who[at] == this) {
            bubbleTimer = bubbles.timer[at];
            bubbleFrame_ = bubbles.frame[at];
            if (bubbleFrame_ == now && beforeItsPlace) {
                bubbleTimer = bubbles.before[at];
                bubbleFrame_ = now - 1;
            }
            bubbles.RemoveAt(at);
            if (at < bubbles.size()) bubbles.who[at]->bubbleIndex_ = bubbleIndex_;
        }
        bubbleIndex_ = -1;
    }
    auto& paused = PausedStaff();
    const auto at = static_cast<std::size_t>(pausedIndex_);
    if (at >= paused.size() || paused[at] != this) {
        pausedIndex_ = -1;
        SetUpdatePaused(false);
        return;
    }
    paused[at] = paused.back();
    paused[at]->pausedIndex_ = pausedIndex_;
    paused.pop_back();
    pausedIndex_ = -1;
    SetUpdatePaused(false);
}

// At the start of every frame, once its time is known: each waiting lead's and designer's timer
// takes the frame's time as its Update would; one that would make a bubble in this frame is woken
// and makes it in its own Update, in its place among the others.
void EmployeeBehaviour::InstallBubbleStep() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    engine::FrameSystems::Add(engine::FramePhase::Input, [] {
        ParkedBubbles& bubbles = Bubbles();
        if (bubbles.empty()) return;
        engine::World& world = engine::World::Get();
        const uint64_t frame = world.frameCount();
        const auto dt = static_cast<float>(world.deltaTime());
        EmployeeBehaviour* const* who = bubbles.who.data();
        float* timer = bubbles.timer.data();
        float* before = bubbles.before.data();
        uint64_t* stepped = bubbles.frame.data();
        const std::size_t n = bubbles.size();
        bubbles.due.clear();
        auto stepOne = [&](std::size_t i) {
            // An employee that is off gets no Update, so its timer stands; one stepped for this
            // frame already is not stepped again.
            if (!who[i]->isActiveAndEnabled() || stepped[i] == frame) return;
            const float next = timer[i] + dt;
            if (next > 1.5f) {
                bubbles.due.push_back(who[i]);
                return;
            }
            before[i] = timer[i];
            timer[i] = next;
            stepped[i] = frame;
        };
        // Every entry holds an earlier frame's time when none was added in this frame and the step
        // has not run in it yet: then four timers at a time (the same single-precision sums and
        // compares, lane by lane) while none is due and every owner is on; any other group goes
        // one by one.
        std::size_t i = 0;
        if (bubbles.newestFrame < frame && bubbles.steppedFrame < frame) {
            using Lanes = float __attribute__((vector_size(16)));
            using Masks = int __attribute__((vector_size(16)));
            using Halves = long long __attribute__((vector_size(16)));
            const Lanes step = {dt, dt, dt, dt};
            const Lanes limit = {1.5f, 1.5f, 1.5f, 1.5f};
            for (; i + 4 <= n; i += 4) {
                Lanes t;
                std::memcpy(&t, timer + i, sizeof t);
                const Lanes next = t + step;
                const Halves any = std::bit_cast<Halves>(Masks(next > limit));
                const bool on = who[i]->isActiveAndEnabled() && who[i + 1]->isActiveAndEnabled() &&
                                who[i + 2]->isActiveAndEnabled() && who[i + 3]->isActiveAndEnabled();
                if ((any[0] | any[1]) != 0 || !on) {
                    for (std::size_t k = i; k < i + 4; ++k) stepOne(k);
                    continue;
                }
                std::memcpy(before + i, &t, sizeof t);
                std::memcpy(timer + i, &next, sizeof next);
                for (std::size_t k = i; k < i + 4; ++k) stepped[k] = frame;
            }
        }
        for (; i < n; ++i) stepOne(i);
        bubbles.steppedFrame = frame;
        // Each makes its bubble in its own Update, in its place among the others.
        for (std::size_t k = 0; k < bubbles.due.size(); ++k) bubbles.due[k]->Wake();
    });
}

// At the start of every frame, once its time is known: each counted task's timer takes the frame's
// time as the task's frame would; a task that would end in this frame has its owner woken, to end
// it in its own Update in its place among the others (the timer not stepped: the Update does it).
void EmployeeBehaviour::InstallTimerStep() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    engine::detail::onDestroyMarked = &WakeWhoseLockerIsGone;
    // A world torn down without callbacks leaves no entry behind for the next one to step.
    engine::World::Resetting().Add([] {
        PausedStaff().clear();
        Bubbles().clear();
        for (EmployeeBehaviour* e : LockParked()) e->lockParked_ = false;
        LockParked().clear();
        ParkedTimers& timers = Timers();
        for (std::size_t i = 0; i < timers.size(); ++i) {
            timers.owners[i].task->currentIdleTime = timers.time[i];
            timers.owners[i].task->timerListedBy = nullptr;
        }
        timers.time.clear();
        timers.before.clear();
        timers.limit.clear();
        timers.owners.clear();
    });
    engine::FrameSystems::Add(engine::FramePhase::Input, [] {
        ParkedTimers& timers = Timers();
        if (timers.size() == 0) return;
        engine::World& world = engine::World::Get();
        const auto dt = static_cast<float>(world.deltaTime());
        float* time = timers.time.data();
        const float* limit = timers.limit.data();
        float* before = timers.before.data();
        const std::size_t n = timers.size();
        timers.due.clear();
        auto stepOne = [&](std::size_t i) {
            float& t = time[i];
            const float next = t + dt;
            if (limit[i] <= next) {
                timers.due.push_back(timers.owners[i].who);
            } else {
                before[i] = t;
                t = next;
            }
        };
        // Eight, then four timers at a time (the same single-precision sums and compares, lane by
        // lane); a group with one coming due goes one by one, so the due keep their order.
        using Lanes = float __attribute__((vector_size(16)));
        using Masks = int __attribute__((vector_size(16)));
        using Halves = long long __attribute__((vector_size(16)));
        const Lanes step = {dt, dt, dt, dt};
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            Lanes t0, t1, l0, l1;
            std::memcpy(&t0, time + i, sizeof t0);
            std::memcpy(&t1, time + i + 4, sizeof t1);
            std::memcpy(&l0, limit + i, sizeof l0);
            std::memcpy(&l1, limit + i + 4, sizeof l1);
            const Lanes next0 = t0 + step;
            const Lanes next1 = t1 + step;
            const Halves any = std::bit_cast<Halves>(Masks((l0 <= next0) | (l1 <= next1)));
            if ((any[0] | any[1]) != 0) {
                for (std::size_t k = i; k < i + 8; ++k) stepOne(k);
                continue;
            }
            std::memcpy(before + i, &t0, sizeof t0);
            std::memcpy(before + i + 4, &t1, sizeof t1);
            std::memcpy(time + i, &next0, sizeof next0);
            std::memcpy(time + i + 4, &next1, sizeof next1);
        }
        for (; i + 4 <= n; i += 4) {
            Lanes t, l;
            std::memcpy(&t, time + i, sizeof t);
            std::memcpy(&l, limit + i, sizeof l);
            const Lanes next = t + step;
            const Masks due = l <= next;
            const Halves any = std::bit_cast<Halves>(due);
            if ((any[0] | any[1]) != 0) {
                for (std::size_t k = i; k < i + 4; ++k) stepOne(k);
                continue;
            }
            std::memcpy(before + i, &t, sizeof t);
            std::memcpy(time + i, &next, sizeof next);
        }
        for (; i < n; ++i) stepOne(i);
        // Woken before the frame counts as stepped: their timers do not hold this frame's time.
        for (std::size_t i = 0; i < timers.due.size(); ++i) timers.due[i]->Wake();
        timers.steppedFrame = world.frameCount();
    });
}

// An employee switched off gets no Update, so nothing of it may count on in the lists meanwhile;
// switched on, its Update looks again.
void EmployeeBehaviour::OnDisable() {
    if (engine::World::TryGet()) Wake();
}

void EmployeeBehaviour::DropListedTimer(EmployeeBehaviour& owner, const Task* task) {
    ParkedTimers& timers = Timers();
    const auto at = static_cast<std::size_t>(owner.timerIndex_);
    if (owner.timerIndex_ < 0 || at >= timers.size() || timers.owners[at].task != task) return;
    timers.RemoveAt(at, false);
    if (at < timers.size()) timers.owners[at].who->timerIndex_ = owner.timerIndex_;
    owner.timerIndex_ = -1;
}

float EmployeeBehaviour::ListedIdleTime(const Task_Idle& task) {
    const ParkedTimers& timers = Timers();
    const EmployeeBehaviour* owner = task.timerListedBy;
    const auto at = static_cast<std::size_t>(owner ? owner->timerIndex_ : -1);
    if (!owner || owner->timerIndex_ < 0 || at >= timers.size() || timers.owners[at].task != &task)
        return task.currentIdleTime;
    return timers.time[at];
}

void EmployeeBehaviour::WakeAll() {
    const auto paused = PausedStaff();
    for (EmployeeBehaviour* e : paused) e->Wake();
}

// An employee locked for someone's errand waits only while that someone can still come.
void EmployeeBehaviour::ReleaseStaleLock() {
    if (!Locked) {
        LockedBy.reset();
        lockedByHeld_ = false;
        return;
    }
    EmployeeBehaviour* by = LockedBy.get();
    if (!by || by->Fired || by->IsPendingDestroy() || by->gameObject()->IsPendingDestroy()) Unlock();
}

void EmployeeBehaviour::LockBy(EmployeeBehaviour* by) {
    Wake();
    Locked = true;
    LockedBy = engine::Ref<EmployeeBehaviour>(by);
    lockedByHeld_ = by != nullptr;
}

void EmployeeBehaviour::Unlock() {
    Wake();
    Locked = false;
    LockedBy.reset();
    lockedByHeld_ = false;
}

bool EmployeeBehaviour::CheckNextTask() {
    if (Locked) {
        DeskBehaviour* desk = Desk.get();
        if (desk && desk->State != DeskState::Ok) {
            FallbackTaskCallback();
            return false;
        }
        if (currentTask && currentTask == noUrgentTask) {
            currentTask->PickUp();
            return false;
        }
        if (currentState() != EmployeeState::Idle) {
            if (noUrgentTask && std::find(tasks.begin(), tasks.end(), noUrgentTask) == tasks.end())
                tasks.push_back(noUrgentTask);
            return false;
        }
        // On a break: wait for the lead without restarting the break (ReleaseStaleLock frees the
        // employee when the lead can no longer come).
        return false;
    }

    float now = timeService ? timeService->CurrentTime() : 0.f;
    if (!Fired) {
        for (auto it = timedTasks.begin(); it != timedTasks.end(); ++it) {
            if (now >= it->Time) {
                TaskPtr due = it->Task;
                timedTasks.erase(it);
                if (due) tasks.push_back(due);
                return true;
            }
        }
    }
    if (currentState() == EmployeeState::Home) return false;
    FallbackTaskCallback();
    return false;
}

void EmployeeBehaviour::FallbackTaskCallback() {
    if (Fired) return;
    DeskBehaviour* desk = Desk.get();
    if (desk && desk->State == DeskState::Broken) {
        tasks.push_back(std::make_shared<Task_WaitForWork>(this, 1.f, "still", EmployeeState::BrokenComputer));
        return;
    }
    if (noUrgentTask) tasks.push_back(noUrgentTask);
}

// ------------------------------------------------------------------ state

void EmployeeBehaviour::set_currentState(EmployeeState state) {
    if (state == EmployeeState::Idle && _currentState != EmployeeState::Idle) CallLead();
    _currentState = state;
}

void EmployeeBehaviour::CallLead() {
    LeadBehaviour* candidate = nullptr;
    float best = std::numeric_limits<float>::max();
    bool sameOffice = false;
    engine::Vector3 here = transform()->position();
    RoomBehaviour* myRoom = Desk ? Desk->HomeRoom.get() : nullptr;
    for (LeadBehaviour* lead : LeadBehaviour::WaitingLeads.Members()) {
        if (lead == this) continue;
        float d = Distance(here, lead->transform()->position());
        RoomBehaviour* leadRoom = lead->Desk ? lead->Desk->HomeRoom.get() : nullptr;
        bool inMyOffice = myRoom && leadRoom == myRoom;
        if (inMyOffice) {
            if (sameOffice) {
                if (d < best && lead->LeadReady()) candidate = lead, best = d;
            } else if (lead->LeadReady()) {
                candidate = lead, best = d;
                sameOffice = true;
            }
        } else {
            if (sameOffice) continue;
            if (d < best && lead->LeadReady()) candidate = lead, best = d;
        }
    }
    if (candidate) candidate->GetCalled(this);
}

// ------------------------------------------------------------------ multipliers and facing

float EmployeeBehaviour::WorkTimeMultiplier() const {
    if (Type == Employee::Default) return 1.f;
    float m = happinessService ? happinessService->GetHappinessMultiplier() : 1.f;
    if (WorkTimeService::videoBonusActive) m *= 0.5f;
    // A factor of 0 would stretch work without end; it counts as no change.
    auto inverse = [](float f) { return f != 0.f ? 1.f / f : 1.f; };
    OfficeRoomBehaviour* office = nullptr;
    if (DeskBehaviour* desk = Desk.get())
        if (RoomBehaviour* home = desk->HomeRoom.get()) {
            if (home->GetInstanceID() != officeRoomId_) {
                officeRoomId_ = home->GetInstanceID();
                officeOfRoom_ = engine::detail::ComponentAs<OfficeRoomBehaviour>(home);
            }
            office = officeOfRoom_;
        }
    float room = office ? office->RoomWorkSpeedMultiplier : 1.f;
    return m * inverse(room) * inverse(StaffBuffs::SpeedModifier) *
           inverse(buffService ? buffService->GetEmployeeSpecificBoost(Type) : 1.f);
}

void EmployeeBehaviour::set_FacingRight(bool right) {
    _facingRight = right;
    transform()->set_localScale({right ? 1.f : -1.f, 1.f, 1.f});
}

// ------------------------------------------------------------------ day plan

void EmployeeBehaviour::Go() {
    Wake();
    timeService = ServiceManager::TryGetService<TimeService>();
    tasks.clear();
    ChangeState(EmployeeState::Home);
    if (currentTask) currentTask->Finished = true;
    timedTasks.emplace_back(0.f, std::make_shared<Task_WorkStart>(this, tasks));
    GenerateFullDayTasks();
}

void EmployeeBehaviour::GenerateFullDayTasks() {
    float a = TimeService::GetTimeAtHour(0.5f);
    float b = TimeService::GetTimeAtHour(23.f);
    engine::Ref<EmployeeBehaviour> self(this);
    auto fallback = [self] {
        if (auto* e = self.get()) e->FallbackTaskCallback();
    };
    for (int round = 0; round < 2; ++round) {
        for (RoomType type : {RoomType::Diner, RoomType::Funzone, RoomType::Toilet})
            timedTasks.emplace_back(engine::Random::Range(a, b),
                                    std::make_shared<Task_NeedRoom>(this, tasks, type, fallback, 0));
        float idle = TimeService::GetTimeForMinutes(LoadPartsOfConfig::GeneralEmployee.IdleTime);
        timedTasks.emplace_back(engine::Random::Range(a, b), std::make_shared<Task_Idle>(this, idle));
    }
    float now = timeService ? timeService->CurrentTime() : 0.f;
    for (std::size_t i = timedTasks.size(); i-- > 0;)
        if (timedTasks[i].Time <= now + 1.f) timedTasks.erase(timedTasks.begin() + static_cast<std::ptrdiff_t>(i));
    if (currentState() == EmployeeState::Home)
        timedTasks.emplace_back(0.f, std::make_shared<Task_WorkStart>(this, tasks));
}

void EmployeeBehaviour::GenerateDailyTasks() {
    minWorkstart = TimeService::GetTimeAtHour(workStartHourMin);
    maxWorkstart = TimeService::GetTimeAtHour(workStartHourMax);
    float start = engine::Random::Range(minWorkstart, maxWorkstart);
    float ticketFactor = ticketService ? ticketService->GetWorkTimeMultiplier(Type) : 1.f;
    float end = start + TimeService::GetTimeForMinutes((workingHours + StaffBuffs::AdditionalWorkingHours) * 60.f *
                                                       ticketFactor);
    float day = TimeService::MaximumTimeDay;
    if (end >= day) {
        start -= end - day;
        end = day - 1.f;
    }
    float now = timeService ? timeService->CurrentTime() : 0.f;
    if (end <= now) return;
    if (currentState() != EmployeeState::Home)
        timedTasks.emplace_back(0.f, std::make_shared<Task_WorkEnd>(this, tasks));
    timedTasks.emplace_back(start, std::make_shared<Task_WorkStart>(this, tasks));
    engine::Ref<EmployeeBehaviour> self(this);
    auto fallback = [self] {
        if (auto* e = self.get()) e->FallbackTaskCallback();
    };
    for (RoomType type : {RoomType::Diner, RoomType::Funzone, RoomType::Toilet})
        timedTasks.emplace_back(engine::Random::Range(start, end),
                                std::make_shared<Task_NeedRoom>(this, tasks, type, fallback, 0));
    float idle = TimeService::GetTimeForMinutes(LoadPartsOfConfig::GeneralEmployee.IdleTime);
    timedTasks.emplace_back(engine::Random::Range(start, end), std::make_shared<Task_Idle>(this, idle));
    timedTasks.emplace_back(end, std::make_shared<Task_WorkEnd>(this, tasks));
}

// ------------------------------------------------------------------ queue operations

void EmployeeBehaviour::ForceTask(TaskPtr task) {
    Wake();
    if (Fired) return;
    if (TaskPtr current = currentTask) {
        current->Finished = true;
        current->DoTask();  // lets it complete its end effects
    }
    tasks.clear();
    if (task) tasks.push_back(std::move(task));
}

void EmployeeBehaviour::ClearTasks() {
    Wake();
    currentTask.reset();
    tasks.clear();
    ClearNeedRoom();
}

void EmployeeBehaviour::ClearTasksOfNoUrgent() {
    Wake();
    if (!noUrgentTask) return;
    if (currentTask && SameKind(currentTask.get(), noUrgentTask.get())) currentTask->Finished = true;
    while (!tasks.empty() && SameKind(tasks.front().get(), noUrgentTask.get())) tasks.pop_front();
}

void EmployeeBehaviour::Fire() {
    // A second dismissal would walk home and cost the happiness twice.
    if (Fired) return;
    Fired = true;
    Wake();
    WakeWhoseLockerIsGone();
    if (currentTask && !dynamic_cast<Task_WalkTo*>(currentTask.get())) currentTask->Finished = true;
    tasks.clear();
    tasks.push_back(std::make_shared<Task_GetFired>(this, tasks));
    ClearTasksOfNoUrgent();
}

void EmployeeBehaviour::ResetToBasis() {
    Wake();
    if (auto* skeleton = SkeletonController.get())
        if (auto* animator = skeleton->Animator.get()) animator->skeleton().SetColor({1, 1, 1, 1});
    if (DeskBehaviour* desk = Desk.get()) {
        currentWaypoint = desk->HomeWaypoint;
        transform()->set_position(desk->transform()->position());
        transform()->SetParent(desk->transform(), true);
        ForceTask(noUrgentTask);
    } else {
        currentWaypoint = HomeWaypoint;
        if (WaypointScript* home = HomeWaypoint.get()) {
            transform()->set_position(home->transform()->position());
            transform()->SetParent(home->transform(), true);
        }
    }
}

// ------------------------------------------------------------------ need rooms, bubbles, buffs

void EmployeeBehaviour::SetNeedRoom(NeedRoomBehaviour* room) {
    if (NeedRoomBehaviour* old = targetForNeed.get()) old->UnregisterEmployee(this);
    targetForNeed.reset();
    if (room && room->RegisterEmployee(this)) targetForNeed = engine::Ref<NeedRoomBehaviour>(room);
}

void EmployeeBehaviour::ClearNeedRoom() {
    if (NeedRoomBehaviour* room = targetForNeed.get()) room->UnregisterEmployee(this);
    targetForNeed.reset();
}

void EmployeeBehaviour::GenerateBubble() {
    if (!questService) return;
    float amount = ticketService ? ticketService->GetBubbleBonus(SubType) : 1.f;
    questService->GenerateBubble(transform()->position(), SubType, amount, false);
}

void EmployeeBehaviour::AddBuff(std::shared_ptr<VendingBuffBase> buff) {
    Wake();
    if (!buff) return;
    BuffList.push_back(buff);
    buff->OnApply();
}

// ------------------------------------------------------------------ office level and buff look

void EmployeeBehaviour::SetUpgradeEvents() {
    OfficeRoomBehaviour* office = Desk ? Desk->Office() : nullptr;
    if (auto* old = dynamic_cast<OfficeRoomBehaviour*>(subscribedOffice_.get()))
        old->OfficeLevelChanged.Remove(officeToken_);
    subscribedOffice_.reset();
    if (!office) return;
    if (officeToken_ == engine::EventToken{}) officeToken_ = engine::NewEventToken();
    engine::Ref<EmployeeBehaviour> self(this);
    office->OfficeLevelChanged.Add(officeToken_, [self] {
        if (auto* e = self.get()) e->OfficeLevelChanged();
    });
    subscribedOffice_ = engine::Ref<engine::Component>(office);
}

void EmployeeBehaviour::OfficeLevelChanged() {
    int role = static_cast<int>(Type);
    if (role == 0) {
        RoomLevel = 0;
        return;
    }
    if (role < 0 || role > 9) throw std::out_of_range("Type");
    OfficeRoomBehaviour* office = Desk ? Desk->Office() : nullptr;
    RoomLevel = office && office->OfficeType == static_cast<OfficeType>(role) ? office->OfficeLevel() : 0;
}

void EmployeeBehaviour::OnBuffChange(int /*id*/) {
    engine::GameObject* display = BuffGroup.get();
    if (!display) return;
    int effect = buffService ? buffService->GetEmployeeBuffEffectId(Type) : -1;
    // The time skip speeds up the whole tower: its one entry in the top bar's buff list says so,
    // not a mark over every employee.
    constexpr int kWholeTowerSkip = 4;
    if (effect == -1 || effect == kWholeTowerSkip) {
        display->transform()->set_localScale({0, 0, 0});
        return;
    }
    display->transform()->set_localScale({1, 1, 1});
    ResourcesHelper::SetBuffValues(effect, ParticleOne.get(), ParticleTwo.get(), ParticleThree.get(), BodyGlow.get(),
                                   BuffIcon.get());
}

void EmployeeBehaviour::OnVisibilityChanged(bool visible) {
    if (engine::GameObject* display = BuffGroup.get()) display->SetActive(visible);
    if (visible) OnBuffChange(0);
}

// ------------------------------------------------------------------ happiness loss

void EmployeeBehaviour::ConsumeHappinessRoutine() {
    happinessPeriod_ = LoadPartsOfConfig::GeneralEmployee.HappinessTimer;
    float first = engine::Random::Range(0.1f, happinessPeriod_);
    nextHappinessTick_ = engine::World::Get().time() + first;
    happinessStarted_ = true;
    StartHappinessRoutine();
}

void EmployeeBehaviour::StartHappinessRoutine() {
    if (!happinessStarted_ || !gameObject() || !gameObject()->activeInHierarchy()) return;
    if (IsRoutineRunning(happinessRoutine_)) return;
    happinessRoutine_ = StartRoutine(HappinessRoutine());
}

// Routines stop with the object; the schedule is kept in nextHappinessTick_ so that an employee
// switched off and on again misses its turns but keeps its rhythm.
engine::Routine EmployeeBehaviour::HappinessRoutine() {
    for (;;) {
        double now = engine::World::Get().time();
        if (nextHappinessTick_ > now) co_await engine::WaitForSeconds(nextHappinessTick_ - now);
        if (gameObject()->activeInHierarchy()) ConsumeHappiness();
        if (happinessPeriod_ <= 0) co_return;
        nextHappinessTick_ += happinessPeriod_;
    }
}

void EmployeeBehaviour::OnEnable() {
    if (!happinessStarted_) return;
    double now = engine::World::Get().time();
    if (happinessPeriod_ > 0)
        while (nextHappinessTick_ < now) nextHappinessTick_ += happinessPeriod_;
    StartHappinessRoutine();
}

void EmployeeBehaviour::ConsumeHappiness() {
    if (FeelsLoved) return;
    WaypointScript* here = currentWaypoint.get();
    WaypointRoom* waypointRoom = here ? here->ParentRoom : nullptr;
    RoomBehaviour* room = waypointRoom ? waypointRoom->RoomBehaviour.get() : nullptr;
    if (!room) return;
    float amount = LoadPartsOfConfig::Happiness.DecreaseDirt * static_cast<float>(room->NumberOfDirt);
    DeskBehaviour* desk = Desk.get();
    if (desk && desk->State == DeskState::Broken && desk->HomeWaypoint.get() == here)
        amount += LoadPartsOfConfig::Happiness.DecreaseWaitForRepair;
    if (amount <= 0) return;
    if (EmployeeAngryClip)
        SoundSystem::PlaySound(EmployeeAngryClip, transform()->position(), 20, MixerGroups::Employees, 1);
    if (happinessService) happinessService->ConsumeHappiness(static_cast<engine::Component*>(this), amount);
}

// ------------------------------------------------------------------ end of life

void EmployeeBehaviour::OnDestroy() {
    Wake();
    // However it goes, a destroyed employee leaves the staff list and its count.
    if (auto* factoryService = ServiceManager::TryGetService<FactoryService>()) {
        if (FactoryBehaviour* tower = factoryService->CurrentFactory.get()) {
            const auto before = tower->AllEmployees.size();
            std::erase_if(tower->AllEmployees,
                          [this](const engine::Ref<EmployeeBehaviour>& e) { return !e || e.get() == this; });
            if (tower->AllEmployees.size() != before)
                factoryService->set_CurrentEmployees(static_cast<int>(tower->AllEmployees.size()));
        }
    }
    if (auto* office = dynamic_cast<OfficeRoomBehaviour*>(subscribedOffice_.get()))
        office->OfficeLevelChanged.Remove(officeToken_);
    subscribedOffice_.reset();
    // The service may be gone already when the whole world is torn down.
    if (subscribedBuffService_ && ServiceManager::TryGetService<StaffBuffs>() == subscribedBuffService_) {
        subscribedBuffService_->EventNewBuffStarted.Remove(buffStartedToken_);
        subscribedBuffService_->EventBuffEnded.Remove(buffEndedToken_);
    }
    subscribedBuffService_ = nullptr;
    if (auto* skeleton = SkeletonController.get())
        skeleton->EventBecameVisible.Remove(this, &EmployeeBehaviour::OnVisibilityChanged);
}

}  // namespace game
