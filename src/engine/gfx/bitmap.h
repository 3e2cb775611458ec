#pragma once
// An RGBA8 picture in memory: textures, sprite pixels and the drawn frame.
// Rows are stored from the top; the Texture2D accessors count y from the bottom, as screens do.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine::gfx {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba&) const = default;
};

Rgba ToRgba(Color c);
Color ToColor(Rgba c);

class Bitmap {
  public:
    Bitmap() = default;
    Bitmap(int width, int height, Rgba fill = {});
    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ == 0 || h_ == 0; }
    /// Pixel by column and row counted from the top. Out of range reads transparent black.
    Rgba At(int x, int row) const;
    void Set(int x, int row, Rgba c);
    void Fill(Rgba c);
    Rgba* Row(int row) {
        Touch();
        return pixels_.data() + static_cast<std::size_t>(row) * w_;
    }
    const Rgba* Row(int row) const { return pixels_.data() + static_cast<std::size_t>(row) * w_; }
    std::vector<Rgba>& pixels() {
        Touch();
        return pixels_;
    }
    const std::vector<Rgba>& pixels() const { return pixels_; }
    void Resize(int width, int height, Rgba fill = {});
    /// Changes whenever the pixels may have changed (any writable access); unique across bitmaps,
    /// so that a drawn frame can tell that a picture it used is still the same.
    uint64_t revision() const { return revision_; }

    Bitmap(const Bitmap& o) : w_(o.w_), h_(o.h_), pixels_(o.pixels_), revision_(NextRevision()) {}
    Bitmap& operator=(const Bitmap& o) {
        w_ = o.w_, h_ = o.h_, pixels_ = o.pixels_;
        Touch();
        return *this;
    }
    Bitmap(Bitmap&& o) noexcept : w_(o.w_), h_(o.h_), pixels_(std::move(o.pixels_)), revision_(NextRevision()) {
        o.w_ = o.h_ = 0;
        o.Touch();
    }
    Bitmap& operator=(Bitmap&& o) noexcept {
        w_ = o.w_, h_ = o.h_, pixels_ = std::move(o.pixels_);
        o.w_ = o.h_ = 0;
        o.Touch();
        Touch();
        return *this;
    }

  private:
    static uint64_t NextRevision();
    void Touch() { revision_ = NextRevision(); }
    int w_ = 0, h_ = 0;
    std::vector<Rgba> pixels_;
    uint64_t revision_ = NextRevision();
};

}  // namespace engine::gfx
