#pragma once
// Waypoint graphs built by hand for the path-search and linking tests.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "simulation/pathfinding/waypoint_room.h"
#include "simulation/pathfinding/waypoint_script.h"

namespace paths_test {

/// A waypoint on its own object at a world position, with all four sides open.
inline game::WaypointScript* MakePoint(const std::string& name, float x, float y, engine::Transform* parent = nullptr) {
    auto* go = engine::GameObject::Create(name, parent);
    go->transform()->set_position({x, y, 0});
    return go->AddComponent<game::WaypointScript>();
}

inline void Link(game::WaypointScript* a, game::WaypointScript* b) { game::WaypointScript::Link(a, b); }

/// Names of a path, for readable failures.
inline std::vector<std::string> Names(const std::vector<game::WaypointScript*>& path) {
    std::vector<std::string> out;
    for (auto* w : path) out.push_back(w ? w->gameObject()->name() : "<none>");
    return out;
}

/// How often b is listed among a's neighbours.
inline int LinkCount(const game::WaypointScript* a, const game::WaypointScript* b) {
    int n = 0;
    for (auto& r : a->Neighbors)
        if (r == b) ++n;
    return n;
}

/// A room object holding waypoints as children; Setup has run once the returned room exists.
struct HandRoom {
    game::WaypointRoom* room = nullptr;
    std::vector<game::WaypointScript*> points;
};

struct PointDef {
    std::string name;
    float x = 0, y = 0;
    game::ConnectionStatus left = game::ConnectionStatus::Open, right = game::ConnectionStatus::Open,
                           up = game::ConnectionStatus::Open, down = game::ConnectionStatus::Open;
};

inline HandRoom MakeRoom(const std::string& name, const std::vector<PointDef>& points) {
    HandRoom out;
    auto* root = engine::GameObject::Create(name);
    for (const PointDef& s : points) {
        auto* w = MakePoint(s.name, s.x, s.y, root->transform());
        w->Left = s.left;
        w->Right = s.right;
        w->Up = s.up;
        w->Down = s.down;
        out.points.push_back(w);
    }
    out.room = root->AddComponent<game::WaypointRoom>();
    out.room->Setup();
    return out;
}

}  // namespace paths_test
