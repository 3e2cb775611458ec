// The painter's pixel loops take shortcuts (whole-word copies, a magnified texel's stretch, rows
// repeated, blend tables per colour). Each drawing below must come out exactly as a plain
// pixel-by-pixel drawing by the same rules gives it, drawn at once and drawn as the frame draws
// (a signature pass first, so that later opaque pieces hide what lies behind them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "engine/gfx/painter.h"
#include "pres_fixture.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::Vector2;
using engine::gfx::Bitmap;
using engine::gfx::Painter;
using engine::gfx::Quad;
using engine::gfx::Rgba;
using engine::gfx::TextLayout;

// ---------------------------------------------------------------- the plain drawing rules
// A pixel is drawn when its centre lies inside the shape; pictures take the texel under the
// centre; untilted pictures blend in integers with the tint as 0..256, everything else in floats.

struct Box {
    // Whole pixels, half open: the loops run from x0 up to but not including x1, and likewise in
    // y, so a box whose end is not past its start draws nothing.
    int x0, y0, x1, y1;
};

// Takes the extent of the four corners, cuts it to the clip and rounds each edge to a pixel
// border. For an upright shape this alone decides the pixels. Edges at 5.5 and 55.5 become 6 and
// 56, so columns 6 to 55 are drawn: a centre exactly on the low edge is left out, one exactly on
// the high edge is taken.
Box Bounds(const Quad& q, Rect clip) {
    float minx = q.corner[0].x, maxx = minx, miny = q.corner[0].y, maxy = miny;
    for (const auto& c : q.corner) {
        minx = std::min(minx, c.x), maxx = std::max(maxx, c.x);
        miny = std::min(miny, c.y), maxy = std::max(maxy, c.y);
    }
    minx = std::max(minx, clip.x), miny = std::max(miny, clip.y);
    maxx = std::min(maxx, clip.xMax()), maxy = std::min(maxy, clip.yMax());
    auto px = [](float v) { return static_cast<int>(std::floor(v + 0.5f)); };
    return {px(minx), px(miny), px(maxx), px(maxy)};
}

// Turns a screen point into its place within a quad: s runs from corner 0 to corner 3 and t from
// corner 0 to corner 1, both from 0 to 1 inside.
struct Frame {
    Vector2 o;
    float a, b, c, d;  // screen offset from the first corner -> (s, t)
    bool ok;
};
// Inverts the 2x2 matrix of the two edges that leave corner 0. For an upright quad 80 wide and 70
// high, det is 5600, a is 70/5600 = 1/80, d is 1/70, and b and c are zero. Corner 2 is not read,
// so the quad is taken to be a parallelogram.
Frame FrameOf(const Quad& q) {
    Vector2 o = q.corner[0], ex = q.corner[3] - o, ey = q.corner[1] - o;
    float det = ex.x * ey.y - ey.x * ex.y;
    // det is the signed area, negative for a mirrored quad, hence the absolute value. A quad
    // squashed to a line has no inverse, and callers must check ok before they use the factors.
    if (std::fabs(det) < 1e-9f) return {o, 0, 0, 0, 0, false};
    return {o, ey.y / det, -ey.x / det, -ex.y / det, ex.x / det, true};
}

// Lays a colour over a pixel, with all inputs in 0..1. The colour is mixed by the source alpha
// alone, whatever the alpha below; only the resulting alpha takes d.a into account. Red 1 at alpha
// 0.5 over a stored 100 gives 127.5 + 50 + 0.5 = 178.
void FloatOver(Rgba& d, float r, float g, float b, float a) {
    if (a <= 0.f) return;
    // From here up the colour replaces the pixel and the old value is not read. This branch has no
    // upper cap, so the colour parts must not exceed 1.
    if (a >= 0.999f) {
        d = {static_cast<uint8_t>(r * 255.f + 0.5f), static_cast<uint8_t>(g * 255.f + 0.5f),
             static_cast<uint8_t>(b * 255.f + 0.5f), 255};
        return;
    }
    float ia = 1.f - a, oa = a + d.a / 255.f * ia;
    d.r = static_cast<uint8_t>(std::min(255.f, r * 255.f * a + d.r * ia + 0.5f));
    d.g = static_cast<uint8_t>(std::min(255.f, g * 255.f * a + d.g * ia + 0.5f));
    d.b = static_cast<uint8_t>(std::min(255.f, b * 255.f * a + d.b * ia + 0.5f));
    d.a = static_cast<uint8_t>(std::min(255.f, oa * 255.f + 0.5f));
}

