#pragma once
// Marks one floor while its sale is confirmed: the screen is dimmed except for a band over the
// floor, which follows the camera. The two values a mask material would read are kept as they
// are computed ("_Color" and "_MaskPos"); the dimming itself is drawn by two images above and
// below the band.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"

namespace engine {
class Camera;
}

namespace game {

class HighlightFadeController : public engine::Component {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/UI/Highlighter";
    static engine::TemplateRef LoadTemplate();

    engine::Ref<engine::Camera> mainCamera;
    engine::Color ShowColor{0.04f, 0.05f, 0.09f, 0.6f};
    engine::Color HideColor{0.04f, 0.05f, 0.09f, 0};
    engine::Vector3 basePush{-83, -75, 0};
    float baseHeigth = -1.9f;
    bool updatePosition = false;
    int levelToTrack = -1;
    /// The material's "_Color" and "_MaskPos".
    engine::Color MaterialColor = HideColor;
    engine::Vector4 MaskPos;
    /// The dimmed parts above and below the floor's band, and the band that lightens the floor.
    engine::Ref<engine::ui::Image> Above, Below, Band;
    engine::Color BandColor{1, 0.95f, 0.75f, 0.22f};

    void Awake() override;
    void LateUpdate() override;
    void ShowHighlight(int level);
    void HideHightlight();
    /// The floor point and mask of a level seen from a camera position.
    static engine::Vector4 MaskFor(int level, engine::Vector3 camera, engine::Vector3 push, float baseHeigth);

  private:
    void Track();
    void Dim(engine::Color colour);
};

}  // namespace game
