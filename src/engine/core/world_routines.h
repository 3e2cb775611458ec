#pragma once
// The routine bookkeeping of a world, shared by world.cpp (which owns it) and world_routines.cpp
// (which starts, files, resumes and stops the routines). Only those two files include it.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Component;

struct RoutineState {
    uint64_t id;
    Component* owner;
    std::weak_ptr<void> ownerLife;
    Routine::Handle root;
    bool running = false;
    bool stopped = false;
    uint32_t filing = 0;  // bumped on every filing; entries of an older filing are stale
};

/// A bit of Component::phases_ above the phase bits: some routine was started for the component,
/// so stopping or ending it looks for its routines (most components never own one).
constexpr uint8_t kOwnsRoutines = 0x80;

struct RoutineEntry {
    uint64_t id;
    RoutineState* st;
    double until;  // for a timed wait: not ready before this game time (real time if `real`)
    uint32_t filing;
    bool timed;
    bool real = false;
};

/// Routines waiting for one routine phase, sorted by id (start order, the order they resume in).
struct RoutineList {
    std::vector<RoutineEntry> items;
    std::vector<RoutineEntry> incoming;  // filed since the last pass; merged at the next one
    /// Timed waits that are not due yet, soonest first (heaps, by game time and by real time): a
    /// pass looks only at the ones that came due instead of stepping over every waiting one.
    std::vector<RoutineEntry> timers;
    std::vector<RoutineEntry> realTimers;
    /// Where a pass merges what came in with `items`; kept, so that a pass allocates nothing.
    std::vector<RoutineEntry> merged;
    std::size_t cursor = 0;
    bool iterating = false;
    uint64_t idLimit = 0;  // routines started during the pass are not visited in it
};

inline bool ById(const RoutineEntry& e, uint64_t id) { return e.id < id; }
inline bool EarlierId(const RoutineEntry& a, const RoutineEntry& b) { return a.id < b.id; }
/// Heap order of the timers: the soonest on top (ties by start order, so that no order depends on
/// how the heap happens to lie).
inline bool LaterDue(const RoutineEntry& a, const RoutineEntry& b) {
    return a.until != b.until ? a.until > b.until : a.id > b.id;
}

/// Every routine of a world and the lists that say when each resumes.
struct RoutineTable {
    std::vector<std::unique_ptr<RoutineState>> routines;
    RoutineList routineLists[3];  // by RoutinePhase
    std::unordered_map<uint64_t, RoutineState*> routineById;
    uint64_t nextRoutine = 1;
};

}  // namespace engine
