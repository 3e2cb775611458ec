// World's routines: starting one, filing it by the phase its wait resumes in, resuming the ready
// ones of a phase in start order, and stopping them.
#include <algorithm>
#include <iterator>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/world_routines.h"

namespace engine {

// Decides whether the current pass of a phase may resume this wait. RunRoutines raises routinePass
// before it looks at any routine, so a wait set during a pass has setPass equal to it and is
// refused until a later pass. An end-of-frame or fixed-step wait needs no more than that and can
// end in the frame that set it; the kinds that test `later` also need a higher frame count.
bool Routine::promise_type::Ready(RoutinePhase phase) const {
    World& w = World::Get();
    if (setPass >= w.routinePass()) return false;
    bool later = setFrame < w.frameCount();
    switch (wait.kind) {
        case WaitKind::None:
            return true;
        case WaitKind::NextFrame:
            return phase == RoutinePhase::Update && later;
        case WaitKind::Seconds:
            return phase == RoutinePhase::Update && later && w.time() >= until;
        case WaitKind::SecondsRealtime:
            return phase == RoutinePhase::Update && later && w.realtime() >= until;
        case WaitKind::EndOfFrame:
            return phase == RoutinePhase::EndOfFrame;
        case WaitKind::FixedUpdate:
            return phase == RoutinePhase::FixedUpdate;
        // An empty predicate makes Until wait for good, while a While without one ends at the
        // first Update pass of a later frame.
        case WaitKind::Until:
            return phase == RoutinePhase::Update && later && wait.predicate && wait.predicate();
        case WaitKind::While:
            return phase == RoutinePhase::Update && later && !(wait.predicate && wait.predicate());
    }
    return true;
}

void Routine::WaitAwaiter::await_suspend(Handle h) {
    World& w = World::Get();
    auto& p = h.promise();
    p.setFrame = w.frameCount();
    p.setPass = w.routinePass();
    // The deadline is fixed here from the clock at suspension: 0.5 seconds awaited at game time 10
    // gives until = 10.5, which Ready compares with the same clock.
    if (wait.kind == WaitKind::Seconds) p.until = w.time() + wait.seconds;
    if (wait.kind == WaitKind::SecondsRealtime) p.until = w.realtime() + wait.seconds;
    p.wait = std::move(wait);
}

void Routine::ChildAwaiter::await_resume() {
    // The link is cleared before the rethrow, so that the parent no longer points at the finished
    // child even when the child's exception unwinds into it.
    if (parent) parent.promise().child = {};
    if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
}

namespace {
// Follows the child links to the deepest routine that is not done, the one whose wait counts. A
// finished child is passed over, so its parent is what gets resumed.
Routine::Handle Innermost(Routine::Handle h) {
    while (h.promise().child && !h.promise().child.done()) h = h.promise().child;
    return h;
}
}  // namespace

// Runs the routine at once up to its first wait, inside this call. The handle can therefore come
// back for a routine that has already ended, and IsRoutineRunning is then false for it.
RoutineHandle World::StartRoutine(Component* owner, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner || !owner->gameObject_ || !owner->gameObject_->activeInHierarchy_) {
        Log::Error("Coroutine couldn't be started because the the game object '" +
                   (owner && owner->gameObject_ ? owner->gameObject_->name() : std::string("?")) + "' is inactive!");
        return {};
    }
    auto st = std::make_unique<RoutineState>();
    st->id = routines_->nextRoutine++;
    st->owner = owner;
    owner->phases_ |= kOwnsRoutines;
    st->ownerLife = owner->LifeToken();
    st->root = routine.Release();
    RoutineState* raw = st.get();
    routines_->routines.push_back(std::move(st));
    // Registered before the first resume, so that the routine can be found by id, and stopped,
    // from within its own first stretch.
    routines_->routineById[raw->id] = raw;
    RoutineHandle handle{raw->id};
    // While this is set, StopRoutine only marks the routine: destroying a coroutine that is
    // executing is undefined. Whoever resumed it destroys it afterwards.
    raw->running = true;
    raw->root.resume();
    raw->running = false;
    if (raw->root.done() || raw->stopped) {
        if (raw->root.done() && raw->root.promise().exception) Log::Exception(raw->root.promise().exception);
        raw->root.destroy();
        raw->root = {};
        routines_->routineById.erase(raw->id);
    } else {
        FileRoutine(raw);
    }
    return handle;
}

