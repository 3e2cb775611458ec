/*
 * Works out how large each rectangle wants to be, then hands out real sizes and positions.
 * ForceRebuildLayoutImmediate drives it. For one axis, CalculateTree lets layout elements compute
 * their wishes from the leaves up, then ControlTree lets controllers apply sizes from the root
 * down. The horizontal axis is finished before the vertical one starts, because heights may depend
 * on final widths. Groups carry state between these steps: the child list gathered in the
 * horizontal calculation and the per-axis totals, both read again when children are placed.
 * Parents read their children's wishes through LayoutUtility.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace engine::ui {
namespace {

// A disabled LayoutElement has no say here, so its ignoreLayout flag does not take the object out
// of its group.
bool IgnoresLayout(RectTransform* rt) {
    for (auto* le : rt->gameObject()->GetComponents<LayoutElement>())
        if (le->enabled() && le->ignoreLayout) return true;
    return false;
}

// Reads one layout property over the object's layout elements: the highest priority with an
// opinion wins; among equals the largest value.
float GetLayoutProperty(RectTransform* rt, float (ILayoutElement::*prop)(), float def) {
    // A null rectangle yields 0 whatever default was passed, so callers may query without checking
    // first.
    if (!rt) return 0;
    float best = def;
    int bestPriority = INT_MIN;
    for (auto& c : rt->gameObject()->components()) {
        auto* e = detail::ComponentAs<ILayoutElement>(c.get());
        if (!e || !c->enabled()) continue;
        float v = (e->*prop)();
        // A negative value is skipped before its priority is looked at, so it can't hide a
        // lower-priority answer. With a group at priority 0 asking for 200 and a LayoutElement at
        // priority 1, the result is 80 if the latter says 80, but 200 if it says -1.
        if (v < 0) continue;
        int p = e->layoutPriority();
        if (p > bestPriority) {
            bestPriority = p;
            best = v;
        } else if (p == bestPriority && v > best) {
            best = v;
        }
    }
    return best;
}

// Fills the list in hierarchy order, which becomes the placement order. It tests only the child's
// own active flag, because the tree walks already stop at objects inactive in the hierarchy.
void CollectChildren(RectTransform* rt, std::vector<RectTransform*>& out) {
    out.clear();
    for (GameObject* c : rt->gameObject()->children()) {
        if (!c->activeSelf()) continue;
        auto* crt = detail::ComponentAs<RectTransform>(c->transform());
        if (!crt || IgnoresLayout(crt)) continue;
        out.push_back(crt);
    }
}

// Calls f while iterating over the live component list, so f must not add or remove components on
// this object.
template <class F>
void ForEachElement(RectTransform* rt, F&& f) {
    for (auto& c : rt->gameObject()->components())
        if (auto* e = detail::ComponentAs<ILayoutElement>(c.get()); e && c->enabled()) f(e);
}

// Children go first, since a parent's totals are built from what its children report. The parent
// would otherwise add up values from an earlier run.
void CalculateTree(RectTransform* rt, bool vertical) {
    if (!rt->gameObject()->activeInHierarchy()) return;
    for (GameObject* c : rt->gameObject()->children())
        if (auto* crt = detail::ComponentAs<RectTransform>(c->transform())) CalculateTree(crt, vertical);
    ForEachElement(rt, [&](ILayoutElement* e) {
        if (vertical)
            e->CalculateLayoutInputVertical();
        else
            e->CalculateLayoutInputHorizontal();
    });
}

// Parents go first, the reverse of CalculateTree, because a child's controllers divide up the size
// that the parent has just given it.
void ControlTree(RectTransform* rt, bool vertical) {
    if (!rt->gameObject()->activeInHierarchy()) return;
    // The controllers are collected before any is called (a call may change the component list);
    // one list shared by the whole walk keeps a frame's layout from allocating at every object.
    thread_local std::vector<ILayoutController*> pending;
    // Entries below base belong to walks still in progress further up the stack, for instance when
    // a controller itself forces a rebuild. This call uses only the part above base and cuts the
    // list back to it afterwards.
    const std::size_t base = pending.size();
    // Pass 0 queues controllers that size their own rectangle, pass 1 those that arrange children.
    // A fitter and a group on one object thus run in that order, and the group distributes the
    // fitted size.
    for (int pass = 0; pass < 2; ++pass)
        for (auto& c : rt->gameObject()->components()) {
            auto* lc = detail::ComponentAs<ILayoutController>(c.get());
            if (lc && c->enabled() && lc->controlsSelf() == (pass == 0)) pending.push_back(lc);
        }
    // Indexing is deliberate: a nested walk may grow the vector and move its storage, which would
    // invalidate iterators.
    for (std::size_t i = base; i < pending.size(); ++i)
        vertical ? pending[i]->SetLayoutVertical() : pending[i]->SetLayoutHorizontal();
    pending.resize(base);
    for (GameObject* c : rt->gameObject()->children())
        if (auto* crt = detail::ComponentAs<RectTransform>(c->transform())) ControlTree(crt, vertical);
}

void RefreshPositions(RectTransform* rt) {
    rt->RefreshLocalPosition();
    for (GameObject* c : rt->gameObject()->children())
        if (auto* crt = detail::ComponentAs<RectTransform>(c->transform())) RefreshPositions(crt);
}

}  // namespace

float LayoutUtility::GetMinSize(RectTransform* rt, int axis) {
    return axis == 0 ? GetLayoutProperty(rt, &ILayoutElement::minWidth, 0)
                     : GetLayoutProperty(rt, &ILayoutElement::minHeight, 0);
}
// The preferred size is raised to the minimum where needed, so min 50 with preferred 30 gives 50.
// The interpolation in SetChildrenAlongAxis relies on preferred being at least min.
float LayoutUtility::GetPreferredSize(RectTransform* rt, int axis) {
    if (axis == 0)
        return std::max(GetLayoutProperty(rt, &ILayoutElement::minWidth, 0),
                        GetLayoutProperty(rt, &ILayoutElement::preferredWidth, 0));
    return std::max(GetLayoutProperty(rt, &ILayoutElement::minHeight, 0),
                    GetLayoutProperty(rt, &ILayoutElement::preferredHeight, 0));
}
float LayoutUtility::GetFlexibleSize(RectTransform* rt, int axis) {
    return axis == 0 ? GetLayoutProperty(rt, &ILayoutElement::flexibleWidth, 0)
                     : GetLayoutProperty(rt, &ILayoutElement::flexibleHeight, 0);
}

// The order of the four passes matters. A flexible grid, for example, counts its rows from the
// width that the horizontal control pass set, so calculating heights earlier would use an outdated
// width. Local positions are refreshed both before the first pass and after the last.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root) return;
    RefreshPositions(root);
    CalculateTree(root, false);
    ControlTree(root, false);
    CalculateTree(root, true);
    ControlTree(root, true);
    RefreshPositions(root);
}

// ---------------------------------------------------------------- LayoutGroup
RectTransform* LayoutGroup::rectTransform() const { return detail::ComponentAs<RectTransform>(transform()); }

void LayoutGroup::CalculateLayoutInputHorizontal() {
    if (auto* rt = rectTransform()) CollectChildren(rt, children_);
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    totalMin_[axis] = min;
    totalPreferred_[axis] = preferred;
    totalFlexible_[axis] = flexible;
}

// Treats the anchor value as a cell in a 3 by 3 table and returns 0, 0.5 or 1. A value of 5 gives
// 5 % 3 = 2, so 1 horizontally, and 5 / 3 = 1, so 0.5 vertically.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Returns the distance from the left or top edge to the first child. With width 300, padding 10 on
// both sides, content 200 and centre alignment, the surplus is 80 and the offset is 10 + 40 = 50.
// Content that is too large makes the surplus negative, so centred content overflows both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    Rect r = rectTransform()->rect();
    float available = axis == 0 ? r.width : r.height;
    float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    Vector2 sd = child->sizeDelta();
    SetChildAlongAxis(child, axis, pos, axis == 0 ? sd.x : sd.y);
}

// ---------------------------------------------------------------- Horizontal / vertical
void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
    // A child whose size is not controlled counts with its current sizeDelta as both minimum and
    // preferred size, so it neither shrinks nor grows. Its layout elements are not consulted.
    if (!controlSize) {
        Vector2 sd = child->sizeDelta();
        min = axis == 0 ? sd.x : sd.y;
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Forced expansion gives the child a weight of at least 1 but keeps a larger weight it asked
    // for. For an uncontrolled child this widens the cell around it, not the child.
    if (forceExpand) flexible = std::max(flexible, 1.f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when the axis being measured crosses the stacking direction: the width of a vertical
    // group or the height of a horizontal one. Across the stack the largest child decides, while
    // along it the sizes add up.
    bool alongOtherAxis = isVertical ^ (axis == 1);
    for (RectTransform* child : children_) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a gap after each child, so the last one is taken off again. Children of 50 and
    // 70 with spacing 10 and total padding 20 give 20 + 60 + 80 - 10 = 150. An empty group keeps
    // just its padding.
    if (!alongOtherAxis && !children_.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Relies on the totals that CalcAlongAxis stored for the same axis, so that calculation has to run
// first with the same children and settings.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    Rect r = rectTransform()->rect();
    float size = axis == 0 ? r.width : r.height;
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignment = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical ^ (axis == 1);
    int count = static_cast<int>(children_.size());
    auto childAt = [&](int i) { return children_[reverseArrangement ? count - 1 - i : i]; };
    if (alongOtherAxis) {
        float innerSize = size - (axis == 0 ? padding.horizontal() : padding.vertical());
        for (int i = 0; i < count; ++i) {
            RectTransform* child = childAt(i);
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            // A child with flexible weight fills the inner size, while others stop at their
            // preferred size. With inner size 100, min 20 and preferred 60, the child gets 100 if
            // flexible and 60 if not.
            float required = std::clamp(innerSize, min, flexible > 0 ? size : std::max(min, preferred));
            float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                Vector2 sd = child->sizeDelta();
                // The child keeps its own size and is aligned inside its cell: a child of 40 in a
                // cell of 100 with alignment 0.5 moves by 30.
                float offsetInCell = (required - (axis == 0 ? sd.x : sd.y)) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = axis == 0 ? padding.left : padding.top;
    float itemFlexibleMultiplier = 0;
    float surplus = size - totalPreferred_[axis];
    // Spare room is used in one of two ways. With no flexible weight the whole block is shifted by
    // the alignment; padding is subtracted here because GetStartOffset adds it back. Otherwise the
    // room is shared by weight: 100 spare units and weights 1 and 3 give a multiplier of 25, so
    // the children gain 25 and 75.
    if (surplus > 0) {
        if (totalFlexible_[axis] == 0)
            pos = GetStartOffset(axis, totalPreferred_[axis] - (axis == 0 ? padding.horizontal() : padding.vertical()));
        else if (totalFlexible_[axis] > 0)
            itemFlexibleMultiplier = surplus / totalFlexible_[axis];
    }
    // Tells how far all children can grow from minimum to preferred size. With totals of 100 and
    // 200 and an actual size of 150 it is 0.5, so a child with min 20 and preferred 60 gets 40.
    // Equal totals would divide by zero; staying at 0 is right then, since each child's minimum
    // equals its preferred size.
    float minMaxLerp = 0;
    if (totalMin_[axis] != totalPreferred_[axis])
        minMaxLerp = mathf::Clamp01((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]));
    for (int i = 0; i < count; ++i) {
        RectTransform* child = childAt(i);
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = mathf::Lerp(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            Vector2 sd = child->sizeDelta();
            float offsetInCell = (childSize - (axis == 0 ? sd.x : sd.y)) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        // Advances by the cell size, not the child's own size, so uncontrolled children still keep
        // their share of the room.
        pos += childSize + spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base call must come first: it refreshes children_, which the totals here and the three
    // later steps all use.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// ---------------------------------------------------------------- Grid
void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int count = static_cast<int>(children_.size());
    int minColumns, preferredColumns;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount;
    } else if (constraint == Constraint::FixedRowCount) {
        // Rounds up to whole columns, so 7 children in 3 rows need 3. The small subtraction keeps
        // a rounding error in the division from adding a column when the children fit exactly.
        minColumns = preferredColumns =
            static_cast<int>(std::ceil(count / static_cast<float>(constraintCount) - 0.001f));
    } else {
        // Without a constraint the grid can shrink to one column but prefers a roughly square
        // shape: 7 children prefer 3 columns.
        minColumns = 1;
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    // n columns have n - 1 gaps, hence the subtracted spacing: 3 cells of 100 with spacing 10 need
    // 320 plus padding. The -1 states no opinion on flexible size.
    SetLayoutInputForAxis(padding.horizontal() + (cellSize.x + spacing.x) * minColumns - spacing.x,
                          padding.horizontal() + (cellSize.x + spacing.x) * preferredColumns - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int count = static_cast<int>(children_.size());
    int minRows;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = static_cast<int>(std::ceil(count / static_cast<float>(constraintCount) - 0.001f));
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = constraintCount;
    } else {
        float width = rectTransform()->rect().width;
        // Adding one spacing to the width accounts for the last column needing no gap. Width 350
        // without padding, cells of 100 and spacing 10 give 360 / 110, so 3 columns.
        int cellCountX = std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                                 (cellSize.x + spacing.x))));
        minRows = static_cast<int>(std::ceil(count / static_cast<float>(cellCountX)));
    }
    float minSpace = padding.vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    int count = static_cast<int>(children_.size());
    // The horizontal step only fixes anchors and size. Positions wait for the vertical step,
    // because the column of a cell can depend on how many rows fit the final height.
    if (axis == 0) {
        for (RectTransform* c : children_) {
            c->set_anchorMin({0, 1});
            c->set_anchorMax({0, 1});
            c->set_sizeDelta(cellSize);
        }
        return;
    }
    // Also protects the clamps below, whose upper bound would otherwise be 0, under their lower
    // bound of 1.
    if (count == 0) return;
    Rect r = rectTransform()->rect();
    int cellCountX = 1, cellCountY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellCountX = std::max(1, constraintCount);
        if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
    } else if (constraint == Constraint::FixedRowCount) {
        cellCountY = std::max(1, constraintCount);
        if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
    } else {
        // A cell step of zero or less can't be divided by, so the count is treated as unlimited
        // and limited later by the number of children.
        cellCountX =
            cellSize.x + spacing.x <= 0
                ? INT_MAX
                : std::max(1, static_cast<int>(std::floor((r.width - padding.horizontal() + spacing.x + 0.001f) /
                                                          (cellSize.x + spacing.x))));
        cellCountY =
            cellSize.y + spacing.y <= 0
                ? INT_MAX
                : std::max(1, static_cast<int>(std::floor((r.height - padding.vertical() + spacing.y + 0.001f) /
                                                          (cellSize.y + spacing.y))));
    }
    // Splits the corner into two flags: cornerX is 1 for the right-hand corners, cornerY is 1 for
    // the lower ones.
    int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // Only occupied columns and rows count for alignment. If 4 columns and 3 rows fit but
        // there are 5 children, the block is 4 by 2 and is aligned as such.
        actualX = std::clamp(cellCountX, 1, count);
        actualY = std::clamp(cellCountY, 1, static_cast<int>(std::ceil(count / static_cast<float>(cellsPerMainAxis))));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, count);
        actualX = std::clamp(cellCountX, 1, static_cast<int>(std::ceil(count / static_cast<float>(cellsPerMainAxis))));
    }
    Vector2 required{actualX * cellSize.x + (actualX - 1) * spacing.x,
                     actualY * cellSize.y + (actualY - 1) * spacing.y};
    Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        int px, py;
        // With 3 cells per line, child 5 lands in column 2, row 1 when filling rows first, and in
        // column 1, row 2 when filling columns first.
        if (startAxis == Axis::Horizontal) {
            px = i % cellsPerMainAxis;
            py = i / cellsPerMainAxis;
        } else {
            px = i / cellsPerMainAxis;
            py = i % cellsPerMainAxis;
        }
        // Mirrors the index within the occupied block, so with 3 columns the first child goes to
        // column 2 when starting from the right.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        SetChildAlongAxis(children_[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
        SetChildAlongAxis(children_[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
    }
}

// ---------------------------------------------------------------- Fitter
void ContentSizeFitter::SetLayoutHorizontal() {
    auto* rt = detail::ComponentAs<RectTransform>(transform());
    if (!rt || horizontalFit == FitMode::Unconstrained) return;
    float v =
        horizontalFit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, 0) : LayoutUtility::GetPreferredSize(rt, 0);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, v);
}
void ContentSizeFitter::SetLayoutVertical() {
    auto* rt = detail::ComponentAs<RectTransform>(transform());
    if (!rt || verticalFit == FitMode::Unconstrained) return;
    float v =
        verticalFit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, 1) : LayoutUtility::GetPreferredSize(rt, 1);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, v);
}

}  // namespace engine::ui
