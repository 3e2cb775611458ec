/*
 * Derives each rectangle from its parent's, up to a root measured against the screen, and keeps
 * the local and anchored positions in step in both directions. Setters that affect the shape go
 * through Resized, which makes every kept rectangle stale and then repositions this object and the
 * rect transforms below it. Setters that only move the object end in RefreshLocalPosition. The
 * applying_ flag marks position writes made here, so that OnTransformChanged reacts only to those
 * from outside.
 */
#include "engine/ui/rect_transform.h"

#include "engine/gfx/backend.h"

namespace engine {

Vector2 RectTransform::ParentSize() const {
    if (auto* p = detail::ComponentAs<RectTransform>(parent())) return p->rect().size();
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Rect RectTransform::rect() const {
    const int sw = Screen::width(), sh = Screen::height();
    // All four keys must match. rectsVersion_ starts at 1 while a new or copied KeptRect holds 0,
    // so its first call computes.
    if (kept_.rects == rectsVersion_ && kept_.hierarchy == detail::hierarchyVersion && kept_.screenWidth == sw &&
        kept_.screenHeight == sh)
        return kept_.rect;
    auto* p = detail::ComponentAs<RectTransform>(parent());
    Vector2 ps = p ? p->rect().size() : Vector2{static_cast<float>(sw), static_cast<float>(sh)};
    // The anchor span scales with the parent and sizeDelta_ is added on top: anchors 0 and 1, a
    // parent 800 wide and a sizeDelta_ of -20 give 780, and a pivot of 0.5 puts the left edge at
    // -390.
    float w = (anchorMax_.x - anchorMin_.x) * ps.x + sizeDelta_.x;
    float h = (anchorMax_.y - anchorMin_.y) * ps.y + sizeDelta_.y;
    kept_.rect = {-pivot_.x * w, -pivot_.y * h, w, h};
    kept_.rects = rectsVersion_, kept_.hierarchy = detail::hierarchyVersion;
    kept_.screenWidth = sw, kept_.screenHeight = sh;
    return kept_.rect;
}

// Where anchoredPosition (0, 0) lies in the parent's local space: the pivot point of the anchor
// rectangle, as if the object had zero size-delta.
Vector2 RectTransform::AnchorReference() const {
    auto* p = detail::ComponentAs<RectTransform>(parent());
    if (!p) return {0, 0};
    Rect pr = p->rect();
    float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
    float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
    return {pr.x + ax * pr.width, pr.y + ay * pr.height};
}

void RectTransform::RefreshLocalPosition() {
    Vector2 ref = AnchorReference();
    Vector3 lp = localPosition();
    Vector3 want{ref.x + anchored_.x, ref.y + anchored_.y, lp.z};
    if (!(want == lp)) {
        // The flag makes OnTransformChanged return early; otherwise it would derive anchored_
        // again from the position just computed from it.
        applying_ = true;
        set_localPosition(want);
        applying_ = false;
    }
}

void RectTransform::OnTransformChanged() {
    if (applying_ || !gameObject()) return;
    // The local position was set directly (or the parent changed): keep it, move the anchors' offset.
    Vector2 ref = AnchorReference();
    Vector3 lp = localPosition();
    anchored_ = {lp.x - ref.x, lp.y - ref.y};
}

// rect() does not read anchored_, so a pure move leaves the kept rectangles valid and needs no
// version bump.
void RectTransform::Moved() { RefreshLocalPosition(); }

void RectTransform::Resized() {
    // Bump before rect() is read again, or children would be placed against the old size. A child
    // without a RectTransform ends the walk on its branch.
    ++rectsVersion_;
    RefreshLocalPosition();
    for (GameObject* c : gameObject()->children())
        if (auto* rt = detail::ComponentAs<RectTransform>(c->transform())) rt->Resized();
}

void RectTransform::set_anchorMin(Vector2 v) {
    if (anchorMin_ == v) return;
    anchorMin_ = v;
    Resized();
}
void RectTransform::set_anchorMax(Vector2 v) {
    if (anchorMax_ == v) return;
    anchorMax_ = v;
    Resized();
}
void RectTransform::set_pivot(Vector2 v) {
    if (pivot_ == v) return;
    // The rectangle stays where it was only when the anchored position follows; like the editor's
    // scripting behaviour, the anchored position is kept and the rectangle moves around the pivot.
    pivot_ = v;
    Resized();
}
void RectTransform::set_anchoredPosition(Vector2 v) {
    if (anchored_ == v) {
        RefreshLocalPosition();
        return;
    }
    anchored_ = v;
    Moved();
}
void RectTransform::set_anchoredPosition3D(Vector3 v) {
    anchored_ = {v.x, v.y};
    Vector3 lp = localPosition();
    if (lp.z != v.z) {
        // z goes in first under the flag, so that anchored_ is not overwritten from the old x and
        // y; Moved then applies those and keeps this z.
        applying_ = true;
        set_localPosition({lp.x, lp.y, v.z});
        applying_ = false;
    }
    Moved();
}
void RectTransform::set_sizeDelta(Vector2 v) {
    if (sizeDelta_ == v) return;
    sizeDelta_ = v;
    Resized();
}
void RectTransform::SetSizeInternal(Vector2 v) {
    if (sizeDelta_ == v) return;
    sizeDelta_ = v;
    Resized();
}

Vector2 RectTransform::offsetMin() const { return anchored_ - Vector2::Scale(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const { return anchored_ + Vector2::Scale(sizeDelta_, Vector2{1, 1} - pivot_); }
void RectTransform::set_offsetMin(Vector2 v) {
    // Moves one corner and leaves offsetMax alone. With pivot 0.5, size 100 and anchored 0,
    // offsetMin is -50; setting -30 gives off = 20, size 80 and anchored 10, so offsetMax stays
    // 50.
    Vector2 off = v - offsetMin();
    sizeDelta_ -= off;
    anchored_ += Vector2::Scale(off, Vector2{1, 1} - pivot_);
    Resized();
}
void RectTransform::set_offsetMax(Vector2 v) {
    Vector2 off = v - offsetMax();
    sizeDelta_ += off;
    anchored_ += Vector2::Scale(off, pivot_);
    Resized();
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    Rect r = rect();
    out[0] = {r.x, r.y, 0};
    out[1] = {r.x, r.yMax(), 0};
    out[2] = {r.xMax(), r.yMax(), 0};
    out[3] = {r.xMax(), r.y, 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    GetLocalCorners(out);
    for (int i = 0; i < 4; ++i) out[i] = TransformPoint(out[i]);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 ps = ParentSize();
    int i = static_cast<int>(axis);
    Vector2 sd = sizeDelta_;
    // Only the part not covered by the anchors goes into sizeDelta: anchors 0.25 and 0.75 in a
    // parent 800 wide span 400, so a size of 500 stores 100.
    float span = i == 0 ? (anchorMax_.x - anchorMin_.x) * ps.x : (anchorMax_.y - anchorMin_.y) * ps.y;
    (i == 0 ? sd.x : sd.y) = size - span;
    set_sizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    bool horizontal = edge == Edge::Left || edge == Edge::Right;
    bool end = edge == Edge::Right || edge == Edge::Top;
    float anchor = end ? 1.f : 0.f;
    Vector2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_, ap = anchored_;
    if (horizontal) {
        amin.x = amax.x = anchor;
        sd.x = size;
        // Anchored to the right edge with inset 10, size 100 and pivot 0.5, the pivot lies at -60
        // and the right side at -10. The fields are written together below so that Resized runs
        // once.
        ap.x = end ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
    } else {
        amin.y = amax.y = anchor;
        sd.y = size;
        ap.y = end ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
    }
    anchorMin_ = amin;
    anchorMax_ = amax;
    sizeDelta_ = sd;
    anchored_ = ap;
    Resized();
}

void RectTransform::StretchToParent() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    anchored_ = {0, 0};
    Resized();
}

}  // namespace engine
