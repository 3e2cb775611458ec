/*
 * Turns UTF-8 text with optional tags into positioned glyphs, and caches the glyph bitmaps and
 * font metrics this needs. LayoutText decodes the text, lets ParseTag update a running Style,
 * splits the styled cells into lines and then places them by alignment. Widths come from
 * CachedGlyph and line heights from CachedMetrics, which share one process-wide cache tied to the
 * current font engine. Text that is no valid tag stays in the output as ordinary characters.
 */
#include "engine/gfx/text_layout.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "engine/core/utf8.h"

namespace engine::gfx {
namespace {

struct GlyphKey {
    char32_t cp;
    int size, style;
    bool operator==(const GlyphKey&) const = default;
};
struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const {
        // Style takes the low bits, size starts at bit 4 and the code point at bit 24, so ordinary
        // values do not overlap. Equal hashes would still be told apart by operator==.
        return std::hash<uint64_t>()((uint64_t(k.cp) << 24) ^ (uint64_t(k.size) << 4) ^ uint64_t(k.style));
    }
};

struct GlyphCache {
    std::unordered_map<GlyphKey, GlyphBitmap, GlyphKeyHash> glyphs;
    std::map<std::pair<int, int>, FontMetrics> metrics;
    FontEngine* engine = nullptr;  // cache belongs to this engine
    // In front of the map, the glyphs asked for lately by a slot per key (the same few dozen
    // glyphs are drawn again every frame); a slot of an older generation is empty.
    struct Recent {
        GlyphKey key{};
        const GlyphBitmap* glyph = nullptr;
        uint64_t generation = 0;
    };
    static constexpr std::size_t kRecent = 1024;
    Recent recent[kRecent];
    // Starts above the slots' 0, so an unused slot can not match even a key of all zeros.
    uint64_t generation = 1;
    // Clearing the map destroys the bitmaps that the recent slots point to. Raising the generation
    // makes all those slots stale at once, without walking through them.
    void Clear() {
        glyphs.clear();
        metrics.clear();
        ++generation;
    }
};
GlyphCache& Cache() {
    static GlyphCache c;
    FontEngine* now = Backends::fontEngine();
    // Checked on every access, so glyphs of a replaced engine are dropped before anyone can read
    // them. Any cache access can therefore end references handed out earlier, if the engine has
    // changed.
    if (c.engine != now) {
        c.Clear();
        c.engine = now;
    }
    return c;
}

// Built-in glyphs when no font is installed: hollow boxes, so text still takes its place.
GlyphBitmap BoxGlyph(char32_t cp, int size) {
    GlyphBitmap g;
    // Integer shares of the size: 20 gives advance 11, width 9 and height 14. The lower limit of 1
    // keeps tiny sizes from producing an empty box.
    g.advance = std::max(1, size * 55 / 100);
    // Blanks keep their advance but get no bitmap.
    if (cp == U' ' || cp == U'\t') return g;
    g.width = std::max(1, g.advance - 2);
    g.height = std::max(1, size * 7 / 10);
    g.left = 1;
    g.top = g.height;
    g.coverage.assign(static_cast<std::size_t>(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (x == 0 || y == 0 || x == g.width - 1 || y == g.height - 1) g.coverage[y * g.width + x] = 255;
    return g;
}

bool ParseHexColor(std::string_view v, Color& out) {
    if (v.empty() || v[0] != '#') return false;
    v.remove_prefix(1);
    if (v.size() != 6 && v.size() != 8 && v.size() != 3 && v.size() != 4) return false;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    int vals[8] = {};
    // out is written only after every digit has proved valid, so a failed parse leaves the
    // caller's colour alone.
    for (std::size_t i = 0; i < v.size(); ++i)
        if ((vals[i] = hex(v[i])) < 0) return false;
    if (v.size() <= 4) {
        // A single digit over 15 equals the doubled digit over 255: 8 / 15 is the same as 0x88 /
        // 255. Without an alpha digit the colour is opaque.
        out = {vals[0] / 15.f, vals[1] / 15.f, vals[2] / 15.f, v.size() == 4 ? vals[3] / 15.f : 1.f};
    } else {
        auto b = [&](int i) { return (vals[i] * 16 + vals[i + 1]) / 255.f; };
        out = {b(0), b(2), b(4), v.size() == 8 ? b(6) : 1.f};
    }
    return true;
}

bool ParseColor(std::string_view v, Color& out) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
    if (ParseHexColor(v, out)) return true;
    // Names match in lower case only. "green" is the half-bright one and "lime" the full one. The
    // transparent comparison looks up a string_view without building a string.
    static const std::map<std::string, Color, std::less<>> named = {
        {"black", Color::black()},      {"white", Color::white()},
        {"red", Color::red()},          {"green", {0, 0.5f, 0, 1}},
        {"lime", Color::green()},       {"blue", Color::blue()},
        {"yellow", {1, 1, 0, 1}},       {"orange", {1, 0.65f, 0, 1}},
        {"grey", Color::gray()},        {"gray", Color::gray()},
        {"cyan", {0, 1, 1, 1}},         {"magenta", {1, 0, 1, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}}, {"brown", {0.65f, 0.16f, 0.16f, 1}}};
    if (auto it = named.find(v); it != named.end()) {
        out = it->second;
        return true;
    }
    return false;
}

// Tag state while reading from left to right. Bold and italic are nesting counts, so an inner
// closing tag does not end the outer one; colours and sizes are stacks whose last entry applies.
struct Style {
    int bold = 0, italic = 0;
    std::vector<Color> colors;
    std::vector<int> sizes;
};

// A styled code point before placement.
struct Cell {
    char32_t cp;
    int size, style;
    Color color;
};

// Parses one tag at text[i] == '<'; returns the length consumed or 0 when it is no known tag.
std::size_t ParseTag(const std::u32string& text, std::size_t i, Style& st, float scale) {
    std::size_t close = text.find(U'>', i);
    if (close == std::u32string::npos) return 0;
    std::string tag;
    for (std::size_t k = i + 1; k < close; ++k) {
        // Known tags are plain ASCII, so any other character before the '>' shows that this '<' is
        // ordinary text.
        if (text[k] > 127) return 0;
        tag.push_back(static_cast<char>(text[k]));
    }
    std::string lower;
    for (char c : tag) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    std::size_t len = close - i + 1;
    if (lower == "b") return ++st.bold, len;
    // A closing tag without an opening one is still consumed, and the count stays at 0.
    if (lower == "/b") return st.bold = std::max(0, st.bold - 1), len;
    if (lower == "i") return ++st.italic, len;
    if (lower == "/i") return st.italic = std::max(0, st.italic - 1), len;
    if (lower == "/color") {
        if (!st.colors.empty()) st.colors.pop_back();
        return len;
    }
    if (lower == "/size") {
        if (!st.sizes.empty()) st.sizes.pop_back();
        return len;
    }
    if (lower.rfind("color=", 0) == 0) {
        Color c;
        // The value is cut from the tag as written, not from the lower-case copy. An unknown
        // colour returns 0, which leaves the whole tag visible as text.
        if (!ParseColor(std::string_view(tag).substr(6), c)) return 0;
        st.colors.push_back(c);
        return len;
    }
    if (lower.rfind("size=", 0) == 0) {
        char* end = nullptr;
        long v = std::strtol(tag.c_str() + 5, &end, 10);
        if (end == tag.c_str() + 5 || v <= 0) return 0;
        // Scaled to target pixels and rounded, so size 15 at scale 1.5 becomes 23. The result is
        // at least 1.
        st.sizes.push_back(std::max(1, static_cast<int>(v * scale + 0.5f)));
        return len;
    }
    return 0;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte give the sequence length. 0 marks a byte that can not
        // start a sequence, such as a stray continuation byte.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a broken sequence only its first byte is skipped, so intact characters behind it
        // survive: E2 41 42 becomes U+FFFD, 'A', 'B'.
        i += ok ? n : 1;
    }
    return out;
}

std::string StripRichText(std::string_view text) {
    std::u32string u = DecodeUtf8(text);
    std::string out;
    Style st;
    for (std::size_t i = 0; i < u.size();) {
        if (u[i] == U'<') {
            // Uses the same parser as LayoutText, so exactly what that would take for a tag is
            // removed. The collected style is thrown away, which is why the scale does not matter.
            if (std::size_t n = ParseTag(u, i, st, 1.f)) {
                i += n;
                continue;
            }
        }
        AppendUtf8(out, u[i++]);
    }
    return out;
}

// Looks in the recent slot first, then in the map, and only then has the glyph made. The reference
// lasts until the cache is cleared, by ClearGlyphCache or by a change of engine.
const GlyphBitmap& CachedGlyph(char32_t cp, int size, int style) {
    auto& c = Cache();
    GlyphKey key{cp, size, style};
    // Different keys can share a slot; the later one simply takes it over, and the earlier glyph
    // is still found in the map.
    const std::size_t slot =
        (static_cast<std::size_t>(cp) * 31 + static_cast<std::size_t>(size) * 7 + static_cast<std::size_t>(style)) %
        GlyphCache::kRecent;
    GlyphCache::Recent& recent = c.recent[slot];
    if (recent.generation == c.generation && recent.key == key) return *recent.glyph;
    auto it = c.glyphs.find(key);
    if (it == c.glyphs.end()) {
        GlyphBitmap g = c.engine ? c.engine->Glyph(cp, size, style) : BoxGlyph(cp, size);
        it = c.glyphs.emplace(key, std::move(g)).first;
    }
    // Map entries stay where they are until the map is cleared, which starts a new generation.
    recent = {key, &it->second, c.generation};
    return it->second;
}

FontMetrics CachedMetrics(int size, int style) {
    auto& c = Cache();
    auto key = std::make_pair(size, style);
    auto it = c.metrics.find(key);
    if (it != c.metrics.end()) return it->second;
    FontMetrics m;
    if (c.engine)
        m = c.engine->Metrics(size, style);
    else
        m = {size * 8 / 10, size * 2 / 10 + 1, size * 117 / 100};
    // Stored for the fallback too; at size 20 that is 16, 5 and 23 after integer division.
    c.metrics[key] = m;
    return m;
}

void ClearGlyphCache() { Cache().Clear(); }

TextLayout LayoutText(std::string_view text, Vector2 areaSize, const TextSettings& settings) {
    TextLayout out;
    int base = std::max(1, settings.fontSize);
    std::u32string u = DecodeUtf8(text);
    // 1. Styled cells.
    std::vector<Cell> cells;
    cells.reserve(u.size());
    Style st;
    for (std::size_t i = 0; i < u.size();) {
        if (settings.richText && u[i] == U'<') {
            if (std::size_t n = ParseTag(u, i, st, settings.scale)) {
                i += n;
                continue;
            }
        }
        int style = settings.style | (st.bold ? kStyleBold : 0) | (st.italic ? kStyleItalic : 0);
        int size = st.sizes.empty() ? base : st.sizes.back();
        Color col = st.colors.empty() ? settings.color : st.colors.back();
        // Dropping carriage returns makes a CR LF pair count as one line break.
        if (u[i] != U'\r') cells.push_back({u[i], size, style, col});
        ++i;
    }
    // 2. Lines, wrapped at word boundaries.
    struct Line {
        std::size_t begin, end;  // cells
        float width = 0;
        int maxSize = 0;
    };
    std::vector<Line> lines;
    // 0 stands for no wrapping, whether it was switched off or the area has no width.
    float maxWidth = settings.wrap && areaSize.x > 0 ? areaSize.x : 0;
    auto advance = [](const Cell& c) { return static_cast<float>(CachedGlyph(c.cp, c.size, c.style).advance); };
    std::size_t lineStart = 0;
    float x = 0;
    std::size_t lastBreak = SIZE_MAX;  // index of the last space in the line
    float widthAtBreak = 0;
    auto pushLine = [&](std::size_t b, std::size_t e, float w) {
        Line l{b, e, w, 0};
        for (std::size_t k = b; k < e; ++k) l.maxSize = std::max(l.maxSize, cells[k].size);
        // A line without cells takes the base size, so blank lines keep their height.
        if (l.maxSize == 0) l.maxSize = base;
        lines.push_back(l);
    };
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        if (c.cp == U'\n') {
            pushLine(lineStart, i, x);
            lineStart = i + 1;
            x = 0;
            lastBreak = SIZE_MAX;
            continue;
        }
        float a = advance(c);
        if (c.cp == U' ') {
            lastBreak = i;
            // The width before the space, as the space is left out of the line when it breaks
            // here.
            widthAtBreak = x;
        }
        // The small margin absorbs float rounding. Spaces may hang over the edge, as they are
        // trimmed later, and a line takes at least one cell even if that is too wide.
        if (maxWidth > 0 && x + a > maxWidth + 0.01f && c.cp != U' ' && i > lineStart) {
            if (lastBreak != SIZE_MAX && lastBreak >= lineStart) {
                pushLine(lineStart, lastBreak, widthAtBreak);
                lineStart = lastBreak + 1;
                x = 0;
                // The cells after the space move to the new line and are measured again. With 10
                // per cell and a limit of 45, "aa bbb" breaks at the second b: "aa" is stored with
                // width 20 and x restarts at 10 for the first b.
                for (std::size_t k = lineStart; k < i; ++k) x += advance(cells[k]);
            } else {
                // No space to break at, so the word itself is split before this cell.
                pushLine(lineStart, i, x);
                lineStart = i;
                x = 0;
            }
            lastBreak = SIZE_MAX;
        }
        x += a;
    }
    // Runs even without cells, so empty text still yields one line with a height.
    pushLine(lineStart, cells.size(), x);
    // Trailing blanks do not count for alignment.
    for (auto& l : lines) {
        while (l.end > l.begin && cells[l.end - 1].cp == U' ') {
            l.width -= advance(cells[l.end - 1]);
            --l.end;
        }
    }
    // 3. Placement.
    float total = 0;
    std::vector<float> baselines;
    for (auto& l : lines) {
        // Metrics come from the largest size in the line and the normal style, so bold or italic
        // text does not change the spacing.
        FontMetrics m = CachedMetrics(l.maxSize, 0);
        float skip = m.lineSkip * settings.lineSpacing;
        baselines.push_back(total + m.ascent);
        total += skip;
        out.width = std::max(out.width, l.width);
    }
    if (!lines.empty()) {
        FontMetrics m = CachedMetrics(lines.back().maxSize, 0);
        // The last line counts with its own height instead of the skip to a next one. With ascent
        // 16, descent 5 and skip 23, two lines take 46 - 23 + 21 = 44.
        total = total - m.lineSkip * settings.lineSpacing + m.ascent + m.descent;
    }
    out.height = total;
    out.lines = static_cast<int>(lines.size());
    // The anchors are numbered row by row, three to a row: MiddleRight is 5, giving column 2 and
    // row 1.
    int col = static_cast<int>(settings.alignment) % 3, row = static_cast<int>(settings.alignment) / 3;
    // Text taller than the area gets a negative offset here when centred or set at the bottom, and
    // so sticks out at the top.
    float yOff = row == 0 ? 0 : row == 1 ? (areaSize.y - total) / 2 : areaSize.y - total;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float lx = col == 0 ? 0 : col == 1 ? (areaSize.x - l.width) / 2 : areaSize.x - l.width;
        float pen = lx;
        for (std::size_t k = l.begin; k < l.end; ++k) {
            const Cell& c = cells[k];
            // Spaces move the pen but produce no glyph to draw.
            if (c.cp != U' ') out.glyphs.push_back({c.cp, pen, yOff + baselines[li], c.size, c.style, c.color});
            pen += advance(c);
        }
    }
    return out;
}

}  // namespace engine::gfx
