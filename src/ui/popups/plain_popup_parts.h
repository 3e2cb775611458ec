#pragma once
// Pieces of the plain popups built in code until the interface gives them their own look: a
// centred panel, labels placed by offsets from its edges, buttons along its bottom and images.
#include <string>

#include "engine/core/math.h"
#include "engine/ui/factory.h"

namespace game::plain_popup {

/// A full-screen root under parent with a centred panel of the size; returns the panel.
engine::RectTransform* Panel(engine::GameObject*& root, const std::string& name, engine::Transform* parent,
                             engine::Vector2 size);
/// A bold centred label stretched over the panel less the offsets (min: left/bottom, max:
/// right/top, the latter negative).
engine::ui::Text* Label(engine::RectTransform* panel, const char* name, int size, engine::Vector2 offsetMin,
                        engine::Vector2 offsetMax);
/// A button anchored at the panel's bottom centre, x pixels off the centre.
engine::ui::Button* BottomButton(engine::RectTransform* panel, const char* name, engine::Color color, float x,
                                 float width = 200);
/// The button's label.
engine::ui::Text* ButtonLabel(engine::ui::Button* button);
/// The round close button ("CloseButton") in the panel's upper right corner.
engine::ui::Button* CloseButton(engine::RectTransform* panel);
/// An image of the size at (x, y) from the panel's centre.
engine::ui::Image* Picture(engine::RectTransform* panel, const char* name, engine::Vector2 position,
                           engine::Vector2 size);

}  // namespace game::plain_popup
