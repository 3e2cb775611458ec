/*
 * Flattens the object tree under a canvas into a list of graphics, parents before their children,
 * and paints that list in order. CanvasBatches picks and sorts the canvases that start a batch;
 * for one of them, DrawBatch asks CollectItems for the items, and CollectItems hands the group
 * state from above the batch to Walk. Clip, alpha and raycast state go down the tree by value, so
 * one child's changes don't reach its siblings, while the output list and depth counter are shared
 * by the whole walk.
 */
#include "engine/ui/ui_tree.h"

#include <algorithm>

#include "engine/gfx/painter.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace engine::ui {
namespace {

bool Usable(Canvas* c) { return c && c->isActiveAndEnabled() && !c->IsPendingDestroy(); }

// The result is the upright box around the four corners, so a rotated rectangle clips by its
// enclosing box. Without a canvas, world x and y are taken as they are.
Rect ScreenBounds(const Graphic* g, RectTransform* rt, const Canvas* canvas) {
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    float minx = 1e30f, miny = 1e30f, maxx = -1e30f, maxy = -1e30f;
    for (auto& w : corners) {
        Vector2 s = canvas ? canvas->WorldToScreen(w) : Vector2{w.x, w.y};
        minx = std::min(minx, s.x), maxx = std::max(maxx, s.x);
        miny = std::min(miny, s.y), maxy = std::max(maxy, s.y);
    }
    (void)g;
    return {minx, miny, maxx - minx, maxy - miny};
}

// Rectangles that don't overlap give size zero, not a negative one: x 0..10 against 20..30 starts
// at 20 with width max(0, -10) = 0.
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

void Walk(GameObject* go, Canvas* batch, Rect clip, bool clipped, float alpha, bool blocks, bool isRoot,
          std::vector<UiItem>& out, int& depth) {
    if (!go->activeInHierarchy()) return;
    // The batch's own canvas may override sorting too; without this exemption a nested batch would
    // return here and stay empty.
    if (!isRoot) {
        auto* c = go->GetComponent<Canvas>();
        if (c && c->enabled() && c->overrideSorting) return;  // drawn as its own batch
    }
    // Group alphas multiply, so 0.5 inside 0.5 gives 0.25. A group that ignores its parents
    // replaces everything gathered so far.
    for (auto* cg : go->GetComponents<CanvasGroup>()) {
        if (!cg->enabled()) continue;
        if (cg->ignoreParentGroups) {
            alpha = cg->alpha;
            blocks = cg->blocksRaycasts;
        } else {
            alpha *= cg->alpha;
            blocks = blocks && cg->blocksRaycasts;
        }
    }
    auto* mask = go->GetComponent<Mask>();
    auto* rectMask = go->GetComponent<RectMask2D>();
    if (auto* g = go->GetComponent<Graphic>(); g && g->enabled()) {
        // Added before this object's mask changes the clip, so a mask limits its descendants but
        // not its own graphic. A hidden mask graphic still takes a depth number.
        UiItem item{g, batch, clip, clipped, alpha, blocks, true, depth++};
        if (mask && mask->enabled() && !mask->showMaskGraphic) item.draw = false;
        out.push_back(item);
    }
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    if (rt && ((mask && mask->enabled()) || (rectMask && rectMask->enabled()))) {
        Rect b = ScreenBounds(nullptr, rt, batch);
        clip = clipped ? Intersect(clip, b) : b;
        clipped = true;
    }
    for (GameObject* child : go->children()) Walk(child, batch, clip, clipped, alpha, blocks, false, out, depth);
}

}  // namespace

std::vector<Canvas*> CanvasBatches() {
    std::vector<Canvas*> out;
    for (Canvas* c : Canvas::All()) {
        if (!Usable(c)) continue;
        if (c->isRootCanvas() || c->overrideSorting) out.push_back(c);
    }
    auto rank = [](Canvas* c) { return c->EffectiveMode() == RenderMode::ScreenSpaceOverlay ? 1 : 0; };
    std::stable_sort(out.begin(), out.end(), [&](Canvas* a, Canvas* b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        return a->EffectiveSortingOrder() < b->EffectiveSortingOrder();
    });
    return out;
}

void CollectItems(Canvas* batch, std::vector<UiItem>& out) {
    out.clear();
    int depth = 0;
    // Groups above a nested batch still count.
    float alpha = 1;
    bool blocks = true;
    if (GameObject* p = batch->gameObject()->parent()) {
        alpha = GroupAlpha(p);
        blocks = GroupBlocksRaycasts(p);
    }
    Rect none{};
    Walk(batch->gameObject(), batch, none, false, alpha, blocks, true, out, depth);
}

void UpdateAllCanvases() {
    auto list = Canvas::All();
    // Every root is sized before layout starts on the first one.
    for (Canvas* c : list)
        if (Usable(c) && c->isRootCanvas()) c->UpdateRoot();
    for (Canvas* c : list)
        if (Usable(c) && c->isRootCanvas())
            if (auto* rt = c->rectTransform()) LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

void DrawBatch(gfx::Painter& painter, Canvas* batch) {
    std::vector<UiItem> items;
    CollectItems(batch, items);
    for (const UiItem& it : items) {
        if (!it.draw || it.alpha <= 0) continue;
        if (it.clipped) {
            if (it.clip.width <= 0 || it.clip.height <= 0) continue;
            painter.SetClip(it.clip);
        } else {
            painter.ResetClip();
        }
        // The graphic's own canvas may be a nested one inside this batch.
        UiDrawContext ctx{&painter, it.graphic->canvas(), it.alpha};
        it.graphic->Draw(ctx);
    }
    painter.ResetClip();
}

}  // namespace engine::ui