void World::FileRoutine(RoutineState* st) {
    // Outdates every entry filed before. A routine without a wait goes into all three lists with,
    // say, filing 4; once one pass resumes it and files it again as 5, the entries left in the
    // other lists are skipped.
    ++st->filing;
    const Routine::promise_type& p = Innermost(st->root).promise();
    RoutineEntry e{st->id, st, 0, st->filing, false};
    auto add = [&](RoutinePhase phase) { routines_->routineLists[static_cast<int>(phase)].incoming.push_back(e); };
    switch (p.wait.kind) {
        case WaitKind::FixedUpdate:
            add(RoutinePhase::FixedUpdate);
            break;
        case WaitKind::EndOfFrame:
            add(RoutinePhase::EndOfFrame);
            break;
        case WaitKind::None:
            add(RoutinePhase::FixedUpdate);
            add(RoutinePhase::Update);
            add(RoutinePhase::EndOfFrame);
            break;
        case WaitKind::Seconds:
        case WaitKind::SecondsRealtime:
            // Neither clock moves within a pass (real time moves only between frames), so the
            // wait cannot end before `until`.
            e.until = p.until;
            e.timed = true;
            e.real = p.wait.kind == WaitKind::SecondsRealtime;
            add(RoutinePhase::Update);
            break;
        default:
            add(RoutinePhase::Update);
            break;
    }
}

// Puts an untimed entry for each remaining routine straight into all the lists, so that even a
// long timer is looked at by the next pass, which finds the owner's life token expired.
void World::RoutineOwnerGone(Component* owner) {
    if (!(owner->phases_ & kOwnsRoutines)) return;  // most components never own one: no walk over all
    for (auto& r : routines_->routines) {
        if (!r || r->owner != owner || !r->root || r->stopped) continue;
        // Every pass looks at it again (and stops it) whatever it waits for.
        ++r->filing;
        RoutineEntry e{r->id, r.get(), 0, r->filing, false};
        for (RoutineList& list : routines_->routineLists) {
            // Ids from idLimit on belong to routines started during this pass; inserted into
            // `items` they would sort behind the cursor's entry and be visited too early.
            if (list.iterating && r->id >= list.idLimit) {
                list.incoming.push_back(e);
                continue;
            }
            auto it = std::lower_bound(list.items.begin(), list.items.end(), r->id, ById);
            if (it != list.items.end() && it->id == r->id) {
                *it = e;
                continue;
            }
            auto pos = static_cast<std::size_t>(it - list.items.begin());
            list.items.insert(it, e);
            // Keeps the cursor on the entry being processed: with the cursor at 4, an insertion at
            // 2 moves that entry to 5.
            if (list.iterating && pos <= list.cursor) ++list.cursor;
        }
    }
}

void World::StopRoutine(RoutineHandle h) {
    auto it = routines_->routineById.find(h.id);
    if (it == routines_->routineById.end()) return;
    RoutineState* st = it->second;
    // The id goes first, so a second stop of the same routine, even from a destructor run by
    // destroy below, finds nothing to do. The state itself stays allocated because list entries
    // still point at it.
    routines_->routineById.erase(it);
    st->stopped = true;
    if (!st->running && st->root) {
        st->root.destroy();
        st->root = {};
    }
}

void World::StopRoutinesOf(Component* owner) {
    if (!owner || !(owner->phases_ & kOwnsRoutines)) return;
    // Ids are collected first because destroying a coroutine runs the destructors of its locals,
    // which may start routines and grow the vector being walked.
    std::vector<uint64_t> ids;
    for (auto& r : routines_->routines)
        if (r && r->owner == owner && r->root && !r->stopped) ids.push_back(r->id);
    for (uint64_t id : ids) StopRoutine(RoutineHandle{id});
}

bool World::IsRoutineRunning(RoutineHandle h) const { return routines_->routineById.count(h.id) > 0; }
std::size_t World::routineCount() const { return routines_->routineById.size(); }

