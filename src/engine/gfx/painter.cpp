#include "engine/gfx/painter.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

namespace engine::gfx {
namespace {
static_assert(sizeof(Rgba) == 4 && std::endian::native == std::endian::little,
              "pixels are moved as one 32-bit word with alpha in the top byte");
// A pixel read or written as one word; it may alias the Rgba it stands for.
typedef uint32_t __attribute__((__may_alias__, __aligned__(1))) Word;
Word* Words(Rgba* p) { return reinterpret_cast<Word*>(p); }
const Word* Words(const Rgba* p) { return reinterpret_cast<const Word*>(p); }
constexpr uint32_t kOpaqueWord = 0xff000000u;
// n pixels set to one word, four at a time (a plain loop of word stores is not vectorised).
void FillWords(Rgba* p, int n, uint32_t word) {
    const uint32_t four[4] = {word, word, word, word};
    auto* out = reinterpret_cast<unsigned char*>(p);
    int i = 0;
    for (; i + 4 <= n; i += 4) std::memcpy(out + i * sizeof word, four, sizeof four);
    for (; i < n; ++i) std::memcpy(out + i * sizeof word, &word, sizeof word);
}
uint32_t OpaqueWord(int r, int g, int b) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 | kOpaqueWord;
}

// A colour of alpha a (0..1) over the destination, in floats: the blend of fills, circles, text
// and rotated or tiled pictures.
inline void FloatBlend(Rgba& d, float r, float g, float b, float a) {
    if (a <= 0.f) return;
    if (a >= 0.999f) {
        d = {static_cast<uint8_t>(r * 255.f + 0.5f), static_cast<uint8_t>(g * 255.f + 0.5f),
             static_cast<uint8_t>(b * 255.f + 0.5f), 255};
        return;
    }
    float ia = 1.f - a;
    float da = d.a / 255.f;
    float oa = a + da * ia;
    d.r = static_cast<uint8_t>(std::min(255.f, r * 255.f * a + d.r * ia + 0.5f));
    d.g = static_cast<uint8_t>(std::min(255.f, g * 255.f * a + d.g * ia + 0.5f));
    d.b = static_cast<uint8_t>(std::min(255.f, b * 255.f * a + d.b * ia + 0.5f));
    d.a = static_cast<uint8_t>(std::min(255.f, oa * 255.f + 0.5f));
}

// One colour blended over any destination: each output channel depends on the same input
// channel only, so the float blend of all 256 values, worked out once, is a table look-up per
// pixel that gives exactly what the blend gives.
struct FlatBlend {
    uint8_t r[256], g[256], b[256], a[256];
    Color color{NAN, NAN, NAN, NAN};
    void Apply(Rgba& d) const { d = {r[d.r], g[d.g], b[d.b], a[d.a]}; }
};
const FlatBlend& FlatBlendOf(Color c) {
    thread_local FlatBlend t;
    if (t.color == c) return t;
    for (int v = 0; v < 256; ++v) {
        const auto u = static_cast<uint8_t>(v);
        Rgba d{u, u, u, u};
        FloatBlend(d, c.r, c.g, c.b, c.a);
        t.r[v] = d.r, t.g[v] = d.g, t.b[v] = d.b, t.a[v] = d.a;
    }
    t.color = c;
    return t;
}
// Below this many pixels the table costs more than it saves.
constexpr long kFlatBlendMinPixels = 256;
}  // namespace

Painter::Painter(Bitmap& target) : target_(&target) { ResetClip(); }

void Painter::ResetClip() {
    clip_ = {0, 0, static_cast<float>(target_->width()), static_cast<float>(target_->height())};
}