// The integer counterpart of FloatOver. The texel is multiplied by the tint first, then mixed by
// the resulting alpha: a texel alpha of 203 under a tint alpha of 0.5 gives (203 * 128 + 128) >> 8
// = 102.
void IntOver(Rgba& d, Rgba p, Color tint) {
    // The scale ends at 256, not 255, so that a full tint followed by the shift by 8 gives every
    // texel value back unchanged.
    auto q = [](float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * 256.f + 0.5f); };
    int a = (p.a * q(tint.a) + 128) >> 8;
    // Rounding can bring a faint texel to zero: alpha 1 under a tint of 0.4 gives (102 + 128) >> 8
    // = 0, and the pixel stays as it was.
    if (a <= 0) return;
    int r = (p.r * q(tint.r) + 128) >> 8, g = (p.g * q(tint.g) + 128) >> 8, b = (p.b * q(tint.b) + 128) >> 8;
    if (a >= 255) {
        d = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255};
        return;
    }
    int ia = 255 - a;
    // Adding 127 before the division rounds to the nearest whole number. The weights a and ia add
    // up to 255, so no sum passes 255 and no cap is needed.
    d = {static_cast<uint8_t>((r * a + d.r * ia + 127) / 255), static_cast<uint8_t>((g * a + d.g * ia + 127) / 255),
         static_cast<uint8_t>((b * a + d.b * ia + 127) / 255), static_cast<uint8_t>(a + (d.a * ia + 127) / 255)};
}

