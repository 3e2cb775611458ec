/*
 * Keeps timed world-space lines in one shared list and paints them as thin screen-space quads.
 * Draw stamps each line with its end time; Live and a shown Render drop the expired ones before
 * using the list.
 */
#include "engine/gfx/debug_lines.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/painter.h"

namespace engine {
namespace {
struct State {
    std::vector<DebugLines::Line> lines;
    bool shown = false;
    bool resetHooked = false;
};
State& S() {
    static State s;
    return s;
}

void DropExpired() {
    const double now = World::Get().time();
    // A line drawn at time 10 for 2 seconds is gone once the clock reads 12.
    std::erase_if(S().lines, [now](const DebugLines::Line& l) { return l.until <= now; });
}

constexpr float kHalfWidth = 1.25f;  // pixels either side of the line
}  // namespace

void DebugLines::Draw(Vector3 from, Vector3 to, Color colour, float seconds) {
    State& s = S();
    if (!s.resetHooked) {
        // A new world's clock starts at 0: lines of the old one would stay for its whole time.
        s.resetHooked = true;
        World::Resetting().Add([] { S().lines.clear(); });
    }
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0)) return;
    s.lines.push_back({from, to, colour, World::Get().time() + seconds});
}

std::vector<DebugLines::Line> DebugLines::Live() {
    DropExpired();
    return S().lines;
}

void DebugLines::Clear() { S().lines.clear(); }
void DebugLines::SetShown(bool shown) { S().shown = shown; }
bool DebugLines::shown() { return S().shown; }

void DebugLines::Render(gfx::Painter& painter, const Camera& camera) {
    if (!S().shown) return;
    DropExpired();
    for (const Line& l : S().lines) {
        const Vector3 a = camera.WorldToScreenPoint(l.from), b = camera.WorldToScreenPoint(l.to);
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // A line of no length is a dot.
        const float nx = length > 0 ? -dy / length * kHalfWidth : kHalfWidth;
        const float ny = length > 0 ? dx / length * kHalfWidth : 0;
        // For a line with length, (nx, ny) is its normal scaled to the half width: from (10, 20)
        // to (110, 20) it is (0, 1.25), so the quad spans y 18.75 to 21.25.
        gfx::Quad q{{{a.x - nx, a.y - ny}, {b.x - nx, b.y - ny}, {b.x + nx, b.y + ny}, {a.x + nx, a.y + ny}}};
        painter.FillQuad(q, l.colour);
    }
}

}  // namespace engine
