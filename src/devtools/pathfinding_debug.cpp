/*
 * Draws the waypoint graph and sample paths as timed debug lines from two endless routines,
 * started on enable and stopped on disable. Each routine draws lines that last as long as its own
 * wait, so a new set replaces the old one as it expires.
 */
#include "devtools/pathfinding_debug.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/gfx/debug_lines.h"
#include "framework/registry/service_manager.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/pathfinding_service.h"

namespace game {

namespace {
constexpr engine::Color kTwoWay{0.1f, 0.85f, 0.2f, 1};
constexpr engine::Color kOneWay{0.95f, 0.1f, 0.1f, 1};

bool Lists(const WaypointScript& from, const WaypointScript* to) {
    return std::any_of(from.Neighbors.begin(), from.Neighbors.end(),
                       [to](const engine::Ref<WaypointScript>& n) { return n.get() == to; });
}
}  // namespace

void PATHFINDING_DEBUG::DrawGraph() {
    for (WaypointScript* waypoint : WaypointScript::AllWaypoints) {
        if (!waypoint) continue;
        for (const auto& neighbourRef : waypoint->Neighbors) {
            const WaypointScript* neighbour = neighbourRef.get();
            if (!neighbour) continue;
            // The colour comes from looking the link up in the opposite direction. A two-way link
            // is visited from both ends and drawn twice, in the same colour.
            engine::DebugLines::Draw(waypoint->transform()->position(), neighbour->transform()->position(),
                                     Lists(*neighbour, waypoint) ? kTwoWay : kOneWay, kGraphSeconds);
        }
    }
}

engine::Routine PATHFINDING_DEBUG::DebugDrawRoutine() {
    for (;;) {
        DrawGraph();
        co_await engine::WaitForSeconds(kGraphSeconds);
    }
}

engine::Routine PATHFINDING_DEBUG::DebugPathfinding() {
    for (;;) {
        // The wait stands at the top so that every continue below passes through it again;
        // otherwise a skipped turn would loop without ever giving control back.
        co_await engine::WaitForSeconds(kPathSeconds);
        const auto& all = WaypointScript::AllWaypoints;
        if (all.size() <= 2) continue;
        const auto count = static_cast<std::int32_t>(all.size());
        WaypointScript* start = all[static_cast<std::size_t>(engine::Random::Range(0, count))];
        WaypointScript* end = all[static_cast<std::size_t>(engine::Random::Range(0, count))];
        if (start == end) {
            // Drawn again after the next wait, as a fresh start of the routine would.
            engine::Log::Error("start = end!");
            continue;
        }
        auto* paths = ServiceManager::TryGetService<PathfindingService>();
        if (!paths) continue;
        const std::vector<WaypointScript*> way = paths->FindWay(start, end);
        // A way of n waypoints gives n - 1 lines. Starting at 1 draws nothing for an empty or
        // single-point way and avoids size() - 1, which would wrap round on an empty one.
        for (std::size_t i = 1; i < way.size(); ++i)
            engine::DebugLines::Draw(way[i - 1]->transform()->position(), way[i]->transform()->position(), kOneWay,
                                     kPathSeconds);
    }
}

void PATHFINDING_DEBUG::OnEnable() {
    StartRoutine(DebugDrawRoutine());
    StartRoutine(DebugPathfinding());
}

// Neither routine ends by itself, so without this a second enabling would run them twice.
void PATHFINDING_DEBUG::OnDisable() { StopAllRoutines(); }

}  // namespace game
