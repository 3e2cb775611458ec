#pragma once
// Rect transforms of user-interface objects: anchors, pivot, anchored position and size relative to
// the parent's rectangle. The anchored position and size are the stored values; the plain local
// position follows from them (and setting the local position moves the anchored position).
#include "engine/core/object.h"

namespace engine {

class RectTransform : public Transform {
  public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    Vector2 anchorMin() const { return anchorMin_; }
    void set_anchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void set_anchorMax(Vector2 v);
    Vector2 pivot() const { return pivot_; }
    void set_pivot(Vector2 v);
    Vector2 anchoredPosition() const { return anchored_; }
    void set_anchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const { return {anchored_.x, anchored_.y, localPosition().z}; }
    void set_anchoredPosition3D(Vector3 v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void set_sizeDelta(Vector2 v);
    Vector2 offsetMin() const;
    void set_offsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void set_offsetMax(Vector2 v);

    /// The rectangle in local space (relative to the pivot).
    Rect rect() const;
    /// Corners in world space: bottom left, top left, top right, bottom right.
    void GetWorldCorners(Vector3 out[4]) const;
    void GetLocalCorners(Vector3 out[4]) const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    /// Stretches over the whole parent.
    void StretchToParent();

    /// Recomputes the local position from the anchored position (after a parent changed size).
    void RefreshLocalPosition();
    void OnTransformChanged() override;

    /// The parent's rectangle size (the screen for a root without canvas).
    Vector2 ParentSize() const;
    /// Layout and canvas code: a size change that should not disturb the anchored position.
    void SetSizeInternal(Vector2 sizeDelta);

  private:
    Vector2 AnchorReference() const;
    void Moved();
    void Resized();
    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vector2 anchored_{0, 0}, sizeDelta_{100, 100};
    bool applying_ = false;

    // rect() follows the parent's rect up to the root: a drawing walk asks it of every object,
    // so the answer is kept until some rectangle's settings, the hierarchy or the screen's size
    // change. A copy starts without one.
    struct KeptRect {
        Rect rect;
        uint64_t rects = 0, hierarchy = 0;
        int screenWidth = 0, screenHeight = 0;
        KeptRect() = default;
        KeptRect(const KeptRect&) {}
        KeptRect& operator=(const KeptRect&) {
            rects = 0;
            return *this;
        }
    };
    mutable KeptRect kept_;
    /// Bumped whenever any rect transform's anchors, pivot or size change.
    static inline uint64_t rectsVersion_ = 1;
};

}  // namespace engine

namespace engine::ui {
using engine::RectTransform;
}  // namespace engine::ui
