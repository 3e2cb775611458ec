#pragma once
// Colour helpers: saturation change, single-channel replacement and hexadecimal text.
#include <string>

#include "engine/core/math.h"

namespace game {

class ColorExtensions {
  public:
    /// Moves every channel away from (change > 1) or towards (change < 1) the perceived
    /// brightness P = sqrt(0.299 r^2 + 0.587 g^2 + 0.114 b^2); alpha becomes 1.
    static engine::Color ChangeSaturation(engine::Color color, float change);
    static engine::Color SetR(engine::Color c, float value) { return {value, c.g, c.b, c.a}; }
    static engine::Color SetG(engine::Color c, float value) { return {c.r, value, c.b, c.a}; }
    static engine::Color SetB(engine::Color c, float value) { return {c.r, c.g, value, c.a}; }
    static engine::Color SetA(engine::Color c, float value) { return {c.r, c.g, c.b, value}; }
    /// "RRGGBB" in upper-case hexadecimal (channels clamped to 0..1, rounded to 8 bits).
    static std::string Hex(engine::Color color);
    /// "RRGGBBAA".
    static std::string HexRGBA(engine::Color color);
};

}  // namespace game
