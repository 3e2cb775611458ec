/*
 * Keeps each thread's depth trackers as a linked stack: CreateTracker pushes, Dispose pops or
 * unlinks, and Current gives the resolver's write policy the top.
 */
#include "framework/json/json_helper.h"

namespace game {
namespace {
thread_local JsonHelper::DepthTracker* g_current = nullptr;
}  // namespace

void JsonHelper::DepthTracker::Dispose() {
    // The destructor calls this again after an explicit Dispose; the flag stops that second call.
    if (disposed_.exchange(true)) return;
    if (g_current == this) {
        g_current = previous_;
        return;
    }
    // Disposed out of order: unlink it so that no tracker falls back to a dead one.
    for (DepthTracker* t = g_current; t; t = t->previous_)
        if (t->previous_ == this) {
            // With C over B over A, disposing B links C to A, so C's later Dispose restores A.
            t->previous_ = previous_;
            return;
        }
}

JsonHelper::DepthPruningContractResolver::DepthPruningContractResolver(int depth) : depth_(depth) {
    if (depth < 0) throw std::out_of_range("depth: must not be negative (was " + std::to_string(depth) + ")");
}

std::unique_ptr<JsonHelper::DepthTracker> JsonHelper::DepthPruningContractResolver::CreateTracker() {
    std::unique_ptr<DepthTracker> t(new DepthTracker());
    // Saved before g_current is overwritten, or the outer tracker would be lost.
    t->previous_ = g_current;
    g_current = t.get();
    return t;
}

JsonHelper::DepthTracker* JsonHelper::DepthPruningContractResolver::Current() { return g_current; }

}  // namespace game
