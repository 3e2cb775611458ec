// FindWay on a 100-floor tower: per floor a shaft point and an office of a left door, four desk
// points and a right door, laid out and linked as the room templates do, plus the two street points.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/pathfinding_service.h"

namespace {

using game::WaypointScript;

// The pointers belong to the engine's world, not to this struct, so a Tower is usable only until
// the next BuildTower, which resets that world.
struct Tower {
    std::vector<WaypointScript*> desks;  // one desk point per floor
    WaypointScript* street = nullptr;
};

WaypointScript* Point(const std::string& name, float x, float y, int level) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->set_position({x, y, 0});
    auto* w = go->AddComponent<WaypointScript>();
    w->Level = level;
    return w;
}

// Expects at least one floor: with none, desks stays empty and street stays null, and the
// benchmarks use both unchecked.
Tower BuildTower(int floors, bool autowalkShaft) {
    engine::World::Reset();
    Tower t;
    const float deskX[4] = {-1.8f, -1.05f, -0.3f, 0.45f};
    WaypointScript* below = nullptr;
    for (int f = 0; f < floors; ++f) {
        // Floors are 1.5 units apart from -2.5 up: floor 0 lies at -2.5, floor 1 at -1.0, floor 99
        // at 146.
        const float y = 1.5f * static_cast<float>(f) - 2.5f;
        auto* shaft = Point("Shaft" + std::to_string(f), -3, y, f);
        shaft->Autowalk = autowalkShaft;
        std::vector<WaypointScript*> office{Point("DoorLeft", -2.2f, y, f)};
        for (float x : deskX) office.push_back(Point("Desk", x, y, f));
        office.push_back(Point("DoorRight", 1.1f, y, f));
        // Chains neighbours from left to right, so crossing the office passes through each desk
        // point in between.
        for (std::size_t i = 1; i < office.size(); ++i) WaypointScript::Link(office[i - 1], office[i]);
        WaypointScript::Link(office.front(), shaft);
        // Null on the ground floor, which has no shaft point under it to join.
        if (below) WaypointScript::Link(below, shaft);
        below = shaft;
        // Index 0 is the left door, so 3 is the third desk, at x = -0.3 and three links from that
        // door.
        t.desks.push_back(office[3]);
        if (f == 0) {
            t.street = Point("LeftHome", -5.5f, y, 0);
            WaypointScript::Link(t.street, office.front());
            // A second link beside the one to the left door, so a way from the street to the lift
            // need not enter the office.
            WaypointScript::Link(t.street, shaft);
            WaypointScript::Link(Point("RightHome", 4, y, 0), office.back());
        }
    }
    engine::HeadlessDriver(1.0 / 60).RunFrames(1);  // the waypoints start and list themselves
    return t;
}

// The tower is built before the timed loop, so only the searches count. With 7 points a floor and
// 2 for the street, 10 floors make 72 waypoints and 100 floors 702.
void BM_FindWayDeskToDesk(benchmark::State& state) {
    const int floors = static_cast<int>(state.range(0));
    Tower t = BuildTower(floors, true);
    game::PathfindingService service;
    std::size_t length = 0;
    for (auto _ : state) {
        auto path = service.FindWay(t.desks.front(), t.desks.back());
        length = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["path"] = static_cast<double>(length);
    state.counters["waypoints"] = static_cast<double>(WaypointScript::AllWaypoints.size());
}
BENCHMARK(BM_FindWayDeskToDesk)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Each iteration makes both searches, so the reported time is for the pair.
void BM_FindWayStreetToTopAndBack(benchmark::State& state) {
    Tower t = BuildTower(100, true);
    game::PathfindingService service;
    for (auto _ : state) {
        benchmark::DoNotOptimize(service.FindWay(t.street, t.desks.back()).size());
        benchmark::DoNotOptimize(service.FindWay(t.desks.back(), t.street).size());
    }
}
BENCHMARK(BM_FindWayStreetToTopAndBack)->Unit(benchmark::kMicrosecond);

// The one case with Autowalk off on the shaft points; the desks are 49 floors apart.
void BM_FindWayTopToMiddle(benchmark::State& state) {
    Tower t = BuildTower(100, false);
    game::PathfindingService service;
    for (auto _ : state) benchmark::DoNotOptimize(service.FindWay(t.desks[99], t.desks[50]).size());
}
BENCHMARK(BM_FindWayTopToMiddle)->Unit(benchmark::kMicrosecond);

}  // namespace