void Painter::SetClip(Rect c) {
    float x0 = std::max(0.f, c.x), y0 = std::max(0.f, c.y);
    float x1 = std::min(static_cast<float>(target_->width()), c.xMax());
    float y1 = std::min(static_cast<float>(target_->height()), c.yMax());
    clip_ = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

namespace {
constexpr uint64_t kHashSeed = 1469598103934665603ull;
// Order matters: a call folded before another gives another hash than the other way round.
inline uint64_t Fold(uint64_t acc, uint64_t h) {
    acc = (acc ^ h) * 0x9E3779B97F4A7C15ull;
    return acc ^ (acc >> 29);
}
}  // namespace

void Painter::SetSignatureMode(bool on) {
    signing_ = on;
    hash_ = kHashSeed;
    callHash_ = kHashSeed;
    call_ = 0;
    if (on) {
        occluders_.clear();
        if (tileSize_ > 0) {
            tileCols_ = (target_->width() + tileSize_ - 1) / tileSize_;
            tileRows_ = (target_->height() + tileSize_ - 1) / tileSize_;
            tiles_.assign(static_cast<std::size_t>(tileCols_) * tileRows_, kHashSeed);
        }
    }
}

void Painter::SetTileSize(int size) {
    tileSize_ = std::max(0, size);
    tileCols_ = tileRows_ = 0;
    tiles_.clear();
}

void Painter::SetRegion(std::vector<Bounds> region) { region_ = std::move(region); }

void Painter::Touch(const Bounds& b) {
    const uint64_t h = callHash_;
    callHash_ = kHashSeed;
    hash_ = Fold(hash_, h);
    if (tiles_.empty() || b.x0 >= b.x1 || b.y0 >= b.y1) return;
    const int tx0 = std::clamp(b.x0 / tileSize_, 0, tileCols_ - 1),
              tx1 = std::clamp((b.x1 - 1) / tileSize_, 0, tileCols_ - 1);
    const int ty0 = std::clamp(b.y0 / tileSize_, 0, tileRows_ - 1),
              ty1 = std::clamp((b.y1 - 1) / tileSize_, 0, tileRows_ - 1);
    for (int ty = ty0; ty <= ty1; ++ty) {
        uint64_t* row = tiles_.data() + static_cast<std::size_t>(ty) * tileCols_;
        for (int tx = tx0; tx <= tx1; ++tx) row[tx] = Fold(row[tx], h);
    }
}

template <class Draw>
bool Painter::Split(const Bounds& b, Draw&& draw) {
    if (region_.empty() || splitting_ || signing_) return false;
    splitting_ = true;
    const Rect clip = clip_;
    // Each piece is the same call: the occlusion checks count it alike.
    const int call = call_ - 1;
    for (const Bounds& r : region_) {
        if (r.x0 >= b.x1 || r.x1 <= b.x0 || r.y0 >= b.y1 || r.y1 <= b.y0) continue;
        const float x0 = std::max(clip.x, static_cast<float>(r.x0)), y0 = std::max(clip.y, static_cast<float>(r.y0));
        const float x1 = std::min(clip.xMax(), static_cast<float>(r.x1));
        const float y1 = std::min(clip.yMax(), static_cast<float>(r.y1));
        if (x0 >= x1 || y0 >= y1) continue;
        clip_ = {x0, y0, x1 - x0, y1 - y0};
        call_ = call;
        draw();
    }
    clip_ = clip;
    call_ = call + 1;
    splitting_ = false;
    return true;
}

void Painter::NoteOccluder(Bounds b) {
    // Small pieces save little and make every later check longer.
    constexpr int kMinSide = 24;
    constexpr std::size_t kMaxOccluders = 24;
    if (b.x1 - b.x0 < kMinSide || b.y1 - b.y0 < kMinSide) return;
    auto area = [](const Bounds& o) { return static_cast<long>(o.x1 - o.x0) * (o.y1 - o.y0); };
    if (occluders_.size() >= kMaxOccluders) {
        auto smallest = std::min_element(occluders_.begin(), occluders_.end(),
                                         [&](const Occluder& a, const Occluder& o) { return area(a.b) < area(o.b); });
        if (area(smallest->b) >= area(b)) return;
        occluders_.erase(smallest);
    }
    occluders_.push_back({b, call_});
}

bool Painter::Hidden(const Bounds& b, const Bounds** partly) const {
    *partly = nullptr;
    long best = 0;
    for (const Occluder& o : occluders_) {
        if (o.call <= call_) continue;
        const int x0 = std::max(b.x0, o.b.x0), x1 = std::min(b.x1, o.b.x1);
        const int y0 = std::max(b.y0, o.b.y0), y1 = std::min(b.y1, o.b.y1);
        if (x0 >= x1 || y0 >= y1) continue;
        if (x0 == b.x0 && x1 == b.x1 && y0 == b.y0 && y1 == b.y1) return true;
        const long overlap = static_cast<long>(x1 - x0) * (y1 - y0);
        if (overlap > best) best = overlap, *partly = &o.b;
    }
    return false;
}

bool Painter::Opaque(const Bitmap& tex, Rect uv) {
    // The same pictures are asked about every frame: the answer is kept per texture revision and area.
    struct Key {
        const Bitmap* tex;
        uint64_t revision;
        int x0, y0, x1, y1;
        bool operator==(const Key&) const = default;
    };
    thread_local std::vector<std::pair<Key, bool>> known;
    const int tw = tex.width(), th = tex.height();
    const float u0 = std::min(uv.x, uv.x + uv.width), u1 = std::max(uv.x, uv.x + uv.width);
    const float v0 = std::min(uv.y, uv.y + uv.height), v1 = std::max(uv.y, uv.y + uv.height);
    const Key key{&tex,
                  tex.revision(),
                  std::clamp(static_cast<int>(std::floor(u0 * tw)), 0, tw),
                  std::clamp(static_cast<int>(std::floor(v0 * th)), 0, th),
                  std::clamp(static_cast<int>(std::ceil(u1 * tw)), 0, tw),
                  std::clamp(static_cast<int>(std::ceil(v1 * th)), 0, th)};
    for (const auto& [k, opaque] : known)
        if (k == key) return opaque;
    bool opaque = key.x0 < key.x1 && key.y0 < key.y1;
    for (int y = key.y0; y < key.y1 && opaque; ++y) {
        const Rgba* row = tex.Row(th - 1 - y);
        for (int x = key.x0; x < key.x1 && opaque; ++x) opaque = row[x].a == 255;
    }
    if (known.size() >= 512) known.clear();
    known.push_back({key, opaque});
    return opaque;
}

void Painter::Mix(const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i) callHash_ = (callHash_ ^ p[i]) * 1099511628211ull;
}

