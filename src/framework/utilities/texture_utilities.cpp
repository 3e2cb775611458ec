/*
 * Works on textures through single pixel reads and writes. Combining blends inside the overlay,
 * copies the result to the background and then restores the overlay; scaling fills a new texture
 * by sampling the source for each target pixel; picking turns a point relative to a sprite's
 * centre into texture coordinates.
 */
#include "framework/utilities/texture_utilities.h"

#include <cmath>
#include <stdexcept>

namespace game {
namespace {
// Runs before the scalers allocate or divide by the target size.
void CheckSize(int w, int h) {
    if (w <= 0 || h <= 0)
        throw std::invalid_argument("texture size " + std::to_string(w) + "x" + std::to_string(h) + " is not positive");
}

engine::Color Bilinear(const engine::Texture2D& t, float u, float v) {
    // Pixel centres lie at half steps: with width 4, u = 0.5 gives x = 1.5, an equal mix of
    // columns 1 and 2.
    float x = u * t.width() - 0.5f, y = v * t.height() - 0.5f;
    // Floor, not a plain cast: at u = 0, x is -0.5 and must give column -1 with weight 0.5, where
    // a cast would give column 0 and a negative weight.
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    engine::Color bottom = engine::Color::Lerp(t.GetPixel(x0, y0), t.GetPixel(x0 + 1, y0), fx);
    engine::Color top = engine::Color::Lerp(t.GetPixel(x0, y0 + 1), t.GetPixel(x0 + 1, y0 + 1), fx);
    return engine::Color::Lerp(bottom, top, fy);
}
}  // namespace

engine::Texture2D& TextureCombine::Combine(engine::Texture2D& background, engine::Texture2D& overlay,
                                           engine::Vector2 offset, bool mergeAlphaPixel, bool applyChanges) {
    // The casts drop the fraction towards zero, so 2.9 becomes 2 and -0.5 becomes 0.
    int ox = static_cast<int>(offset.x), oy = static_cast<int>(offset.y);
    // Blending overwrites overlay pixels, so this copy is what puts them back at the end.
    std::vector<engine::Color> kept = overlay.GetPixels();
    for (int y = 0; y < overlay.height(); ++y)
        for (int x = 0; x < overlay.width(); ++x) {
            engine::Color p = overlay.GetPixel(x, y);
            if (p.a >= 1) continue;
            // The lower the alpha, the more background: alpha 0.25 takes 75% of it.
            engine::Color blended = engine::Color::Lerp(p, background.GetPixel(ox + x, oy + y), 1 - p.a);
            if (mergeAlphaPixel) overlay.SetPixel(x, y, blended);
        }
    // Copies every pixel, so without merging, transparent overlay pixels replace the background
    // too.
    for (int y = 0; y < overlay.height(); ++y)
        for (int x = 0; x < overlay.width(); ++x) background.SetPixel(ox + x, oy + y, overlay.GetPixel(x, y));
    overlay.SetPixels(kept);
    // When applyChanges is false, the caller has to apply the background, which helps when
    // combining several overlays in a row.
    if (applyChanges) background.Apply();
    overlay.Apply();
    return background;
}

engine::TexturePtr TextureScale::ScaleBilinear(const engine::Texture2D& source, int w, int h) {
    CheckSize(w, h);
    auto out = std::make_shared<engine::Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out->SetPixel(x, y, Bilinear(source, static_cast<float>(x) / w, static_cast<float>(y) / h));
    out->Apply();
    return out;
}

engine::TexturePtr TextureScale::ScalePoint(const engine::Texture2D& source, int w, int h) {
    CheckSize(w, h);
    auto out = std::make_shared<engine::Texture2D>(w, h);
    // Source pixels per target pixel: from width 4 to 2 the step is 2, which reads columns 0 and
    // 2.
    double rx = static_cast<double>(source.width()) / w, ry = static_cast<double>(source.height()) / h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out->SetPixel(x, y, source.GetPixel(static_cast<int>(rx * x), static_cast<int>(ry * y)));
    out->Apply();
    return out;
}

engine::Color SpriteColorPicker::PickSpriteColor(const engine::Sprite& sprite, engine::Vector2 position) {
    engine::Rect r = sprite.rect();
    // The sprite's first texture coordinate is its top-left corner.
    float u = r.x, v = r.yMax();
    int px = static_cast<int>(position.x + u + 0.5f * r.width);
    // Top edge plus half a height minus a whole one is the middle: with yMax 20 and height 20,
    // position 0 reads row 10.
    int py = static_cast<int>(position.y + v + 0.5f * r.height - r.height);
    return sprite.texture() ? sprite.texture()->GetPixel(px, py) : engine::Color::clear();
}

}  // namespace game
