#pragma once
// Drawn user-interface elements: images (simple, sliced, tiled, filled), raw images, texts with
// rich text, masks, and the text effects (shadow, outline, gradient).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/material.h"
#include "engine/gfx/painter.h"
#include "engine/gfx/text_layout.h"
#include "engine/gfx/texture.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class Canvas;

struct UIVertex {
    Vector3 position;  // local space of the graphic
    Color color = Color::white();
    Vector2 uv0;
};

/// Geometry a graphic builds for itself: quads of four vertices (bl, tl, tr, br).
class VertexHelper {
  public:
    void Clear() { verts_.clear(); }
    int currentVertCount() const { return static_cast<int>(verts_.size()); }
    void AddVert(const UIVertex& v) { verts_.push_back(v); }
    void AddVert(Vector3 position, Color color, Vector2 uv) { verts_.push_back({position, color, uv}); }
    /// Quads are taken four vertices at a time; the triangle indices are implied.
    void AddTriangle(int, int, int) {}
    void AddUIVertexQuad(const UIVertex quad[4]) {
        for (int i = 0; i < 4; ++i) verts_.push_back(quad[i]);
    }
    const std::vector<UIVertex>& vertices() const { return verts_; }

  private:
    std::vector<UIVertex> verts_;
};

struct UiDrawContext {
    gfx::Painter* painter = nullptr;
    const Canvas* canvas = nullptr;
    float alpha = 1;
};

class Graphic : public Component {
  public:
    Graphic();
    ~Graphic() override;
    Color color = Color::white();
    bool raycastTarget = true;
    MaterialPtr material;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    /// The texture it draws with (white when none).
    virtual TexturePtr mainTexture() const { return nullptr; }
    /// Builds custom geometry; the default is one quad over the rectangle.
    virtual void OnPopulateMesh(VertexHelper& vh);
    virtual void Draw(UiDrawContext& ctx);
    /// Whether a screen point hits it (inside its rectangle).
    virtual bool Raycast(Vector2 screenPoint) const;

    /// Transition tint (buttons' colour states), multiplied with color when drawing.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    Color tint() const { return tint_; }

    // Geometry is rebuilt every frame; these keep the familiar calls.
    void SetAllDirty() {}
    void SetVerticesDirty() {}
    void SetLayoutDirty() {}
    void SetMaterialDirty() {}

    /// The screen quad of a local rectangle, through the canvas.
    gfx::Quad ScreenQuad(Rect local) const;
    /// Screen pixels per local unit along x (text size, outlines).
    float PixelsPerUnit() const;
    /// Final colour with tint, group alpha and material.
    Color DrawColor(const UiDrawContext& ctx) const;

  protected:
    Color tint_ = Color::white();

  private:
    // The canvas above is asked for every quad drawn: it is kept until the hierarchy, a component
    // or an activation changes. A copy starts without one.
    struct KeptCanvas {
        Canvas* canvas = nullptr;
        uint64_t hierarchy = 0, activation = 0;
        KeptCanvas() = default;
        KeptCanvas(const KeptCanvas&) {}
        KeptCanvas& operator=(const KeptCanvas&) {
            hierarchy = 0;
            return *this;
        }
    };
    mutable KeptCanvas kept_;
};

class Image : public Graphic, public ILayoutElement {
  public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    SpritePtr sprite;
    SpritePtr overrideSprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool fillCenter = true;
    bool preserveAspect = false;
    float pixelsPerUnitMultiplier = 1;

    SpritePtr activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
    TexturePtr mainTexture() const override;
    void SetNativeSize();
    void Draw(UiDrawContext& ctx) override;

    float preferredWidth() override;
    float preferredHeight() override;
};

class RawImage : public Graphic {
  public:
    TexturePtr texture;
    Rect uvRect{0, 0, 1, 1};
    TexturePtr mainTexture() const override { return texture; }
    void Draw(UiDrawContext& ctx) override;
};

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic, public ILayoutElement {
  public:
    Text();
    const std::string& text() const { return text_; }
    void set_text(std::string t) { text_ = std::move(t); }
    std::string fontName = "DejaVuSans";
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    bool supportRichText = true;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10, resizeTextMaxSize = 40;

    float preferredWidth() override;
    float preferredHeight() override;
    void Draw(UiDrawContext& ctx) override;
    /// Layout of the text at a pixel scale, for drawing and tests.
    gfx::TextLayout Layout(float pixelsPerUnit, int* usedSize = nullptr) const;

  private:
    /// One laid-out text and what it was laid out for: a text is laid out again only when its
    /// words, area or settings change, not on every frame.
    struct CachedLayout {
        bool valid = false;
        std::string text;
        Vector2 area;
        gfx::TextSettings settings;
        int bestFit[3] = {0, 0, 0};  // on, smallest, largest size
        int usedSize = 0;
        gfx::TextLayout layout;
    };
    const gfx::TextLayout& CachedLayoutFor(CachedLayout& cache, Vector2 area, const gfx::TextSettings& settings,
                                           int usedSize) const;

    std::string text_;
    mutable CachedLayout drawLayout_, widthLayout_, heightLayout_;
};

/// Clips its children to its rectangle (the graphic of a Mask may stay hidden).
class Mask : public Component {
  public:
    bool showMaskGraphic = true;
};
class RectMask2D : public Component {};

/// Text and image effects next to a graphic.
class BaseMeshEffect : public Component {};
class Shadow : public BaseMeshEffect {
  public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
};
class Outline : public Shadow {};
class Gradient : public BaseMeshEffect {
  public:
    Color topColor = Color::white();
    Color bottomColor = Color::black();
};

}  // namespace engine::ui
