/*
 * Creates and places the parts of a simple popup. Panel comes first: it makes the full-screen
 * root, hands it back through its reference parameter and returns the framed rectangle that the
 * other builders take as parent. Texts, pictures and click handlers are left to the caller.
 */
#include "ui/popups/plain_popup_parts.h"

#include "framework/popup/popup_style.h"
#include "ui/kit/widgets.h"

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
    // The framed look of the kit's panels.
    ui::Image* panel = ui::NewImage("Panel", root->transform(), Color::white(), kit::KitSprite("panel"));
    panel->type = ui::Image::Type::Sliced;
    panel->rectTransform()->set_sizeDelta(size);
    return panel->rectTransform();
}

ui::Text* Label(RectTransform* panel, const char* name, int size, engine::Vector2 offsetMin,
                engine::Vector2 offsetMax) {
    ui::Text* text = StyleLabel(ui::NewText(name, panel, ""), size, engine::FontStyle::Bold, kInk);
    text->rectTransform()->StretchToParent();
    // The stretch comes first because offsets count from the anchors it sets. On a 400 by 300
    // panel, {20, 100} and {-20, -80} leave a label of 360 by 120.
    text->rectTransform()->set_offsetMin(offsetMin);
    text->rectTransform()->set_offsetMax(offsetMax);
    return text;
}

// The colour only selects a sprite and is not used as a tint. Blue must exceed both other
// channels, orange needs r more than 0.15 above g, and the rest is green: {0.9, 0.5, 0.2} gives
// orange (0.9 > 0.65), white gives green.
ui::Button* BottomButton(RectTransform* panel, const char* name, Color color, float x, float width) {
    ui::Button* button = ui::NewButton(name, panel, "", Color::white());
    // The kit's button of the nearest colour (a white one gets its picture from its popup).
    const char* sprite = "button_green";
    if (color.b > color.r && color.b > color.g)
        sprite = "button_blue";
    else if (color.r > color.g + 0.15f)
        sprite = "button_orange";
    if (ui::Image* image = button->GetComponent<ui::Image>()) {
        image->sprite = kit::KitSprite(sprite);
        image->type = ui::Image::Type::Sliced;
    }
    // The pivot is at the bottom centre, so x moves the button's middle: two buttons 200 wide at
    // -110 and 110 leave a gap of 20.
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

ui::Button* CloseButton(RectTransform* panel) {
    // The round close button of the framed popups, in the panel's upper right corner.
    ui::Image* x = ui::NewImage("CloseButton", panel, Color::white(), kit::KitSprite("button_close"));
    x->preserveAspect = true;
    kit::Place(x->rectTransform(), {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {60, 60});
    auto* button = x->gameObject()->AddComponent<ui::Button>();
    button->targetGraphic = x;
    return button;
}

ui::Image* Picture(RectTransform* panel, const char* name, engine::Vector2 position, engine::Vector2 size) {
    ui::Image* image = ui::NewImage(name, panel);
    image->rectTransform()->set_sizeDelta(size);
    image->rectTransform()->set_anchoredPosition(position);
    image->preserveAspect = true;
    // Pictures take no taps, so one laid over a button does not block it.
    image->raycastTarget = false;
    return image;
}

}  // namespace game::plain_popup
