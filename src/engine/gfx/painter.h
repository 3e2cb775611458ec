#pragma once
// Software drawing into a Bitmap: rectangles, textured quads (tint, flips, texture offset and
// tiling), circles and text. Coordinates are pixels with the origin at the bottom left, y up.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/gfx/bitmap.h"
#include "engine/gfx/text_layout.h"

namespace engine::gfx {

struct Quad {
    // Corners on screen: bottom left, top left, top right, bottom right (a parallelogram).
    Vector2 corner[4];
};

/// Pixel bounds (columns and rows from the bottom): start inclusive, end exclusive.
struct Bounds {
    int x0, y0, x1, y1;
};

class Painter {
  public:
    explicit Painter(Bitmap& target);
    Bitmap& target() { return *target_; }
    /// Limits drawing to a rectangle (intersected with the target).
    void SetClip(Rect clip);
    void ResetClip();
    Rect clip() const { return clip_; }

    void Clear(Color c);
    void FillRect(Rect r, Color c);
    void FillQuad(const Quad& q, Color c);
    /// Draws texture area uv (0..1, v up) onto the quad. With repeat the uv may leave 0..1.
    void DrawQuad(const Quad& q, const Bitmap& tex, Rect uv, Color tint, bool repeat = false);
    void FillCircle(Vector2 center, float radius, Color c);
    /// Laid-out text whose area's top-left corner is at topLeft.
    void DrawText(const TextLayout& layout, Vector2 topLeft, float alpha = 1.f, const Color* overrideColor = nullptr);
    /// Wrapped, centred text in a rectangle (labels of placeholders and figures).
    void DrawLabel(const std::string& text, Rect area, int size, Color color);

    /// Signature mode: nothing is drawn; every call that would draw something folds what it would
    /// draw into a hash instead (equal hashes: an equal picture). Off again with false.
    /// The signature pass also notes the opaque rectangles drawn (a panel, a backdrop): when the
    /// same calls follow with signature mode off, what a later opaque rectangle covers entirely is
    /// not drawn, and rows of a rectangle behind one skip the covered span.
    void SetSignatureMode(bool on);
    uint64_t signature() const { return hash_; }

    /// The signature pass also keeps a hash per square tile of `size` pixels (0: none): every call
    /// folds what it draws into each tile its clipped bounds touch, in drawing order. A tile whose
    /// hash changes between two frames shows something else. Tiles count from the bottom left.
    void SetTileSize(int size);
    int tileSize() const { return tileSize_; }
    int tileColumns() const { return tileCols_; }
    int tileRows() const { return tileRows_; }
    const std::vector<uint64_t>& tileSignatures() const { return tiles_; }

    /// Drawing only inside these pixel rectangles (besides the clip): what lies outside all of them
    /// is left as it is. Each call is drawn once per rectangle it touches, so the pixels inside come
    /// out as a full drawing makes them; the rectangles must not overlap (a see-through call would
    /// blend twice where they do). Empty: no limit.
    void SetRegion(std::vector<Bounds> region);
    const std::vector<Bounds>& region() const { return region_; }

  private:
    void Mix(const void* data, std::size_t bytes);
    template <class T>
    void MixValue(const T& v) {
        Mix(&v, sizeof(T));
    }
    // Colours count as the bytes they blend to: a sky fading slowly leaves most frames unchanged.
    void MixValue(const Color& c) {
        Rgba q = ToRgba(c);
        Mix(&q, sizeof q);
    }
    bool signing_ = false;
    uint64_t hash_ = 1469598103934665603ull;
    // What the current call mixed so far; Touch folds it into the frame's and the tiles' hashes.
    uint64_t callHash_ = 1469598103934665603ull;
    /// Ends a call's signature: folds it into the frame's hash and every tile the bounds touch.
    void Touch(const Bounds& b);
    int tileSize_ = 0, tileCols_ = 0, tileRows_ = 0;
    std::vector<uint64_t> tiles_;

    std::vector<Bounds> region_;
    bool splitting_ = false;
    /// With a region, draws the call (bounds b, the call's number already counted) once per
    /// rectangle of the region it touches, with the clip narrowed to it; false when there is no
    /// region to split by (the caller draws as usual).
    template <class Draw>
    bool Split(const Bounds& b, Draw&& draw);
    /// Pixel bounds of laid-out text at topLeft within the clip.
    Bounds TextBounds(const TextLayout& layout, Vector2 topLeft) const;

    // Occlusion: the number of the drawing call (counted alike in both passes) and the opaque
    // rectangles the signature pass saw, each with the call that drew it.
    struct Occluder {
        Bounds b;
        int call;
    };
    int call_ = 0;
    std::vector<Occluder> occluders_;
    /// Notes an opaque rectangle drawn by the current call (signature pass only).
    void NoteOccluder(Bounds b);
    /// Whether a later opaque rectangle hides the bounds entirely; otherwise the later one that
    /// overlaps them most (or none) for the row spans to skip.
    bool Hidden(const Bounds& b, const Bounds** partly) const;
    static bool Opaque(const Bitmap& tex, Rect uv);
    void DrawAxisAligned(const Bounds& bd, Vector2 origin, float ds, float dt, const Bitmap& tex, Rect uv, Color tint,
                         const Bounds* covered);
    Bitmap* target_;
    Rect clip_;
};

}  // namespace engine::gfx