void World::RunRoutines(RoutinePhase phase) {
    ++routinePass_;
    RoutineList& list = routines_->routineLists[static_cast<int>(phase)];
    auto stale = [](const RoutineEntry& e) { return !e.st || e.filing != e.st->filing || !e.st->root; };
    // Timed waits rest on their heap until their clock reaches them; neither clock moves within a
    // pass, so one that is not due is skipped by the pass anyway. What stays in `incoming` (the
    // untimed, then the timers that came due) is merged into the list by start order.
    if (!list.incoming.empty()) {
        std::size_t kept = 0;
        for (const RoutineEntry& e : list.incoming) {
            if (stale(e)) continue;
            if (!e.timed) {
                list.incoming[kept++] = e;
                continue;
            }
            std::vector<RoutineEntry>& heap = e.real ? list.realTimers : list.timers;
            heap.push_back(e);
            std::push_heap(heap.begin(), heap.end(), LaterDue);
        }
        list.incoming.resize(kept);
    }
    auto popDue = [&](std::vector<RoutineEntry>& heap, double now) {
        while (!heap.empty() && !(now < heap.front().until)) {
            std::pop_heap(heap.begin(), heap.end(), LaterDue);
            if (!stale(heap.back())) list.incoming.push_back(heap.back());
            heap.pop_back();
        }
    };
    popDue(list.timers, time_);
    popDue(list.realTimers, realtime_);
    if (!list.incoming.empty()) {
        // Refiled routines and due timers arrive in no order of id. Items 2 and 7 with incoming 9
        // and 4 become 2, 4, 7, 9.
        std::sort(list.incoming.begin(), list.incoming.end(), EarlierId);
        if (list.items.empty()) {
            list.items.swap(list.incoming);
        } else {
            list.merged.clear();
            std::merge(list.items.begin(), list.items.end(), list.incoming.begin(), list.incoming.end(),
                       std::back_inserter(list.merged), EarlierId);
            list.items.swap(list.merged);
        }
        list.incoming.clear();
    }
    list.iterating = true;
    list.idLimit = routines_->nextRoutine;
    bool dropped = false;
    // Only the pointer is cleared; the entry keeps its place and id, so indices and the binary
    // search in RoutineOwnerGone hold until the sweep after the loop.
    auto drop = [&] {
        list.items[list.cursor].st = nullptr;
        dropped = true;
    };
    for (list.cursor = 0; list.cursor < list.items.size(); ++list.cursor) {
        // A copy, since a resumed routine may cause an insertion that reallocates `items`.
        const RoutineEntry e = list.items[list.cursor];
        if (!e.st) continue;
        if (e.timed && (e.real ? realtime_ : time_) < e.until) continue;
        RoutineState* st = e.st;
        if (stale(e) || st->stopped) {
            drop();
            continue;
        }
        if (st->ownerLife.expired()) {
            StopRoutine(RoutineHandle{st->id});
            drop();
            continue;
        }
        Routine::Handle h = Innermost(st->root);
        bool ready = false;
        // Ready runs the caller's predicate, which may throw; that ends this routine alone and the
        // pass goes on.
        try {
            ready = h.promise().Ready(phase);
        } catch (...) {
            Log::Exception(std::current_exception());
            StopRoutine(RoutineHandle{st->id});
            drop();
            continue;
        }
        if (!ready) continue;
        drop();
        // Clears the finished wait, so that it is not read again if the routine suspends next
        // without setting a new one.
        h.promise().wait = Wait{WaitKind::None, 0, {}};
        st->running = true;
        h.resume();
        st->running = false;
        // Asks the root, not `h`: a child may have finished while the routine as a whole goes on.
        if (st->root.done()) {
            if (st->root.promise().exception) Log::Exception(st->root.promise().exception);
            st->root.destroy();
            st->root = {};
            routines_->routineById.erase(st->id);
        } else if (st->stopped) {
            st->root.destroy();
            st->root = {};
        } else {
            FileRoutine(st);
        }
    }
    list.iterating = false;
    if (dropped) std::erase_if(list.items, [](const RoutineEntry& e) { return !e.st; });
    // Drop finished entries now and then (the phase lists first: they point at them).
    auto& all = routines_->routines;
    // Sweeps only when ended states outnumber live ones: 65 states with 32 live are swept, with 33
    // live they are not.
    if (all.size() > 64 && all.size() > 2 * routines_->routineById.size()) {
        auto gone = [](const RoutineEntry& e) { return !e.st || !e.st->root; };
        for (RoutineList& l : routines_->routineLists) {
            std::erase_if(l.items, gone);
            std::erase_if(l.incoming, gone);
            for (std::vector<RoutineEntry>* heap : {&l.timers, &l.realTimers})
                if (std::erase_if(*heap, gone) > 0) std::make_heap(heap->begin(), heap->end(), LaterDue);
        }
        all.erase(std::remove_if(all.begin(), all.end(), [](auto& r) { return !r || !r->root; }), all.end());
    }
}

}  // namespace engine