void Painter::Clear(Color c) {
    ++call_;
    if (signing_) {
        MixValue('C'), MixValue(c);
        Touch({0, 0, target_->width(), target_->height()});
        return;
    }
    if (region_.empty()) {
        target_->Fill(ToRgba(c));
        return;
    }
    const Rgba fill = ToRgba(c);
    const int H = target_->height();
    for (const Bounds& r : region_) {
        const int x0 = std::max(r.x0, 0), x1 = std::min(r.x1, target_->width());
        for (int y = std::max(r.y0, 0); y < std::min(r.y1, H) && x0 < x1; ++y)
            std::fill_n(target_->Row(H - 1 - y) + x0, x1 - x0, fill);
    }
}

void Painter::FillRect(Rect r, Color c) {
    Quad q{{{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}}};
    FillQuad(q, c);
}

namespace {
Bounds QuadBounds(const Quad& q, Rect clip) {
    float minx = q.corner[0].x, maxx = minx, miny = q.corner[0].y, maxy = miny;
    for (const auto& c : q.corner) {
        minx = std::min(minx, c.x), maxx = std::max(maxx, c.x);
        miny = std::min(miny, c.y), maxy = std::max(maxy, c.y);
    }
    minx = std::max(minx, clip.x), miny = std::max(miny, clip.y);
    maxx = std::min(maxx, clip.xMax()), maxy = std::min(maxy, clip.yMax());
    return {static_cast<int>(std::floor(minx + 0.5f)), static_cast<int>(std::floor(miny + 0.5f)),
            static_cast<int>(std::floor(maxx + 0.5f)), static_cast<int>(std::floor(maxy + 0.5f))};
}

// Inverse map of the parallelogram: screen point -> (s, t) in 0..1 across the quad.
struct Inverse {
    Vector2 origin;
    float a, b, c, d;  // inverse of [ex ey] columns
    bool ok;
};
Inverse Invert(const Quad& q) {
    Vector2 o = q.corner[0];
    Vector2 ex = q.corner[3] - o;  // along s
    Vector2 ey = q.corner[1] - o;  // along t
    float det = ex.x * ey.y - ey.x * ex.y;
    if (std::fabs(det) < 1e-9f) return {o, 0, 0, 0, 0, false};
    return {o, ey.y / det, -ey.x / det, -ex.y / det, ex.x / det, true};
}
// The pixel columns of a row where a rotated quad may lie: s = a·px + sRow and t = c·px + tRow
// (px = x + 0.5 − originX) must both lie in [0, 1). Narrows [x0, x1) with a pixel to spare on each
// side, so that the exact test per pixel decides as before; false when no pixel can lie inside.
bool RowSpan(float a, float sRow, float c, float tRow, float originX, int& x0, int& x1) {
    float lo = -1e30f, hi = 1e30f;
    auto narrow = [&](float slope, float at0) {
        if (slope == 0) return at0 >= 0 && at0 < 1;
        float p0 = (0 - at0) / slope, p1 = (1 - at0) / slope;
        if (p0 > p1) std::swap(p0, p1);
        lo = std::max(lo, p0), hi = std::min(hi, p1);
        return true;
    };
    if (!narrow(a, sRow) || !narrow(c, tRow)) return false;
    if (lo > hi) return false;
    const float from = std::floor(lo + originX - 0.5f) - 1, to = std::ceil(hi + originX - 0.5f) + 2;
    if (!(to > static_cast<float>(x0) && from < static_cast<float>(x1))) return false;
    if (from > static_cast<float>(x0)) x0 = static_cast<int>(from);
    if (to < static_cast<float>(x1)) x1 = static_cast<int>(to);
    return x0 < x1;
}
}  // namespace

