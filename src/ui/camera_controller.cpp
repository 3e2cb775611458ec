#include "ui/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "config/load_parts_of_config.h"
#include "engine/core/world.h"
#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "framework/popup/popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "simulation/factory_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "ui/touch_service.h"

namespace game {

namespace {
// The slide loses kDecayPerStep of its speed every kDecayStepSeconds: e^(-k t).
const float kDecayRate = -std::log(CameraController::kDecayPerStep) / CameraController::kDecayStepSeconds;
}  // namespace

CameraController* CameraController::Main() {
    engine::Camera* camera = engine::Camera::main();
    return camera ? camera->GetComponent<CameraController>() : nullptr;
}

void CameraController::Start() {
    factoryService = ServiceManager::TryGetService<FactoryService>();
    // Popups drawn through a camera draw through this one.
    if (auto* popups = dynamic_cast<PopupModule*>(ModuleManager::GetModule<IPopupModule>()))
        if (engine::ui::Canvas* canvas = popups->MainCanvas())
            canvas->worldCamera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
    previousPosition = transform()->position();
}

void CameraController::FollowSceneObject(engine::GameObject* target) {
    followObject = target != nullptr;
    objectToFollow = target;
}

void CameraController::StopFollowingObject() {
    followObject = false;
    objectToFollow.reset();
}

void CameraController::Place(engine::Vector3 p) {
    transform()->set_position(p);
    EventCameraMoved.Invoke(previousPosition - p);
}

void CameraController::MoveBy(float dy) {
    engine::Vector3 p = transform()->position();
    p.y += dy;
    Place(p);
}

float CameraController::ScrollTopLimit() const {
    const float top = TopLimit();
    const auto* camera = GetComponent<engine::Camera>();
    if (!factoryService || !camera) return top;
    const int limit = factoryService->MaxLevels();
    // At the limit the panel takes the next floor's place, which the upper limit shows; at the
    // moon it is gone.
    if (limit <= factoryService->CurrentLevels() || limit >= LoadPartsOfConfig::GeneralFactory.MaxLevelMoon) return top;
    // Only a panel that shows in the view at rest, peeking out under the top bar: one further up
    // would have the player scroll through empty sky to it.
    const float size = camera->orthographicSize;
    if (FactoryBehaviour::FloorY(limit) - kLimitPanelReach >= std::fmax(top, LowerLimit) + size) return top;
    // Half the panel's height and some sky above it, under the top bar with its floor counter
    // (a quarter of the screen).
    const float panel = FactoryBehaviour::FloorY(limit) + kLimitPanelReach - 0.5f * size;
    return std::fmax(top, std::fmin(panel, MoonTop));
}

void CameraController::ResetCameraPosition() {
    // Where the minigames' worlds stand; a free camera moves back over the tower's column.
    Place({0, 2.8f, HomeZ});
}

void CameraController::SnapTo(float y) {
    // As the limits do it: the lower first, so a top below the street wins.
    y = std::max(y, LowerLimit);
    y = std::min(y, TopLimit());
    Place({HomeX, y, HomeZ});
}

void CameraController::ForceToLookAt(float y) {
    if (!gameObject()->activeInHierarchy()) return;
    StartRoutine(LookAt(y));
}

engine::Routine CameraController::LookAt(float y) {
    // Only the tower's own limits: the moon does not stop a look-at.
    if (y >= TowerTop)
        y = TowerTop;
    else if (y <= LowerLimit)
        y = LowerLimit;
    const engine::Vector3 start = transform()->position();
    const engine::Vector3 end{HomeX, y, HomeZ};
    lockCamera = true;
    ++lookAts_;
    double elapsed = 0;
    // Steps at the end of each frame, the first included, on unscaled time: the move also runs
    // while the game stands still.
    co_await engine::WaitForEndOfFrame();
    while (elapsed < kLookAtSeconds) {
        elapsed += engine::World::Get().unscaledDeltaTime();
        const float t = static_cast<float>(std::min(1.0, elapsed / kLookAtSeconds));
        Place(engine::Vector3::Lerp(start, end, t));
        co_await engine::WaitForEndOfFrame();
    }
    Place(end);
    lockCamera = false;
    --lookAts_;
}

void CameraController::LateUpdate() {
    engine::World& world = engine::World::Get();
    const float dt = static_cast<float>(world.unscaledDeltaTime());
    const float keep = std::exp(-kDecayRate * dt);
    // A game that stands still ends a slide instead of letting it run on to a limit.
    if (world.timeScale() <= 0) velocityY = 0;

    if (followObject) {
        if (engine::GameObject* target = objectToFollow.get(); target && !target->IsPendingDestroy()) {
            engine::Vector3 p = transform()->position();
            p.x = target->transform()->position().x;
            Place(p);
            return;
        }
        StopFollowingObject();
    }

    if (NewOverUi()) {
        // The slide waits (and slows down) while the pointer is over the interface.
        velocityY *= keep;
        return;
    }

    if (!lockCamera) {
        const bool touching = engine::Input::touchCount() > 0;
        const engine::Touch touch = touching ? engine::Input::GetTouch(0) : engine::Touch{};
        const bool ended = touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled;
        if (touching && touch.phase == engine::TouchPhase::Moved && !TouchService::PressBeganOverUi()) {
            // Dragging up moves the camera down: the tower follows the finger.
            MoveBy(touch.deltaPosition.y * -kDragUnitsPerPixel);
            velocityY = dt > 0 ? touch.deltaPosition.y * SpeedMultiplier / dt : 0.f;
        } else if ((!touching || ended) && velocityY != 0) {
            // Exactly what the decaying speed covers over this frame, so a slide is equally long
            // at any frame rate.
            MoveBy(-velocityY * (1 - keep) / kDecayRate);
            velocityY *= keep;
            if (std::fabs(velocityY) < kRestSpeed) velocityY = 0;
        } else {
            velocityY *= keep;
        }
        if (const float wheel = engine::Input::mouseScrollDelta().y; wheel != 0) {
            velocityY = 0;
            MoveBy(wheel * WheelStep);
        }
        // Free, the camera only scrolls: it stands over the tower's column (after a minigame
        // moved it sideways too).
        if (const engine::Vector3 p = transform()->position(); p.x != HomeX)
            transform()->set_position({HomeX, p.y, p.z});
        // The limits put the camera back without a move event; the lower one first, so a top below
        // the street wins.
        if (transform()->position().y <= LowerLimit) transform()->set_position({HomeX, LowerLimit, HomeZ});
        const float top = ScrollTopLimit();
        if (transform()->position().y >= top) transform()->set_position({HomeX, top, HomeZ});
    }
    previousPosition = transform()->position();
}

// ---------------------------------------------------------------- hit tests

std::vector<engine::GameObject*> CameraController::ElementsUnderPointer() {
    std::vector<engine::GameObject*> out;
    engine::ui::EventSystem* system = engine::ui::EventSystem::current();
    if (!system) return out;
    engine::ui::PointerEventData data;
    data.position = engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position
                                                    : engine::Vector2(engine::Input::mousePosition());
    std::vector<engine::ui::RaycastResult> hits;
    system->RaycastAll(data, hits);
    for (const auto& hit : hits)
        if (hit.gameObject) out.push_back(hit.gameObject);
    return out;
}

bool CameraController::IsOverTag(std::string_view tag, engine::GameObject** found) {
    for (engine::GameObject* go : ElementsUnderPointer())
        if (go->CompareTag(tag)) {
            if (found) *found = go;
            return true;
        }
    if (found) *found = nullptr;
    return false;
}

bool CameraController::NewOverUi() {
    for (engine::GameObject* go : ElementsUnderPointer())
        if (!go->CompareTag(TouchService::kIgnoreTag)) return true;
    return false;
}

}  // namespace game