// Offers the drawing calls under the same names as Painter, so that Perform can drive either. It
// keeps a reference to the bitmap, which must outlive it.
class Reference {
  public:
    explicit Reference(Bitmap& b) : b_(b), clip_{0, 0, float(b.width()), float(b.height())} {}
    // Replaces the clip in force rather than narrowing it. Cutting to the bitmap keeps the loops
    // below from reaching outside it, and a clip wholly outside gets size zero instead of a
    // negative one. Fractions are kept; Bounds rounds them later together with the shape's edges.
    void SetClip(Rect c) {
        float x0 = std::max(0.f, c.x), y0 = std::max(0.f, c.y);
        float x1 = std::min(float(b_.width()), c.xMax()), y1 = std::min(float(b_.height()), c.yMax());
        clip_ = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    // Drawing coordinates count y upwards while bitmap rows count downwards: in a bitmap 90 high,
    // y 0 is row 89. Callers have to keep x and y within the clip.
    Rgba& At(int x, int y) { return b_.Row(b_.height() - 1 - y)[x]; }

    void FillQuad(const Quad& q, Color c) {
        Box bx = Bounds(q, clip_);
        Frame f = FrameOf(q);
        if (c.a <= 0 || !f.ok) return;
        // An upright quad skips the s and t test, since Bounds has already chosen its pixels. With
        // edges at 5.5 and 55.5 the last column's centre has s = 1, and the test would drop a
        // column that belongs to the fill.
        bool upright = q.corner[0].x == q.corner[1].x && q.corner[0].y == q.corner[3].y;
        for (int y = bx.y0; y < bx.y1; ++y)
            for (int x = bx.x0; x < bx.x1; ++x) {
                float px = x + 0.5f - f.o.x, py = y + 0.5f - f.o.y;
                float s = f.a * px + f.b * py, t = f.c * px + f.d * py;
                if (!upright && (s < 0 || s >= 1 || t < 0 || t >= 1)) continue;
                if (upright && c.a >= 0.999f)
                    At(x, y) = engine::gfx::ToRgba(Color{c.r, c.g, c.b, 1});
                else
                    FloatOver(At(x, y), c.r, c.g, c.b, c.a);
            }
    }

    // Chooses between two rules: an upright picture that is not tiled goes through IntOver,
    // anything else through FloatOver. The two round differently, so the choice itself is part of
    // the expected result.
    void DrawQuad(const Quad& q, const Bitmap& tex, Rect uv, Color tint, bool repeat) {
        Box bx = Bounds(q, clip_);
        Frame f = FrameOf(q);
        if (tint.a <= 0 || !f.ok) return;
        const int tw = tex.width(), th = tex.height();
        // Finds the texel under (u, v), with v counted from the bottom of the picture. In a
        // picture 16 by 12, u = 0.25 and v = 0 give column 4 of row 11. The clamp keeps u or v of
        // exactly 1 in the last texel.
        auto texel = [&](float u, float v) {
            return tex.At(std::clamp(int(u * tw), 0, tw - 1), th - 1 - std::clamp(int(v * th), 0, th - 1));
        };
        // Mirrored quads pass here too: their a or d is negative, but b and c are still zero.
        if (f.b == 0 && f.c == 0 && !repeat) {
            for (int y = bx.y0; y < bx.y1; ++y)
                for (int x = bx.x0; x < bx.x1; ++x) {
                    float s = f.a * (x + 0.5f - f.o.x), t = f.d * (y + 0.5f - f.o.y);
                    if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
                    // A negative uv width or height flips the picture: with uv.x = 1 and width -1,
                    // s = 0.25 reads u = 0.75.
                    Rgba p = texel(uv.x + s * uv.width, uv.y + t * uv.height);
                    if (p.a != 0) IntOver(At(x, y), p, tint);
                }
            return;
        }
        // Tilted or tiled: s and t worked out at each pixel, so that a pixel does not depend on
        // where its row's drawn span starts.
        for (int y = bx.y0; y < bx.y1; ++y) {
            float py = y + 0.5f - f.o.y;
            for (int x = bx.x0; x < bx.x1; ++x) {
                float px = x + 0.5f - f.o.x;
                float s = f.a * px + f.b * py, t = f.c * px + f.d * py;
                if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
                float u = uv.x + s * uv.width, v = uv.y + t * uv.height;
                // Taking the floor wraps negative values as well: 2.3 becomes 0.3 and -0.2 becomes
                // 0.8. A tiny negative value can round to exactly 1, which the clamp in texel
                // catches.
                if (repeat) u -= std::floor(u), v -= std::floor(v);
                Rgba p = texel(u, v);
                if (p.a == 0) continue;
                FloatOver(At(x, y), p.r / 255.f * tint.r, p.g / 255.f * tint.g, p.b / 255.f * tint.b,
                          p.a / 255.f * tint.a);
            }
        }
    }

    // The square around the circle only bounds the search; the distance from the pixel's centre
    // decides, with no softened rim. At radius 4, offsets of 3.5 and 0.5 give 12.5, within 16,
    // while 3.5 and 2.5 give 18.5 and are left out.
    void FillCircle(Vector2 centre, float radius, Color c) {
        Quad q{{{centre.x - radius, centre.y - radius},
                {centre.x - radius, centre.y + radius},
                {centre.x + radius, centre.y + radius},
                {centre.x + radius, centre.y - radius}}};
        Box bx = Bounds(q, clip_);
        for (int y = bx.y0; y < bx.y1; ++y)
            for (int x = bx.x0; x < bx.x1; ++x) {
                float dx = x + 0.5f - centre.x, dy = y + 0.5f - centre.y;
                if (dx * dx + dy * dy <= radius * radius) FloatOver(At(x, y), c.r, c.g, c.b, c.a);
            }
    }

    void DrawText(const TextLayout& layout, Vector2 topLeft, float alpha, const Color* override) {
        // The clip is cut down to whole numbers here, not rounded as in Bounds. A clip starting at
        // 10.5 lets text into column 10, whereas a fill would start at column 11.
        const int cx0 = int(clip_.x), cx1 = int(clip_.xMax()), cy0 = int(clip_.y), cy1 = int(clip_.yMax());
        for (const auto& pg : layout.glyphs) {
            const auto& g = engine::gfx::CachedGlyph(pg.codepoint, pg.size, pg.style);
            // The override replaces the glyph's alpha along with its colour; the fade in alpha
            // applies to either.
            Color col = override ? *override : pg.color;
            float a = col.a * alpha;
            if (a <= 0) continue;
            // Each glyph is moved to a whole pixel, so one coverage value falls on exactly one
            // screen pixel and no resampling is needed.
            int gx = int(std::lround(topLeft.x + pg.x)) + g.left;
            int top = int(std::lround(topLeft.y - pg.baseline)) + g.top;
            for (int r = 0; r < g.height; ++r)
                for (int k = 0; k < g.width; ++k) {
                    int x = gx + k, y = top - 1 - r;
                    // Coverage holds one byte per pixel with the topmost row first, which is why y
                    // falls as r grows. It scales the alpha, and 255 means the full alpha.
                    uint8_t cov = g.coverage[std::size_t(r) * g.width + k];
                    if (x < cx0 || x >= cx1 || y < cy0 || y >= cy1 || cov == 0) continue;
                    FloatOver(At(x, y), col.r, col.g, col.b, a * cov / 255.f);
                }
        }
    }

  private:
    Bitmap& b_;
    Rect clip_;
};

// ---------------------------------------------------------------- drawings

Quad Upright(float x, float y, float w, float h) { return Quad{{{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}}}; }
// Gives the corners in the same order as Upright, so zero degrees yields the same shape. Positive
// angles turn counterclockwise, as y points up.
Quad Turned(Vector2 centre, float w, float h, float degrees) {
    float r = degrees * 3.14159265f / 180.f, c = std::cos(r), s = std::sin(r);
    auto at = [&](float x, float y) { return Vector2{centre.x + x * c - y * s, centre.y + x * s + y * c}; };
    return Quad{{at(-w / 2, -h / 2), at(-w / 2, h / 2), at(w / 2, h / 2), at(w / 2, -h / 2)}};
}

/// A picture whose texels differ, with opaque, clear and half-seen stretches.
Bitmap Pattern(int w, int h, bool opaque) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The first matching rule wins: (0, 0) is clear, (1, 1) gets 97, (3, 0) gets 203 and
            // (1, 0) is opaque.
            uint8_t a = opaque ? 255 : (x + y) % 5 == 0 ? 0 : (x * 3 + y) % 4 == 0 ? 97 : x % 7 == 3 ? 203 : 255;
            b.Set(x, y, {uint8_t(x * 37 + 11), uint8_t(y * 53 + 7), uint8_t((x ^ y) * 19), a});
        }
    return b;
}