void Painter::FillQuad(const Quad& q, Color c) {
    ++call_;
    if (c.a <= 0) return;
    Bounds bd = QuadBounds(q, clip_);
    if (bd.x0 >= bd.x1 || bd.y0 >= bd.y1) return;  // nothing of it in the clip
    Inverse inv = Invert(q);
    if (!inv.ok) return;
    bool axisAligned = q.corner[0].x == q.corner[1].x && q.corner[0].y == q.corner[3].y;
    if (signing_) {
        MixValue('F'), MixValue(q), MixValue(c), MixValue(bd);
        Touch(bd);
        if (axisAligned && c.a >= 0.999f) NoteOccluder(bd);
        return;
    }
    if (Split(bd, [&] { FillQuad(q, c); })) return;
    const Bounds* covered = nullptr;
    if (Hidden(bd, &covered)) return;
    if (!axisAligned) covered = nullptr;
    const int H = target_->height(), W = target_->width();
    Rgba* const pixels = target_->pixels().data();
    auto rowOf = [&](int y) { return pixels + static_cast<std::size_t>(H - 1 - y) * W; };
    // The part of row y to draw: [x0, x1) and, behind a later opaque rectangle, the rest of it
    // after the covered span as [x2, x3).
    auto spans = [&](int y, int& x0, int& x1, int& x2, int& x3) {
        x0 = bd.x0, x1 = bd.x1, x2 = x3 = bd.x1;
        if (covered && y >= covered->y0 && y < covered->y1 && covered->x0 < bd.x1 && covered->x1 > bd.x0) {
            x1 = std::max(bd.x0, covered->x0);
            x2 = std::min(bd.x1, covered->x1);
        }
    };
    if (axisAligned && c.a >= 0.999f) {
        // Opaque rectangles (backgrounds, skies) are plain row fills.
        Rgba fill = ToRgba(Color{c.r, c.g, c.b, 1});
        uint32_t word;
        std::memcpy(&word, &fill, sizeof word);
        for (int y = bd.y0; y < bd.y1; ++y) {
            int x0, x1, x2, x3;
            spans(y, x0, x1, x2, x3);
            Rgba* row = rowOf(y);
            FillWords(row + x0, x1 - x0, word);
            FillWords(row + x2, x3 - x2, word);
        }
        return;
    }
    const bool flat = static_cast<long>(bd.x1 - bd.x0) * (bd.y1 - bd.y0) >= kFlatBlendMinPixels;
    const FlatBlend* table = flat ? &FlatBlendOf(c) : nullptr;
    auto blend = [&](Rgba* row, int from, int to) {
        if (table)
            for (int x = from; x < to; ++x) table->Apply(row[x]);
        else
            for (int x = from; x < to; ++x) FloatBlend(row[x], c.r, c.g, c.b, c.a);
    };
    for (int y = bd.y0; y < bd.y1; ++y) {
        Rgba* row = rowOf(y);
        if (axisAligned) {
            int x0, x1, x2, x3;
            spans(y, x0, x1, x2, x3);
            blend(row, x0, x1);
            blend(row, x2, x3);
            continue;
        }
        float py = y + 0.5f - inv.origin.y;
        int xBegin = bd.x0, xEnd = bd.x1;
        if (!RowSpan(inv.a, inv.b * py, inv.c, inv.d * py, inv.origin.x, xBegin, xEnd)) continue;
        for (int x = xBegin; x < xEnd; ++x) {
            float px = x + 0.5f - inv.origin.x;
            float s = inv.a * px + inv.b * py, t = inv.c * px + inv.d * py;
            if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
            if (table)
                table->Apply(row[x]);
            else
                FloatBlend(row[x], c.r, c.g, c.b, c.a);
        }
    }
}

