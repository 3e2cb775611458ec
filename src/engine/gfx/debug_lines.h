#pragma once
// Lines in world space for developer views (a waypoint graph, a path found on it). Each line
// stays for its lifetime in game time; while shown, every camera draws the live lines over the
// world, in front of the world-space canvases and behind the overlay canvases, into screenshots
// too. Lines are kept but not drawn while hidden (the default).
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Camera;

namespace gfx {
class Painter;
}

class DebugLines {
  public:
    struct Line {
        Vector3 from, to;
        Color colour;
        /// Game time (Time::timeAsDouble) at which the line goes.
        double until = 0;
    };

    /// A line from one world point to another that lasts the given seconds of game time.
    static void Draw(Vector3 from, Vector3 to, Color colour, float seconds);
    /// The lines that have not run out, oldest first.
    static std::vector<Line> Live();
    static void Clear();
    static void SetShown(bool shown);
    static bool shown();

    /// Draws the live lines as the camera sees them (the frame renderer calls it per camera).
    static void Render(gfx::Painter& painter, const Camera& camera);
};

}  // namespace engine
