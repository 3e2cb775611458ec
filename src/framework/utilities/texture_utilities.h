#pragma once
// Texture combining and scaling, and reading a sprite's colour at a point. Pixel by pixel, for
// small pictures.
#include "engine/core/math.h"
#include "engine/gfx/texture.h"

namespace game {

class TextureCombine {
  public:
    /// Writes overlay into background at offset (whole pixels). With mergeAlphaPixel, overlay
    /// pixels that are not opaque are blended over the background first. The overlay itself is
    /// left as it was. Returns background.
    static engine::Texture2D& Combine(engine::Texture2D& background, engine::Texture2D& overlay, engine::Vector2 offset,
                                      bool mergeAlphaPixel, bool applyChanges);
};

class TextureScale {
  public:
    /// A new texture of the target size (both positive, std::invalid_argument otherwise).
    static engine::TexturePtr ScaleBilinear(const engine::Texture2D& source, int targetWidth, int targetHeight);
    static engine::TexturePtr ScalePoint(const engine::Texture2D& source, int targetWidth, int targetHeight);
};

class SpriteColorPicker {
  public:
    /// The texture pixel at position, counted in pixels from the sprite's centre.
    static engine::Color PickSpriteColor(const engine::Sprite& sprite, engine::Vector2 position);
};

}  // namespace game
