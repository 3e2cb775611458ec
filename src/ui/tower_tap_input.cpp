/*
 * Turns the first touch into a tap: Update remembers the object hit at the press and, on the
 * release, calls its handlers if HitAt finds the same object again. HitAt searches the colliders
 * at and below this component's object. TowerTap carries the movement and the duration to the
 * handlers and is cleared after them.
 */
#include "ui/tower_tap_input.h"

#include <limits>
#include <vector>

#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/ui/event_system.h"
#include "simulation/tower/factory_behaviour.h"
#include "ui/camera_controller.h"
#include "ui/rooms/tower_popup_opener.h"
#include "ui/touch_service.h"

namespace game {

namespace {
bool HasTapHandler(const engine::GameObject* go) {
    for (const auto& c : go->components())
        if (dynamic_cast<ITowerTapHandler*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}
}  // namespace

engine::GameObject* TowerTapInput::HitAt(engine::Vector2 screenPoint) const {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return nullptr;
    engine::Vector3 world = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
    engine::GameObject* best = nullptr;
    float bestZ = std::numeric_limits<float>::infinity();
    for (engine::BoxCollider2D* box : GetComponentsInChildren<engine::BoxCollider2D>()) {
        // A box without an active handler is skipped, so it does not block a tappable one behind
        // it.
        if (!box->isActiveAndEnabled() || !HasTapHandler(box->gameObject())) continue;
        engine::Transform* t = box->transform();
        engine::Vector3 scale = t->lossyScale();
        const engine::Vector2 offset = box->offset(), size = box->size();
        engine::Vector3 centre = t->TransformPoint({offset.x, offset.y, 0});
        // A mirrored object has a negative scale: size 2 at scale -1.5 still gives a half width of
        // 1.5.
        float halfW = std::abs(size.x * scale.x) / 2, halfH = std::abs(size.y * scale.y) / 2;
        if (std::abs(world.x - centre.x) > halfW || std::abs(world.y - centre.y) > halfH) continue;
        float z = t->position().z;
        // The smallest z wins; on equal z the box found first stays.
        if (z < bestZ) {
            bestZ = z;
            best = box->gameObject();
        }
    }
    return best;
}

void TowerTapInput::Awake() {
    TowerTap::pointerOverUi = &CameraController::NewOverUi;
    TowerTap::pointerOverTag = [](std::string_view tag) { return CameraController::IsOverTag(tag); };
    InstallTowerPopupOpener();
}

void TowerTapInput::Update() {
    if (engine::Input::touchCount() == 0) {
        pressed_.reset();
        return;
    }
    const engine::Touch touch = engine::Input::GetTouch(0);
    if (touch.phase == engine::TouchPhase::Began) {
        // What the player pressed is decided now, from what the screen showed: a press on a popup
        // stays a press on the popup even when its release closes it.
        pressed_ = TouchService::PressBeganOverUi() ? nullptr : HitAt(touch.position);
        pressPoint_ = touch.position;
        moved_ = false;
        return;
    }
    // Null after a press on the interface or on nothing tappable; the rest of that touch is
    // ignored.
    if (!pressed_) return;
    const auto* events = engine::ui::EventSystem::current();
    const float threshold = events ? static_cast<float>(events->pixelDragThreshold) : 10.f;
    // Squares spare the root: at threshold 10 a shift of (6, 8) gives 100 and is still, (7, 8)
    // gives 113 and has moved. The flag stays set even if the finger comes back.
    if ((touch.position - pressPoint_).sqrMagnitude() > threshold * threshold) moved_ = true;
    if (touch.phase == engine::TouchPhase::Canceled) pressed_.reset();
    if (touch.phase != engine::TouchPhase::Ended) return;
    engine::Ref<engine::GameObject> released(HitAt(touch.position));
    engine::Ref<engine::GameObject> pressed = pressed_;
    // Cleared before the handlers run, so no press outlives its release, whichever way the method
    // returns.
    pressed_.reset();
    if (!released || released != pressed) return;
    TowerTap::Moved = moved_;
    TowerTap::HeldSeconds = TouchService::TouchTime;
    // A handler may destroy the object or its neighbours: collect first, skip the ones gone.
    std::vector<engine::Ref<engine::Component>> handlers;
    for (const auto& c : released->components())
        if (dynamic_cast<ITowerTapHandler*>(c.get()) && c->isActiveAndEnabled()) handlers.emplace_back(c.get());
    for (auto& h : handlers)
        if (h) dynamic_cast<ITowerTapHandler*>(h.get())->OnTapped();
    // Outside a tap, TapMoved answers false again.
    TowerTap::Moved = false;
    TowerTap::HeldSeconds = 0;
}

TowerTapInput* AttachTowerTapInput(FactoryBehaviour* tower) {
    if (!tower) return nullptr;
    // A second component would call each handler twice per tap, so repeated calls return the
    // first.
    if (auto* existing = tower->GetComponent<TowerTapInput>()) return existing;
    return tower->gameObject()->AddComponent<TowerTapInput>();
}

}  // namespace game
