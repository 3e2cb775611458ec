#pragma once
// Textures (pixels with get/set and PNG/JPEG encode and decode) and sprites (a texture area with
// a pivot and pixels per unit), loaded by resource path ("Graphics/Icons/Money").
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/gfx/bitmap.h"

namespace engine {

enum class TextureWrapMode { Repeat, Clamp };

class Texture2D {
  public:
    Texture2D(int width, int height);
    explicit Texture2D(gfx::Bitmap pixels);
    int width() const { return pixels_.width(); }
    int height() const { return pixels_.height(); }
    std::string name;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    /// Pixel at (x, y), y counted from the bottom row. Outside reads clamp to the edge.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    std::vector<Color> GetPixels() const;
    void SetPixels(const std::vector<Color>& colors);
    /// Kept for the familiar call order; pixel changes are visible at once.
    void Apply() {}

    /// Replaces size and pixels from PNG or JPEG bytes; false (pixels kept) when unreadable.
    bool LoadImage(const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> EncodeToPNG() const;
    std::vector<uint8_t> EncodeToJPG(int quality = 75) const;

    const gfx::Bitmap& bitmap() const { return pixels_; }
    gfx::Bitmap& bitmap() { return pixels_; }
    /// Raised count of pixel changes (drawing caches compare it).
    uint64_t version() const { return version_; }

  private:
    gfx::Bitmap pixels_;
    uint64_t version_ = 0;
};
using TexturePtr = std::shared_ptr<Texture2D>;

class Sprite {
  public:
    /// rect in texture pixels (y from the bottom), pivot normalised within rect.
    static std::shared_ptr<Sprite> Create(TexturePtr texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.f);
    TexturePtr texture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return ppu_; }
    /// Size in world units.
    Vector2 worldSize() const { return {rect_.width / ppu_, rect_.height / ppu_}; }
    std::string name;
    /// Generated stand-in for a picture that is not in the assets.
    bool isPlaceholder = false;
    /// Nine-slice borders in pixels (left, bottom, right, top).
    Vector4 border{};

  private:
    TexturePtr texture_;
    Rect rect_;
    Vector2 pivot_;
    float ppu_ = 100.f;
};
using SpritePtr = std::shared_ptr<Sprite>;

class Sprites {
  public:
    /// The sprite at a resource path: assets/<path>.png, .jpg, .jpeg or .svg when present, else a
    /// placeholder of a stable colour showing the short name. The same path gives the same sprite.
    static SpritePtr Load(std::string_view path);
    /// Every sprite of a path: the one sprite, as the game has no sprite sheets.
    static std::vector<SpritePtr> LoadAll(std::string_view path);
    /// A picture file read from disk, or none.
    static TexturePtr LoadTextureFile(const std::string& file);
    /// The placeholder for a name (also used by tests to know the colour).
    static SpritePtr Placeholder(std::string_view path);
    static Color PlaceholderColor(std::string_view path);
    static void ClearCache();
};

}  // namespace engine
