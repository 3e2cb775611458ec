#include "simulation/pathfinding_service.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "engine/core/log.h"

namespace game {

namespace {
constexpr std::uint8_t kUnseen = 0, kOpen = 1, kClosed = 2;
}  // namespace

void PathfindingService::SetRange(WaypointScript* waypoint, WaypointScript* goal) {
    if (!waypoint || !goal) return;
    waypoint->Range = engine::Vector3::Distance(waypoint->transform()->position(), goal->transform()->position());
}

// Greedy best-first search. The open list is examined in the order of a stable sort by Range that
// runs after every pass, so it is kept ordered by (Range, order of discovery); only the very first
// waypoint taken is start's first neighbour, before any sorting. Membership of the open and closed
// lists is stamped on the waypoints per search instead of scanning the lists.
std::vector<WaypointScript*> PathfindingService::FindWay(WaypointScript* start, WaypointScript* end) {
    std::vector<WaypointScript*> path;
    if (!start || !end) return path;
    for (WaypointScript* w : WaypointScript::AllWaypoints) {
        w->previous = nullptr;
        w->Range = -1.f;
    }
    const std::uint64_t stamp = ++search_;
    auto state = [stamp](WaypointScript* w) { return w->searchStamp == stamp ? w->searchState : kUnseen; };
    auto mark = [stamp](WaypointScript* w, std::uint8_t s) {
        w->searchStamp = stamp;
        w->searchState = s;
    };

    using Key = std::tuple<float, std::uint64_t, WaypointScript*>;
    std::set<Key> open;
    std::uint64_t order = 0;
    auto discover = [&](WaypointScript* n, WaypointScript* from) {
        n->previous = from;
        SetRange(n, end);
        mark(n, kOpen);
        open.emplace(n->Range, order++, n);
    };

    for (auto& ref : start->Neighbors) {
        WaypointScript* n = ref.get();
        if (!n || state(n) == kOpen) continue;  // a pair linked twice is examined once
        discover(n, start);
    }
    if (open.empty()) return path;

    // The first pass takes start's first neighbour, whatever its range.
    auto first = std::find_if(open.begin(), open.end(), [](const Key& k) { return std::get<1>(k) == 0; });
    while (!open.empty()) {
        auto it = first != open.end() ? first : open.begin();
        first = open.end();
        WaypointScript* x = std::get<2>(*it);
        if (x == end) {
            path.push_back(end);
            WaypointScript* cur = end;
            while (cur != start) {
                cur = cur->previous;
                if (!cur) return {};
                path.push_back(cur);
            }
            path.pop_back();  // start itself is not part of the path
            std::reverse(path.begin(), path.end());
            return path;
        }
        open.erase(it);
        mark(x, kClosed);
        for (auto& ref : x->Neighbors) {
            WaypointScript* n = ref.get();
            if (!n || state(n) != kUnseen) continue;
            discover(n, x);
        }
    }
    return {};
}

void PathfindingService::SetInvestorsAway() {}

void PathfindingService::SetAwayFromStairs(const std::vector<EmployeeBehaviour*>&, ElevatorType) {}

void PathfindingService::SetAwayFromStairs(const std::vector<engine::Ref<EmployeeBehaviour>>&, ElevatorType) {}

}  // namespace game
