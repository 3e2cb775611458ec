/*
 * Stores pixels row by row from the top and takes a new revision number at each write, from one
 * counter that all bitmaps share.
 */
#include "engine/gfx/bitmap.h"

#include <algorithm>
#include <atomic>

namespace engine::gfx {

// Clamping comes first so that the cast stays in range; adding 0.5 rounds to nearest: 0.5 gives
// 128, 2.0 gives 255.
static uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

Rgba ToRgba(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
Color ToColor(Rgba c) { return Color::FromBytes(c.r, c.g, c.b, c.a); }

uint64_t Bitmap::NextRevision() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Bitmap::Bitmap(int width, int height, Rgba fill) { Resize(width, height, fill); }

void Bitmap::Resize(int width, int height, Rgba fill) {
    w_ = std::max(0, width);
    h_ = std::max(0, height);
    Touch();
    // One factor is widened before multiplying, so large sizes don't overflow int. The old picture
    // is not kept.
    pixels_.assign(static_cast<std::size_t>(w_) * h_, fill);
}

Rgba Bitmap::At(int x, int row) const {
    if (x < 0 || row < 0 || x >= w_ || row >= h_) return {};
    return pixels_[static_cast<std::size_t>(row) * w_ + x];
}

void Bitmap::Set(int x, int row, Rgba c) {
    if (x < 0 || row < 0 || x >= w_ || row >= h_) return;
    Touch();
    pixels_[static_cast<std::size_t>(row) * w_ + x] = c;
}

void Bitmap::Fill(Rgba c) {
    Touch();
    std::fill(pixels_.begin(), pixels_.end(), c);
}

}  // namespace engine::gfx
