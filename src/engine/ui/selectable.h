/*
 * Declares widgets whose settings are public fields, next to setters for values whose change must
 * be drawn or announced. Selectable is the shared base of Button, Toggle and Slider, while
 * ToggleGroup and ScrollRect are components of their own. Input arrives through the handler
 * interfaces, and the LateUpdate methods pick up what changed in the fields since the last frame.
 */
#pragma once
// Interactive widgets: buttons, toggles (with groups), sliders and scroll views.
#include <vector>

#include "engine/core/event.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

// Holds one tint for each Selectable state. ApplyState multiplies the chosen one by
// colorMultiplier and fades to it over fadeDuration.
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  public:
    enum class Transition { None, ColorTint, SpriteSwap, Animation };
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable() const { return interactable_; }
    void set_interactable(bool on);
    /// Interactable and not inside a non-interactable canvas group.
    bool IsInteractable() const;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;
    /// Image swaps for the sprite-swap transition.
    SpritePtr highlightedSprite, pressedSprite, disabledSprite;

    State currentState() const;
    bool isPointerDown() const { return pointerDown_; }
    void Select();

    void Awake() override;
    void OnEnable() override { ApplyState(); }
    // Repeated each frame because a canvas group can change the result of IsInteractable without
    // calling this widget.
    void LateUpdate() override { ApplyState(); }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;

  protected:
    void ApplyState();
    bool interactable_ = true;
    // Kept as separate flags rather than one State, so that releasing or leaving reveals the state
    // underneath, such as Selected.
    bool pointerDown_ = false, pointerInside_ = false, selected_ = false;
    SpritePtr baseSprite_;
    bool baseSpriteTaken_ = false;
    mutable CanvasGroupChain groups_;
};

class Button : public Selectable, public IPointerClickHandler {
  public:
    /// Raised on a click of an interactable button.
    Event<> onClick;
    // Takes the left button only; Press then checks that the button is active and interactable.
    void OnPointerClick(PointerEventData& e) override;
    /// Acts as a click (tests, keyboard).
    void Press();
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
  public:
    bool isOn() const { return isOn_; }
    void set_isOn(bool on);
    /// Changes the state without raising onValueChanged.
    void SetIsOnWithoutNotify(bool on);
    Event<bool> onValueChanged;
    /// Shown while on.
    Ref<Graphic> graphic;
    // May be assigned after the toggle was enabled, as ToggleGroup also finds its members through
    // this field.
    Ref<ToggleGroup> group;
    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    ~Toggle() override;

  private:
    void Refresh();
    bool isOn_ = true;
};

class ToggleGroup : public Component {
  public:
    // While false, an active toggle that is the only one on ignores set_isOn(false).
    // SetAllTogglesOff is not bound by this.
    bool allowSwitchOff = false;
    void NotifyToggleOn(Toggle* toggle);
    bool AnyTogglesOn() const;
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    void SetAllTogglesOff(bool sendCallback = true);

  private:
    // Held as Ref because a toggle can be destroyed while listed; Members drops the null entries.
    std::vector<Ref<Toggle>> toggles_;
    std::vector<Toggle*> Members();
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Direction direction = Direction::LeftToRight;
    // maxValue may lie below minValue, which reverses the growth. Writing these fields does not
    // clamp value_; that waits for the next Set.
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    float value() const { return value_; }
    void set_value(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void set_normalizedValue(float v);
    Event<float> onValueChanged;
    /// Stretched to the value along the direction.
    Ref<RectTransform> fillRect;
    /// Placed at the value.
    Ref<RectTransform> handleRect;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    // The handle follows the pointer at once, without waiting for it to travel the threshold
    // distance.
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void LateUpdate() override;

  private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateFromPointer(const PointerEventData& e);
    float value_ = 0;
};

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    // Unrestricted corrects nothing, Elastic lets content past the edge and springs it back, and
    // Clamped stops it at the edge.
    enum class MovementType { Unrestricted, Elastic, Clamped };
    Ref<RectTransform> content;
    /// The visible area (none: the scroll view's own rectangle).
    Ref<RectTransform> viewport;
    bool horizontal = true, vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Smoothing time of the spring back; larger values return more slowly.
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    // Content speed in units per second, measured during a drag when inertia is on and worn down
    // afterwards by LateUpdate.
    Vector2 velocity{0, 0};
    Event<Vector2> onValueChanged;

    // 0 shows the left or bottom end of the content, 1 the right or top end.
    Vector2 normalizedPosition() const;
    void set_normalizedPosition(Vector2 v);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void set_horizontalNormalizedPosition(float v);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void set_verticalNormalizedPosition(float v);
    void StopMovement() { velocity = {}; }
    bool dragging() const { return dragging_; }

    // Pressing on gliding content stops it, before it is known whether a drag follows.
    void OnInitializePotentialDrag(PointerEventData& e) override { velocity = {}; }
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;

  private:
    RectTransform* viewRect() const;
    /// Content and view bounds in the view's local space.
    void Bounds(Rect& contentBounds, Rect& viewBounds) const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 p);
    Vector2 LocalPointer(const PointerEventData& e) const;
    bool dragging_ = false;
    // pointerStart_ is a point in view space and contentStart_ an anchored position, both taken
    // when the drag begins; prevPosition_ is the content's anchored position at the last
    // LateUpdate.
    Vector2 pointerStart_, contentStart_, prevPosition_;
    bool hasPrev_ = false;
};

}  // namespace engine::ui