namespace {
// A colour (channels and alpha 0..255, alpha neither 0 nor 255) over the destination, in integers.
inline void Over(Rgba& d, int r, int g, int b, int a) {
    const int ia = 255 - a;
    d.r = static_cast<uint8_t>((r * a + d.r * ia + 127) / 255);
    d.g = static_cast<uint8_t>((g * a + d.g * ia + 127) / 255);
    d.b = static_cast<uint8_t>((b * a + d.b * ia + 127) / 255);
    d.a = static_cast<uint8_t>(a + (d.a * ia + 127) / 255);
}

// A texel tinted by channels in 0..256 (256 leaves a channel as it is).
struct Tinted {
    int r, g, b, a;
};
inline Tinted Tint(Rgba p, int tr, int tg, int tb, int ta) {
    return {(p.r * tr + 128) >> 8, (p.g * tg + 128) >> 8, (p.b * tb + 128) >> 8, (p.a * ta + 128) >> 8};
}

// The texel columns of a row of pixels: cols[i] for pixel i, -1 outside the picture; runs are
// stretches of pixels showing the same texel (a magnified picture).
struct Run {
    int from, to, col;
};

// Draws pixels [from, to) of a row from the texel row src; true when every pixel was replaced by
// an opaque one, so that the row depends on the texels only. kHoles: some columns are -1.
template <bool kPlain, bool kHoles>
bool TexelSpan(Rgba* row, const Rgba* src, const int* cols, int from, int to, int tr, int tg, int tb, int ta) {
    bool opaque = true;
    Word* out = Words(row);
    const Word* in = Words(src);
    for (int i = from; i < to; ++i) {
        const int c = cols[i];
        if (kHoles && c < 0) {
            opaque = false;
            continue;
        }
        if (kPlain) {
            // Untinted: an opaque texel is copied as it is (what the blend gives it too).
            const uint32_t w = in[c];
            if (w >= kOpaqueWord) {
                out[i] = w;
                continue;
            }
            opaque = false;
            if ((w >> 24) != 0) Over(row[i], src[c].r, src[c].g, src[c].b, src[c].a);
            continue;
        }
        const Rgba p = src[c];
        if (p.a == 0) {
            opaque = false;
            continue;
        }
        const Tinted t = Tint(p, tr, tg, tb, ta);
        if (t.a >= 255) {
            out[i] = OpaqueWord(t.r, t.g, t.b);
        } else {
            opaque = false;
            if (t.a > 0) Over(row[i], t.r, t.g, t.b, t.a);
        }
    }
    return opaque;
}

// The same for a row of runs clipped to [from, to): each texel is tinted once and an opaque one
// fills its stretch.
template <bool kPlain>
bool RunSpan(Rgba* row, const Rgba* src, const Run* runs, std::size_t count, int from, int to, int tr, int tg, int tb,
             int ta) {
    bool opaque = true;
    for (std::size_t k = 0; k < count; ++k) {
        const int b = std::max(from, runs[k].from), e = std::min(to, runs[k].to);
        if (b >= e) continue;
        const Rgba p = src[runs[k].col];
        const Tinted t = kPlain ? Tinted{p.r, p.g, p.b, p.a} : Tint(p, tr, tg, tb, ta);
        if (t.a >= 255) {
            FillWords(row + b, e - b, OpaqueWord(t.r, t.g, t.b));
            continue;
        }
        opaque = false;
        if (p.a == 0 || t.a <= 0) continue;
        for (int i = b; i < e; ++i) Over(row[i], t.r, t.g, t.b, t.a);
    }
    return opaque;
}
}  // namespace

