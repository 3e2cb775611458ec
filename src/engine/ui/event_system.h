#pragma once
// Pointer events for the user interface: raycasts against the graphics of canvases with a
// GraphicRaycaster (top-most first), enter/exit, down/up/click, drag, the selected object, and
// event triggers that forward these to callbacks. The first touch (or the mouse) is the pointer.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine::ui {

class Graphic;
class GraphicRaycaster;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    GraphicRaycaster* module = nullptr;
    Graphic* graphic = nullptr;
    int sortingOrder = 0;
    int depth = 0;
    Vector2 screenPosition;
    bool isValid() const { return gameObject != nullptr; }
};

class BaseEventData {
  public:
    virtual ~BaseEventData() = default;
    bool used = false;
    void Use() { used = true; }
    GameObject* selectedObject() const;
};

class PointerEventData : public BaseEventData {
  public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    int pointerId = 0;
    InputButton button = InputButton::Left;
    Vector2 position, delta, pressPosition;
    /// Wheel notches of this frame (x sideways, y up).
    Vector2 scrollDelta;
    int clickCount = 0;
    float clickTime = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    RaycastResult pointerCurrentRaycast, pointerPressRaycast;
    GameObject* pointerEnter = nullptr;
    GameObject* pointerPress = nullptr;
    GameObject* rawPointerPress = nullptr;
    GameObject* pointerDrag = nullptr;
    std::vector<GameObject*> hovered;
};

// Handler interfaces: a component that implements one receives that event.
struct IEventSystemHandler {
    virtual ~IEventSystemHandler() = default;
};
struct IPointerEnterHandler : virtual IEventSystemHandler {
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler : virtual IEventSystemHandler {
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler : virtual IEventSystemHandler {
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler : virtual IEventSystemHandler {
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler : virtual IEventSystemHandler {
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler : virtual IEventSystemHandler {
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler {
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler : virtual IEventSystemHandler {
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler : virtual IEventSystemHandler {
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler : virtual IEventSystemHandler {
    virtual void OnDrop(PointerEventData& e) = 0;
};
struct IScrollHandler : virtual IEventSystemHandler {
    virtual void OnScroll(PointerEventData& e) = 0;
};
struct ISelectHandler : virtual IEventSystemHandler {
    virtual void OnSelect(BaseEventData& e) = 0;
};
struct IDeselectHandler : virtual IEventSystemHandler {
    virtual void OnDeselect(BaseEventData& e) = 0;
};

/// Sends an event to the handlers of one object, or of the first ancestor that has one.
class ExecuteEvents {
  public:
    template <class H>
    static bool Execute(GameObject* target, const std::function<void(H*)>& call) {
        if (!target || !target->activeInHierarchy()) return false;
        // A handler may add components or destroy the target: call through a list taken first
        // and skip the handlers that went away meanwhile.
        std::vector<std::pair<Ref<Component>, H*>> handlers;
        for (auto& c : target->components()) {
            auto* h = detail::ComponentAs<H>(c.get());
            if (h && c->isActiveAndEnabled()) handlers.emplace_back(c.get(), h);
        }
        bool any = false;
        for (auto& [component, h] : handlers) {
            if (!component) continue;
            call(h);
            any = true;
        }
        return any;
    }
    template <class H>
    static GameObject* GetEventHandler(GameObject* start) {
        for (GameObject* g = start; g; g = g->parent())
            if (CanHandle<H>(g)) return g;
        return nullptr;
    }
    template <class H>
    static bool CanHandle(GameObject* g) {
        if (!g || !g->activeInHierarchy()) return false;
        for (auto& c : g->components())
            if (detail::ComponentAs<H>(c.get()) && c->isActiveAndEnabled()) return true;
        return false;
    }
    template <class H>
    static GameObject* ExecuteHierarchy(GameObject* start, const std::function<void(H*)>& call) {
        // The handler may destroy its own object: a gone object is reported as none.
        Ref<GameObject> g(GetEventHandler<H>(start));
        if (g) Execute<H>(g.get(), call);
        return g.get();
    }
};

class EventSystem {
  public:
    /// The event system of the current world (made on first use, dropped with the world).
    static EventSystem* current();
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);
    /// Whether the pointer is over a user-interface element (any raycast hit).
    bool IsPointerOverGameObject(int pointerId = -1) const;
    /// Every graphic under a screen point, top-most first.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& out) const;
    /// Pixels a pointer must move before a drag begins.
    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;
    /// The pointer's state (tests and tools).
    const PointerEventData& pointer() const { return pointer_; }
    /// Every element that lay under the pointer when the current (or last) press began, top-most
    /// first, taken before any handler ran; elements destroyed since are left out. What the player
    /// saw when pressing decides where a press belongs, whatever a click then hides.
    std::vector<GameObject*> pressHits() const;
    /// The frame in which the current (or last) press began.
    uint64_t pressFrame() const { return pressFrame_; }
    /// Whether a press is held.
    bool pressed() const { return pressed_; }

    /// Called by the frame loop after the input step.
    static void ProcessFrame();

  private:
    void Process();
    void HandleEnterExit(GameObject* newEnter);
    void Press(const std::vector<RaycastResult>& hits);
    void Release();
    void Move(const std::vector<RaycastResult>& hits);
    PointerEventData pointer_;
    /// Objects can be destroyed by any handler: the pointer's objects are held by reference too,
    /// and the plain pointers are refreshed from them before each use.
    void Sanitize();
    void Remember();
    Ref<GameObject> enterRef_, pressRef_, rawPressRef_, dragRef_, hitRef_;
    std::vector<Ref<GameObject>> hoveredRefs_;
    std::vector<Ref<GameObject>> pressHits_;
    uint64_t pressFrame_ = 0;
    Ref<GameObject> selected_;
    bool pressed_ = false;
    bool lastOver_ = false;
};

enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16
};

/// Forwards pointer events of its object to callbacks.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IInitializePotentialDragHandler,
                     public ISelectHandler,
                     public IDeselectHandler {
  public:
    struct Entry {
        EventTriggerType eventID;
        Event<BaseEventData*> callback;
        explicit Entry(EventTriggerType t) : eventID(t) {}
    };
    /// Adds an entry for an event kind; its callback can take handlers.
    Entry& AddEntry(EventTriggerType type);
    /// Shorthand: one callback for an event kind.
    void AddListener(EventTriggerType type, std::function<void(BaseEventData*)> fn);
    std::deque<Entry>& triggers() { return triggers_; }

    void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Fire(EventTriggerType::Drop, e); }
    void OnScroll(PointerEventData& e) override { Fire(EventTriggerType::Scroll, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override { Fire(EventTriggerType::InitializePotentialDrag, e); }
    void OnSelect(BaseEventData& e) override { Fire(EventTriggerType::Select, e); }
    void OnDeselect(BaseEventData& e) override { Fire(EventTriggerType::Deselect, e); }

  private:
    void Fire(EventTriggerType t, BaseEventData& e);
    std::deque<Entry> triggers_;
};

}  // namespace engine::ui
