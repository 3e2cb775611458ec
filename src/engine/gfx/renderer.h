#pragma once
// World renderers (sprites, quads, particles, skeleton figures) and their drawing order.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture.h"

namespace engine {

class Camera;
namespace gfx {
class Painter;
class FrameRendererAccess;
}  // namespace gfx

/// Base of everything drawn in the world. Drawn by sortingLayer, then sortingOrder, then from far
/// (larger z) to near, then in the order the renderers were made.
class Renderer : public Component {
  public:
    Renderer();
    ~Renderer() override;
    int sortingOrder = 0;
    int sortingLayerID = 0;
    std::string sortingLayerName = "Default";

    /// The shared material (none: plain sprite drawing).
    MaterialPtr sharedMaterial;
    /// A private copy of the shared material, made on first use, as material effects expect.
    MaterialPtr material();

    /// Draws with the camera's mapping. Default: nothing.
    virtual void Render(gfx::Painter& painter, const Camera& camera) {}
    /// Tests and tools: whether the last frame drew it on screen.
    bool isVisible() const { return visible_; }

    uint64_t sequence() const { return seq_; }
    static const std::vector<Renderer*>& All();

  protected:
    bool visible_ = false;
    friend class gfx::FrameRendererAccess;

  private:
    uint64_t seq_;
    bool ownsCopy_ = false;
};

enum class SpriteDrawMode { Simple, Sliced, Tiled };

class SpriteRenderer : public Renderer {
  public:
    SpritePtr sprite;
    Color color = Color::white();
    bool flipX = false, flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    /// Size in world units for the tiled and sliced modes.
    Vector2 size{1, 1};
    /// World-space bounds of what it draws (centre and size).
    Rect bounds() const;
    void Render(gfx::Painter& painter, const Camera& camera) override;
};

/// A unit quad drawn with its material's main texture and colour (flat 3D-style objects).
class MeshRenderer : public Renderer {
  public:
    void Render(gfx::Painter& painter, const Camera& camera) override;
};

namespace gfx {
class FrameRendererAccess {
  public:
    static void SetVisible(Renderer* r, bool v) { r->visible_ = v; }
};
/// Screen quad of a world-space rectangle given in the transform's local space.
struct Quad;
Quad WorldQuad(const Transform& t, Rect local, const Camera& camera);
/// Draws a sprite into a screen quad with tint and an optional material.
void DrawSprite(Painter& p, const Quad& q, const Sprite& sprite, Color tint, bool flipX, bool flipY,
                const Material* material, Vector2 tiles = {1, 1});
}  // namespace gfx

}  // namespace engine
