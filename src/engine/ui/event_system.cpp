#include "engine/ui/event_system.h"

#include <algorithm>
#include <memory>

#include "engine/core/world.h"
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

void EventSystem::ProcessFrame() {
    current()->Process();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    GameObject* old = selected_.get();
    if (old == go) return;
    BaseEventData e;
    if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler* h) { h->OnDeselect(e); });
    selected_ = go;
    if (go) ExecuteEvents::Execute<ISelectHandler>(go, [&](ISelectHandler* h) { h->OnSelect(e); });
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& out) const {
    out.clear();
    auto batches = CanvasBatches();
    std::vector<UiItem> items;
    for (auto bi = batches.rbegin(); bi != batches.rend(); ++bi) {
        Canvas* batch = *bi;
        GraphicRaycaster* ray = batch->GetComponent<GraphicRaycaster>();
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

bool EventSystem::IsPointerOverGameObject(int) const {
    PointerEventData probe;
    probe.position = Input::touchCount() > 0 ? Input::GetTouch(0).position : Vector2(Input::mousePosition());
    std::vector<RaycastResult> hits;
    RaycastAll(probe, hits);
    return !hits.empty();
}

void EventSystem::HandleEnterExit(GameObject* newEnter) {
    PointerEventData& p = pointer_;
    if (newEnter == p.pointerEnter) return;
    auto chain = [](GameObject* g) {
        std::vector<GameObject*> v;
        for (; g; g = g->parent()) v.push_back(g);
        return v;
    };
    std::vector<GameObject*> oldChain = p.pointerEnter ? chain(p.pointerEnter) : std::vector<GameObject*>{};
    std::vector<GameObject*> newChain = newEnter ? chain(newEnter) : std::vector<GameObject*>{};
    GameObject* common = nullptr;
    for (GameObject* o : oldChain)
        if (std::find(newChain.begin(), newChain.end(), o) != newChain.end()) {
            common = o;
            break;
        }
    for (GameObject* o : oldChain) {
        if (o == common) break;
        ExecuteEvents::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler* h) { h->OnPointerExit(p); });
        std::erase(p.hovered, o);
    }
    p.pointerEnter = newEnter;
    for (GameObject* o : newChain) {
        if (o == common) break;
        ExecuteEvents::Execute<IPointerEnterHandler>(o,
                                                     [&](IPointerEnterHandler* h) { h->OnPointerEnter(p); });
        p.hovered.push_back(o);
    }
}

void EventSystem::Press(const std::vector<RaycastResult>& hits) {
    PointerEventData& p = pointer_;
    p.eligibleForClick = true;
    p.delta = {};
    p.dragging = false;
    p.useDragThreshold = true;
    p.pressPosition = p.position;
    p.pointerPressRaycast = p.pointerCurrentRaycast;
    GameObject* hit = p.pointerCurrentRaycast.gameObject;
    HandleEnterExit(hit);
    GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(hit);
    if (selectHandler != selected_.get()) SetSelectedGameObject(nullptr);
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler* h) { h->OnPointerDown(p); });
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    p.pointerPress = pressed;
    p.rawPointerPress = hit;
    p.clickTime = static_cast<float>(World::Get().unscaledTime());
    p.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    if (p.pointerDrag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            p.pointerDrag, [&](IInitializePotentialDragHandler* h) { h->OnInitializePotentialDrag(p); });
    pressed_ = true;
}

