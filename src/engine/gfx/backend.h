#pragma once
// What the presentation half needs of a platform: a place to show frames, glyphs of a font and
// image file codecs. The SDL library implements them (engine/sdl); game code never sees SDL.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/gfx/bitmap.h"

namespace engine::gfx {

/// A rectangle of a frame's pixels: column x and row y from the top left, width and height.
struct FrameRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const FrameRect&) const = default;
};

/// Where finished frames go: a window, or nothing but memory (headless).
class Display {
  public:
    virtual ~Display() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    /// Shows a finished frame (the bitmap is the display's size). With rectangles, only they
    /// changed since the frame shown last (the rest is shown as it was); none: all of it.
    virtual void Present(const Bitmap& frame, std::span<const FrameRect> changed = {}) = 0;
    /// Reads pending window events (input, resize, close) into the engine.
    virtual void PumpEvents() {}
    virtual bool isWindow() const { return false; }
    /// True when the shown picture was lost (window exposed or resized) and must be shown again.
    virtual bool NeedsPresent() { return false; }
};

enum FontStyleBits : int { kStyleNormal = 0, kStyleBold = 1, kStyleItalic = 2 };

struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0;                   // from the pen position to the bitmap's left edge
    int top = 0;                    // from the baseline up to the bitmap's top edge
    int advance = 0;                // pen movement in pixels
    std::vector<uint8_t> coverage;  // width * height, rows from the top
};

struct FontMetrics {
    int ascent = 0, descent = 0;  // descent is positive (below the baseline)
    int lineSkip = 0;
};

/// Glyphs of the user-interface font at a pixel size.
class FontEngine {
  public:
    virtual ~FontEngine() = default;
    virtual FontMetrics Metrics(int pixelSize, int style) = 0;
    virtual GlyphBitmap Glyph(char32_t codepoint, int pixelSize, int style) = 0;
};

/// Decoding and encoding of image files.
class ImageCodec {
  public:
    virtual ~ImageCodec() = default;
    /// PNG, JPEG or SVG bytes to pixels; nullopt when the bytes are no picture it can read.
    virtual std::optional<Bitmap> Decode(const std::vector<uint8_t>& bytes, std::string* error = nullptr) = 0;
    virtual std::vector<uint8_t> EncodePng(const Bitmap& image) = 0;
    virtual std::vector<uint8_t> EncodeJpg(const Bitmap& image, int quality) = 0;
};

/// The installed platform pieces (none by default: then nothing is shown, text uses built-in
/// box glyphs and image files cannot be read).
class Backends {
  public:
    static void SetDisplay(std::shared_ptr<Display> d);
    static Display* display();
    static void SetFontEngine(std::shared_ptr<FontEngine> f);
    static FontEngine* fontEngine();
    static void SetImageCodec(std::shared_ptr<ImageCodec> c);
    static ImageCodec* imageCodec();
};

}  // namespace engine::gfx

namespace engine {

/// The size of the drawing surface in pixels (540 x 960 until a display says otherwise).
class Screen {
  public:
    static int width();
    static int height();
    static float dpi() { return 160.f; }
    /// Headless runs without a display can pick a size (tests).
    static void SetSize(int width, int height);
};

}  // namespace engine