struct Fill {
    Quad q;
    Color c;
};
// The bitmap is only pointed to and must live as long as the drawing; the table uses kSpots and
// kSolid, which last for the whole program.
struct Picture {
    Quad q;
    const Bitmap* tex;
    Rect uv;
    Color tint;
    bool repeat;
};
struct Circle {
    Vector2 centre;
    float radius;
    Color c;
};
// The text is laid out to the size of area and drawn from its top left corner. With override set,
// kOverride takes the place of the layout's colour.
struct Words {
    std::string text;
    Rect area;
    float alpha;
    bool override;
};
// Stays in force for the steps after it until another Clip comes or the drawing ends.
struct Clip {
    Rect r;
};
using Step = std::variant<Fill, Picture, Circle, Words, Clip>;

struct Drawing {
    const char* name;
    std::vector<Step> steps;
};
// GoogleTest prints a parameter through this operator, so a failure shows the drawing's name.
std::ostream& operator<<(std::ostream& os, const Drawing& d) { return os << d.name; }

constexpr int kW = 120, kH = 90;
const Color kOverride{0.95f, 0.85f, 0.2f, 0.8f};

TextLayout LayOut(const Words& w) {
    engine::gfx::TextSettings s;
    s.fontSize = 15;
    s.color = Color{0.2f, 0.9f, 0.6f, 0.9f};
    return engine::gfx::LayoutText(w.text, w.area.size(), s);
}

// Plays the steps in order on a Reference or a Painter. A step holds a single alternative, so just
// one of the branches below runs for it.
template <class P>
void Perform(P& p, const Drawing& d) {
    for (const Step& step : d.steps) {
        if (auto* f = std::get_if<Fill>(&step)) p.FillQuad(f->q, f->c);
        if (auto* i = std::get_if<Picture>(&step)) p.DrawQuad(i->q, *i->tex, i->uv, i->tint, i->repeat);
        if (auto* c = std::get_if<Circle>(&step)) p.FillCircle(c->centre, c->radius, c->c);
        // With y pointing up, the top of the area is yMax: an area at y 40 with height 48 starts
        // its text at y 88.
        if (auto* w = std::get_if<Words>(&step))
            p.DrawText(LayOut(*w), {w->area.x, w->area.yMax()}, w->alpha, w->override ? &kOverride : nullptr);
        if (auto* c = std::get_if<Clip>(&step)) p.SetClip(c->r);
    }
}

