#pragma once
// Short-hands for building user interface in code (templates and tests).
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

/// A new object with a rect transform under parent (anchors and pivot centred, 100 x 100).
GameObject* NewUiObject(std::string name, Transform* parent = nullptr);
/// Same, returning the rect transform, placed with anchors, anchored position and size.
RectTransform* NewRect(std::string name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                       Vector2 anchoredPosition, Vector2 sizeDelta);
/// A canvas (with scaler and raycaster). A reference resolution scales with the screen size.
Canvas* NewCanvas(std::string name, RenderMode mode = RenderMode::ScreenSpaceOverlay,
                  Vector2 referenceResolution = {0, 0}, float matchWidthOrHeight = 0);
Image* NewImage(std::string name, Transform* parent, Color color = Color::white(), SpritePtr sprite = nullptr);
Text* NewText(std::string name, Transform* parent, std::string text, int fontSize = 14, Color color = Color::black());
/// A button with an image (its target graphic) and a child label.
Button* NewButton(std::string name, Transform* parent, std::string label, Color color = Color::white());

}  // namespace engine::ui
