#pragma once
// The main camera's control. The tower is seen side-on and the camera only scrolls up and down:
// one-finger drags (the held left mouse button is the first touch) move it, a lifted finger leaves
// it sliding, the mouse wheel steps it a floor a notch, and two limits keep it between the street
// and the top of the tower. Other parts take the camera over by following an object sideways
// (the minigames), by a lock, or by a short timed move to a height (the look-at).
//
// The tower view (TowerView) frames the camera: it sets HomeX, the limits and the camera size for
// the tower and the window; only this controller moves the camera.
//
// Also the pointer hit tests that taps on the tower use to ignore touches on the interface.
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace game {

class FactoryService;

class CameraController : public engine::Component {
  public:
    /// Seconds of unscaled time a look-at takes.
    static constexpr float kLookAtSeconds = 0.3f;
    /// World units the camera moves per pixel the finger moves.
    static constexpr float kDragUnitsPerPixel = 0.005f;
    /// The slide keeps this share of its speed every kDecayStepSeconds of unscaled time.
    static constexpr float kDecayPerStep = 0.9f;
    static constexpr float kDecayStepSeconds = 0.02f;
    /// A slide slower than this (units a second) has ended.
    static constexpr float kRestSpeed = 0.05f;

    /// Slide speed per pixel of the last drag step (0.005: the slide goes on at the drag's speed).
    float SpeedMultiplier = 0.005f;
    /// Slide speed in world units per second of unscaled time; the camera moves by −velocityY.
    float velocityY = 0;
    /// Touch scrolling, the slide and the height limits are off.
    bool lockCamera = false;
    bool followObject = false;
    engine::Ref<engine::GameObject> objectToFollow;
    /// Camera position at the end of the last full update.
    engine::Vector3 previousPosition;
    /// Raised after each move with previousPosition − the new position.
    engine::Event<engine::Vector3> EventCameraMoved;
    FactoryService* factoryService = nullptr;

    // Framing, set by the tower view.
    /// The column the camera stands over and its depth.
    float HomeX = 0, HomeZ = -10;
    /// Lowest camera height (the street in view).
    float LowerLimit = 1.8f;
    /// Highest camera height for the floors built.
    float TowerTop = 2.f;
    /// Highest camera height at all (the moon); the upper limit is the lower of the two.
    float MoonTop = std::numeric_limits<float>::infinity();
    /// How far the floor limit's panel, with a little sky, reaches above its height.
    static constexpr float kLimitPanelReach = 0.7f;
    /// World units the camera moves per wheel notch (a floor).
    float WheelStep = 1.5f;

    /// The controller on the main camera, or none.
    static CameraController* Main();

    /// Follow mode: the camera's x tracks the object every frame (before anything else).
    void FollowSceneObject(engine::GameObject* target);
    void StopFollowingObject();
    /// Switches touch scrolling, the slide and the height limits off (true) or on (false).
    void SetLockCamera(bool locked) { lockCamera = locked; }
    /// Puts the camera at (0, 2.8, -10) at once, where the minigames' worlds stand.
    void ResetCameraPosition();
    /// Moves the camera to the height over 0.3 s of unscaled time (so also at time scale 0),
    /// locked meanwhile. A height above the tower's top or below the street is taken as that limit.
    void ForceToLookAt(float y);
    /// Puts the camera at a height within its limits at once (framing a tower or a window).
    void SnapTo(float y);
    /// The upper limit now.
    float TopLimit() const { return std::fmin(TowerTop, MoonTop); }
    /// The highest the player may scroll: the upper limit, or above it, while the floor limit's
    /// panel stands in the sky over a tower below the limit and peeks out at the view's top, as
    /// high as shows that panel whole below the top bar. (The view still rests at the upper limit.)
    float ScrollTopLimit() const;
    /// Whether a look-at runs.
    bool LookingAt() const { return lookAts_ > 0; }

    /// Every element of the interface under the pointer (the first touch; the mouse without one),
    /// top-most first.
    static std::vector<engine::GameObject*> ElementsUnderPointer();
    /// Whether the pointer is over an element of the interface not tagged "ignore".
    static bool NewOverUi();
    /// The first element under the pointer that carries the tag.
    static bool IsOverTag(std::string_view tag, engine::GameObject** found = nullptr);
    /// The first element under the pointer with a component of type T.
    template <class T>
    static bool IsOverType(T** found = nullptr) {
        for (engine::GameObject* go : ElementsUnderPointer())
            if (T* c = go->GetComponent<T>()) {
                if (found) *found = c;
                return true;
            }
        if (found) *found = nullptr;
        return false;
    }

    void Start() override;
    /// After every other update: follow, drag, slide, wheel, then the limits.
    void LateUpdate() override;

  private:
    engine::Routine LookAt(float y);
    void MoveBy(float dy);
    void Place(engine::Vector3 p);
    int lookAts_ = 0;
};

}  // namespace game
