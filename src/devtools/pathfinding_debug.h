#pragma once
// The waypoint view: while enabled, two endless routines draw debug lines over the tower. Once a
// second (game time) every link of the walking graph lasts a second, green when the neighbour
// links back, red when the link goes one way only; every 0.2 s a path between two waypoints
// drawn at random is shown in red for 0.2 s.
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace game {

class PATHFINDING_DEBUG : public engine::Component {
  public:
    static constexpr float kGraphSeconds = 1.f;
    static constexpr float kPathSeconds = 0.2f;

    /// Draws the links once (what the graph routine does every second).
    static void DrawGraph();
    engine::Routine DebugDrawRoutine();
    engine::Routine DebugPathfinding();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
