#pragma once
// Canvases (screen space with a reference resolution, screen space through a camera, or world
// space), their scaler and transparency groups.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/camera.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
  public:
    Canvas();
    ~Canvas() override;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    /// The camera of a screen-space-camera or world-space canvas (none: the main camera).
    Ref<Camera> worldCamera;
    float planeDistance = 100;
    int sortingOrder = 0;
    /// A nested canvas with its own sorting order draws apart from its parent canvas.
    bool overrideSorting = false;
    std::string sortingLayerName = "Default";

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    RectTransform* rectTransform() const;
    /// Canvas units per pixel scale of a root canvas (from its scaler).
    float scaleFactor() const;
    /// The order this canvas draws in: its own when root or overriding, else its parent's.
    int EffectiveSortingOrder() const;
    /// The camera the root canvas draws through (none for overlay).
    const Camera* EffectiveCamera() const;
    RenderMode EffectiveMode() const;

    /// World point (of an element of this canvas) to screen pixels, and back (at the canvas plane).
    Vector2 WorldToScreen(Vector3 world) const;
    Vector3 ScreenToWorld(Vector2 screen) const;

    /// Brings every canvas's size, scale and layout up to date now.
    static void ForceUpdateCanvases();
    static const std::vector<Canvas*>& All();
    /// Root canvases sized to the screen; done every frame before drawing and by ForceUpdateCanvases.
    void UpdateRoot();
};

class CanvasScaler : public Component {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    Vector2 referenceResolution{800, 600};
    /// 0: match the width, 1: match the height.
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;
    float referencePixelsPerUnit = 100;
    float ComputeScale(int screenWidth, int screenHeight) const;
};

class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

/// Marks a canvas as a target of pointer raycasts.
class GraphicRaycaster : public Component {
  public:
    bool ignoreReversedGraphics = true;
};

/// Product of the alpha of the canvas groups above an object (up to one that ignores its parents).
float GroupAlpha(const GameObject* go);
bool GroupInteractable(const GameObject* go);

/// The canvas groups over an object (its own and its ancestors'), found again only after the
/// hierarchy changed somewhere; their settings are read at every call. For widgets that ask
/// every frame: the same answers as GroupInteractable without the walk.
class CanvasGroupChain {
  public:
    bool Interactable(const GameObject* go);

  private:
    struct Entry {
        CanvasGroup* group;
        bool lastOfLevel;
    };
    std::vector<Entry> groups_;
    const GameObject* of_ = nullptr;
    uint64_t version_ = 0;
};
bool GroupBlocksRaycasts(const GameObject* go);

}  // namespace engine::ui
