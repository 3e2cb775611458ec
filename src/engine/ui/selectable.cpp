/*
 * Turns pointer, selection and per-frame events into widget state, and that state into colours,
 * sprites, anchors and scroll positions. Selectable keeps the flags from which currentState picks
 * one look, and Button, Toggle and Slider build their actions on it. A Toggle with a group works
 * with ToggleGroup so that switching one on switches the others off. ScrollRect stands apart: its
 * drag and wheel handlers place the content, while LateUpdate measures velocity during a drag and
 * afterwards glides the content or springs it back.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

// ---------------------------------------------------------------- Selectable
void Selectable::set_interactable(bool on) {
    interactable_ = on;
    // A press held at this moment is forgotten, so enabling the widget again does not show it as
    // pressed.
    if (!on) pointerDown_ = false;
    ApplyState();
}

bool Selectable::IsInteractable() const { return interactable_ && groups_.Interactable(gameObject()); }

Selectable::State Selectable::currentState() const {
    // The order is the priority: a disabled widget looks disabled even under the pointer, and one
    // that is pressed, hovered and selected at once looks pressed.
    if (!IsInteractable()) return State::Disabled;
    if (pointerDown_) return State::Pressed;
    if (pointerInside_) return State::Highlighted;
    if (selected_) return State::Selected;
    return State::Normal;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyState();
}

void Selectable::ApplyState() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    State s = currentState();
    if (transition == Transition::ColorTint) {
        Color c = s == State::Disabled      ? colors.disabledColor
                  : s == State::Pressed     ? colors.pressedColor
                  : s == State::Highlighted ? colors.highlightedColor
                  : s == State::Selected    ? colors.selectedColor
                                            : colors.normalColor;
        g->CrossFadeColor(c * colors.colorMultiplier, colors.fadeDuration, true, true);
    } else if (transition == Transition::SpriteSwap) {
        if (auto* img = dynamic_cast<Image*>(g)) {
            // Selected and Normal both yield null, which removes the override left by an earlier
            // state.
            SpritePtr swap = s == State::Disabled      ? disabledSprite
                             : s == State::Pressed     ? pressedSprite
                             : s == State::Highlighted ? highlightedSprite
                                                       : nullptr;
            img->overrideSprite = swap;
        }
    }
}

void Selectable::Select() {
    if (auto* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable()) Select();
    // The press is recorded even when the widget is not interactable; currentState tests Disabled
    // first, so it does not show.
    pointerDown_ = true;
    ApplyState();
}
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = false;
    ApplyState();
}
void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    ApplyState();
}
void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    ApplyState();
}
void Selectable::OnSelect(BaseEventData&) {
    selected_ = true;
    ApplyState();
}
void Selectable::OnDeselect(BaseEventData&) {
    selected_ = false;
    ApplyState();
}

// ---------------------------------------------------------------- Button
void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Press();
}
void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// ---------------------------------------------------------------- Toggle
void Toggle::Refresh() {
    if (Graphic* g = graphic.get()) g->CrossFadeAlpha(isOn_ ? 1.f : 0.f, 0, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    Refresh();
}
void Toggle::set_isOn(bool on) {
    // The group's rules apply only while this toggle is active and enabled; otherwise the value is
    // set as if there were no group.
    if (ToggleGroup* g = group.get(); g && isActiveAndEnabled()) {
        if (on) {
            g->RegisterToggle(this);
            if (isOn_ == on) return;
            // The state is stored before the group is told, so callbacks of the toggles being
            // switched off already see this one on. They receive their false before listeners here
            // receive true.
            isOn_ = true;
            Refresh();
            g->NotifyToggleOn(this);
            onValueChanged.Invoke(true);
            return;
        }
        if (isOn_ && !g->allowSwitchOff) {
            // The last toggle of a group that must keep one on stays on.
            bool otherOn = false;
            for (Toggle* t : Object::FindObjectsOfType<Toggle>(true))
                if (t != this && t->group.get() == g && t->isOn_) otherOn = true;
            if (!otherOn) return;
        }
    }
    if (isOn_ == on) return;
    isOn_ = on;
    Refresh();
    onValueChanged.Invoke(on);
}
void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    set_isOn(!isOn_);
}
void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group.get()) g->RegisterToggle(this);
    Refresh();
}
Toggle::~Toggle() {
    if (ToggleGroup* g = group.get()) g->UnregisterToggle(this);
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    for (auto& r : toggles_)
        if (r.get() == t) return;
    toggles_.emplace_back(t);
}
void ToggleGroup::UnregisterToggle(Toggle* t) {
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return r.get() == t || !r; });
}
// Registered toggles and every toggle that names this group (set after it was enabled).
std::vector<Toggle*> ToggleGroup::Members() {
    std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
    // The result is separate from toggles_, so callbacks run while walking it may register or
    // unregister toggles without disturbing the loop.
    std::vector<Toggle*> out;
    for (auto& r : toggles_) out.push_back(r.get());
    for (Toggle* t : Object::FindObjectsOfType<Toggle>(true))
        if (t->group.get() == this && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    return out;
}
void ToggleGroup::NotifyToggleOn(Toggle* on) {
    for (Toggle* t : Members())
        if (t != on && t->isOn()) {
            t->SetIsOnWithoutNotify(false);
            t->onValueChanged.Invoke(false);
        }
}
bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : const_cast<ToggleGroup*>(this)->Members())
        if (t->isOn()) return true;
    return false;
}
void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    for (Toggle* t : Members()) {
        if (!t->isOn()) continue;
        // set_isOn(false) could refuse the last toggle of a group that must keep one on, so the
        // state is written without it.
        t->SetIsOnWithoutNotify(false);
        if (sendCallback) t->onValueChanged.Invoke(false);
    }
}

// ---------------------------------------------------------------- Slider
float Slider::normalizedValue() const {
    // An empty range has no position to interpolate and reads as 0.
    return mathf::Approximately(minValue, maxValue) ? 0.f : mathf::InverseLerp(minValue, maxValue, value_);
}
void Slider::set_normalizedValue(float v) { set_value(mathf::Lerp(minValue, maxValue, v)); }
void Slider::set_value(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::Set(float v, bool notify) {
    // Sorting the ends lets minValue exceed maxValue: with 10 and 0, a v of 12 clamps to 10, whose
    // normalized value is 0.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (value_ == v) {
        // Drawn again even without a new value, as the range or direction may have changed since
        // the last call; no event is raised.
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(v);
}
void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    // With n = 0.25, LeftToRight fills anchors 0 to 0.25, while RightToLeft fills 0.75 to 1 and
    // puts the handle at 0.75. Only anchors on the slider's axis change, and their setters ignore
    // equal values, so a call each frame does not resize anything while the slider rests.
    if (RectTransform* f = fillRect.get()) {
        Vector2 amin = f->anchorMin(), amax = f->anchorMax();
        if (axis == 0) {
            amin.x = reverse ? 1 - n : 0;
            amax.x = reverse ? 1 : n;
        } else {
            amin.y = reverse ? 1 - n : 0;
            amax.y = reverse ? 1 : n;
        }
        f->set_anchorMin(amin);
        f->set_anchorMax(amax);
    }
    if (RectTransform* h = handleRect.get()) {
        Vector2 amin = h->anchorMin(), amax = h->anchorMax();
        float a = reverse ? 1 - n : n;
        if (axis == 0)
            amin.x = amax.x = a;
        else
            amin.y = amax.y = a;
        h->set_anchorMin(amin);
        h->set_anchorMax(amax);
    }
}
void Slider::UpdateFromPointer(const PointerEventData& e) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    Canvas* c = GetComponentInParent<Canvas>(true);
    if (!rt || !c) return;
    // The pointer is measured in the slider's own space, so its rectangle gives the range: from
    // -100 to 100, a local.x of 50 gives t = 0.75, which RightToLeft turns into 0.25.
    Vector3 local = rt->InverseTransformPoint(c->ScreenToWorld(e.position));
    Rect r = rt->rect();
    int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    float t = axis == 0 ? mathf::InverseLerp(r.x, r.xMax(), local.x) : mathf::InverseLerp(r.y, r.yMax(), local.y);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    set_normalizedValue(t);
}
void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) UpdateFromPointer(e);
}
void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) UpdateFromPointer(e);
}
void Slider::LateUpdate() {
    Selectable::LateUpdate();
    // Catches direct writes to the public range and direction fields, which do not pass through
    // Set.
    UpdateVisuals();
}

// ---------------------------------------------------------------- ScrollRect
namespace {
// Damps an overshoot so that pulling gets stiffer with distance. The result keeps the sign of
// overStretching and its size stays below viewSize: 100 over a view of 200 gives about 43.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
           (overStretching < 0 ? -1.f : 1.f);
}
// Moves current towards target like a critically damped spring and carries the speed between calls
// through velocity. The polynomial in exp approximates e to the power of -x.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime, x = omega * dt;
    float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target, originalTo = target;
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    // A step that reaches or passes the target is snapped onto it with zero velocity, so the
    // motion does not swing back and forth.
    if ((originalTo - current > 0) == (out > originalTo)) {
        out = originalTo;
        velocity = dt > 0 ? (out - originalTo) / dt : 0;
    }
    return out;
}
}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

void ScrollRect::Bounds(Rect& contentBounds, Rect& viewBounds) const {
    RectTransform* view = viewRect();
    RectTransform* c = content.get();
    viewBounds = view ? view->rect() : Rect{};
    if (!c || !view) {
        contentBounds = viewBounds;
        return;
    }
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    // The extremes of all four corners in view space give an upright box even when the content is
    // rotated or scaled.
    float minx = 1e30f, miny = 1e30f, maxx = -1e30f, maxy = -1e30f;
    for (auto& w : corners) {
        Vector3 l = view->InverseTransformPoint(w);
        minx = std::min(minx, l.x), maxx = std::max(maxx, l.x);
        miny = std::min(miny, l.y), maxy = std::max(maxy, l.y);
    }
    Vector2 size{maxx - minx, maxy - miny}, centre{(minx + maxx) / 2, (miny + maxy) / 2};
    Vector2 pivot = c->pivot();
    // Content smaller than the view counts as the view's size, placed by its pivot.
    float ex = viewBounds.width - size.x, ey = viewBounds.height - size.y;
    if (ex > 0) {
        // The added width goes to the side away from the pivot: content from 0 to 100 with pivot 0
        // in a view 400 wide has its centre moved from 50 to 200, giving 0 to 400.
        centre.x -= ex * (pivot.x - 0.5f);
        size.x = viewBounds.width;
    }
    if (ey > 0) {
        centre.y -= ey * (pivot.y - 0.5f);
        size.y = viewBounds.height;
    }
    contentBounds = {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
}

// Returns what must be added, after the content has moved by delta, to close a gap between its
// edge and the view's. With a view from 0 to 100 and content from 0 to 300, a delta of 20 opens a
// gap on the left and gives -20. Gaps up to 0.001 are taken as rounding.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{0, 0};
    if (movementType == MovementType::Unrestricted) return offset;
    Rect cb, vb;
    Bounds(cb, vb);
    if (horizontal) {
        float minOffset = vb.x - (cb.x + delta.x), maxOffset = vb.xMax() - (cb.xMax() + delta.x);
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        float minOffset = vb.y - (cb.y + delta.y), maxOffset = vb.yMax() - (cb.yMax() + delta.y);
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    // A locked axis keeps its current value whatever the caller computed; if nothing is left to
    // change, no event is raised.
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p == cur) return;
    c->set_anchoredPosition(p);
    onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollRect::LocalPointer(const PointerEventData& e) const {
    RectTransform* view = viewRect();
    Canvas* cv = GetComponentInParent<Canvas>(true);
    if (!view || !cv) return e.position;
    // Measured in the view and not in the content, because the content moves during the drag and
    // its own space would move with it.
    Vector3 l = view->InverseTransformPoint(cv->ScreenToWorld(e.position));
    return {l.x, l.y};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content) return;
    pointerStart_ = LocalPointer(e);
    contentStart_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content || !isActiveAndEnabled()) return;
    Vector2 delta = LocalPointer(e) - pointerStart_;
    // Each position is built from the start of the drag, not from the last event, so the
    // corrections below do not add up.
    Vector2 pos = contentStart_ + delta;
    Vector2 offset = CalculateOffset(pos - content->anchoredPosition());
    // This puts content that went too far exactly at the edge. Elastic then lets it past by the
    // damped amount: an offset of -100 with a view 200 wide leaves it about 43 beyond.
    pos += offset;
    if (movementType == MovementType::Elastic) {
        Rect cb, vb;
        Bounds(cb, vb);
        if (offset.x != 0) pos.x -= RubberDelta(offset.x, vb.width);
        if (offset.y != 0) pos.y -= RubberDelta(offset.y, vb.height);
    }
    SetContentAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    // velocity stays as measured, so LateUpdate can glide on from it.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content) return;
    Vector2 d = e.scrollDelta;
    d.y *= -1;
    // A mainly sideways scroll still drives a view that moves only vertically.
    if (vertical && !horizontal && std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
    Vector2 pos = content->anchoredPosition() + d * scrollSensitivity;
    // Elastic content may overshoot here; LateUpdate pulls it back.
    if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - content->anchoredPosition());
    SetContentAnchoredPosition(pos);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    float dt = static_cast<float>(World::Get().unscaledDeltaTime());
    Vector2 offset = CalculateOffset({0, 0});
    if (!dragging_ && (offset != Vector2{0, 0} || velocity != Vector2{0, 0}) && dt > 0) {
        Vector2 pos = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& v = axis == 0 ? velocity.x : velocity.y;
            float& p = axis == 0 ? pos.x : pos.y;
            float off = axis == 0 ? offset.x : offset.y;
            if (movementType == MovementType::Elastic && off != 0) {
                float speed = v;
                // The spring aims at the position with the gap closed. Speeds below 1 are dropped
                // so that the motion comes to rest.
                p = SmoothDamp(p, p + off, speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                v = speed;
            } else if (inertia) {
                // decelerationRate is the share of speed left after one second, whatever the frame
                // rate: at 0.135, a speed of 1000 falls to 135.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - c->anchoredPosition());
        SetContentAnchoredPosition(pos);
    }
    // hasPrev_ holds this back until there is a position to compare with. Blending by dt * 10,
    // about a sixth at 60 frames per second, evens out jerky pointer motion.
    if (dragging_ && inertia && dt > 0 && hasPrev_) {
        Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
        velocity = Vector2::Lerp(velocity, newVelocity, dt * 10);
    }
    prevPosition_ = c->anchoredPosition();
    hasPrev_ = true;
}

Vector2 ScrollRect::normalizedPosition() const {
    Rect cb, vb;
    Bounds(cb, vb);
    auto axis = [](float cMin, float cSize, float vMin, float vSize) {
        if (cSize <= vSize + 0.001f) return vMin > cMin + 0.001f ? 1.f : 0.f;
        // Content from -100 to 300 and a view from 0 to 100 give 100 / 300, about 0.33. Content
        // that fits is answered above, since the divisor would be about zero.
        return (vMin - cMin) / (cSize - vSize);
    };
    return {axis(cb.x, cb.width, vb.x, vb.width), axis(cb.y, cb.height, vb.y, vb.height)};
}

void ScrollRect::set_normalizedPosition(Vector2 v) {
    // Unlike dragging or the wheel, these setters write the content's position directly and do not
    // raise onValueChanged.
    set_horizontalNormalizedPosition(v.x);
    set_verticalNormalizedPosition(v.y);
}

void ScrollRect::set_horizontalNormalizedPosition(float value) {
    RectTransform* c = content.get();
    if (!c) return;
    Rect cb, vb;
    Bounds(cb, vb);
    float hidden = cb.width - vb.width;
    float wantMin = vb.x - value * hidden;
    Vector2 ap = c->anchoredPosition();
    // With 300 units hidden and a value of 0.5, the content's left edge belongs 150 before the
    // view's; the distance it still has to travel is added to the anchored position.
    float next = ap.x + wantMin - cb.x;
    if (std::fabs(next - ap.x) > 0.01f) {
        c->set_anchoredPosition({next, ap.y});
        velocity.x = 0;
    }
}

void ScrollRect::set_verticalNormalizedPosition(float value) {
    RectTransform* c = content.get();
    if (!c) return;
    Rect cb, vb;
    Bounds(cb, vb);
    float hidden = cb.height - vb.height;
    float wantMin = vb.y - value * hidden;
    Vector2 ap = c->anchoredPosition();
    float next = ap.y + wantMin - cb.y;
    if (std::fabs(next - ap.y) > 0.01f) {
        c->set_anchoredPosition({ap.x, next});
        // Leftover motion would carry the content away from the requested place. A change too
        // small to apply leaves the velocity alone.
        velocity.y = 0;
    }
}

}  // namespace engine::ui
