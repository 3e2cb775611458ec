#pragma once
// Building blocks shared by the shop screens' templates: tab headers in their two looks, pictures,
// texts and cards placed in one call. Sizes are canvas units of the popup canvas.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/factory.h"
#include "engine/ui/layout.h"
#include "ui/kit/widgets.h"

namespace game {
class ShopPlaneController;
class UICompleteShopController;
}  // namespace game

namespace game::shop_layout {

/// A picture at (x, y) from the centre of its parent.
engine::ui::Image* Picture(engine::Transform* parent, const std::string& name, const engine::SpritePtr& sprite,
                           engine::Vector2 position, engine::Vector2 size);
/// A kit text box of the size at (x, y) from the centre of its parent.
engine::ui::Text* Text(engine::Transform* parent, const std::string& name, int fontSize, engine::Color colour,
                       engine::Vector2 position, engine::Vector2 size,
                       engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
/// A rectangle stretched over its parent with insets (left, bottom, right, top).
engine::RectTransform* Area(engine::Transform* parent, const std::string& name, float left, float bottom, float right,
                            float top);
/// A button on a picture of its own (no kit label), at (x, y) from the centre of its parent.
engine::ui::Button* PictureButton(engine::Transform* parent, const std::string& name, const engine::SpritePtr& sprite,
                                  engine::Vector2 position, engine::Vector2 size);

/// The tab row of a plane along the top of area: per tab a clickable header "Tab<i>" and a
/// selected header "Tab<i>Selected" in the same place, and a page "Page<i>" below the row. The
/// plane's lists are filled; each clickable header calls OnTabClicked(i).
void BuildTabs(ShopPlaneController* plane, engine::Transform* area, const std::vector<std::string>& labels,
               float rowHeight = 58);

/// Hides an object at once and destroys it at the end of the frame (safe also while objects are
/// being switched on, as in a screen's OnEnable).
void Discard(engine::GameObject* go);

/// A vertical scroll view of cards over the parent, with its grid in the plane's grid list.
kit::CardGrid* Grid(ShopPlaneController* plane, engine::Transform* parent, const std::string& name, int columns,
                    float aspect);

}  // namespace game::shop_layout
