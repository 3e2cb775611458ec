/*
 * Keeps the list of existing cameras, converts points between world, viewport and screen, and
 * maintains the cached views behind RefreshViews. A camera joins the list when constructed and
 * leaves it when destroyed, so the list stays in creation order. The inline check in the header
 * handles the unchanged case and otherwise calls in here, where the keys are compared or the views
 * rebuilt. World and screen points convert into each other by way of viewport coordinates.
 */
#include "engine/gfx/camera.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/gfx/backend.h"
#include "engine/gfx/frame_renderer.h"

namespace engine {
namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> list;
    return list;
}

bool CameraOn(const Camera* cam) { return cam->isActiveAndEnabled() && !cam->IsPendingDestroy(); }
}  // namespace

// Some counter moved or the frame is new: the keys are compared camera by camera (a move elsewhere
// in the world leaves them as they were), and the views worked out again if any differs.
uint64_t Camera::RefreshViewsSlow() {
    detail::CameraViewCache& c = detail::cameraViews;
    if (c.cameras && c.frame == World::Get().frameCount() && c.keys.size() == c.cameras->size()) {
        const detail::CameraViewKey* k = c.keys.data();
        for (const Camera* cam : *c.cameras) {
            // The key's camera pointer is only compared, never followed: that camera may be gone
            // by now.
            const bool same = k->camera == cam && k->on == CameraOn(cam) &&
                              k->pose == cam->transform()->worldVersion() && k->size == cam->orthographicSize &&
                              k->rect == cam->rect;
            if (!same) return RebuildViews();
            ++k;
        }
        // Every key still holds, so only the counters are caught up; the next refresh can then
        // take the inline path.
        c.poses = detail::cameraPoseVersion;
        c.activation = detail::activationVersion;
        c.destroys = detail::destroyMarkVersion;
        return c.stamp;
    }
    return RebuildViews();
}

uint64_t Camera::RebuildViews() {
    detail::CameraViewCache& c = detail::cameraViews;
    const std::vector<Camera*>& cams = Cameras();
    c.cameras = &cams;
    c.frame = World::Get().frameCount();
    c.keys.clear();
    std::vector<View>& fresh = c.scratch;
    fresh.clear();
    for (const Camera* cam : cams) {
        const bool on = CameraOn(cam);
        Transform* t = cam->transform();
        // Without the watch a move would not bump cameraPoseVersion, and the inline check would
        // return stale views.
        t->WatchPoseForCameras();
        c.keys.push_back({cam, t->worldVersion(), cam->orthographicSize, cam->rect, on});
        if (on) fresh.push_back(cam->view());
    }
    // The stamp moves only when a view differs: shifting rect.x rebuilds the keys but leaves it
    // alone. The swap keeps the old storage as the next scratch list.
    if (fresh != c.views) {
        c.views.swap(fresh);
        ++c.stamp;
    }
    c.poses = detail::cameraPoseVersion;
    c.activation = detail::activationVersion;
    c.destroys = detail::destroyMarkVersion;
    return c.stamp;
}

Camera::Camera() {
    gfx::FrameRenderer::Ensure();
    Cameras().push_back(this);
}
Camera::~Camera() { std::erase(Cameras(), this); }

// Rounded to the nearest pixel and at least 1, so aspect() and unitsPerPixel() don't divide by
// zero.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(Screen::width() * rect.width + 0.5f)); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(Screen::height() * rect.height + 0.5f)); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }
float Camera::unitsPerPixel() const { return 2.f * orthographicSize / static_cast<float>(pixelHeight()); }

Camera::View Camera::view() const { return {transform()->position(), orthographicSize * aspect(), orthographicSize}; }
Vector3 Camera::WorldToViewportPoint(Vector3 w) const { return view().ToViewport(w); }
// Inverse of View::ToViewport: with the camera at y 0 and size 5, viewport y 1 gives (1 - 0.5) * 2
// * 5 = 5.
Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    Vector3 c = transform()->position();
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    return {c.x + (v.x - 0.5f) * 2 * halfW, c.y + (v.y - 0.5f) * 2 * halfH, c.z + v.z};
}
Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    return {Screen::width() * rect.x + v.x * pixelWidth(), Screen::height() * rect.y + v.y * pixelHeight(), v.z};
}
Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    return {(s.x - Screen::width() * rect.x) / pixelWidth(), (s.y - Screen::height() * rect.y) / pixelHeight(), s.z};
}
Vector3 Camera::WorldToScreenPoint(Vector3 w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Cameras()) {
        if (!c->isActiveAndEnabled() || c->IsPendingDestroy()) continue;
        // A tagged camera wins at once; the first one that is on is only remembered in case no tag
        // turns up.
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

const std::vector<Camera*>& Camera::everyCamera() { return Cameras(); }

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Cameras())
        if (c->isActiveAndEnabled() && !c->IsPendingDestroy()) out.push_back(c);
    // The stable sort keeps cameras of equal depth in creation order.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

}  // namespace engine
