#include "ui/popups/plain_popup_parts.h"

#include "framework/popup/popup_style.h"

namespace game::plain_popup {

namespace ui = engine::ui;
using engine::Color;
using engine::RectTransform;

namespace {
const Color kInk{0.16f, 0.16f, 0.22f, 1};
}

RectTransform* Panel(engine::GameObject*& root, const std::string& name, engine::Transform* parent,
                     engine::Vector2 size) {
    root = ui::NewUiObject(name, parent);
    static_cast<RectTransform*>(root->transform())->StretchToParent();
    ui::Image* panel = ui::NewImage("Panel", root->transform(), Color{0.95f, 0.95f, 0.97f, 1});
    panel->rectTransform()->set_sizeDelta(size);
    return panel->rectTransform();
}

ui::Text* Label(RectTransform* panel, const char* name, int size, engine::Vector2 offsetMin,
                engine::Vector2 offsetMax) {
    ui::Text* text = StyleLabel(ui::NewText(name, panel, ""), size, engine::FontStyle::Bold, kInk);
    text->rectTransform()->StretchToParent();
    text->rectTransform()->set_offsetMin(offsetMin);
    text->rectTransform()->set_offsetMax(offsetMax);
    return text;
}

ui::Button* BottomButton(RectTransform* panel, const char* name, Color color, float x, float width) {
    ui::Button* button = ui::NewButton(name, panel, "", color);
    auto* rect = static_cast<RectTransform*>(button->transform());
    rect->set_anchorMin({0.5f, 0});
    rect->set_anchorMax({0.5f, 0});
    rect->set_pivot({0.5f, 0});
    rect->set_sizeDelta({width, 72});
    rect->set_anchoredPosition({x, 26});
    StyleLabel(ButtonLabel(button), 24, engine::FontStyle::Bold, Color::white());
    return button;
}

ui::Text* ButtonLabel(ui::Button* button) { return button->GetComponentInChildren<ui::Text>(true); }

ui::Image* Picture(RectTransform* panel, const char* name, engine::Vector2 position, engine::Vector2 size) {
    ui::Image* image = ui::NewImage(name, panel);
    image->rectTransform()->set_sizeDelta(size);
    image->rectTransform()->set_anchoredPosition(position);
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

}  // namespace game::plain_popup
