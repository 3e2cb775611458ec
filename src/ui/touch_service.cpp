/*
 * Times the current touch once a frame and tells from the event system's press hits whether it
 * began over the interface.
 */
#include "ui/touch_service.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace game {

bool TouchService::PressBeganOverUi() {
    engine::ui::EventSystem* system = engine::ui::EventSystem::current();
    if (!system) return false;
    for (engine::GameObject* go : system->pressHits())
        if (!go->CompareTag(kIgnoreTag)) return true;
    return false;
}

void TouchService::LateUpdate() {
    bool touching = engine::Input::GetMouseButton(0);
    for (const engine::Touch& t : engine::Input::touches())
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) touching = true;
    // Zeroed only here, after Update, so the release frame's Update still reads the touch's
    // length.
    TouchTime = touching ? TouchTime + engine::Time::deltaTime() : 0.f;
}

}  // namespace game
