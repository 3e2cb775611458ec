#pragma once
// Text layout for the user interface: rich-text tags (<b>, <i>, <color=...>, <size=...>), word
// wrapping, alignment and measuring, on the glyphs of the installed font engine.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/gfx/backend.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

namespace ui {
using engine::FontStyle;
using engine::TextAnchor;
}  // namespace ui

}  // namespace engine

namespace engine::gfx {

struct TextSettings {
    int fontSize = 14;  // in pixels of the target (already scaled)
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;  // wrap at the area's width
    bool richText = true;
    float lineSpacing = 1.f;
    int style = kStyleNormal;
    Color color = Color::white();
    float scale = 1.f;  // target pixels per text unit (for <size=...>)
    bool operator==(const TextSettings&) const = default;
};

struct PlacedGlyph {
    char32_t codepoint = 0;
    float x = 0, baseline = 0;  // from the area's left and top edge, in pixels, y downwards
    int size = 14;
    int style = 0;
    Color color;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    float width = 0;   // widest line
    float height = 0;  // all lines
    int lines = 0;
};

/// UTF-8 to code points (bad bytes become U+FFFD).
std::u32string DecodeUtf8(std::string_view text);
/// The text without rich-text tags.
std::string StripRichText(std::string_view text);

/// Lays out text in an area of the given size (pixels). A width <= 0 means no wrapping.
TextLayout LayoutText(std::string_view text, Vector2 areaSize, const TextSettings& settings);

/// Glyphs with a cache in front of the font engine (built-in box glyphs without one).
const GlyphBitmap& CachedGlyph(char32_t cp, int size, int style);
FontMetrics CachedMetrics(int size, int style);
void ClearGlyphCache();

}  // namespace engine::gfx
