// World's routines: starting one, filing it by the phase its wait resumes in, resuming the ready
// ones of a phase in start order, and stopping them.
#include <algorithm>
#include <iterator>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/world_routines.h"

namespace engine {

// A wait set during a pass is never ready in that same pass, because RunRoutines raises the pass
// number before it looks at its list. Waits on frames, time or a predicate also need a later
// frame: a wait of 0 seconds set in frame 10 ends in frame 11 at the earliest. A predicate that
// throws here is caught by RunRoutines.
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
        case WaitKind::Until:
            return phase == RoutinePhase::Update && later && wait.predicate && wait.predicate();
        case WaitKind::While:
            // The two predicate waits treat an empty predicate differently: Until never becomes
            // ready, while While ends in the next frame.
            return phase == RoutinePhase::Update && later && !(wait.predicate && wait.predicate());
    }
    return true;
}

// Turns the relative wait into an absolute deadline on the clock its kind uses, so 2 seconds asked
// for at game time 5 gives until = 7. The seconds are read before the wait is moved into the
// promise.
void Routine::WaitAwaiter::await_suspend(Handle h) {
    World& w = World::Get();
    auto& p = h.promise();
    p.setFrame = w.frameCount();
    p.setPass = w.routinePass();
    if (wait.kind == WaitKind::Seconds) p.until = w.time() + wait.seconds;
    if (wait.kind == WaitKind::SecondsRealtime) p.until = w.realtime() + wait.seconds;
    p.wait = std::move(wait);
}

void Routine::ChildAwaiter::await_resume() {
    // The link is cut before the rethrow, so the parent holds no handle to the ended child even
    // when this call leaves by exception. The child's exception then surfaces in the parent, at
    // the point where it awaited.
    if (parent) parent.promise().child = {};
    if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
}

namespace {
// Only the deepest unfinished coroutine of a chain holds the wait that counts. A finished child is
// skipped, which makes its parent the one to resume.
Routine::Handle Innermost(Routine::Handle h) {
    while (h.promise().child && !h.promise().child.done()) h = h.promise().child;
    return h;
}
}  // namespace

// Runs the routine at once, inside this call, up to its first suspension. One that ends there
// still yields a handle with an id, but IsRoutineRunning is false for it.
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
    // The state lives on the heap, so this pointer stays good when the routine itself starts
    // others and the vector grows.
    RoutineState* raw = st.get();
    routines_->routines.push_back(std::move(st));
    routines_->routineById[raw->id] = raw;
    RoutineHandle handle{raw->id};
    // While this is set, StopRoutine only marks the routine, since a coroutine frame must not be
    // destroyed while it executes. The code after the resume destroys it instead.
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
    // Raising the count outdates every entry filed earlier, so none has to be searched for and
    // removed from the lists.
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
        // With no wait set, the routine goes on in whichever phase runs next. It is filed in all
        // three lists under one filing number, and filing it again after the first resume makes
        // the other two entries stale.
        case WaitKind::None:
            add(RoutinePhase::FixedUpdate);
            add(RoutinePhase::Update);
            add(RoutinePhase::EndOfFrame);
            break;
        case WaitKind::Seconds:
            // Game time stands still within a pass, so the wait cannot end before `until`.
            e.until = p.until;
            e.timed = true;
            add(RoutinePhase::Update);
            break;
        default:
            add(RoutinePhase::Update);
            break;
    }
}

void World::RoutineOwnerGone(Component* owner) {
    if (!(owner->phases_ & kOwnsRoutines)) return;  // most components never own one: no walk over all
    for (auto& r : routines_->routines) {
        if (!r || r->owner != owner || !r->root || r->stopped) continue;
        // Every pass looks at it again (and stops it) whatever it waits for.
        ++r->filing;
        RoutineEntry e{r->id, r.get(), 0, r->filing, false};
        for (RoutineList& list : routines_->routineLists) {
            // A routine started during this list's pass must not be visited in it, so its entry
            // waits in incoming.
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
            // An insertion at or before the cursor shifts the current entry by one. With the
            // cursor at 3 and an insertion at 1, that entry moves to 4 and the cursor follows, so
            // it is not visited twice.
            if (list.iterating && pos <= list.cursor) ++list.cursor;
        }
    }
}

void World::StopRoutine(RoutineHandle h) {
    auto it = routines_->routineById.find(h.id);
    if (it == routines_->routineById.end()) return;
    RoutineState* st = it->second;
    // Leaving the map first makes IsRoutineRunning false immediately and a second stop of the same
    // handle a no-op.
    routines_->routineById.erase(it);
    st->stopped = true;
    if (!st->running && st->root) {
        st->root.destroy();
        st->root = {};
    }
}