void EventSystem::Move(const std::vector<RaycastResult>&) {
    PointerEventData& p = pointer_;
    if (!p.pointerDrag) return;
    if (!p.dragging) {
        float th = static_cast<float>(pixelDragThreshold);
        if (!p.useDragThreshold || (p.pressPosition - p.position).sqrMagnitude() >= th * th) {
            ExecuteEvents::Execute<IBeginDragHandler>(p.pointerDrag,
                                                      [&](IBeginDragHandler* h) { h->OnBeginDrag(p); });
            p.dragging = true;
        }
    }
    if (p.dragging) {
        if (p.pointerPress && p.pointerPress != p.pointerDrag) {
            ExecuteEvents::Execute<IPointerUpHandler>(p.pointerPress,
                                                      [&](IPointerUpHandler* h) { h->OnPointerUp(p); });
            p.eligibleForClick = false;
            p.pointerPress = nullptr;
            p.rawPointerPress = nullptr;
        }
        if (p.delta.sqrMagnitude() > 0 && p.pointerDrag)
            ExecuteEvents::Execute<IDragHandler>(p.pointerDrag, [&](IDragHandler* h) { h->OnDrag(p); });
    }
}

void EventSystem::Release() {
    PointerEventData& p = pointer_;
    if (p.pointerPress)
        ExecuteEvents::Execute<IPointerUpHandler>(p.pointerPress,
                                                  [&](IPointerUpHandler* h) { h->OnPointerUp(p); });
    GameObject* hit = p.pointerCurrentRaycast.gameObject;
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    if (p.pointerPress && p.pointerPress == clickHandler && p.eligibleForClick) {
        ++p.clickCount;
        ExecuteEvents::Execute<IPointerClickHandler>(p.pointerPress,
                                                     [&](IPointerClickHandler* h) { h->OnPointerClick(p); });
    } else if (p.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler* h) { h->OnDrop(p); });
    }
    if (p.pointerDrag && p.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(p.pointerDrag, [&](IEndDragHandler* h) { h->OnEndDrag(p); });
    p.eligibleForClick = false;
    p.pointerPress = nullptr;
    p.rawPointerPress = nullptr;
    p.pointerDrag = nullptr;
    p.dragging = false;
    pressed_ = false;
}

void EventSystem::Process() {
    PointerEventData& p = pointer_;
    bool hasTouch = Input::touchCount() > 0;
    Vector2 pos = hasTouch ? Input::GetTouch(0).position : Vector2(Input::mousePosition());
    TouchPhase phase = hasTouch ? Input::GetTouch(0).phase : TouchPhase::Stationary;
    bool pressedNow = hasTouch && phase == TouchPhase::Began;
    bool releasedNow = hasTouch && (phase == TouchPhase::Ended || phase == TouchPhase::Canceled);
    if (!Input::simulateMouseWithTouches && !hasTouch) {
        pressedNow = Input::GetMouseButtonDown(0);
        releasedNow = Input::GetMouseButtonUp(0);
    }
    p.delta = pressedNow ? Vector2{} : pos - p.position;
    p.position = pos;
    std::vector<RaycastResult> hits;
    RaycastAll(p, hits);
    p.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    // An object destroyed under the pointer leaves no dangling press or drag.
    if (pressed_ && !hasTouch && !releasedNow && Input::simulateMouseWithTouches) releasedNow = true;
    if (pressedNow && !pressed_) Press(hits);
    if (pressed_ && !pressedNow) Move(hits);
    if (releasedNow && pressed_) Release();
    if (!hasTouch && !pressed_ && Input::simulateMouseWithTouches) {
        // Mouse hover (desktop); touches leave everything when lifted.
        HandleEnterExit(releasedNow ? nullptr : p.pointerCurrentRaycast.gameObject);
    } else if (pressed_ || pressedNow) {
        HandleEnterExit(p.pointerCurrentRaycast.gameObject);
    }
}

EventTrigger::Entry& EventTrigger::AddEntry(EventTriggerType type) {
    return triggers_.emplace_back(type);
}

void EventTrigger::AddListener(EventTriggerType type, std::function<void(BaseEventData*)> fn) {
    AddEntry(type).callback.Add(std::move(fn));
}

void EventTrigger::Fire(EventTriggerType t, BaseEventData& e) {
    for (auto& entry : triggers_)
        if (entry.eventID == t) entry.callback.Invoke(&e);
}

}  // namespace engine::ui
