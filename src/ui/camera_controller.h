#pragma once
// The game camera's control as the tower needs it: moving to a height and telling whether the
// pointer is over the user interface.
#include <string_view>

#include "engine/core/object.h"

namespace engine::ui {
class Graphic;
}

namespace game {

class CameraController : public engine::Component {
  public:
    /// Seconds of unscaled time a forced move takes.
    static constexpr float kForceMoveSeconds = 0.3f;
    /// Lowest and highest camera height (the camera menus narrow them to the tower).
    float MinY = -1.0e6f, MaxY = 1.0e6f;
    /// True while a forced move runs (touch scrolling waits).
    bool Locked = false;

    /// The controller on the main camera, or none.
    static CameraController* Main();

    /// Follow mode: the camera's x tracks the object every frame (before anything else); it ends
    /// when the object is gone.
    void FollowSceneObject(engine::GameObject* target);
    void StopFollowingObject();
    /// Switches scrolling and the height limits off (true) or on (false).
    void SetLockCamera(bool locked) { lockCamera = locked; }
    /// Puts the camera at its reset position at once.
    void ResetCameraPosition();
    bool lockCamera = false;
    bool followObject = false;
    engine::Ref<engine::GameObject> objectToFollow;

    /// Moves the camera to the height over 0.3 s of unscaled time, clamped to MinY..MaxY.
    void ForceToLookAt(float y);
    /// Whether the pointer is over a raycast UI element tagged tag; the element is stored in element.
    static bool IsOverTag(std::string_view tag, engine::GameObject** element = nullptr);
    /// Whether the pointer is over a raycast UI element not tagged "ignore".
    static bool NewOverUi();

    /// World units the camera moves per mouse-wheel notch.
    float WheelStep = 1.5f;
    /// The mouse wheel and a pointer drag (outside the user interface) scroll the camera up and down.
    void Update() override;
    /// Follow mode.
    void LateUpdate() override;

  private:
    engine::Routine MoveTo(float y);
    engine::RoutineHandle move_;
    bool dragging_ = false;
    float dragLastY_ = 0;
};

}  // namespace game
