/*
 * Draws images, raw images and text by mapping local rectangles to screen quads and handing these
 * to the painter of the draw context. ScreenQuad does that mapping through the transform and the
 * canvas, and Graphic::Raycast uses it too, so hit tests follow the same rotation and scale as the
 * drawing. The colour is built from the graphic, its tint, its material and the alpha of the
 * context. Radial fills narrow the painter's clip, which is shared with whatever is drawn next, so
 * they save it first and put it back. Text keeps its layouts between frames and lays out again
 * when an input changes.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/frame_renderer.h"
#include "engine/gfx/renderer.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

Graphic::Graphic() { gfx::FrameRenderer::Ensure(); }
Graphic::~Graphic() = default;

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }
// The canvas found is kept until one of two global counters moves, so a change of parents or
// activation must raise its counter or a stale pointer is returned. A null result is kept in the
// same way, which spares graphics outside a canvas the repeated search.
Canvas* Graphic::canvas() const {
    if (kept_.hierarchy == detail::hierarchyVersion && kept_.activation == detail::activationVersion)
        return kept_.canvas;
    kept_.canvas = GetComponentInParent<Canvas>(true);
    kept_.hierarchy = detail::hierarchyVersion, kept_.activation = detail::activationVersion;
    return kept_.canvas;
}

// Corners come out as bottom-left, top-left, top-right, bottom-right of the local rectangle;
// PixelsPerUnit and Raycast index them in that order. Each corner is mapped by itself, so a
// rotated rectangle stays rotated. With no canvas, world x and y are taken as screen coordinates.
gfx::Quad Graphic::ScreenQuad(Rect local) const {
    const Canvas* c = canvas();
    auto map = [&](float x, float y) -> Vector2 {
        Vector3 w = transform()->TransformPoint({x, y, 0});
        return c ? c->WorldToScreen(w) : Vector2{w.x, w.y};
    };
    return gfx::Quad{{map(local.x, local.y), map(local.x, local.yMax()), map(local.xMax(), local.yMax()),
                      map(local.xMax(), local.y)}};
}

// Measures the bottom edge of a 1 x 1 local square on the screen: if it is 2 pixels long, the
// result is 2. A graphic scaled to nothing gives 1 instead of 0, which keeps font sizes and text
// areas from collapsing.
float Graphic::PixelsPerUnit() const {
    gfx::Quad q = ScreenQuad({0, 0, 1, 1});
    float s = (q.corner[3] - q.corner[0]).magnitude();
    return s > 1e-6f ? s : 1.f;
}

// The context's alpha scales the alpha channel alone; red, green and blue pass through unchanged
// by it.
Color Graphic::DrawColor(const UiDrawContext& ctx) const {
    Color c = color * tint_;
    if (material) c = c * material->EffectiveTint();
    c.a *= ctx.alpha;
    return c;
}

// The fade changes the tint, not the colour field, so the graphic's own colour survives. Without
// useAlpha the present tint alpha stays: a tint at alpha 0.5 sent to red becomes red at 0.5.
void Graphic::CrossFadeColor(Color target, float, bool, bool useAlpha) {
    tint_ = useAlpha ? target : Color{target.r, target.g, target.b, tint_.a};
}
void Graphic::CrossFadeAlpha(float alpha, float, bool) { tint_.a = alpha; }

// The vertex order matters: Draw takes the first and third of each four as opposite corners. The
// vertices carry the plain colour without tint or material, as Draw multiplies those in later.
void Graphic::OnPopulateMesh(VertexHelper& vh) {
    Rect r = rectTransform() ? rectTransform()->rect() : Rect{};
    vh.AddVert({r.x, r.y, 0}, color, {0, 0});
    vh.AddVert({r.x, r.yMax(), 0}, color, {0, 1});
    vh.AddVert({r.xMax(), r.yMax(), 0}, color, {1, 1});
    vh.AddVert({r.xMax(), r.y, 0}, color, {1, 0});
}

// An override of OnPopulateMesh must deliver vertices in fours, each four an axis-aligned
// rectangle in local space. Position and uv are read from the first and third vertex and the
// colour from the first, so a colour blend between the corners is not drawn. A remainder of fewer
// than four is skipped: six vertices give one quad.
void Graphic::Draw(UiDrawContext& ctx) {
    VertexHelper vh;
    OnPopulateMesh(vh);
    TexturePtr tex = mainTexture();
    if (material && material->mainTexture) tex = material->mainTexture;
    const auto& v = vh.vertices();
    // DrawColor would not do here, because the vertex colours already contain the graphic's colour
    // and it would be applied twice.
    Color extra = tint_;
    if (material) extra = extra * material->EffectiveTint();
    extra.a *= ctx.alpha;
    for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
        gfx::Quad q = ScreenQuad({v[i].position.x, v[i].position.y, v[i + 2].position.x - v[i].position.x,
                                  v[i + 2].position.y - v[i].position.y});
        Color c = v[i].color * extra;
        if (tex) {
            Rect uv{v[i].uv0.x, v[i].uv0.y, v[i + 2].uv0.x - v[i].uv0.x, v[i + 2].uv0.y - v[i].uv0.y};
            ctx.painter->DrawQuad(q, tex->bitmap(), uv, c);
        } else {
            ctx.painter->FillQuad(q, c);
        }
    }
}

bool Graphic::Raycast(Vector2 p) const {
    auto* rt = rectTransform();
    if (!rt) return false;
    gfx::Quad q = ScreenQuad(rt->rect());
    // Inside the parallelogram spanned by the bottom-left corner.
    Vector2 o = q.corner[0], ex = q.corner[3] - o, ey = q.corner[1] - o, d = p - o;
    float det = ex.x * ey.y - ey.x * ex.y;
    if (std::fabs(det) < 1e-9f) return false;
    float s = (d.x * ey.y - ey.x * d.y) / det, t = (ex.x * d.y - d.x * ex.y) / det;
    return s >= 0 && s <= 1 && t >= 0 && t <= 1;
}

// ---------------------------------------------------------------- Image
TexturePtr Image::mainTexture() const {
    auto s = activeSprite();
    return s ? s->texture() : nullptr;
}

// Sprite pixels divided by the multiplier give local units: a sprite 100 pixels wide at multiplier
// 2 becomes 50 units wide. Without a sprite or rect transform the size stays as it is.
void Image::SetNativeSize() {
    auto s = activeSprite();
    auto* rt = rectTransform();
    if (!s || !rt) return;
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, s->rect().width / pixelsPerUnitMultiplier);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, s->rect().height / pixelsPerUnitMultiplier);
}

float Image::preferredWidth() {
    auto s = activeSprite();
    return s ? s->rect().width / pixelsPerUnitMultiplier : 0;
}
float Image::preferredHeight() {
    auto s = activeSprite();
    return s ? s->rect().height / pixelsPerUnitMultiplier : 0;
}

namespace {
// Draws part (s0..s1, t0..t1 in 0..1 of the rect) of a sprite.
void DrawPart(const Graphic& g, UiDrawContext& ctx, Rect r, const Sprite* sprite, Color c, float s0, float t0, float s1,
              float t1, Vector2 tiles = {1, 1}) {
    // The same fractions cut the rectangle and the sprite, so a part shows its own piece of the
    // picture instead of a squeezed whole. With s from 0 to 0.5, a rectangle 200 wide and a sprite
    // 64 wide, the left 100 units show the left 32 pixels.
    Rect local{r.x + r.width * s0, r.y + r.height * t0, r.width * (s1 - s0), r.height * (t1 - t0)};
    gfx::Quad q = g.ScreenQuad(local);
    if (!sprite || !sprite->texture()) {
        ctx.painter->FillQuad(q, c);
        return;
    }
    const Texture2D& tex = *sprite->texture();
    float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
    Rect sr = sprite->rect();
    Rect uv{(sr.x + sr.width * s0) / tw, (sr.y + sr.height * t0) / th, sr.width * (s1 - s0) / tw,
            sr.height * (t1 - t0) / th};
    // With tiles the uv counts copies of the texture, so its size may exceed 1 and the painter has
    // to wrap it.
    bool repeat = tiles.x != 1 || tiles.y != 1;
    if (repeat) {
        uv = {0, 0, tiles.x, tiles.y};
    }
    if (g.material) {
        Vector2 off = g.material->EffectiveOffset();
        // A shifted uv runs past the edge of the picture, so an offset on either axis turns
        // wrapping on.
        if (off.x != 0 || off.y != 0) {
            uv.x += off.x;
            uv.y += off.y;
            repeat = true;
        }
    }
    ctx.painter->DrawQuad(q, tex.bitmap(), uv, c, repeat);
}

// Strips run from bottom to top, each in the colour at its middle. The lowest spans 0 to 1/16 and
// blends at 1/32, so the end strips come close to the two gradient colours without reaching them.
// Sprite and image colour are multiplied in, so the picture shows through.
void ApplyGradient(const Graphic& g, UiDrawContext& ctx, Rect r, const Sprite* sprite, Color c, const Gradient& grad) {
    constexpr int kStrips = 16;
    for (int i = 0; i < kStrips; ++i) {
        float t0 = i / float(kStrips), t1 = (i + 1) / float(kStrips);
        Color k = Color::Lerp(grad.bottomColor, grad.topColor, (t0 + t1) / 2);
        DrawPart(g, ctx, r, sprite, c * k, 0, t0, 1, t1);
    }
}
}  // namespace

void Image::Draw(UiDrawContext& ctx) {
    auto* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    Color c = DrawColor(ctx);
    if (c.a <= 0) return;
    SpritePtr s = activeSprite();
    // Shrinks the drawn rectangle to the sprite's proportions and centres it. A 2:1 sprite in a
    // 100 x 100 rectangle is drawn 50 high, starting 25 up. Graphic::Raycast still tests the full
    // rectangle, so the empty margins count as hits there. The height checks guard the two
    // divisions.
    if (preserveAspect && s && s->rect().height > 0 && r.height > 0) {
        float spriteAspect = s->rect().width / s->rect().height, rectAspect = r.width / r.height;
        if (spriteAspect > rectAspect) {
            float h = r.width / spriteAspect;
            r = {r.x, r.y + (r.height - h) / 2, r.width, h};
        } else {
            float w = r.height * spriteAspect;
            r = {r.x + (r.width - w) / 2, r.y, w, r.height};
        }
    }
    const Sprite* sp = s.get();
    // An enabled gradient replaces the switch below, so the image type has no effect while it is
    // on.
    if (auto* grad = GetComponent<Gradient>(); grad && grad->enabled()) {
        ApplyGradient(*this, ctx, r, sp, c, *grad);
        return;
    }
    switch (type) {
        case Type::Simple:
            DrawPart(*this, ctx, r, sp, c, 0, 0, 1, 1);
            break;
        case Type::Tiled: {
            if (!sp) {
                DrawPart(*this, ctx, r, sp, c, 0, 0, 1, 1);
                break;
            }
            // The number of copies is the rectangle's size over the tile's size: 250 units across
            // with tiles of 100 gives 2.5. A larger multiplier makes smaller tiles and so more of
            // them. A sprite side of zero falls back to one copy.
            float tw = sp->rect().width / pixelsPerUnitMultiplier, th = sp->rect().height / pixelsPerUnitMultiplier;
            DrawPart(*this, ctx, r, sp, c, 0, 0, 1, 1, {tw > 0 ? r.width / tw : 1, th > 0 ? r.height / th : 1});
            break;
        }
        case Type::Sliced: {
            // The border holds left, bottom, right and top in x, y, z and w. With no border there
            // is nothing to keep unstretched, so the sprite is drawn in one piece.
            Vector4 b = sp ? sp->border : Vector4{};
            if (!sp || (b.x == 0 && b.y == 0 && b.z == 0 && b.w == 0)) {
                DrawPart(*this, ctx, r, sp, c, 0, 0, 1, 1);
                break;
            }
            // Nine parts: corners keep their size, edges and centre stretch.
            float sw = sp->rect().width, sh = sp->rect().height;
            float m = 1.f / pixelsPerUnitMultiplier;
            // Borders are capped at half the rectangle so that opposite corners meet instead of
            // overlapping. With borders of 20 in a width of 30, each gets 15 and the middle column
            // has no width.
            float lx = std::min(b.x * m, r.width / 2), rx = std::min(b.z * m, r.width / 2);
            float by = std::min(b.y * m, r.height / 2), ty = std::min(b.w * m, r.height / 2);
            float xs[4] = {r.x, r.x + lx, r.xMax() - rx, r.xMax()};
            float ys[4] = {r.y, r.y + by, r.yMax() - ty, r.yMax()};
            // These cuts are fractions of the sprite and ignore the cap above, so in a small
            // rectangle whole corners are shown squeezed, not cropped. A sprite 64 wide with
            // borders of 16 is cut at 0, 0.25, 0.75 and 1.
            float us[4] = {0, b.x / sw, 1 - b.z / sw, 1};
            float vs[4] = {0, b.y / sh, 1 - b.w / sh, 1};
            const Texture2D& tex = *sp->texture();
            float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
            Rect sr = sp->rect();
            for (int yi = 0; yi < 3; ++yi)
                for (int xi = 0; xi < 3; ++xi) {
                    // Leaving out the centre turns the sprite into a frame.
                    if (xi == 1 && yi == 1 && !fillCenter) continue;
                    Rect local{xs[xi], ys[yi], xs[xi + 1] - xs[xi], ys[yi + 1] - ys[yi]};
                    if (local.width <= 0 || local.height <= 0) continue;
                    Rect uv{(sr.x + sr.width * us[xi]) / tw, (sr.y + sr.height * vs[yi]) / th,
                            sr.width * (us[xi + 1] - us[xi]) / tw, sr.height * (vs[yi + 1] - vs[yi]) / th};
                    ctx.painter->DrawQuad(ScreenQuad(local), tex.bitmap(), uv, c);
                }
            break;
        }
        case Type::Filled: {
            float f = mathf::Clamp01(fillAmount);
            if (f <= 0) break;
            if (fillMethod == FillMethod::Horizontal) {
                // Origin 1 fills from the right edge: at 0.3 the part from 0.7 to 1 is shown.
                // Other values fill from the left. The picture is uncovered in place, not
                // stretched to the filled width.
                if (fillOrigin == 1)
                    DrawPart(*this, ctx, r, sp, c, 1 - f, 0, 1, 1);
                else
                    DrawPart(*this, ctx, r, sp, c, 0, 0, f, 1);
            } else if (fillMethod == FillMethod::Vertical) {
                // The same for height, with origin 1 filling down from the top edge.
                if (fillOrigin == 1)
                    DrawPart(*this, ctx, r, sp, c, 0, 1 - f, 1, 1);
                else
                    DrawPart(*this, ctx, r, sp, c, 0, 0, 1, f);
            } else if (fillMethod == FillMethod::Radial360 && sp && sp->texture()) {
                // The picture itself, shown where the pie covers it: the covered runs of each
                // pixel row of the upright rectangle, each drawn through a clip of its own.
                gfx::Quad whole = ScreenQuad(r);
                // The upright box around the four corners bounds the pixels to test, so a rotated
                // image is still scanned completely.
                float minx = whole.corner[0].x, maxx = minx, miny = whole.corner[0].y, maxy = miny;
                for (auto& k : whole.corner) {
                    minx = std::min(minx, k.x), maxx = std::max(maxx, k.x);
                    miny = std::min(miny, k.y), maxy = std::max(maxy, k.y);
                }
                const Vector2 centre{(minx + maxx) / 2, (miny + maxy) / 2};
                // Each origin step turns the start by 90 degrees: 0 starts at -90, 1 at 0 along
                // +x, 2 at 90.
                const float startDeg = fillOrigin * 90.f - 90.f;  // 0: from the bottom
                const float sweep = f * 360.f;
                // Measures how far a point lies from the start in the fill direction and compares
                // that with the sweep. fmod keeps the sign, so negative results are lifted into
                // 0..360. Clockwise from origin 0, a point straight to the left has angle 180: -90
                // - 180 = -270 becomes 90, which a fill of 0.25 just covers. A point to the right
                // gives 270 and is left out.
                auto covered = [&](float x, float y) {
                    float a = std::atan2(y - centre.y, x - centre.x) * mathf::Rad2Deg;
                    float d = fillClockwise ? startDeg - a : a - startDeg;
                    d = std::fmod(d, 360.f);
                    if (d < 0) d += 360.f;
                    return f >= 1 || d <= sweep;
                };
                const Rect old = ctx.painter->clip();
                for (int y = static_cast<int>(std::floor(miny)); y < static_cast<int>(std::ceil(maxy)); ++y) {
                    int x = static_cast<int>(std::floor(minx));
                    const int end = static_cast<int>(std::ceil(maxx));
                    // A pixel row can hold several covered runs, for example on both sides of an
                    // open wedge, so the scan goes on after each one. Pixels are judged at their
                    // centres.
                    while (x < end) {
                        while (x < end && !covered(x + 0.5f, y + 0.5f)) ++x;
                        const int from = x;
                        while (x < end && covered(x + 0.5f, y + 0.5f)) ++x;
                        // No covered pixel was left in the row; x is at the end and the loop
                        // stops.
                        if (x <= from) continue;
                        // Each run is cut to the clip that was active before, so the pie cannot
                        // paint outside an enclosing clip area.
                        const float x0 = std::max(old.x, static_cast<float>(from)),
                                    y0 = std::max(old.y, static_cast<float>(y));
                        const float x1 = std::min(old.xMax(), static_cast<float>(x)),
                                    y1 = std::min(old.yMax(), y + 1.f);
                        if (x1 <= x0 || y1 <= y0) continue;
                        ctx.painter->SetClip({x0, y0, x1 - x0, y1 - y0});
                        // The whole image is drawn for each run and the clip lets through the run
                        // alone. This keeps the picture aligned between rows, at the price of one
                        // draw call per run.
                        DrawPart(*this, ctx, r, sp, c, 0, 0, 1, 1);
                    }
                }
                ctx.painter->SetClip(old);
            } else {
                // Radial fills: thin wedges from the centre approximate the pie.
                float total = fillMethod == FillMethod::Radial360   ? 360.f
                              : fillMethod == FillMethod::Radial180 ? 180.f
                                                                    : 90.f;
                // This branch takes the half and quarter pies, and full circles that have no
                // textured sprite. They are filled with flat colour.
                float startDeg = fillOrigin * 90.f - 90.f;  // 0: from the bottom
                // Aims at about 3 degrees per wedge: half of a 180 degree fill covers 90 degrees
                // in 30 steps. Small fills still get four.
                int steps = std::max(4, static_cast<int>(f * total / 3));
                Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
                // The full diagonal is twice the distance from the centre to a corner, so the
                // outer ends of the wedges lie well outside the rectangle.
                float radius = std::sqrt(r.width * r.width + r.height * r.height);
                Rect old = ctx.painter->clip();
                gfx::Quad whole = ScreenQuad(r);
                float minx = whole.corner[0].x, maxx = minx, miny = whole.corner[0].y, maxy = miny;
                for (auto& k : whole.corner) {
                    minx = std::min(minx, k.x), maxx = std::max(maxx, k.x);
                    miny = std::min(miny, k.y), maxy = std::max(maxy, k.y);
                }
                Rect clip{minx, miny, maxx - minx, maxy - miny};
                float ox = std::max(old.x, clip.x), oy = std::max(old.y, clip.y);
                // Because the wedges reach too far, the clip is what gives the pie its outer edge.
                // It is the overlap of the image's box with the previous clip, so enclosing limits
                // still hold.
                ctx.painter->SetClip(
                    {ox, oy, std::min(old.xMax(), clip.xMax()) - ox, std::min(old.yMax(), clip.yMax()) - oy});
                Color fillColor = c;
                for (int i = 0; i < steps; ++i) {
                    // Both angles are computed from the step number, not summed up, so one wedge
                    // ends where the next begins and no error builds up. Clockwise fills count the
                    // angle down.
                    float a0 = startDeg + (fillClockwise ? -1 : 1) * f * total * i / steps;
                    float a1 = startDeg + (fillClockwise ? -1 : 1) * f * total * (i + 1) / steps;
                    Vector2 p0 =
                        centre + Vector2{std::cos(a0 * mathf::Deg2Rad), std::sin(a0 * mathf::Deg2Rad)} * radius;
                    Vector2 p1 =
                        centre + Vector2{std::cos(a1 * mathf::Deg2Rad), std::sin(a1 * mathf::Deg2Rad)} * radius;
                    // Points are mapped singly here because a wedge is not a rectangle that
                    // ScreenQuad could take; the mapping itself must stay the same as there.
                    auto toScreen = [&](Vector2 lp) {
                        Vector3 w = transform()->TransformPoint({lp.x, lp.y, 0});
                        const Canvas* cv = canvas();
                        return cv ? cv->WorldToScreen(w) : Vector2{w.x, w.y};
                    };
                    Vector2 sc = toScreen(centre), s0 = toScreen(p0), s1 = toScreen(p1);
                    // A thin parallelogram centre -> p0 / p1 covers the wedge closely enough.
                    // The parallelogram on centre, p0 and p1 covers the wedge; its far half lies
                    // beyond the rectangle (p0 and p1 are a diagonal away) and is clipped.
                    gfx::Quad wedge{{sc, s0, s0 + (s1 - sc), s1}};
                    ctx.painter->FillQuad(wedge, fillColor);
                }
                ctx.painter->SetClip(old);
            }
            break;
        }
    }
}

// ---------------------------------------------------------------- RawImage
void RawImage::Draw(UiDrawContext& ctx) {
    auto* rt = rectTransform();
    if (!rt) return;
    Color c = DrawColor(ctx);
    gfx::Quad q = ScreenQuad(rt->rect());
    if (!texture) {
        ctx.painter->FillQuad(q, c);
        return;
    }
    Rect uv = uvRect;
    // Wrapping is needed when the uv rectangle leaves 0..1: {0, 0, 3, 1} has xMax 3 and shows the
    // texture three times side by side. A texture set to repeat wraps in any case.
    bool repeat =
        uv.x < 0 || uv.y < 0 || uv.xMax() > 1 || uv.yMax() > 1 || texture->wrapMode == TextureWrapMode::Repeat;
    ctx.painter->DrawQuad(q, texture->bitmap(), uv, c, repeat);
}

// ---------------------------------------------------------------- Text
Text::Text() { color = Color{0.196f, 0.196f, 0.196f, 1}; }

// Refills the given entry without looking at what it held; the callers compare the key first. The
// reference points into that entry and its contents change with the next refill. The best-fit
// values are not stored here, so Layout adds them itself.
const gfx::TextLayout& Text::CachedLayoutFor(CachedLayout& cache, Vector2 area, const gfx::TextSettings& settings,
                                             int usedSize) const {
    cache.valid = true;
    cache.text = text_;
    cache.area = area;
    cache.settings = settings;
    cache.usedSize = usedSize;
    cache.layout = gfx::LayoutText(text_, area, settings);
    return cache.layout;
}

// Lays the text out in screen pixels, with ppu as the factor from local units, so glyphs are made
// at their final size. The result is a copy, which lets Draw recolour the glyphs without spoiling
// the cache.
gfx::TextLayout Text::Layout(float ppu, int* usedSize) const {
    auto* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    gfx::TextSettings s;
    s.alignment = alignment;
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.richText = supportRichText;
    s.lineSpacing = lineSpacing;
    s.style = static_cast<int>(fontStyle);
    s.color = Color::white();
    s.scale = ppu;
    Vector2 area{r.width * ppu, r.height * ppu};
    // The best-fit inputs decide the final size but are not part of TextSettings, so they form a
    // separate piece of the key.
    const int bestFit[3] = {resizeTextForBestFit ? 1 : 0, resizeTextMinSize, resizeTextMaxSize};
    s.fontSize = fontSize;  // the unscaled size stands in the key; the scale is in s.scale
    CachedLayout& c = drawLayout_;
    // The comparison comes before the size search, which may lay the text out many times.
    if (c.valid && c.text == text_ && c.area.x == area.x && c.area.y == area.y && c.settings == s &&
        std::equal(bestFit, bestFit + 3, c.bestFit)) {
        if (usedSize) *usedSize = c.usedSize;
        return c.layout;
    }
    int size = fontSize;
    if (resizeTextForBestFit) {
        size = resizeTextMaxSize;
        // Tries sizes from the largest down and stops at the first that fits, with half a pixel of
        // tolerance. With limits 40 and 10 it tests 40 to 11; if none fits, 10 is used untested.
        for (; size > resizeTextMinSize; --size) {
            gfx::TextSettings fit = s;
            fit.fontSize = std::max(1, static_cast<int>(size * ppu + 0.5f));
            gfx::TextLayout l = gfx::LayoutText(text_, area, fit);
            if (l.height <= area.y + 0.5f && l.width <= area.x + 0.5f) break;
        }
    }
    gfx::TextSettings used = s;
    // Rounds to whole pixels: size 14 at 1.5 pixels per unit gives 21. The floor of 1 keeps tiny
    // scales from asking for size 0.
    used.fontSize = std::max(1, static_cast<int>(size * ppu + 0.5f));
    if (usedSize) *usedSize = size;
    CachedLayoutFor(c, area, used, size);
    // This must follow the refill, which stored the scaled size. Left like that, the next lookup
    // would miss whenever the two sizes differ, and the text would be laid out again on each draw.
    c.settings = s;  // keyed by what was asked for
    std::copy(bestFit, bestFit + 3, c.bestFit);
    return c.layout;
}

// Measures in local units with wrapping off, so the current width has no influence. A cache of its
// own keeps measuring from pushing out the layout used for drawing.
float Text::preferredWidth() {
    gfx::TextSettings s;
    s.fontSize = fontSize;
    s.wrap = false;
    s.richText = supportRichText;
    s.lineSpacing = lineSpacing;
    s.style = static_cast<int>(fontStyle);
    CachedLayout& c = widthLayout_;
    if (c.valid && c.text == text_ && c.settings == s) return c.layout.width;
    return CachedLayoutFor(c, {0, 0}, s, fontSize).width;
}

float Text::preferredHeight() {
    auto* rt = rectTransform();
    gfx::TextSettings s;
    s.fontSize = fontSize;
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.richText = supportRichText;
    s.lineSpacing = lineSpacing;
    s.style = static_cast<int>(fontStyle);
    // With wrapping, the height depends on the present width, so the width must be settled before
    // this is called. The area's height is a constant 0, which is why the key check compares x
    // alone.
    const Vector2 area{rt ? rt->rect().width : 0, 0};
    CachedLayout& c = heightLayout_;
    if (c.valid && c.text == text_ && c.area.x == area.x && c.settings == s) return c.layout.height;
    return CachedLayoutFor(c, area, s, fontSize).height;
}

void Text::Draw(UiDrawContext& ctx) {
    auto* rt = rectTransform();
    if (!rt || text_.empty()) return;
    float ppu = PixelsPerUnit();
    gfx::TextLayout layout = Layout(ppu);
    // Glyphs coloured by a tag keep their colour and take over just the alpha, so they fade
    // together with the rest. A tag that sets plain white cannot be told from no tag and is tinted
    // too.
    Color c = DrawColor(ctx);
    // Glyph colours are white unless a colour tag set one; tint them with the text colour.
    for (auto& g : layout.glyphs)
        g.color = g.color == Color::white() ? c : Color{g.color.r, g.color.g, g.color.b, g.color.a * c.a};
    if (auto* grad = GetComponent<Gradient>(); grad && grad->enabled() && layout.height > 0) {
        for (auto& g : layout.glyphs) {
            // Each glyph gets one colour from its baseline, measured down from the top. The
            // divisor is the mean of text height and box height: with 20 and 60 pixels it is 40,
            // so a baseline at 10 gives 0.75, near the top colour, and one at 40 gives 0, the
            // bottom colour.
            float t =
                1.f - mathf::Clamp01(g.baseline /
                                     std::max(1.f, layout.height + (rt->rect().height * ppu - layout.height) / 2));
            g.color = g.color * Color::Lerp(grad->bottomColor, grad->topColor, t);
        }
    }
    Rect r = rt->rect();
    // The layout is placed from its top-left corner, hence yMax and not y.
    Vector3 w = transform()->TransformPoint({r.x, r.yMax(), 0});
    const Canvas* cv = canvas();
    Vector2 topLeft = cv ? cv->WorldToScreen(w) : Vector2{w.x, w.y};
    Rect oldClip = ctx.painter->clip();
    // Shadows are drawn before the text so that it lies on top of them. Outlines are found by this
    // search as well, since they derive from Shadow.
    for (auto* sh : gameObject()->GetComponents<Shadow>()) {
        if (!sh->enabled()) continue;
        Color ec = sh->effectColor;
        if (sh->useGraphicAlpha) ec.a *= c.a;
        // The distance is in local units and is scaled to pixels like the font. An outline of (1,
        // -1) at 2 pixels per unit draws four copies, at 2 pixels left or right and 2 up or down.
        Vector2 d = sh->effectDistance * ppu;
        if (dynamic_cast<Outline*>(sh)) {
            for (Vector2 o : {Vector2{d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, d.y}, Vector2{-d.x, -d.y}})
                ctx.painter->DrawText(layout, topLeft + o, 1.f, &ec);
        } else {
            ctx.painter->DrawText(layout, topLeft + d, 1.f, &ec);
        }
    }
    ctx.painter->DrawText(layout, topLeft);
    ctx.painter->SetClip(oldClip);
}

}  // namespace engine::ui
