/*
 * Works out how a canvas is sized, scaled, ordered and projected, and what the groups above an
 * object allow. Mode, camera and scale come from the topmost enabled canvas, so a nested canvas's
 * own values for these have no effect. UpdateRoot writes the resulting size and placement into the
 * root's rect, and the point conversions rely on that placement. Group settings are gathered from
 * the object upwards until a group ignores its parents.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/backend.h"
#include "engine/gfx/frame_renderer.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_tree.h"

namespace engine::ui {
namespace {
// Raw pointers in order of construction, not drawing order. The constructor and destructor keep
// the list exact, and disabled canvases stay in it.
std::vector<Canvas*>& Canvases() {
    static std::vector<Canvas*> list;
    return list;
}
}  // namespace

Canvas::Canvas() {
    gfx::FrameRenderer::Ensure();
    Canvases().push_back(this);
}
Canvas::~Canvas() { std::erase(Canvases(), this); }
const std::vector<Canvas*>& Canvas::All() { return Canvases(); }

RectTransform* Canvas::rectTransform() const { return detail::ComponentAs<RectTransform>(transform()); }

// Only enabled ancestors count: disabling a parent canvas turns its nested canvas into a root,
// which UpdateRoot then sizes to the screen.
bool Canvas::isRootCanvas() const {
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

// The walk does not stop at the first match, so the topmost enabled canvas wins.
Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

// The nearest enabled canvas above answers for one that does not override. With a root of order 0,
// an overriding child of 5 and a plain grandchild of 9, the grandchild gets 5.
int Canvas::EffectiveSortingOrder() const {
    if (isRootCanvas() || overrideSorting) return sortingOrder;
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) return c->EffectiveSortingOrder();
    return sortingOrder;
}

// A camera canvas without a camera counts as overlay. UpdateRoot depends on this when it uses
// worldCamera unchecked.
RenderMode Canvas::EffectiveMode() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceCamera && !root->worldCamera) return RenderMode::ScreenSpaceOverlay;
    return root->renderMode;
}

const Camera* Canvas::EffectiveCamera() const {
    const Canvas* root = rootCanvas();
    switch (EffectiveMode()) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            return root->worldCamera.get();
        case RenderMode::WorldSpace:
            return root->worldCamera ? root->worldCamera.get() : Camera::main();
    }
    return nullptr;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (auto* s = root->GetComponent<CanvasScaler>(); s && s->enabled())
        return s->ComputeScale(Screen::width(), Screen::height());
    return 1.f;
}

// An overlay root is placed so that one world unit is one pixel, hence x and y pass through
// unchanged.
Vector2 Canvas::WorldToScreen(Vector3 w) const {
    if (EffectiveMode() == RenderMode::ScreenSpaceOverlay) return {w.x, w.y};
    const Camera* cam = EffectiveCamera();
    if (!cam) return {w.x, w.y};
    Vector3 s = cam->WorldToScreenPoint(w);
    return {s.x, s.y};
}

Vector3 Canvas::ScreenToWorld(Vector2 s) const {
    if (EffectiveMode() == RenderMode::ScreenSpaceOverlay) return {s.x, s.y, 0};
    const Camera* cam = EffectiveCamera();
    if (!cam) return {s.x, s.y, 0};
    // Depth is the distance along world z, the same convention UpdateRoot uses to place the plane.
    float z = transform()->position().z - cam->transform()->position().z;
    return cam->ScreenToWorldPoint({s.x, s.y, z});
}

void Canvas::UpdateRoot() {
    if (!isRootCanvas()) return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    RenderMode mode = EffectiveMode();
    if (mode == RenderMode::WorldSpace) return;
    float s = scaleFactor();
    // A zero scale would make the size below infinite.
    if (s <= 0) s = 1;
    float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    rt->set_pivot({0.5f, 0.5f});
    // Size times scale must give the screen again: 1600x1200 at scale 2 is a rect of 800x600,
    // scaled by 2 and centred at (800, 600).
    rt->SetSizeInternal({W / s, H / s});
    if (mode == RenderMode::ScreenSpaceOverlay) {
        rt->set_localScale({s, s, s});
        rt->set_localEulerAngles({0, 0, 0});
        rt->set_position({W / 2, H / 2, 0});
    } else {
        const Camera* cam = worldCamera.get();
        // World units per canvas unit: at 0.01 units per pixel and scale 2, k is 0.02.
        float k = cam->unitsPerPixel() * s;
        rt->set_localScale({k, k, k});
        rt->set_localEulerAngles({0, 0, 0});
        Vector3 cp = cam->transform()->position();
        // The canvas covers the camera's view at planeDistance in front of it.
        Vector3 centre = cam->ViewportToWorldPoint({0.5f, 0.5f, planeDistance});
        rt->set_position({centre.x, centre.y, cp.z + planeDistance});
    }
}

void Canvas::ForceUpdateCanvases() { UpdateAllCanvases(); }

float CanvasScaler::ComputeScale(int w, int h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
    float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
    float m = mathf::Clamp01(matchWidthOrHeight);
    // Blending logarithms weighs doubling and halving equally. For an 800x600 reference on a
    // 1600x600 screen, lw is 1 and lh is 0: matching 0 gives 2, 1 gives 1 and 0.5 gives about
    // 1.41.
    return std::pow(2.f, lw + (lh - lw) * m);
}

namespace {
// Visits enabled groups from the object upwards. A group that ignores its parents stops the walk
// only after its own level, so other groups on the same object still count. A disabled group
// neither contributes nor stops.
template <class F>
void ForGroups(const GameObject* go, F&& f) {
    for (const GameObject* g = go; g; g = g->parent()) {
        bool stop = false;
        // Straight over the components: these checks run every frame for every widget, and a
        // list of the groups would cost an allocation at every level.
        g->ForEachComponent<CanvasGroup>([&](CanvasGroup* cg) {
            if (!cg->enabled()) return;
            f(cg);
            if (cg->ignoreParentGroups) stop = true;
        });
        if (stop) return;
    }
}
}  // namespace

float GroupAlpha(const GameObject* go) {
    float a = 1;
    ForGroups(go, [&](CanvasGroup* cg) { a *= cg->alpha; });
    return a;
}
bool GroupInteractable(const GameObject* go) {
    bool on = true;
    ForGroups(go, [&](CanvasGroup* cg) { on = on && cg->interactable; });
    return on;
}
// The cached pointers are raw, so hierarchyVersion must change whenever a group is added, removed
// or destroyed. Disabled groups are cached too, because enabling one need not rebuild the list.
bool CanvasGroupChain::Interactable(const GameObject* go) {
    if (go != of_ || version_ != detail::hierarchyVersion) {
        groups_.clear();
        for (const GameObject* g = go; g; g = g->parent()) {
            g->ForEachComponent<CanvasGroup>([this](CanvasGroup* cg) { groups_.push_back({cg, false}); });
            // On a level without groups this marks the previous last entry again, which changes
            // nothing.
            if (!groups_.empty()) groups_.back().lastOfLevel = true;
        }
        of_ = go;
        version_ = detail::hierarchyVersion;
    }
    bool on = true, stop = false;
    for (const Entry& e : groups_) {
        if (e.group->enabled()) {
            on = on && e.group->interactable;
            if (e.group->ignoreParentGroups) stop = true;
        }
        // Stopping only at the end of a level keeps the result equal to that of ForGroups.
        if (e.lastOfLevel && stop) break;
    }
    return on;
}
bool GroupBlocksRaycasts(const GameObject* go) {
    bool on = true;
    ForGroups(go, [&](CanvasGroup* cg) { on = on && cg->blocksRaycasts; });
    return on;
}

}  // namespace engine::ui
