/*
 * Turns the first touch or the mouse into enter, exit, press, drag, click, drop and scroll calls
 * on the objects under it. Each frame Process raycasts once, then runs Press, Move or Release,
 * then scrolling, then hovering. Handlers receive pointer_, which holds raw pointers, while the
 * Ref members hold the same objects in a form that notices destruction. Since a handler may
 * destroy objects, Sanitize refreshes pointer_ from the Refs between calls, and Remember stores in
 * the Refs what Press wrote to pointer_.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <memory>

#include "engine/core/world.h"
#include "engine/gfx/frame_renderer.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_tree.h"

namespace engine::ui {
namespace {
std::unique_ptr<EventSystem>& Instance() {
    static std::unique_ptr<EventSystem> s;
    return s;
}
}  // namespace

GameObject* BaseEventData::selectedObject() const {
    auto* es = EventSystem::current();
    return es ? es->currentSelectedGameObject() : nullptr;
}

// Created on demand and destroyed by a world reset, after which the next call makes a new one. A
// pointer from here must not be kept across a reset. The static flag adds the reset handler once,
// however many instances follow.
EventSystem* EventSystem::current() {
    auto& s = Instance();
    if (!s) {
        static bool hooked = false;
        if (!hooked) {
            hooked = true;
            World::Resetting().Add([] { Instance().reset(); });
        }
        s.reset(new EventSystem());
    }
    return s.get();
}

void EventSystem::ProcessFrame() { current()->Process(); }

// During OnDeselect the old object is still the selected one. If that handler destroys the next
// object, the selection ends up empty and OnSelect is not called.
void EventSystem::SetSelectedGameObject(GameObject* go) {
    GameObject* old = selected_.get();
    if (old == go) return;
    BaseEventData e;
    Ref<GameObject> next(go);  // the deselect handler may destroy it
    if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler* h) { h->OnDeselect(e); });
    selected_ = next;
    if (next) ExecuteEvents::Execute<ISelectHandler>(next.get(), [&](ISelectHandler* h) { h->OnSelect(e); });
}

// Batches and their items are walked from last to first, and hits are appended in that order.
// Process takes the first hit as the one under the pointer, so this order decides who receives the
// events.
void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& out) const {
    out.clear();
    // Without a display the canvases are laid out only when something needs them.
    gfx::FrameRenderer::EnsureLayout();
    auto batches = CanvasBatches();
    std::vector<UiItem> items;
    for (auto bi = batches.rbegin(); bi != batches.rend(); ++bi) {
        Canvas* batch = *bi;
        GraphicRaycaster* ray = batch->GetComponent<GraphicRaycaster>();
        // A batch without an active raycaster of its own uses its root's. When neither is active,
        // the whole batch lets the pointer through.
        if (!ray || !ray->isActiveAndEnabled()) {
            Canvas* root = batch->rootCanvas();
            ray = root->GetComponent<GraphicRaycaster>();
            if (!ray || !ray->isActiveAndEnabled()) continue;
        }
        CollectItems(batch, items);
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            const UiItem& item = *it;
            Graphic* g = item.graphic;
            if (!g->raycastTarget || !item.blocksRaycasts || !g->isActiveAndEnabled()) continue;
            if (item.clipped && !item.clip.Contains(data.position)) continue;
            if (!g->Raycast(data.position)) continue;
            RaycastResult r;
            r.gameObject = g->gameObject();
            r.module = ray;
            r.graphic = g;
            r.sortingOrder = batch->EffectiveSortingOrder();
            r.depth = item.depth;
            r.screenPosition = data.position;
            out.push_back(r);
        }
    }
}

// The pointer id is ignored: the first touch counts, else the mouse. The separate probe leaves the
// state of a running press untouched.
bool EventSystem::IsPointerOverGameObject(int) const {
    if (Input::touchCount() == 0 && !Input::mousePresent()) return false;
    PointerEventData probe;
    probe.position = Input::touchCount() > 0 ? Input::GetTouch(0).position : Vector2(Input::mousePosition());
    std::vector<RaycastResult> hits;
    RaycastAll(probe, hits);
    return !hits.empty();
}

// Objects destroyed since the press are left out, so the list can be shorter than the hits were.
std::vector<GameObject*> EventSystem::pressHits() const {
    std::vector<GameObject*> out;
    for (const auto& r : pressHits_)
        if (GameObject* g = r.get()) out.push_back(g);
    return out;
}

// The Refs are the authority here: an object pointer written only to pointer_ is overwritten by
// the next call. A destroyed object becomes null, which is why callers test the pointers again
// after each handler.
void EventSystem::Sanitize() {
    PointerEventData& p = pointer_;
    p.pointerEnter = enterRef_.get();
    p.pointerPress = pressRef_.get();
    p.rawPointerPress = rawPressRef_.get();
    p.pointerDrag = dragRef_.get();
    p.pointerCurrentRaycast.gameObject = hitRef_.get();
    // Without its object the rest of the hit, such as its graphic, must not be used either.
    if (!p.pointerCurrentRaycast.gameObject) p.pointerCurrentRaycast = RaycastResult{};
    std::erase_if(hoveredRefs_, [](const Ref<GameObject>& r) { return !r; });
    p.hovered.clear();
    for (auto& r : hoveredRefs_) p.hovered.push_back(r.get());
    if (p.pointerPressRaycast.gameObject && !Ref<GameObject>(rawPressRef_)) p.pointerPressRaycast = RaycastResult{};
}

// The opposite direction of Sanitize. It has to run after pointer_ is assigned and before the next
// Sanitize, or the new values are lost.
void EventSystem::Remember() {
    PointerEventData& p = pointer_;
    enterRef_ = p.pointerEnter;
    pressRef_ = p.pointerPress;
    rawPressRef_ = p.rawPointerPress;
    dragRef_ = p.pointerDrag;
    hitRef_ = p.pointerCurrentRaycast.gameObject;
    hoveredRefs_.clear();
    for (GameObject* g : p.hovered) hoveredRefs_.emplace_back(g);
}

// Moving from A/B/C to A/D sends exit to C, then B, and enter to D; the shared ancestor A hears
// nothing. Both directions go from the deepest object upwards, and a null target leaves
// everything.
void EventSystem::HandleEnterExit(GameObject* newEnter) {
    PointerEventData& p = pointer_;
    Sanitize();
    if (newEnter == p.pointerEnter) return;
    // Refs, because an exit or enter handler may destroy objects further along either chain; those
    // are skipped.
    auto chain = [](GameObject* g) {
        std::vector<Ref<GameObject>> v;
        for (; g; g = g->parent()) v.emplace_back(g);
        return v;
    };
    Ref<GameObject> target(newEnter);
    auto oldChain = chain(p.pointerEnter);
    auto newChain = chain(newEnter);
    GameObject* common = nullptr;
    for (auto& o : oldChain)
        for (auto& n : newChain)
            if (o.get() && o.get() == n.get()) {
                common = o.get();
                goto found;
            }
found:
    for (auto& o : oldChain) {
        GameObject* g = o.get();
        if (!g) continue;
        if (g == common) break;
        ExecuteEvents::Execute<IPointerExitHandler>(g, [&](IPointerExitHandler* h) { h->OnPointerExit(p); });
        // Entries that died in the meantime are dropped along with the object just left.
        std::erase_if(hoveredRefs_, [&](const Ref<GameObject>& r) { return r.get() == o.get() || !r; });
    }
    // Stored as a Ref first; the closing Sanitize copies it to pointer_, or null if a handler
    // destroyed the target.
    enterRef_ = target;
    for (auto& n : newChain) {
        GameObject* g = n.get();
        if (!g) continue;
        if (g == common) break;
        ExecuteEvents::Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler* h) { h->OnPointerEnter(p); });
        if (n) hoveredRefs_.push_back(n);
    }
    Sanitize();
}

// Starts a press in a fixed order: hover, deselection, pointer down, then the choice of the press
// and drag targets. Move and Release work only with the targets chosen here.
void EventSystem::Press(const std::vector<RaycastResult>& hits) {
    PointerEventData& p = pointer_;
    pressHits_.clear();
    for (const RaycastResult& h : hits) pressHits_.emplace_back(h.gameObject);
    pressFrame_ = World::Get().frameCount();
    p.eligibleForClick = true;
    p.delta = {};
    p.dragging = false;
    p.useDragThreshold = true;
    p.pressPosition = p.position;
    p.pointerPressRaycast = p.pointerCurrentRaycast;
    Ref<GameObject> hit(p.pointerCurrentRaycast.gameObject);
    HandleEnterExit(hit.get());
    GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(hit.get());
    // Pressing outside the selected object clears the selection. The new object is not selected
    // here, only in a call to SetSelectedGameObject.
    if (selectHandler != selected_.get()) SetSelectedGameObject(nullptr);
    Ref<GameObject> pressed(ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit.get(), [&](IPointerDownHandler* h) { h->OnPointerDown(p); }));
    Sanitize();
    // Without a pointer-down handler the nearest click handler becomes the press target, so an
    // object that only handles clicks can still be clicked.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit.get());
    p.pointerPress = pressed.get();
    p.rawPointerPress = hit.get();
    p.clickTime = static_cast<float>(World::Get().unscaledTime());
    p.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit.get());
    // Stored before the next handler runs, since the Sanitize after it would otherwise wipe the
    // targets just chosen.
    Remember();
    if (p.pointerDrag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            p.pointerDrag, [&](IInitializePotentialDragHandler* h) { h->OnInitializePotentialDrag(p); });
    Sanitize();
    pressed_ = true;
}

// Does nothing unless the press found a drag handler. The drag begins once the pointer is far
// enough from where it was pressed, and from then on frames with movement send OnDrag.
void EventSystem::Move(const std::vector<RaycastResult>&) {
    PointerEventData& p = pointer_;
    Sanitize();
    if (!p.pointerDrag) return;
    if (!p.dragging) {
        float th = static_cast<float>(pixelDragThreshold);
        // Squares are compared to avoid a root. With a threshold of 10, a move of (6, 8) gives 100
        // >= 100 and starts the drag.
        if (!p.useDragThreshold || (p.pressPosition - p.position).sqrMagnitude() >= th * th) {
            ExecuteEvents::Execute<IBeginDragHandler>(p.pointerDrag, [&](IBeginDragHandler* h) { h->OnBeginDrag(p); });
            p.dragging = true;
            Sanitize();
        }
    }
    if (!p.dragging) return;
    // When the drag belongs to another object, as with a button inside a scrolling list, the
    // pressed one gets its pointer up now and can no longer be clicked. An object that handles
    // both keeps its click.
    if (p.pointerPress && p.pointerPress != p.pointerDrag) {
        ExecuteEvents::Execute<IPointerUpHandler>(p.pointerPress, [&](IPointerUpHandler* h) { h->OnPointerUp(p); });
        p.eligibleForClick = false;
        // The Refs are cleared, not pointer_, because Sanitize copies from them. Release then
        // finds no press target and sends no second pointer up.
        pressRef_ = nullptr;
        rawPressRef_ = nullptr;
        Sanitize();
    }
    if (p.delta.sqrMagnitude() > 0 && p.pointerDrag)
        ExecuteEvents::Execute<IDragHandler>(p.pointerDrag, [&](IDragHandler* h) { h->OnDrag(p); });
    Sanitize();
}

// Ends a press in the order pointer up, click or drop, end drag. The targets are dropped only
// afterwards, so each handler still sees those that are alive.
void EventSystem::Release() {
    PointerEventData& p = pointer_;
    Sanitize();
    if (p.pointerPress)
        ExecuteEvents::Execute<IPointerUpHandler>(p.pointerPress, [&](IPointerUpHandler* h) { h->OnPointerUp(p); });
    Sanitize();
    // Looked up from what lies under the pointer now: letting go over another object gives a
    // different handler and no click.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(p.pointerCurrentRaycast.gameObject);
    // A click excludes a drop: an object that handled both press and drag gets the click even
    // after being dragged.
    if (p.pointerPress && p.pointerPress == clickHandler && p.eligibleForClick) {
        ++p.clickCount;
        ExecuteEvents::Execute<IPointerClickHandler>(p.pointerPress,
                                                     [&](IPointerClickHandler* h) { h->OnPointerClick(p); });
    } else if (p.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(p.pointerCurrentRaycast.gameObject,
                                                      [&](IDropHandler* h) { h->OnDrop(p); });
    }
    Sanitize();
    if (p.pointerDrag && p.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(p.pointerDrag, [&](IEndDragHandler* h) { h->OnEndDrag(p); });
    p.eligibleForClick = false;
    pressRef_ = rawPressRef_ = dragRef_ = nullptr;
    Sanitize();
    p.dragging = false;
    pressed_ = false;
}

// Raycasting comes first because every later step uses this frame's hit. Touch wins over the
// mouse, and only the first touch is followed.
void EventSystem::Process() {
    PointerEventData& p = pointer_;
    Sanitize();
    bool hasTouch = Input::touchCount() > 0;
    Vector2 pos = hasTouch ? Input::GetTouch(0).position : Vector2(Input::mousePosition());
    TouchPhase phase = hasTouch ? Input::GetTouch(0).phase : TouchPhase::Stationary;
    bool pressedNow = hasTouch && phase == TouchPhase::Began;
    bool releasedNow = hasTouch && (phase == TouchPhase::Ended || phase == TouchPhase::Canceled);
    // Mouse buttons are read directly only when the mouse is not simulating touches and no touch
    // is present.
    if (!Input::simulateMouseWithTouches && !hasTouch) {
        pressedNow = Input::GetMouseButtonDown(0);
        releasedNow = Input::GetMouseButtonUp(0);
    }
    // A new touch may land far from the last position: from (100, 100) to (500, 300) would
    // otherwise count as a movement of (400, 200).
    p.delta = pressedNow ? Vector2{} : pos - p.position;
    p.position = pos;
    std::vector<RaycastResult> hits;
    // Without a pointer (a run nobody plays) nothing is under it, and nothing is hovered.
    if (hasTouch || pressed_ || Input::mousePresent()) RaycastAll(p, hits);
    p.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    // Must follow at once, since the next Sanitize would bring back the previous frame's hit.
    hitRef_ = p.pointerCurrentRaycast.gameObject;
    // A touch that vanished (input reset) ends the press.
    if (pressed_ && !hasTouch && !releasedNow && Input::simulateMouseWithTouches) releasedNow = true;
    // The order lets a mouse button pressed and released within one frame run Press and then
    // Release. Move is left out in the frame of the press.
    if (pressedNow && !pressed_) Press(hits);
    if (pressed_ && !pressedNow) Move(hits);
    if (releasedNow && pressed_) Release();
    Sanitize();
    // The wheel scrolls what lies under the pointer (a list), not what was pressed.
    p.scrollDelta = Input::mouseScrollDelta();
    if (p.scrollDelta.sqrMagnitude() > 0 && p.pointerCurrentRaycast.gameObject)
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(p.pointerCurrentRaycast.gameObject,
                                                        [&](IScrollHandler* h) { h->OnScroll(p); });
    Sanitize();
    // In the frame where a touch ends neither branch runs, as the touch still counts but the press
    // is over. The next frame without touches updates the hover.
    if (!hasTouch && !pressed_ && Input::simulateMouseWithTouches) {
        // Mouse hover (desktop); touches leave everything when lifted.
        HandleEnterExit(releasedNow ? nullptr : p.pointerCurrentRaycast.gameObject);
    } else if (pressed_ || pressedNow) {
        HandleEnterExit(p.pointerCurrentRaycast.gameObject);
    }
}

EventTrigger::Entry& EventTrigger::AddEntry(EventTriggerType type) { return triggers_.emplace_back(type); }

// Each call adds an entry of its own, even for a type already present; Fire runs matching entries
// in the order they were added.
void EventTrigger::AddListener(EventTriggerType type, std::function<void(BaseEventData*)> fn) {
    AddEntry(type).callback.Add(std::move(fn));
}

void EventTrigger::Fire(EventTriggerType t, BaseEventData& e) {
    // A callback may add entries or destroy this trigger.
    Ref<Component> self(this);
    // The size is read again on every pass, so a matching entry added by a callback still runs in
    // this call. self is tested before triggers_, which is gone once the trigger is destroyed.
    for (std::size_t i = 0; self && i < triggers_.size(); ++i)
        if (triggers_[i].eventID == t) triggers_[i].callback.Invoke(&e);
}

}  // namespace engine::ui
