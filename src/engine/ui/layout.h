/*
 * Declares the two roles that layout is built on: elements report the sizes they would like, and
 * controllers assign sizes. A layout group plays both, so groups nest: it reports totals gathered
 * from its children to its parent, then divides the size it receives among those children.
 * LayoutUtility combines the answers of all enabled elements on an object into one value, and
 * LayoutRebuilder runs the calculate and set steps in the required order. Throughout, axis 0 is
 * horizontal and axis 1 vertical.
 */
#pragma once
// Automatic layout: horizontal, vertical and grid layout groups with padding, spacing and child
// alignment; layout elements; content size fitters; and the forced rebuild screens call before
// they read sizes. Layout runs for every canvas before each frame is drawn.
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/text_layout.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

/// Sizes an element asks for; -1 means "no opinion".
class ILayoutElement {
  public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    // The defaults of 0 for minimum and preferred size are real answers that compete by priority,
    // while the flexible default of -1 is skipped.
    virtual float minWidth() { return 0; }
    virtual float preferredWidth() { return 0; }
    virtual float flexibleWidth() { return -1; }
    virtual float minHeight() { return 0; }
    virtual float preferredHeight() { return 0; }
    virtual float flexibleHeight() { return -1; }
    // Higher values win for each property separately, so an element can override the width and
    // leave the height to others.
    virtual int layoutPriority() { return 0; }
};

/// Sets sizes and positions of its own rectangle or its children.
class ILayoutController {
  public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // Controllers returning true run before the others on the same object, so that those work with
    // the final size of the rectangle.
    virtual bool controlsSelf() const { return false; }
};

// Padding in whole local units; horizontal() and vertical() are the sums taken off the space left
// for children.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// Overrides by hand what other components on the object report. Its priority of 1 beats the
// default 0 of groups, and fields left at -1 let their values through.
class LayoutElement : public Component, public ILayoutElement {
  public:
    // Makes parent groups skip this object when they collect children, so it keeps its own
    // placement. It has no effect while the component is disabled.
    bool ignoreLayout = false;
    float minWidth_ = -1, minHeight_ = -1, preferredWidth_ = -1, preferredHeight_ = -1;
    float flexibleWidth_ = -1, flexibleHeight_ = -1;
    int priority = 1;
    float minWidth() override { return minWidth_; }
    float preferredWidth() override { return preferredWidth_; }
    float flexibleWidth() override { return flexibleWidth_; }
    float minHeight() override { return minHeight_; }
    float preferredHeight() override { return preferredHeight_; }
    float flexibleHeight() override { return flexibleHeight_; }
    int layoutPriority() override { return priority; }
};

// Base of the groups. The size getters just return stored totals, so they are meaningful only
// after the calculate step of that axis has run.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
  public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void CalculateLayoutInputHorizontal() override;
    float minWidth() override { return totalMin_[0]; }
    float preferredWidth() override { return totalPreferred_[0]; }
    float flexibleWidth() override { return totalFlexible_[0]; }
    float minHeight() override { return totalMin_[1]; }
    float preferredHeight() override { return totalPreferred_[1]; }
    float flexibleHeight() override { return totalFlexible_[1]; }

    RectTransform* rectTransform() const;
    /// Active children with rect transforms that take part in layout.
    const std::vector<RectTransform*>& rectChildren() const { return children_; }

  protected:
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    void SetChildAlongAxis(RectTransform* child, int axis, float pos);
    // Indexed by axis. Minimum and preferred totals include padding, and preferred is expected to
    // be no smaller than minimum.
    float totalMin_[2]{}, totalPreferred_[2]{}, totalFlexible_[2]{};
    // Non-owning pointers, replaced on each horizontal calculation. Children added, removed or
    // switched off later are not noticed until the next one.
    std::vector<RectTransform*> children_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    // Forced expansion gives each child a flexible weight of at least 1, so spare room is spread
    // over all of them.
    bool childForceExpandWidth = true, childForceExpandHeight = true;
    // When off, children keep their own size on that axis and the group only positions them.
    bool childControlWidth = true, childControlHeight = true;
    bool reverseArrangement = false;

  protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                       float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

// Places children in cells of one fixed size, ignoring the sizes they ask for. Its wishes depend
// on the number of children and, when unconstrained, its height also depends on the width already
// assigned.
class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    // Number of columns or rows, depending on constraint; not used when that is Flexible.
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

  private:
    void SetCellsAlongAxis(int axis);
};

// Works on its own rectangle, each axis separately; an axis left Unconstrained is not touched.
class ContentSizeFitter : public Component, public ILayoutController {
  public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    bool controlsSelf() const override { return true; }
};

// Read-only queries that trigger no layout, so groups answer with the totals of their last
// calculation.
class LayoutUtility {
  public:
    static float GetMinSize(RectTransform* rt, int axis);
    static float GetPreferredSize(RectTransform* rt, int axis);
    static float GetFlexibleSize(RectTransform* rt, int axis);
    static float GetMinWidth(RectTransform* rt) { return GetMinSize(rt, 0); }
    static float GetPreferredWidth(RectTransform* rt) { return GetPreferredSize(rt, 0); }
    static float GetMinHeight(RectTransform* rt) { return GetMinSize(rt, 1); }
    static float GetPreferredHeight(RectTransform* rt) { return GetPreferredSize(rt, 1); }
};

class LayoutRebuilder {
  public:
    /// Runs the whole layout of the subtree now: sizes asked for, then set, horizontally first.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    /// Layout is rebuilt every frame anyway; kept for the familiar call.
    static void MarkLayoutForRebuild(RectTransform*) {}
};

}  // namespace engine::ui
