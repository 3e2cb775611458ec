/*
 * Turns a template and a layer number into a visible popup, and an open popup back into a hidden
 * one. OpenPopup settles the layer, has ShowLayer find or build the layer object, takes a hidden
 * instance from pools_ or instantiates one, and HandOver lists, shows and fills it. The popup's
 * EventClose leads to OnPopupClose, which hides it and works out current_ and maxLayer_ afresh
 * from opened_. OnRegister must run after PopupRoot is set, or layers already in the scene stay
 * unknown. The back key only sends a close request, which a popup may answer later or not at all.
 */
#include "framework/popup/popup_module.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphic.h"
#include "framework/popup/popup_errors.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/module_manager.h"

namespace game {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;

namespace {

// Anchors at the lower-left and upper-right corners, no size difference, no offsets.
void Stretch(Transform* t) {
    // A plain Transform has no anchors or size, so only its local position is reset below.
    if (auto* rt = dynamic_cast<RectTransform*>(t)) {
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({1, 1});
        rt->set_pivot({0.5f, 0.5f});
        rt->set_sizeDelta({0, 0});
        rt->set_anchoredPosition({0, 0});
    }
    t->set_localPosition({0, 0, 0});
}

std::string LayerName(int layer) {
    char buf[32];
    // Pads to two digits: 4 gives "Layer04", 15 gives "Layer15" and 123 gives "Layer123". The
    // buffer has room for any int, sign included.
    std::snprintf(buf, sizeof buf, "Layer%02d", layer);
    return buf;
}

}  // namespace

engine::TemplateRef PopupModule::DefaultBlockerTemplate() {
    static const engine::TemplateRef blocker =
        std::make_shared<engine::Template>("PopupLayerBlocker", [](Transform* parent) {
            // Dims what lies behind the layer and takes every tap aimed at it.
            engine::ui::Image* img =
                engine::ui::NewImage("ClickBlocker", parent, engine::Color{0.04f, 0.05f, 0.09f, 0.55f});
            img->raycastTarget = true;
            return img->gameObject();
        });
    return blocker;
}

Transform* PopupModule::CreatePopupRoot(const std::string& canvasName) {
    engine::ui::Canvas* canvas =
        engine::ui::NewCanvas(canvasName, engine::ui::RenderMode::ScreenSpaceOverlay, {540, 960}, 0.5f);
    // Base for layers with their own canvas: ShowLayer counts up from this order.
    canvas->sortingOrder = 10;
    return engine::ui::NewRect("PopupRoot", canvas->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

PopupModule::Slot PopupModule::MakeSlot(IPopup* popup) const {
    Slot s;
    s.popup = popup;
    // The component reference tells later whether the popup still exists; the raw interface
    // pointer alone could not, so test alive() before using popup.
    s.life = popup ? popup->PopupComponent() : nullptr;
    return s;
}

void PopupModule::OnRegister() {
    // The shared message popup is opened by path from everywhere.
    RegisterPopupTemplates();
    // Starts from empty bookkeeping, so registering again carries nothing over. Without a root it
    // ends early, and the first ShowLayer call then throws.
    layers_.clear();
    opened_.clear();
    pools_.clear();
    current_ = {};
    maxLayer_ = 0;
    Transform* root = PopupRoot.get();
    mainCanvas_ = root ? root->GetComponentInParent<engine::ui::Canvas>(true) : nullptr;
    if (!root) return;
    int number = 0;
    for (PopupLayer* layer : root->GetComponentsInChildren<PopupLayer>(false)) {
        // Layers already in the scene are numbered by the order in which they are found: three of
        // them become 0, 1 and 2, whatever their objects are called.
        layers_[number++] = layer;
        if (!layer->Blocker) AddBlocker(layer);
        if (GameObject* b = layer->Blocker.get()) b->SetActive(false);
    }
}

void PopupModule::Dispose() {
    // Drops the bookkeeping and the pools' hold on their templates; the popup objects themselves
    // are not destroyed here.
    pools_.clear();
    opened_.clear();
    layers_.clear();
    current_ = {};
}

IPopup* PopupModule::CurrentPopup() const { return current_.alive() ? current_.popup : nullptr; }

// Reads the pools, not opened_, so the result is grouped by template and says nothing about
// opening order. OpenedPopups keeps that order.
std::vector<IPopup*> PopupModule::ActivePopups() const {
    std::vector<IPopup*> out;
    for (auto& [key, pool] : pools_)
        for (const Slot& s : pool.instances)
            if (s.alive() && s.popup->GetGameObject()->activeSelf()) out.push_back(s.popup);
    return out;
}

std::vector<IPopup*> PopupModule::OpenedPopups() const {
    std::vector<IPopup*> out;
    for (const Slot& s : opened_)
        if (s.alive()) out.push_back(s.popup);
    return out;
}

std::vector<IPopup*> PopupModule::InstantiatedPopups(const engine::TemplateRef& popupTemplate) const {
    std::vector<IPopup*> out;
    auto it = pools_.find(popupTemplate.get());
    if (it == pools_.end()) return out;
    for (const Slot& s : it->second.instances)
        if (s.alive()) out.push_back(s.popup);
    return out;
}

GameObject* PopupModule::LayerObject(int layer) const {
    auto it = layers_.find(layer);
    return it != layers_.end() && it->second ? it->second->gameObject() : nullptr;
}

GameObject* PopupModule::LayerBlocker(int layer) const {
    auto it = layers_.find(layer);
    return it != layers_.end() && it->second ? it->second->Blocker.get() : nullptr;
}

void PopupModule::AddBlocker(PopupLayer* layer) {
    engine::TemplateRef blocker = LayerBlockerTemplate ? LayerBlockerTemplate : DefaultBlockerTemplate();
    GameObject* go = blocker->Instantiate(layer->transform());
    // A template may produce nothing. The layer then has no blocker, which is why users of Blocker
    // test it for null.
    if (!go) return;
    if (go->transform()->parent() != layer->transform()) go->transform()->SetParent(layer->transform(), false);
    Stretch(go->transform());
    layer->Blocker = go;
}

PopupLayer* PopupModule::ShowLayer(int layer, bool showBlocker) {
    auto it = layers_.find(layer);
    PopupLayer* popupLayer = it != layers_.end() ? it->second.get() : nullptr;
    if (!popupLayer) {
        if (!PopupRoot) throw NullReferenceError("The popup module has no popup root");
        GameObject* go = engine::ui::NewUiObject(LayerName(layer), nullptr);
        go->transform()->SetParent(PopupRoot.get(), false);
        // Higher layers draw in front, whatever order the layers were first needed in: the new
        // layer goes before the lowest layer above it.
        go->transform()->SetAsLastSibling();
        // The map runs in ascending order, so the first match is the nearest higher layer. With 0
        // and 4 at sibling indexes 0 and 1, a new layer 2 starts at index 2, takes index 1 and
        // pushes 4 back to 2.
        for (const auto& [number, other] : layers_)
            if (number > layer && other) {
                go->transform()->SetSiblingIndex(other->transform()->GetSiblingIndex());
                break;
            }
        if (UseCanvasSorting && layer > 0) {
            auto* canvas = go->AddComponent<engine::ui::Canvas>();
            canvas->overrideSorting = true;
            int mainOrder = mainCanvas_ ? mainCanvas_->sortingOrder : 0;
            // With a main canvas at order 10, layer 1 gets 10 and layer 4 gets 13. Layer 0 has no
            // canvas of its own and draws with the main one.
            canvas->sortingOrder = mainOrder + layer - 1;
            go->AddComponent<engine::ui::GraphicRaycaster>();
            EventNewCanvasCreated.Invoke(canvas);
        }
        Stretch(go->transform());
        popupLayer = go->AddComponent<PopupLayer>();
        // Added while the layer is still empty, so popups parented later come after the blocker
        // and draw in front of it.
        AddBlocker(popupLayer);
        if (GameObject* b = popupLayer->Blocker.get()) b->SetActive(showBlocker);
        layers_[layer] = popupLayer;
        return popupLayer;
    }
    // On an existing layer false leaves the blocker as it is, because another popup there may need
    // it. Hiding is left to OnPopupClose.
    if (showBlocker)
        if (GameObject* b = popupLayer->Blocker.get()) b->SetActive(true);
    return popupLayer;
}

int PopupModule::ResolveLayer(std::optional<int> layer) const {
    if (layer) return *layer;
    // Without a layer the popup joins the front-most open popup.
    int highest = 0;
    bool any = false;
    for (const Slot& s : opened_) {
        if (!s.alive()) continue;
        int l = s.popup->Layer().value_or(0);
        // The first live popup sets the value even if its layer is negative. Popups open on 2 and
        // 4 give 4; with none open the result is 0.
        if (!any || l > highest) highest = l;
        any = true;
    }
    return any ? highest : 0;
}

IPopup* PopupModule::OpenPopup(const engine::TemplateRef& popupTemplate, PopupDataPtr data,
                               std::optional<int> requestedLayer, bool closeOthers, bool showClickBlocker) {
    // Resolved before anything is hidden: if the only open popup is on layer 4, a request without
    // a layer must still yield 4, not the 0 of an empty list.
    int layer = ResolveLayer(requestedLayer);
    if (closeOthers) HideLayerPopups(layer);
    if (!popupTemplate) throw NullReferenceError("Popup prefab is null! Did you maybe forget assigning a reference?");
    // Comes after HideLayerPopups, since each close there recalculates maxLayer_ from the popups
    // that remain.
    if (layer > maxLayer_) maxLayer_ = layer;

    auto poolIt = pools_.find(popupTemplate.get());
    if (poolIt != pools_.end()) {
        for (Slot& s : poolIt->second.instances) {
            // Inactive means free for reuse. A slot whose popup was destroyed is passed over
            // before its pointer is touched.
            if (!s.alive() || s.popup->GetGameObject()->activeSelf()) continue;
            PopupLayer* target = ShowLayer(layer, showClickBlocker);
            if (s.popup->Layer() != layer) {
                s.popup->SetLayer(layer);
                s.popup->GetGameObject()->transform()->SetParent(target->transform(), true);
            }
            // Copied out because OnOpen or an opened handler may open the same template again; the
            // new instance can make the vector reallocate, leaving s dangling.
            IPopup* popup = s.popup;
            HandOver(popup, std::move(data), layer);
            return popup;
        }
    }

    PopupLayer* target = ShowLayer(layer, showClickBlocker);
    GameObject* go = popupTemplate->Instantiate(target->transform());
    if (!go) throw NullReferenceError("Popup prefab is null! Did you maybe forget assigning a reference?");
    // Covers a template whose builder did not attach its object to the parent it was given.
    if (go->transform()->parent() != target->transform()) go->transform()->SetParent(target->transform(), false);
    IPopup* popup = nullptr;
    for (auto& c : go->components())
        if ((popup = dynamic_cast<IPopup*>(c.get()))) break;
    if (!popup) throw NullReferenceError("No popup component on prefab!!");
    Pool& pool = pools_[popupTemplate.get()];
    // The map key is only the template's address. Holding the reference keeps that address from
    // being reused by another template while the pool exists.
    pool.popupTemplate = popupTemplate;
    pool.instances.push_back(MakeSlot(popup));
    HandOver(popup, std::move(data), layer);
    return popup;
}

// Common last step for new and reused instances. The popup is listed and current before OnOpen
// runs, so one that closes itself there is found by OnPopupClose, and it is active by then. Opened
// handlers come last and see a filled popup.
void PopupModule::HandOver(IPopup* popup, PopupDataPtr data, int layer) {
    // A pooled popup passes here on each opening; a plain Add would pile up handlers and run
    // OnPopupClose several times for one close.
    popup->EventClose().RemoveThenAdd(this, &PopupModule::OnPopupClose);
    opened_.push_back(MakeSlot(popup));
    popup->SetLayer(layer);
    current_ = MakeSlot(popup);
    popup->GetGameObject()->SetActive(true);
    popup->OnOpen(std::move(data));
    eventPopupOpened_.Invoke(popup);
}

// Handler of EventClose, also called directly by HideLayerPopups. It hides the popup, removes it
// from opened_ and derives the current popup, the highest layer and the blocker's state from what
// is left.
void PopupModule::OnPopupClose(IPopup* popup) {
    current_ = {};
    if (popup && popup->PopupComponent()) popup->GetGameObject()->SetActive(false);
    maxLayer_ = 0;
    const std::optional<int> closedLayer = popup ? popup->Layer() : std::nullopt;
    const bool hasClosedLayer = closedLayer.has_value();
    const int closed = closedLayer.value_or(0);
    bool layerStillUsed = false;
    // Runs from newest to oldest so that erasing an entry does not shift those still to be
    // visited. Slots of destroyed popups are dropped on the way.
    for (std::size_t i = opened_.size(); i-- > 0;) {
        Slot& s = opened_[i];
        if (s.popup == popup || !s.alive()) {
            opened_.erase(opened_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        int l = s.popup->Layer().value_or(0);
        // With popups left on layers 2 and 4, the one on 4 becomes current and maxLayer_ is 4.
        // Because equality also replaces, the earliest opened wins among several on the highest
        // layer.
        if (l >= maxLayer_) {
            current_ = s;
            maxLayer_ = l;
        }
        if (hasClosedLayer && s.popup->Layer().has_value() && *s.popup->Layer() == closed) layerStillUsed = true;
    }
    // The blocker is shared by the whole layer, so it goes only with the last open popup there.
    if (!layerStillUsed && hasClosedLayer)
        if (GameObject* b = LayerBlocker(closed)) b->SetActive(false);
    eventPopupClosed_.Invoke(popup);
}

void PopupModule::HideLayerPopups(int layer) {
    // Collected first because OnPopupClose erases from opened_ and would upset a loop over it.
    std::vector<IPopup*> onLayer;
    for (const Slot& s : opened_)
        if (s.alive() && s.popup->Layer() == layer) onLayer.push_back(s.popup);
    // Straight to the close handler: no close animation, no popup's own close logic.
    for (IPopup* p : onLayer) OnPopupClose(p);
}

void PopupModule::CloseAllPopups(int) { throw NotImplementedError("CloseAllPopups(layer) is not implemented"); }

void PopupModule::CloseAllPopups() {
    // Works on a copy, since a popup that closes at once changes opened_ during the loop. Liveness
    // is tested at each turn, as an earlier close may have destroyed a later popup.
    std::vector<Slot> snapshot = opened_;
    for (const Slot& s : snapshot)
        if (s.alive()) s.popup->OnClickClose();
}

void PopupModule::CloseCurrentPopup() {
    if (IPopup* p = CurrentPopup()) p->OnClickClose();
}

void PopupModule::ClosePopup(IPopup* instance) {
    if (instance) instance->OnClickClose();
}

void PopupModule::DestroyPopup(IPopup* instance) {
    if (!instance) return;
    std::erase_if(opened_, [&](const Slot& s) { return s.popup == instance; });
    if (GameObject* go = instance->GetGameObject()) engine::Object::Destroy(go);
}

std::function<bool()>& PopupModule::BackKeyTaker() {
    static std::function<bool()> taker;
    return taker;
}

void PopupModule::Update() {
    if (!engine::Input::GetBackKeyDown()) return;
    // Only a taker that returns true uses up the key; false passes it on to the popups.
    if (const std::function<bool()>& taker = BackKeyTaker(); taker && taker()) return;
    HandleBackKey();
}

void PopupModule::OnCloseGameConfirmed(IPopup*) { engine::Application::Quit(); }

void PopupModule::HandleBackKey() {
    if (IPopup* current = CurrentPopup()) {
        current->OnClickClose();
        // Read again after the request: it may be the same popup, still playing its close
        // animation, or the one that became current when it closed.
        IPopup* after = CurrentPopup();
        if (after && dynamic_cast<ICloseGamePopup*>(after) && CloseAppWhenPressingEscOrBackIfCloseAppPopupIsOpen)
            engine::Application::Quit();
        return;
    }
    if (!UseCloseGamePopup || !CloseGamePopup) return;
    IPopup* popup =
        OpenPopup(CloseGamePopup, nullptr, std::max(CloseAppPopupMinLayer, maxLayer_ + 1), kKeepOthers, kShowBlocker);
    if (auto* closeGame = dynamic_cast<ICloseGamePopup*>(popup))
        closeGame->EventCloseGame().RemoveThenAdd(static_cast<PopupModule*>(this), &PopupModule::OnCloseGameConfirmed);
}

void FactoryPopups::HandleBackKey() {
    if (IPopup* current = CurrentPopup()) {
        GameObject* go = current->GetGameObject();
        // The key is used up here: the tagged popup stays and no close-game popup opens over it.
        if (go && go->CompareTag(kIgnoreEscCloseTag)) return;
        current->OnClickClose();
        IPopup* after = CurrentPopup();
        if (after && dynamic_cast<ICloseGamePopup*>(after) && CloseAppWhenPressingEscOrBackIfCloseAppPopupIsOpen)
            engine::Application::Quit();
        return;
    }
    if (UseCloseGamePopup && CloseGamePopup) OpenClosePopup();
}

void FactoryPopups::OpenClosePopup() {
    IPopup* popup = OpenPopup(CloseGamePopup, nullptr, kCloseGameLayer);
    // The instance comes back from the pool on later openings, so the handler is replaced and one
    // confirmation calls it once.
    if (auto* closeGame = dynamic_cast<ICloseGamePopup*>(popup))
        closeGame->EventCloseGame().RemoveThenAdd(static_cast<PopupModule*>(this), &PopupModule::OnCloseGameConfirmed);
}

}  // namespace game