void World::StopRoutinesOf(Component* owner) {
    if (!owner || !(owner->phases_ & kOwnsRoutines)) return;
    // The ids are collected first because destroying a frame runs the destructors of its locals,
    // and those may start routines and change the vector being walked.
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
    // Timed waits rest on the heap until game time reaches them; game time stands still within a
    // pass, so one that is not due is skipped by the pass anyway.
    std::vector<RoutineEntry> due;
    if (!list.incoming.empty()) {
        for (const RoutineEntry& e : list.incoming) {
            if (!e.timed || stale(e)) continue;
            list.timers.push_back(e);
            std::push_heap(list.timers.begin(), list.timers.end(), LaterDue);
        }
        std::erase_if(list.incoming, [](const RoutineEntry& e) { return e.timed; });
    }
    // The heap has the soonest deadline on top, so the loop ends at the first timer not yet due.
    while (!list.timers.empty() && !(time_ < list.timers.front().until)) {
        std::pop_heap(list.timers.begin(), list.timers.end(), LaterDue);
        if (!stale(list.timers.back())) due.push_back(list.timers.back());
        list.timers.pop_back();
    }
    if (!list.incoming.empty() || !due.empty()) {
        auto in = std::move(list.incoming);
        list.incoming.clear();
        std::erase_if(in, stale);
        in.insert(in.end(), due.begin(), due.end());
        // Due timers resume in start order, not deadline order: if routine 5 was due at 0.8 and
        // routine 3 at 1.0 and one pass finds both, 3 goes first.
        std::sort(in.begin(), in.end(), EarlierId);
        std::vector<RoutineEntry> merged;
        merged.reserve(list.items.size() + in.size());
        std::merge(list.items.begin(), list.items.end(), in.begin(), in.end(), std::back_inserter(merged), EarlierId);
        list.items = std::move(merged);
    }
    list.iterating = true;
    list.idLimit = routines_->nextRoutine;
    bool dropped = false;
    // A dropped entry keeps its place and id until the pass is over, so the cursor stays valid and
    // the list stays sorted for the binary search in RoutineOwnerGone.
    auto drop = [&] {
        list.items[list.cursor].st = nullptr;
        dropped = true;
    };
    for (list.cursor = 0; list.cursor < list.items.size(); ++list.cursor) {
        // Copied, because a resumed routine can cause an insertion that reallocates the items.
        const RoutineEntry e = list.items[list.cursor];
        if (!e.st) continue;
        if (e.timed && time_ < e.until) continue;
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
        // A throwing predicate ends only its own routine; the pass continues with the others.
        try {
            ready = h.promise().Ready(phase);
        } catch (...) {
            Log::Exception(std::current_exception());
            StopRoutine(RoutineHandle{st->id});
            drop();
            continue;
        }
        // The entry stays in the list for the next pass, as with a due timer that was set earlier
        // in this same frame.
        if (!ready) continue;
        drop();
        // Clears the used wait, so that a coroutine which becomes innermost again after its child
        // ends is not held by its old condition.
        h.promise().wait = Wait{WaitKind::None, 0, {}};
        st->running = true;
        h.resume();
        st->running = false;
        // The resumed coroutine may be a child, so the end of the routine is judged by its root.
        if (st->root.done()) {
            if (st->root.promise().exception) Log::Exception(st->root.promise().exception);
            st->root.destroy();
            st->root = {};
            routines_->routineById.erase(st->id);
        } else if (st->stopped) {
            st->root.destroy();
            st->root = {};
        } else {
            // The new entry goes to incoming, which this pass no longer reads.
            FileRoutine(st);
        }
    }
    list.iterating = false;
    if (dropped) std::erase_if(list.items, [](const RoutineEntry& e) { return !e.st; });
    // Drop finished entries now and then (the phase lists first: they point at them).
    auto& all = routines_->routines;
    // Cleaning up only when more than half the states are finished spreads its cost: 100 states
    // with 40 live are compacted, 100 with 60 live are not.
    if (all.size() > 64 && all.size() > 2 * routines_->routineById.size()) {
        auto gone = [](const RoutineEntry& e) { return !e.st || !e.st->root; };
        for (RoutineList& l : routines_->routineLists) {
            std::erase_if(l.items, gone);
            std::erase_if(l.incoming, gone);
            // Erasing from the middle breaks the heap order, so the heap is rebuilt when anything
            // was removed.
            if (std::erase_if(l.timers, gone) > 0) std::make_heap(l.timers.begin(), l.timers.end(), LaterDue);
        }
        all.erase(std::remove_if(all.begin(), all.end(), [](auto& r) { return !r || !r->root; }), all.end());
    }
}

}  // namespace engine
