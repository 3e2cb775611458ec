/*
 * Builds interface objects in code by stacking steps: NewUiObject makes the object with its rect
 * transform, and the other builders add components to what it returns. A button is an image with a
 * Button on top and a text object below it, so a change to the base step reaches all of these
 * builders. The values set here are starting values that the caller may change through the
 * returned pointer.
 */
#include "engine/ui/factory.h"

#include "engine/gfx/frame_renderer.h"

namespace engine::ui {

// The rect transform is put in place before the object is returned; NewRect and NewButton cast the
// transform to RectTransform without a check and depend on this.
GameObject* NewUiObject(std::string name, Transform* parent) {
    gfx::FrameRenderer::Ensure();
    GameObject* go = GameObject::Create(std::move(name), parent);
    auto* rt = go->UseTransform<RectTransform>();
    rt->RefreshLocalPosition();
    return go;
}

// The anchors are set first because size and position are measured against them.
RectTransform* NewRect(std::string name, Transform* parent, Vector2 amin, Vector2 amax, Vector2 pos, Vector2 size) {
    auto* rt = static_cast<RectTransform*>(NewUiObject(std::move(name), parent)->transform());
    rt->set_anchorMin(amin);
    rt->set_anchorMax(amax);
    rt->set_sizeDelta(size);
    rt->set_anchoredPosition(pos);
    return rt;
}

Canvas* NewCanvas(std::string name, RenderMode mode, Vector2 ref, float match) {
    GameObject* go = NewUiObject(std::move(name));
    auto* c = go->AddComponent<Canvas>();
    c->renderMode = mode;
    auto* s = go->AddComponent<CanvasScaler>();
    // Both sides must be above zero to switch the scaling on; with {800, 0} the scaler keeps its
    // own defaults and match is not used.
    if (ref.x > 0 && ref.y > 0) {
        s->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        s->referenceResolution = ref;
        s->matchWidthOrHeight = match;
    }
    go->AddComponent<GraphicRaycaster>();
    c->UpdateRoot();
    return c;
}

Image* NewImage(std::string name, Transform* parent, Color color, SpritePtr sprite) {
    auto* img = NewUiObject(std::move(name), parent)->AddComponent<Image>();
    img->color = color;
    img->sprite = std::move(sprite);
    return img;
}

Text* NewText(std::string name, Transform* parent, std::string text, int fontSize, Color color) {
    auto* t = NewUiObject(std::move(name), parent)->AddComponent<Text>();
    t->set_text(std::move(text));
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

Button* NewButton(std::string name, Transform* parent, std::string label, Color color) {
    Image* img = NewImage(std::move(name), parent, color);
    auto* b = img->gameObject()->AddComponent<Button>();
    b->targetGraphic = img;
    Text* t = NewText("Text", img->transform(), std::move(label), 14, Color::black());
    t->alignment = TextAnchor::MiddleCenter;
    static_cast<RectTransform*>(t->transform())->StretchToParent();
    // The label covers the whole button, so it is taken out of raycasts to leave the image as the
    // element that is hit.
    t->raycastTarget = false;
    return b;
}

}  // namespace engine::ui
