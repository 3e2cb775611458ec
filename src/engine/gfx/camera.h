#pragma once
// The orthographic side-view camera: size, position, background colour and the conversions
// between world, screen (pixels, origin bottom left) and viewport (0..1) coordinates.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
  public:
    Camera();
    ~Camera() override;

    /// Half the visible height in world units.
    float orthographicSize = 5.f;
    bool orthographic = true;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    /// Cameras draw in increasing depth.
    float depth = 0;
    /// Normalised viewport rectangle on the screen.
    Rect rect{0, 0, 1, 1};

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    /// World units per screen pixel.
    float unitsPerPixel() const;

    /// What the camera shows, fetched once: its place and half extents in world units. Checks of
    /// many points against one camera use it instead of converting point by point.
    struct View {
        Vector3 centre;
        float halfW = 0, halfH = 0;
        /// The same conversion as WorldToViewportPoint.
        Vector3 ToViewport(Vector3 w) const {
            return {(w.x - centre.x) / (2 * halfW) + 0.5f, (w.y - centre.y) / (2 * halfH) + 0.5f, w.z - centre.z};
        }
        bool operator==(const View&) const = default;
    };
    View view() const;

    /// The enabled camera tagged "MainCamera" (else the first enabled camera), or none.
    static Camera* main();
    /// The enabled cameras in drawing order (a new list).
    static std::vector<Camera*> allCameras();
    /// Every camera that exists, on or off, in creation order, without a copy: for checks that
    /// only ask whether some camera sees a thing (filter with isActiveAndEnabled and
    /// IsPendingDestroy as allCameras does).
    static const std::vector<Camera*>& everyCamera();

    /// The views of the cameras that are on, in creation order, for checks made many times a
    /// frame (which figures are on screen): RefreshViews brings them up to date and returns a
    /// stamp that changes whenever they change. While no camera moved, zoomed, changed its
    /// viewport, came, went or was switched, a refresh only compares a few values a camera; the
    /// views are worked out again once a frame at most otherwise (the screen's size changes only
    /// between frames).
    static uint64_t RefreshViews();
    static const std::vector<View>& onViews();

  private:
    static uint64_t RefreshViewsSlow();
    static uint64_t RebuildViews();
};

namespace detail {
/// What the cameras' views were worked out from, camera by camera (see Camera::RefreshViews).
struct CameraViewKey {
    const Camera* camera;
    uint64_t pose;
    float size;
    Rect rect;
    bool on;
};
struct CameraViewCache {
    const std::vector<Camera*>* cameras = nullptr;  // every camera, once one was made
    uint64_t frame = ~uint64_t{0};
    std::vector<CameraViewKey> keys;
    std::vector<Camera::View> views;
    std::vector<Camera::View> scratch;  // the views being worked out, kept to spare allocations
    uint64_t stamp = 0;
    // The engine's change counters when the keys were last found current: while none moved, no
    // camera's pose or on-state can have changed either (the cameras' transforms are watched, so
    // a move of any of them or their parents bumps cameraPoseVersion).
    uint64_t poses = 0, activation = 0, destroys = 0;
};
inline CameraViewCache cameraViews;
}  // namespace detail

// Called after every LateUpdate call while figures watch the cameras: the unchanged case is
// a few compares a camera, inline; the rest is RefreshViewsSlow's.
inline uint64_t Camera::RefreshViews() {
    detail::CameraViewCache& c = detail::cameraViews;
    if (c.poses == detail::cameraPoseVersion && c.activation == detail::activationVersion &&
        c.destroys == detail::destroyMarkVersion && c.cameras && c.frame == World::Get().frameCount() &&
        c.keys.size() == c.cameras->size()) {
        const detail::CameraViewKey* k = c.keys.data();
        for (const Camera* cam : *c.cameras) {
            if (!(k->camera == cam && k->size == cam->orthographicSize && k->rect == cam->rect)) return RebuildViews();
            ++k;
        }
        return c.stamp;
    }
    return RefreshViewsSlow();
}
inline const std::vector<Camera::View>& Camera::onViews() { return detail::cameraViews.views; }

}  // namespace engine
