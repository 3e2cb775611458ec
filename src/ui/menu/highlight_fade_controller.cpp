/*
 * Dims the screen around one floor by stretching three images between viewport heights taken from
 * the main camera. Showing stores the floor count and sets a flag; while that flag is set, each
 * late update lays the images out again, so the band stays on the floor as the camera moves.
 * Hiding only clears the flag and makes the images transparent, leaving their anchors as they
 * were.
 */
#include "ui/menu/highlight_fade_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/ui/factory.h"
#include "simulation/tower/factory_behaviour.h"

namespace game {

engine::TemplateRef HighlightFadeController::LoadTemplate() {
    if (!engine::Templates::Load(kTemplatePath)) {
        engine::Templates::Register(kTemplatePath, [](engine::Transform* parent) {
            engine::GameObject* root = engine::ui::NewUiObject("Highlighter", parent);
            static_cast<engine::RectTransform*>(root->transform())->StretchToParent();
            auto* controller = root->AddComponent<HighlightFadeController>();
            for (auto [name, slot] : {std::pair{"Above", &controller->Above}, std::pair{"Below", &controller->Below},
                                      std::pair{"Band", &controller->Band}}) {
                // Starts with zero alpha, so nothing shows before the first highlight; with
                // raycasts off, clicks pass through to what lies behind.
                engine::ui::Image* image = engine::ui::NewImage(name, root->transform(), controller->HideColor);
                image->raycastTarget = false;
                *slot = engine::Ref<engine::ui::Image>(image);
            }
            return root;
        });
    }
    return engine::Templates::Load(kTemplatePath);
}

void HighlightFadeController::Awake() { HideHightlight(); }

// With a floor height of 1.5, level 4, height -1.9 and camera y 3, py is 3.1 and the default push
// gives y = 3 - 3.1 - 75 + 150 * 0.1 = -60.1.
engine::Vector4 HighlightFadeController::MaskFor(int level, engine::Vector3 c, engine::Vector3 push, float height) {
    const float py = height + static_cast<float>(level) * FactoryBehaviour::kFloorHeight - 1;
    return {c.x + push.x, c.y - py + push.y + 150 * (py - c.y), c.z + push.z, 0};
}

void HighlightFadeController::HideHightlight() {
    MaterialColor = HideColor;
    Dim(HideColor);
    engine::Log::Info("Hide!");
    updatePosition = false;
}

void HighlightFadeController::ShowHighlight(int level) {
    engine::Log::Info("Show");
    transform()->SetAsFirstSibling();
    levelToTrack = level;
    updatePosition = true;
    Track();
}

void HighlightFadeController::LateUpdate() {
    if (updatePosition) Track();
}

void HighlightFadeController::Track() {
    if (!mainCamera) mainCamera = engine::Ref<engine::Camera>(engine::Camera::main());
    engine::Camera* camera = mainCamera.get();
    MaterialColor = ShowColor;
    Dim(ShowColor);
    // Without a camera the colours are already set but the anchors keep their last layout; the
    // lookup is retried on the next call.
    if (!camera) return;
    const engine::Vector3 c = camera->transform()->position();
    MaskPos = MaskFor(levelToTrack, c, basePush, baseHeigth);
    // The band covers the top floor, the one below the given floor count.
    const float centre = FactoryBehaviour::FloorY(levelToTrack - 1);
    const float half = FactoryBehaviour::kFloorHeight * 0.5f;
    // Clamping keeps the anchors on screen: for a floor above the view low and high both become 1,
    // so the lower image covers everything and the band has no height.
    const float low = std::clamp(camera->WorldToViewportPoint({0, centre - half, 0}).y, 0.f, 1.f);
    const float high = std::clamp(camera->WorldToViewportPoint({0, centre + half, 0}).y, 0.f, 1.f);
    if (auto* below = Below.get()) {
        below->rectTransform()->set_anchorMin({0, 0});
        below->rectTransform()->set_anchorMax({1, low});
        below->rectTransform()->set_offsetMin({0, 0});
        below->rectTransform()->set_offsetMax({0, 0});
    }
    if (auto* band = Band.get()) {
        band->rectTransform()->set_anchorMin({0, low});
        band->rectTransform()->set_anchorMax({1, high});
        band->rectTransform()->set_offsetMin({0, 0});
        band->rectTransform()->set_offsetMax({0, 0});
    }
    if (auto* above = Above.get()) {
        above->rectTransform()->set_anchorMin({0, high});
        above->rectTransform()->set_anchorMax({1, 1});
        above->rectTransform()->set_offsetMin({0, 0});
        above->rectTransform()->set_offsetMax({0, 0});
    }
}

void HighlightFadeController::Dim(engine::Color colour) {
    for (auto* image : {Above.get(), Below.get()})
        if (image) image->color = colour;
    // The given alpha only switches the band on or off; when shown it keeps its own colour and
    // alpha.
    if (auto* band = Band.get())
        band->color = colour.a > 0 ? BandColor : engine::Color{BandColor.r, BandColor.g, BandColor.b, 0};
}

}  // namespace game
