// The user-interface font through SDL_ttf (DejaVu Sans in its four styles).
#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>

#include "engine/core/log.h"
#include "engine/io/settings.h"
#include "engine/sdl/backends.h"
#include "engine/sdl/sdl_internal.h"

namespace engine::sdl {

// Read from the settings whenever a font is opened, so a changed folder reaches only sizes and
// styles not opened yet.
std::string FontFolder() { return Settings::GetString("gfx.fontFolder", "/usr/share/fonts/truetype/dejavu"); }

namespace {
// Indexed by the two style bits, 1 for bold and 2 for oblique, so the order must stay: style 3
// opens the last file.
const char* kFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                         "DejaVuSans-BoldOblique.ttf"};

class TtfFontEngine : public gfx::FontEngine {
  public:
    ~TtfFontEngine() override {
        for (auto& [k, f] : fonts_)
            if (f) TTF_CloseFont(f);
    }
    gfx::FontMetrics Metrics(int size, int style) override {
        TTF_Font* f = Font(size, style);
        if (!f) return {size * 8 / 10, size * 2 / 10 + 1, size * 117 / 100};
        return {TTF_FontAscent(f), -TTF_FontDescent(f), TTF_FontLineSkip(f)};
    }
    gfx::GlyphBitmap Glyph(char32_t cp, int size, int style) override {
        gfx::GlyphBitmap g;
        TTF_Font* f = Font(size, style);
        if (!f) return g;
        if (!TTF_GlyphIsProvided32(f, cp)) cp = U'?';
        int minx, maxx, miny, maxy, advance;
        if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
        // Set before the early returns below, so a space still moves the pen although it has no
        // bitmap.
        g.advance = advance;
        if (cp == U' ') return g;
        SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s = TTF_RenderGlyph32_Blended(f, cp, white);
        if (!s) return g;
        gfx::Bitmap bmp = SurfaceToBitmap(s);
        SDL_FreeSurface(s);
        g.width = bmp.width();
        g.height = bmp.height();
        g.left = 0;
        g.top = TTF_FontAscent(f);
        g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
        // The glyph was drawn in white, so its shape is in the alpha channel alone; the colour is
        // left to whoever draws it.
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) g.coverage[y * g.width + x] = bmp.At(x, y).a;
        return g;
    }

  private:
    // Opens each size and style once and keeps the handle until the engine is destroyed. Callers
    // must not close it.
    TTF_Font* Font(int size, int style) {
        style &= 3;
        // Clamped before the key is made, so sizes 600 and 900 share the entry for 512, and 0
        // becomes 1.
        size = std::max(1, std::min(size, 512));
        auto key = std::make_pair(size, style);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        auto path = std::filesystem::path(FontFolder()) / kFiles[style];
        TTF_Font* f = TTF_OpenFont(path.string().c_str(), size);
        if (!f && style != 0)
            f = TTF_OpenFont((std::filesystem::path(FontFolder()) / kFiles[0]).string().c_str(), size);
        if (!f && !warned_) {
            warned_ = true;
            Log::Warning("The user-interface font could not be opened (" + path.string() + "): " + TTF_GetError());
        }
        // A failure is stored as null too, so a missing font is not looked for again at every
        // glyph.
        fonts_[key] = f;
        return f;
    }
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    bool warned_ = false;
};
}  // namespace

std::shared_ptr<gfx::FontEngine> MakeFontEngine() {
    // Starts the library only if nothing else has; callers must expect null when that fails.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Warning(std::string("The font library could not start: ") + TTF_GetError());
        return nullptr;
    }
    return std::make_shared<TtfFontEngine>();
}

}  // namespace engine::sdl