/// Something to draw over: colours and alpha vary from pixel to pixel.
Bitmap Backdrop() {
    // The alpha runs from 255 down to 216 across each 40 columns, so the blending of a see-through
    // target is compared too.
    Bitmap b(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            b.Set(x, y, {uint8_t(x * 2), uint8_t(y * 3), uint8_t(x + y), uint8_t(255 - (x % 40))});
    return b;
}

const Bitmap kSpots = Pattern(16, 12, false);
const Bitmap kSolid = Pattern(10, 6, true);

const Drawing kDrawings[] = {
    {"a picture at its own size", {Picture{Upright(7, 9, 16, 12), &kSpots, {0, 0, 1, 1}, Color::white(), false}}},
    {"a picture magnified between pixels",
     {Picture{Upright(3.3f, 4.6f, 101.2f, 77.9f), &kSpots, {0, 0, 1, 1}, Color::white(), false}}},
    {"an opaque picture magnified",
     {Picture{Upright(-4.5f, 2.2f, 97, 80.3f), &kSolid, {0, 0, 1, 1}, Color::white(), false}}},
    {"an opaque picture magnified and tinted opaque",
     {Picture{Upright(10, 10, 83.4f, 61.7f), &kSolid, {0, 0, 1, 1}, Color{0.9f, 0.4f, 0.7f, 1}, false}}},
    {"a picture tinted and see-through",
     {Picture{Upright(5.7f, 3.1f, 70, 50), &kSpots, {0, 0, 1, 1}, Color{1, 0.5f, 0.25f, 0.6f}, false}}},
    {"a picture shrunk",
     {Picture{Upright(20.4f, 30.6f, 7.3f, 5.2f), &kSpots, {0, 0, 1, 1}, Color{0.8f, 1, 0.6f, 1}, false},
      Picture{Upright(40, 30, 11, 9), &kSolid, {0, 0, 1, 1}, Color::white(), false}}},
    {"a picture flipped both ways",
     {Picture{Upright(8, 6, 64, 48), &kSpots, {1, 1, -1, -1}, Color::white(), false},
      Picture{Upright(70, 10, 40, 70), &kSolid, {1, 0, -1, 1}, Color{1, 1, 1, 0.5f}, false}}},
    {"a picture drawn right to left",
     {Picture{Quad{{{90.5f, 5}, {90.5f, 60}, {12.2f, 60}, {12.2f, 5}}}, &kSpots, {0, 0, 1, 1}, Color::white(), false}}},
    {"a piece of an atlas",
     {Picture{Upright(12, 8, 80, 70), &kSpots, {0.25f, 0.25f, 0.5f, 0.5f}, Color{1, 1, 1, 0.85f}, false}}},
    {"pictures partly outside the target and the clip",
     {Picture{Upright(-30.5f, -20.5f, 90, 70), &kSpots, {0, 0, 1, 1}, Color::white(), false},
      Clip{{25.5f, 15.2f, 60.3f, 50.7f}},
      Picture{Upright(10, 5, 100, 80), &kSolid, {0, 0, 1, 1}, Color{0.7f, 0.7f, 1, 1}, false},
      Picture{Upright(50, 40, 90, 70), &kSpots, {0, 0, 1, 1}, Color::white(), false}}},
    {"a turned picture",
     {Picture{Turned({60, 45}, 70, 40, 23), &kSpots, {0, 0, 1, 1}, Color{1, 0.8f, 0.8f, 0.9f}, false}}},
    {"a tiled picture",
     {Picture{Upright(4.5f, 6.5f, 100, 70), &kSpots, {0, 0, 3, 2.5f}, Color::white(), true},
      Picture{Turned({80, 30}, 50, 30, -40), &kSolid, {0.2f, 0, 2, 2}, Color{1, 1, 1, 0.7f}, true}}},
    {"fills opaque, see-through and turned",
     {Fill{Upright(5.5f, 5.5f, 50, 40), Color{0.3f, 0.6f, 0.9f, 1}},
      Fill{Upright(30.2f, 20.7f, 80, 60), Color{0.9f, 0.2f, 0.1f, 0.45f}},
      Fill{Upright(0, 40, 60, 40), Color{0.1f, 0.8f, 0.4f, 0.45f}},
      Fill{Upright(2, 70, 6, 5), Color{0.1f, 0.9f, 0.1f, 0.3f}},
      Fill{Turned({70, 40}, 60, 30, 35), Color{0.5f, 0.5f, 0.1f, 0.7f}},
      Fill{Turned({20, 60}, 12, 8, 60), Color{1, 1, 1, 1}}}},
    {"circles",
     {Circle{{40, 40}, 30.5f, Color{0.2f, 0.4f, 0.8f, 0.6f}}, Circle{{100, 20}, 4, Color{1, 0, 0, 0.5f}},
      Circle{{80, 70}, 15, Color{0, 1, 0, 1}}}},
    {"text with its own colour, faded, over another colour and clipped",
     {Words{"Hello, tower! 0123 gy", {2, 40, 116, 48}, 1, false},
      Words{"Faded <b>bold</b> <i>italic</i>", {4, 10, 112, 30}, 0.55f, false},
      Words{"Another colour", {30, 50, 80, 30}, 1, true}, Clip{{10.5f, 20, 50.5f, 30}},
      Words{"Clipped words here", {0, 20, 120, 40}, 0.8f, true}}},
    {"pictures behind opaque ones",
     {Picture{Upright(0, 0, 120, 90), &kSolid, {0, 0, 1, 1}, Color::white(), false},
      Fill{Upright(0, 0, 120, 90), Color{0, 0, 0, 0.5f}},
      Picture{Upright(10, 10, 100, 70), &kSpots, {0, 0, 1, 1}, Color{1, 1, 1, 0.8f}, false},
      Picture{Upright(20.5f, 15.5f, 60.2f, 50.4f), &kSolid, {0, 0, 1, 1}, Color{0.6f, 0.9f, 0.6f, 1}, false},
      Fill{Upright(60, 30, 50, 50), Color{0.2f, 0.2f, 0.3f, 1}}}},
};

class PainterReference : public pres_test::PresTest, public ::testing::WithParamInterface<Drawing> {};

// ASSERT_TRUE leaves only this function, at the first differing pixel. The test itself goes on, so
// both ways of drawing are reported in one run.
void ExpectSame(const Bitmap& want, const Bitmap& got, const std::string& how) {
    for (int row = 0; row < kH; ++row)
        for (int x = 0; x < kW; ++x) {
            const Rgba a = want.At(x, row), b = got.At(x, row);
            // The unary plus turns the bytes into ints; without it the stream would print them as
            // characters.
            ASSERT_TRUE(a == b) << how << ": pixel (" << x << ", " << row << ") is (" << +b.r << ", " << +b.g << ", "
                                << +b.b << ", " << +b.a << "), the plain drawing gives (" << +a.r << ", " << +a.g
                                << ", " << +a.b << ", " << +a.a << ")";
        }
}

TEST_P(PainterReference, ComesOutAsThePlainDrawing) {
    const Drawing& d = GetParam();
    // All three start from the same backdrop, because it shows through wherever a drawing is
    // see-through or leaves a gap.
    Bitmap want = Backdrop(), direct = Backdrop(), framed = Backdrop();
    Reference reference(want);
    Perform(reference, d);

    Painter once(direct);
    Perform(once, d);
    ExpectSame(want, direct, "drawn at once");

    Painter twice(framed);
    twice.SetSignatureMode(true);
    Perform(twice, d);
    twice.SetSignatureMode(false);
    // A drawing may end with its clip still set, as the one with clipped words does. Without the
    // reset the second pass would start under that clip and lose its first steps' pixels outside
    // it.
    twice.ResetClip();
    Perform(twice, d);
    ExpectSame(want, framed, "drawn as the frame draws");
}

// GoogleTest takes only letters, digits and underscores in these names, so "a turned picture"
// becomes a_turned_picture. The results must also differ from one another, which a new drawing's
// name has to respect.
std::string Named(const ::testing::TestParamInfo<Drawing>& info) {
    std::string out;
    // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
    for (const char* c = info.param.name; *c; ++c) out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return out;
}

INSTANTIATE_TEST_SUITE_P(Drawings, PainterReference, ::testing::ValuesIn(kDrawings), Named);

}  // namespace
