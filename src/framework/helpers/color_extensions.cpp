/*
 * Computes on float channels without limiting them; only the conversion to hexadecimal clamps.
 */
#include "framework/helpers/color_extensions.h"

#include <cmath>
#include <cstdio>

namespace game {

namespace {
// Clamping first keeps each channel within two digits, which the buffers below rely on; 0.5 gives
// 127.5, rounded to 128, or "80".
unsigned Channel(float v) { return static_cast<unsigned>(std::lround(engine::mathf::Clamp01(v) * 255.f)); }
}  // namespace

engine::Color ColorExtensions::ChangeSaturation(engine::Color c, float change) {
    float p = std::sqrt(c.r * c.r * 0.299f + c.g * c.g * 0.587f + c.b * c.b * 0.114f);
    // Results can leave 0..1: pure red with change 2 has p near 0.547 and gets red near 1.453.
    return {p + (c.r - p) * change, p + (c.g - p) * change, p + (c.b - p) * change, 1.f};
}

std::string ColorExtensions::Hex(engine::Color c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", Channel(c.r), Channel(c.g), Channel(c.b));
    return buf;
}

std::string ColorExtensions::HexRGBA(engine::Color c) {
    char buf[10];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
    return buf;
}

}  // namespace game
