// The frame's drawing leaves out what a later opaque rectangle covers: the picture must come out
// exactly as when everything is drawn, whatever lies behind or in front.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

#include "engine/gfx/painter.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::gfx::Bitmap;
using engine::gfx::Painter;
using engine::gfx::Quad;
using engine::gfx::Rgba;

Quad Box(float x, float y, float w, float h) { return Quad{{{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}}}; }

/// A picture with a pattern; with a hole, one transparent texel in its middle.
Bitmap Picture(int w, int h, bool hole, uint8_t alpha = 255) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.Set(x, y, {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(x ^ y), alpha});
    if (hole) b.Set(w / 2, h / 2, {});
    return b;
}

struct Scene {
    const char* name;
    std::function<void(Painter&)> draw;
};
std::ostream& operator<<(std::ostream& os, const Scene& s) { return os << s.name; }

/// The scene drawn as the frame draws it (a signature pass, then the same calls drawn) against
/// the same calls drawn without the first pass.
void ExpectSamePicture(const Scene& scene) {
    Bitmap plain(96, 80, {10, 20, 30, 255}), culled(96, 80, {10, 20, 30, 255});
    Painter direct(plain);
    scene.draw(direct);
    Painter twoPass(culled);
    twoPass.SetSignatureMode(true);
    scene.draw(twoPass);
    twoPass.SetSignatureMode(false);
    twoPass.ResetClip();
    scene.draw(twoPass);
    for (int row = 0; row < plain.height(); ++row)
        for (int x = 0; x < plain.width(); ++x) {
            const Rgba a = plain.At(x, row), b = culled.At(x, row);
            ASSERT_TRUE(a == b) << scene.name << ": pixel (" << x << ", " << row << ") is (" << +b.r << ", " << +b.g
                                << ", " << +b.b << ", " << +b.a << "), drawn in full (" << +a.r << ", " << +a.g << ", "
                                << +a.b << ", " << +a.a << ")";
        }
}

const Bitmap kOpaque = Picture(16, 16, false);
const Bitmap kHoled = Picture(16, 16, true);
const Bitmap kSeeThrough = Picture(16, 16, false, 128);

const Scene kScenes[] = {
    {"a sprite wholly behind an opaque fill",
     [](Painter& p) {
         p.DrawQuad(Box(20, 20, 30, 30), kOpaque, {0, 0, 1, 1}, Color::white());
         p.FillRect({10, 10, 60, 60}, Color{0.2f, 0.6f, 0.3f, 1});
     }},
    {"a sprite and a dimming partly behind an opaque picture",
     [](Painter& p) {
         p.DrawQuad(Box(5, 5, 70, 50), kOpaque, {0, 0, 1, 1}, Color{1, 0.5f, 0.5f, 0.7f});
         p.FillRect({0, 0, 96, 80}, Color{0, 0, 0, 0.55f});
         p.DrawQuad(Box(30.4f, 12.6f, 40.3f, 33.2f), kOpaque, {0, 0, 1, 1}, Color{0.9f, 0.9f, 1, 1});
     }},
    {"a picture with a hole hides nothing",
     [](Painter& p) {
         p.FillRect({0, 0, 96, 80}, Color{0.8f, 0.1f, 0.1f, 1});
         p.DrawQuad(Box(8, 8, 64, 64), kHoled, {0, 0, 1, 1}, Color::white());
     }},
    {"a see-through picture or tint hides nothing",
     [](Painter& p) {
         p.FillRect({0, 0, 96, 80}, Color{0.1f, 0.8f, 0.1f, 1});
         p.DrawQuad(Box(8, 8, 64, 64), kSeeThrough, {0, 0, 1, 1}, Color::white());
         p.DrawQuad(Box(30, 30, 40, 40), kOpaque, {0, 0, 1, 1}, Color{1, 1, 1, 0.5f});
     }},
    {"only the part of a picture it samples counts",
     [](Painter& p) {
         p.FillCircle({40, 40}, 30, Color{0.3f, 0.3f, 0.9f, 0.8f});
         // The left half of the holed picture is opaque: it hides; the whole one would not.
         p.DrawQuad(Box(10, 10, 30, 60), kHoled, {0, 0, 0.25f, 1}, Color::white());
         p.DrawQuad(Box(50, 10, 30, 60), kHoled, {0, 0, 1, 1}, Color::white());
     }},
    {"a flipped and a clipped cover",
     [](Painter& p) {
         p.DrawQuad(Box(0, 0, 96, 80), kOpaque, {0, 0, 1, 1}, Color::white());
         p.SetClip({20, 10, 40, 40});
         p.DrawQuad(Box(10, 0, 60, 60), kOpaque, {1, 1, -1, -1}, Color{0.5f, 1, 1, 1});
         p.ResetClip();
         p.FillRect({60, 40, 30, 30}, Color{1, 1, 0, 0.3f});
     }},
    {"what is drawn after the cover stays",
     [](Painter& p) {
         p.FillRect({0, 0, 96, 80}, Color{0.5f, 0.5f, 0.5f, 1});
         p.DrawQuad(Box(20, 20, 30, 30), kOpaque, {0, 0, 1, 1}, Color::white());
         p.DrawLabel("Hi", {20, 20, 40, 30}, 14, Color{0, 0, 0, 1});
     }},
};

class Occlusion : public ::testing::TestWithParam<Scene> {};

TEST_P(Occlusion, LeavesThePictureAsDrawnInFull) { ExpectSamePicture(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Scenes, Occlusion, ::testing::ValuesIn(kScenes), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
});

}  // namespace

namespace {

// A rotated fill is drawn row by row over the columns it can reach; the picture is the one the
// test of every pixel of its bounds gives.
TEST(RotatedFill, CoversExactlyThePixelsInsideTheQuad) {
    struct Case {
        const char* name;
        Quad q;
    };
    const Case cases[] = {
        {"a thin limb at a slant", Quad{{{10, 10}, {14, 12}, {74, 62}, {70, 60}}}},
        {"a diamond", Quad{{{40, 5}, {10, 40}, {40, 75}, {70, 40}}}},
        {"nearly upright", Quad{{{30, 5}, {30.01f, 70}, {50.01f, 70}, {50, 5}}}},
        {"reaching past the edges", Quad{{{-30, -20}, {-10, 120}, {130, 100}, {110, -40}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap b(96, 80, {0, 0, 0, 255});
        Painter p(b);
        p.FillQuad(c.q, Color{1, 0, 0, 0.5f});
        // The same test the fill makes, pixel by pixel.
        const engine::Vector2 o = c.q.corner[0], ex = c.q.corner[3] - o, ey = c.q.corner[1] - o;
        const float det = ex.x * ey.y - ey.x * ex.y;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 96; ++x) {
                const float px = x + 0.5f - o.x, py = y + 0.5f - o.y;
                const float s = ey.y / det * px + -ey.x / det * py, t = -ex.y / det * px + ex.x / det * py;
                const bool inside = s >= 0 && s < 1 && t >= 0 && t < 1;
                ASSERT_EQ(b.At(x, 79 - y).r > 0, inside) << "pixel (" << x << ", " << y << ")";
            }
    }
}

}  // namespace