// The common case: an unrotated quad (s depends on x only, t on y only) without tiling.
void Painter::DrawAxisAligned(const Bounds& bd, Vector2 origin, float ds, float dt, const Bitmap& tex, Rect uv,
                              Color tint, const Bounds* covered) {
    const int H = target_->height(), W = target_->width();
    const int tw = tex.width(), th = tex.height();
    auto toInt = [](float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * 256.f + 0.5f); };
    const int tr = toInt(tint.r), tg = toInt(tint.g), tb = toInt(tint.b), ta = toInt(tint.a);
    const bool plain = tr == 256 && tg == 256 && tb == 256 && ta == 256;
    // Texel columns of the pixel columns, once per quad.
    const int width = bd.x1 - bd.x0;
    if (width <= 0) return;
    thread_local std::vector<int> cols;
    cols.resize(width);
    for (int i = 0; i < width; ++i) {
        float sx = ds * (bd.x0 + i + 0.5f - origin.x);
        if (sx < 0 || sx >= 1) {
            cols[i] = -1;
            continue;
        }
        float u = uv.x + sx * uv.width;
        cols[i] = std::clamp(static_cast<int>(u * tw), 0, tw - 1);
    }
    // s moves steadily along the row, so the columns inside the picture are one stretch; the
    // loops below still take any column outside it.
    int first = 0, last = width;
    while (first < last && cols[first] < 0) ++first;
    while (last > first && cols[last - 1] < 0) --last;
    if (first == last) return;
    const bool holes = std::any_of(cols.begin() + first, cols.begin() + last, [](int c) { return c < 0; });
    // Magnified a few times or more, a row is drawn texel by texel.
    thread_local std::vector<Run> runs;
    runs.clear();
    bool byRuns = !holes;
    for (int i = first; i < last && byRuns; ++i) {
        if (runs.empty() || runs.back().col != cols[i])
            runs.push_back({i, i + 1, cols[i]});
        else
            runs.back().to = i + 1;
        byRuns = runs.size() * 3 <= static_cast<std::size_t>(last - first) + 3;
    }
    byRuns = byRuns && runs.size() * 3 <= static_cast<std::size_t>(last - first);

    auto span = [&](Rgba* row, const Rgba* src, int from, int to) {
        if (from >= to) return true;
        if (byRuns)
            return plain ? RunSpan<true>(row, src, runs.data(), runs.size(), from, to, tr, tg, tb, ta)
                         : RunSpan<false>(row, src, runs.data(), runs.size(), from, to, tr, tg, tb, ta);
        if (holes)
            return plain ? TexelSpan<true, true>(row, src, cols.data(), from, to, tr, tg, tb, ta)
                         : TexelSpan<false, true>(row, src, cols.data(), from, to, tr, tg, tb, ta);
        return plain ? TexelSpan<true, false>(row, src, cols.data(), from, to, tr, tg, tb, ta)
                     : TexelSpan<false, false>(row, src, cols.data(), from, to, tr, tg, tb, ta);
    };
    Rgba* const pixels = target_->pixels().data();
    // Magnified upright too, neighbouring rows read the same texel row: a row that came out wholly
    // opaque is the same again below and is copied.
    const Rgba* lastSrc = nullptr;
    const Rgba* lastRow = nullptr;
    bool lastOpaque = false, lastCovered = false;
    for (int y = bd.y0; y < bd.y1; ++y) {
        float t = dt * (y + 0.5f - origin.y);
        if (t < 0 || t >= 1) continue;
        float v = uv.y + t * uv.height;
        int ty = std::clamp(static_cast<int>(v * th), 0, th - 1);
        const Rgba* src = tex.Row(th - 1 - ty);
        Rgba* row = pixels + static_cast<std::size_t>(H - 1 - y) * W + bd.x0;
        // Only what a later opaque rectangle leaves uncovered on this row: [a0, a1) and [b0, b1).
        int a0 = first, a1 = last, b0 = last, b1 = last;
        const bool isCovered = covered && y >= covered->y0 && y < covered->y1;
        if (isCovered) {
            a1 = std::clamp(covered->x0 - bd.x0, first, last);
            b0 = std::clamp(covered->x1 - bd.x0, a1, last);
        }
        if (src == lastSrc && lastOpaque && isCovered == lastCovered) {
            std::memcpy(row + a0, lastRow + a0, sizeof(Rgba) * (a1 - a0));
            std::memcpy(row + b0, lastRow + b0, sizeof(Rgba) * (b1 - b0));
            lastRow = row;
            continue;
        }
        const bool before = span(row, src, a0, a1);
        const bool after = span(row, src, b0, b1);
        lastSrc = src, lastRow = row, lastOpaque = before && after, lastCovered = isCovered;
    }
}

