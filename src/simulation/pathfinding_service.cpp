#include "simulation/pathfinding_service.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "engine/core/log.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/room_behaviour.h"
#include "simulation/transport/transport_helpers.h"
#include "simulation/transport/transport_templates.h"

namespace game {

namespace {
constexpr std::uint8_t kUnseen = 0, kOpen = 1, kClosed = 2;
}  // namespace

void PathfindingService::OnRegister() {
    // The tower creates its transport controllers from these templates.
    RegisterTransportTemplates();
}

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

namespace {

FactoryBehaviour* CurrentTower() {
    auto* factory = ServiceManager::TryGetService<FactoryService>();
    return factory ? factory->CurrentFactory.get() : nullptr;
}

/// Whether the object hangs below the transport controller or a shaft room, which go when the
/// transport is replaced (riders without a desk are left under the cabin or the exit waypoint).
bool UnderShaft(engine::Transform* t, FactoryBehaviour* tower) {
    engine::Transform* controller = tower && tower->ElevatorObject ? tower->ElevatorObject->transform() : nullptr;
    for (engine::Transform* p = t ? t->parent() : nullptr; p; p = p->parent()) {
        if (p == controller) return true;
        if (auto* room = p->GetComponent<RoomBehaviour>(); room && room->Type == RoomType::Elevator) return true;
    }
    return false;
}

void SendAway(EmployeeBehaviour* employee, FactoryBehaviour* tower) {
    if (!employee) return;
    engine::Transform* fallback = tower && UnderShaft(employee->transform(), tower) ? tower->transform() : nullptr;
    if (!transport::FinishWalkAtTarget(employee, fallback) && fallback)
        employee->transform()->SetParent(fallback, true);
}

}  // namespace

void PathfindingService::SetInvestorsAway() {
    FactoryBehaviour* tower = CurrentTower();
    for (const auto& investor : FactoryBehaviour::AllInvestors()) {
        EmployeeBehaviour* e = investor.get();
        if (!e) continue;
        // Investors have no desk: one left under a cabin or a shaft waypoint would go with the shaft.
        engine::Transform* fallback = tower && UnderShaft(e->transform(), tower) ? tower->transform() : nullptr;
        if (fallback) e->transform()->SetParent(fallback, true);
        Task_WalkTo* walk = transport::CurrentWalk(e);
        if (!walk) continue;
        if (WaypointScript* target = walk->TargetWaypoint.get()) {
            e->currentWaypoint = target;
            e->transform()->set_position(target->transform()->position());
        }
        walk->Finished = true;
        e->Wake();
    }
}

void PathfindingService::SetAwayFromStairs(const std::vector<EmployeeBehaviour*>& employees, ElevatorType) {
    FactoryBehaviour* tower = CurrentTower();
    for (EmployeeBehaviour* e : employees) SendAway(e, tower);
}

void PathfindingService::SetAwayFromStairs(const std::vector<engine::Ref<EmployeeBehaviour>>& employees, ElevatorType) {
    FactoryBehaviour* tower = CurrentTower();
    for (const auto& e : employees) SendAway(e.get(), tower);
}

}  // namespace game
