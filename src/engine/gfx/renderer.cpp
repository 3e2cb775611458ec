/*
 * Keeps a list of the live world renderers and turns sprites and unit quads into painter calls. A
 * renderer enters the list in its constructor and leaves it in its destructor. Each Render here
 * builds a rectangle in local space, has WorldQuad carry its corners through the transform and the
 * camera, and ends in DrawSprite or a plain fill. DrawSprite settles texture, uv rectangle, tint
 * and repeat in that order, since later steps change the uv made by earlier ones.
 */
#include "engine/gfx/renderer.h"

#include <algorithm>

#include "engine/gfx/camera.h"
#include "engine/gfx/frame_renderer.h"
#include "engine/gfx/painter.h"

namespace engine {
namespace {
std::vector<Renderer*>& Renderers() {
    static std::vector<Renderer*> list;
    return list;
}
uint64_t nextSequence = 1;
}  // namespace

Renderer::Renderer() : seq_(nextSequence++) {
    gfx::FrameRenderer::Ensure();
    Renderers().push_back(this);
}
Renderer::~Renderer() {
    auto& list = Renderers();
    // The last entry fills the gap, so removal moves no other element but the list loses its
    // creation order. Drawing order must come from sequence(), not from the position in All().
    if (auto it = std::find(list.begin(), list.end(), this); it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
}
const std::vector<Renderer*>& Renderer::All() { return Renderers(); }

MaterialPtr Renderer::material() {
    if (!ownsCopy_) {
        // The copy replaces sharedMaterial itself, so Render picks it up without knowing about it,
        // and other renderers keep the original. With no material set, the copy starts from a
        // default Material.
        sharedMaterial = std::make_shared<Material>(sharedMaterial ? *sharedMaterial : Material());
        sharedMaterial->name += " (Instance)";
        ownsCopy_ = true;
    }
    return sharedMaterial;
}

namespace gfx {

Quad WorldQuad(const Transform& t, Rect local, const Camera& camera) {
    auto map = [&](float x, float y) -> Vector2 {
        Vector3 w = t.TransformPoint({x, y, 0});
        Vector3 s = camera.WorldToScreenPoint(w);
        return {s.x, s.y};
    };
    // The corners run round the edge from the local minimum corner. Each is mapped on its own, so
    // a rotated rectangle stays correct.
    return Quad{{map(local.x, local.y), map(local.x, local.yMax()), map(local.xMax(), local.yMax()),
                 map(local.xMax(), local.y)}};
}

void DrawSprite(Painter& p, const Quad& q, const Sprite& sprite, Color tint, bool flipX, bool flipY,
                const Material* material, Vector2 tiles) {
    const Texture2D* tex = sprite.texture().get();
    if (material && material->mainTexture) tex = material->mainTexture.get();
    if (!tex || tex->bitmap().empty()) {
        p.FillQuad(q, tint);
        return;
    }
    float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    Rect r = sprite.rect();
    // The sprite's rectangle as fractions of the texture: 32x32 at (64, 0) in a 128x64 texture
    // gives {0.5, 0, 0.25, 0.5}. A texture from the material is used whole instead, because the
    // sprite's rectangle does not describe it.
    Rect uv{r.x / tw, r.y / th, r.width / tw, r.height / th};
    if (material && material->mainTexture) uv = {0, 0, 1, 1};
    bool repeat = tex->wrapMode == TextureWrapMode::Repeat || tiles.x != 1 || tiles.y != 1;
    uv.width *= tiles.x;
    uv.height *= tiles.y;
    if (material) {
        tint = tint * material->EffectiveTint();
        Vector2 off = material->EffectiveOffset();
        // Moved or scaled uv can leave the 0 to 1 range, so repeat is switched on with them. The
        // scale multiplies any tiling already applied.
        if (off.x != 0 || off.y != 0 || material->mainTextureScale != Vector2{1, 1}) {
            uv.x += off.x;
            uv.y += off.y;
            uv.width *= material->mainTextureScale.x;
            uv.height *= material->mainTextureScale.y;
            repeat = true;
        }
    }
    // A flip starts at the far edge and runs backwards over the same part: x 0.25 with width 0.5
    // becomes x 0.75 with width -0.5.
    if (flipX) uv = {uv.x + uv.width, uv.y, -uv.width, uv.height};
    if (flipY) uv = {uv.x, uv.y + uv.height, uv.width, -uv.height};
    p.DrawQuad(q, tex->bitmap(), uv, tint, repeat);
}

}  // namespace gfx

Rect SpriteRenderer::bounds() const {
    Vector2 sz = drawMode == SpriteDrawMode::Simple && sprite ? sprite->worldSize() : size;
    Vector2 pivot = sprite ? sprite->pivot() : Vector2{0.5f, 0.5f};
    Vector3 scale = transform()->lossyScale();
    Vector3 pos = transform()->position();
    float w = sz.x * std::fabs(scale.x), h = sz.y * std::fabs(scale.y);
    // The signed scale moves the centre to the mirrored side, while w and h use its absolute value
    // and stay positive. With pivot 0, width 2 and scale 1 the centre lies 1 to the right of the
    // position.
    float cx = pos.x + (0.5f - pivot.x) * sz.x * scale.x, cy = pos.y + (0.5f - pivot.y) * sz.y * scale.y;
    return {cx - w / 2, cy - h / 2, w, h};
}

void SpriteRenderer::Render(gfx::Painter& p, const Camera& camera) {
    if (!sprite) return;
    Vector2 sz = drawMode == SpriteDrawMode::Simple ? sprite->worldSize() : size;
    Vector2 pv = sprite->pivot();
    Rect local{-pv.x * sz.x, -pv.y * sz.y, sz.x, sz.y};
    gfx::Quad q = gfx::WorldQuad(*transform(), local, camera);
    Vector2 tiles{1, 1};
    if (drawMode == SpriteDrawMode::Tiled) {
        Vector2 one = sprite->worldSize();
        // A sprite 1 unit wide drawn 3 units wide repeats 3 times. A sprite without extent counts
        // as one tile, which avoids a division by zero.
        tiles = {one.x > 0 ? sz.x / one.x : 1, one.y > 0 ? sz.y / one.y : 1};
    }
    gfx::DrawSprite(p, q, *sprite, color, flipX, flipY, sharedMaterial.get(), tiles);
}

void MeshRenderer::Render(gfx::Painter& p, const Camera& camera) {
    gfx::Quad q = gfx::WorldQuad(*transform(), {-0.5f, -0.5f, 1, 1}, camera);
    Material* m = sharedMaterial.get();
    if (m && m->mainTexture) {
        // A temporary sprite over the whole texture lets DrawSprite apply the material's tint,
        // offset and scale. White as the base colour leaves that tint unchanged.
        auto sprite = Sprite::Create(m->mainTexture, {0, 0, static_cast<float>(m->mainTexture->width()),
                                                      static_cast<float>(m->mainTexture->height())});
        gfx::DrawSprite(p, q, *sprite, Color::white(), false, false, m);
    } else {
        p.FillQuad(q, m ? m->EffectiveTint() : Color::white());
    }
}

}  // namespace engine
