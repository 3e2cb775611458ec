#include "ui/camera_controller.h"

#include <algorithm>
#include <vector>

#include "engine/core/world.h"
#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace game {

CameraController* CameraController::Main() {
    engine::Camera* camera = engine::Camera::main();
    return camera ? camera->GetComponent<CameraController>() : nullptr;
}

void CameraController::ForceToLookAt(float y) {
    if (!gameObject()->activeInHierarchy()) return;
    if (move_) StopRoutine(move_);
    move_ = StartRoutine(MoveTo(std::clamp(y, MinY, MaxY)));
}

engine::Routine CameraController::MoveTo(float y) {
    Locked = true;
    const float startY = transform()->position().y;
    double elapsed = 0;
    while (elapsed < kForceMoveSeconds) {
        co_await engine::NextFrame();
        elapsed += engine::World::Get().unscaledDeltaTime();
        float t = static_cast<float>(std::min(1.0, elapsed / kForceMoveSeconds));
        engine::Vector3 p = transform()->position();
        p.y = startY + (y - startY) * t;
        transform()->set_position(p);
    }
    Locked = false;
}

void CameraController::FollowSceneObject(engine::GameObject* target) {
    objectToFollow = target;
    followObject = target != nullptr;
}

void CameraController::StopFollowingObject() {
    followObject = false;
    objectToFollow.reset();
}

void CameraController::ResetCameraPosition() {
    transform()->set_position({0, 2.8f, -10});
}

void CameraController::LateUpdate() {
    if (!followObject) return;
    engine::GameObject* target = objectToFollow.get();
    if (!target || target->IsPendingDestroy()) {
        StopFollowingObject();
        return;
    }
    engine::Vector3 p = transform()->position();
    p.x = target->transform()->position().x;
    transform()->set_position(p);
}

void CameraController::Update() {
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (Locked || lockCamera || followObject || !camera) return;
    float dy = engine::Input::mouseScrollDelta().y * WheelStep;
    const float pointerY = engine::Input::mousePosition().y;
    if (engine::Input::GetMouseButtonDown(0) && !NewOverUi()) {
        dragging_ = true;
        dragLastY_ = pointerY;
    }
    if (!engine::Input::GetMouseButton(0)) dragging_ = false;
    if (dragging_) {
        // The tower follows the pointer: dragging down shows higher floors.
        dy -= (pointerY - dragLastY_) * camera->unitsPerPixel();
        dragLastY_ = pointerY;
    }
    if (dy == 0) return;
    engine::Vector3 p = transform()->position();
    p.y = std::clamp(p.y + dy, MinY, MaxY);
    transform()->set_position(p);
}

namespace {
std::vector<engine::ui::RaycastResult> HitsUnderPointer() {
    std::vector<engine::ui::RaycastResult> hits;
    engine::ui::EventSystem* system = engine::ui::EventSystem::current();
    if (!system) return hits;
    engine::ui::PointerEventData data;
    if (engine::Input::touchCount() > 0)
        data.position = engine::Input::GetTouch(0).position;
    else
        data.position = engine::Input::mousePosition();
    system->RaycastAll(data, hits);
    return hits;
}
}  // namespace

bool CameraController::IsOverTag(std::string_view tag, engine::GameObject** element) {
    for (const auto& hit : HitsUnderPointer()) {
        if (hit.gameObject && hit.gameObject->CompareTag(tag)) {
            if (element) *element = hit.gameObject;
            return true;
        }
    }
    if (element) *element = nullptr;
    return false;
}

bool CameraController::NewOverUi() {
    for (const auto& hit : HitsUnderPointer())
        if (hit.gameObject && !hit.gameObject->CompareTag("ignore")) return true;
    return false;
}

}  // namespace game