void Painter::DrawQuad(const Quad& q, const Bitmap& tex, Rect uv, Color tint, bool repeat) {
    ++call_;
    if (tint.a <= 0 || tex.empty()) return;
    Bounds bd = QuadBounds(q, clip_);
    if (bd.x0 >= bd.x1 || bd.y0 >= bd.y1) return;
    Inverse inv = Invert(q);
    if (!inv.ok) return;
    const bool axisAligned = inv.b == 0 && inv.c == 0 && !repeat;
    if (signing_) {
        MixValue('Q'), MixValue(q), MixValue(bd), MixValue(uv), MixValue(tint), MixValue(repeat);
        const Bitmap* texture = &tex;
        MixValue(texture), MixValue(tex.revision());
        Touch(bd);
        // An opaque picture covers its rectangle but perhaps the outermost pixel rows and columns
        // (the texel lookup leaves out pixels whose centre lies outside the quad).
        if (axisAligned && tint.a >= 1.f && Opaque(tex, uv)) NoteOccluder({bd.x0 + 1, bd.y0 + 1, bd.x1 - 1, bd.y1 - 1});
        return;
    }
    if (Split(bd, [&] { DrawQuad(q, tex, uv, tint, repeat); })) return;
    const Bounds* covered = nullptr;
    if (Hidden(bd, &covered)) return;
    if (axisAligned) {
        DrawAxisAligned(bd, inv.origin, inv.a, inv.d, tex, uv, tint, covered);
        return;
    }
    const int H = target_->height(), W = target_->width();
    const int tw = tex.width(), th = tex.height();
    Rgba* const pixels = target_->pixels().data();
    for (int y = bd.y0; y < bd.y1; ++y) {
        Rgba* row = pixels + static_cast<std::size_t>(H - 1 - y) * W;
        float py = y + 0.5f - inv.origin.y;
        for (int x = bd.x0; x < bd.x1; ++x) {
            // Worked out per pixel, not stepped along the row: a pixel comes out the same
            // wherever the drawn span starts.
            float px = x + 0.5f - inv.origin.x;
            float s = inv.a * px + inv.b * py, t = inv.c * px + inv.d * py;
            if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
            float u = uv.x + s * uv.width, v = uv.y + t * uv.height;
            if (repeat) {
                u -= std::floor(u);
                v -= std::floor(v);
            }
            int tx = std::clamp(static_cast<int>(u * tw), 0, tw - 1);
            int ty = std::clamp(static_cast<int>(v * th), 0, th - 1);
            Rgba p = tex.Row(th - 1 - ty)[tx];
            if (p.a == 0) continue;
            float a = p.a / 255.f * tint.a;
            FloatBlend(row[x], p.r / 255.f * tint.r, p.g / 255.f * tint.g, p.b / 255.f * tint.b, a);
        }
    }
}

void Painter::FillCircle(Vector2 center, float radius, Color c) {
    ++call_;
    if (radius <= 0 || c.a <= 0) return;
    Quad q{{{center.x - radius, center.y - radius},
            {center.x - radius, center.y + radius},
            {center.x + radius, center.y + radius},
            {center.x + radius, center.y - radius}}};
    Bounds bd = QuadBounds(q, clip_);
    if (bd.x0 >= bd.x1 || bd.y0 >= bd.y1) return;
    if (signing_) {
        MixValue('O'), MixValue(center), MixValue(radius), MixValue(c), MixValue(bd);
        Touch(bd);
        return;
    }
    if (Split(bd, [&] { FillCircle(center, radius, c); })) return;
    const Bounds* covered = nullptr;
    if (Hidden(bd, &covered)) return;
    const int H = target_->height(), W = target_->width();
    Rgba* const pixels = target_->pixels().data();
    const bool flat = static_cast<long>(bd.x1 - bd.x0) * (bd.y1 - bd.y0) >= kFlatBlendMinPixels;
    const FlatBlend* table = flat ? &FlatBlendOf(c) : nullptr;
    float r2 = radius * radius;
    for (int y = bd.y0; y < bd.y1; ++y) {
        Rgba* row = pixels + static_cast<std::size_t>(H - 1 - y) * W;
        float dy = y + 0.5f - center.y;
        for (int x = bd.x0; x < bd.x1; ++x) {
            float dx = x + 0.5f - center.x;
            if (dx * dx + dy * dy > r2) continue;
            if (table)
                table->Apply(row[x]);
            else
                FloatBlend(row[x], c.r, c.g, c.b, c.a);
        }
    }
}

Bounds Painter::TextBounds(const TextLayout& layout, Vector2 topLeft) const {
    Bounds b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const PlacedGlyph& pg : layout.glyphs) {
        const GlyphBitmap& g = CachedGlyph(pg.codepoint, pg.size, pg.style);
        if (g.width == 0 || g.height == 0) continue;
        const int gx = static_cast<int>(std::lround(topLeft.x + pg.x)) + g.left;
        const int gyTop = static_cast<int>(std::lround(topLeft.y - pg.baseline)) + g.top;
        b.x0 = std::min(b.x0, gx), b.x1 = std::max(b.x1, gx + g.width);
        b.y0 = std::min(b.y0, gyTop - g.height), b.y1 = std::max(b.y1, gyTop);
    }
    // The same integer clip as the drawing below.
    b.x0 = std::max(b.x0, static_cast<int>(clip_.x)), b.x1 = std::min(b.x1, static_cast<int>(clip_.xMax()));
    b.y0 = std::max(b.y0, static_cast<int>(clip_.y)), b.y1 = std::min(b.y1, static_cast<int>(clip_.yMax()));
    return b;
}

void Painter::DrawText(const TextLayout& layout, Vector2 topLeft, float alpha, const Color* overrideColor) {
    ++call_;
    if (signing_) {
        const Bounds bd = TextBounds(layout, topLeft);
        if (bd.x0 >= bd.x1 || bd.y0 >= bd.y1) return;
        MixValue('T'), MixValue(topLeft), MixValue(alpha), MixValue(clip_);
        if (overrideColor) MixValue(*overrideColor);
        for (const PlacedGlyph& pg : layout.glyphs)
            MixValue(pg.codepoint), MixValue(pg.x), MixValue(pg.baseline), MixValue(pg.size), MixValue(pg.style),
                MixValue(pg.color);
        Touch(bd);
        return;
    }
    if (!region_.empty() && !splitting_) {
        const Bounds bd = TextBounds(layout, topLeft);
        if (bd.x0 >= bd.x1 || bd.y0 >= bd.y1) return;
        if (Split(bd, [&] { DrawText(layout, topLeft, alpha, overrideColor); })) return;
    }
    const int H = target_->height(), W = target_->width();
    Rgba* const pixels = target_->pixels().data();
    int cx0 = static_cast<int>(clip_.x), cx1 = static_cast<int>(clip_.xMax());
    int cy0 = static_cast<int>(clip_.y), cy1 = static_cast<int>(clip_.yMax());
    // The alpha of each coverage value, worked out as the blend below needs it, kept while the
    // text's alpha stays the same (most texts have one).
    thread_local float coverAlpha[256];
    thread_local float coverAlphaOf = NAN;
    for (const PlacedGlyph& pg : layout.glyphs) {
        const GlyphBitmap& g = CachedGlyph(pg.codepoint, pg.size, pg.style);
        if (g.width == 0) continue;
        Color col = overrideColor ? *overrideColor : pg.color;
        float a = col.a * alpha;
        if (a <= 0) continue;
        if (!(a == coverAlphaOf)) {
            for (int k = 0; k < 256; ++k) coverAlpha[k] = a * k / 255.f;
            coverAlphaOf = a;
        }
        int gx = static_cast<int>(std::lround(topLeft.x + pg.x)) + g.left;
        // Screen y of the glyph's top edge.
        int gyTop = static_cast<int>(std::lround(topLeft.y - pg.baseline)) + g.top;
        // The glyph's columns inside the clip.
        const int k0 = std::max(0, cx0 - gx), k1 = std::min(g.width, cx1 - gx);
        if (k0 >= k1) continue;
        for (int r = 0; r < g.height; ++r) {
            int sy = gyTop - 1 - r;
            if (sy < cy0 || sy >= cy1) continue;
            Rgba* row = pixels + static_cast<std::size_t>(H - 1 - sy) * W;
            const uint8_t* cov = g.coverage.data() + static_cast<std::size_t>(r) * g.width;
            for (int k = k0; k < k1; ++k)
                if (cov[k] != 0) FloatBlend(row[gx + k], col.r, col.g, col.b, coverAlpha[cov[k]]);
        }
    }
}

void Painter::DrawLabel(const std::string& text, Rect area, int size, Color color) {
    TextSettings s;
    s.fontSize = size;
    s.alignment = TextAnchor::MiddleCenter;
    s.color = color;
    s.richText = false;
    TextLayout layout = LayoutText(text, area.size(), s);
    Rect old = clip_;
    SetClip(area);
    DrawText(layout, {area.x, area.yMax()});
    clip_ = old;
}

}  // namespace engine::gfx
