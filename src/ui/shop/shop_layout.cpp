/*
 * Creates the widgets that the shop planes are assembled from, and ties tabs and card grids to
 * their plane. The single-widget helpers only place what they make around the parent's centre,
 * while BuildTabs and Grid also append to the plane's lists. Those lists are matched by position,
 * so the order of calls decides which index a tab or grid gets. Headers in the selected look and
 * pages start hidden; a tab has to be selected on the plane before a page shows.
 */
#include "ui/shop/shop_layout.h"

#include "engine/ui/rect_transform.h"
#include "ui/shop/shop_plane_controller.h"

namespace game::shop_layout {

namespace ui = engine::ui;

ui::Image* Picture(engine::Transform* parent, const std::string& name, const engine::SpritePtr& sprite,
                   engine::Vector2 position, engine::Vector2 size) {
    ui::Image* image = ui::NewImage(name, parent, engine::Color::white(), sprite);
    kit::Place(image->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    // The size is a box to fit into: a square sprite in a 200 x 100 box is drawn 100 x 100.
    image->preserveAspect = true;
    // Lets taps through to a button that the picture lies on.
    image->raycastTarget = false;
    return image;
}

ui::Text* Text(engine::Transform* parent, const std::string& name, int fontSize, engine::Color colour,
               engine::Vector2 position, engine::Vector2 size, engine::TextAnchor alignment) {
    ui::Text* text = kit::Label(parent, name, fontSize, colour, kit::Wrap::Lines, alignment, 10);
    kit::Place(text->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    return text;
}

engine::RectTransform* Area(engine::Transform* parent, const std::string& name, float left, float bottom, float right,
                            float top) {
    return kit::Inset(ui::NewRect(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0}), left, bottom, right, top);
}

ui::Button* PictureButton(engine::Transform* parent, const std::string& name, const engine::SpritePtr& sprite,
                          engine::Vector2 position, engine::Vector2 size) {
    ui::Image* image = ui::NewImage(name, parent, engine::Color::white(), sprite);
    kit::Place(image->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    // Fills the whole rectangle, stretching the sprite if need be, so the drawn face matches the
    // tap area.
    image->preserveAspect = false;
    auto* button = image->gameObject()->AddComponent<ui::Button>();
    button->targetGraphic = image;
    return button;
}

void BuildTabs(ShopPlaneController* plane, engine::Transform* area, const std::vector<std::string>& labels,
               float rowHeight) {
    // The anchors span the area's width, so width 0 means full width; the top pivot makes the row
    // hang down from the upper edge.
    engine::RectTransform* row = kit::Place(ui::NewRect("Tabs", area, {0, 1}, {1, 1}, {0, 0}, {0, 0}), {0, 1}, {1, 1},
                                            {0.5f, 1}, {0, 0}, {0, rowHeight});
    const float n = static_cast<float>(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Shares of the row's width: with three labels, tab 1 runs from 1/3 to 2/3. Without labels
        // the loop is skipped, so n = 0 never divides.
        const float from = static_cast<float>(i) / n, to = static_cast<float>(i + 1) / n;
        auto cell = [&](const std::string& name, const char* sprite, engine::Color ink) {
            ui::Image* image = ui::NewImage(name, row, engine::Color::white(), kit::KitSprite(sprite));
            image->type = ui::Image::Type::Sliced;
            // The -6 makes a cell 6 units narrower than its share, 3 on either side.
            kit::Place(image->rectTransform(), {from, 0}, {to, 1}, {0.5f, 0.5f}, {0, 0}, {-6, 0});
            ui::Text* label = kit::Label(image->transform(), "Label", 22, ink, kit::Wrap::OneLine);
            kit::Inset(label->rectTransform(), 8, 4, 8, 4);
            label->fontStyle = engine::FontStyle::Bold;
            label->set_text(labels[i]);
            return image;
        };
        ui::Image* off = cell("Tab" + std::to_string(i), "tab_off", kit::kInk);
        auto* button = off->gameObject()->AddComponent<ui::Button>();
        button->targetGraphic = off;
        const int index = static_cast<int>(i);
        // Captured by value because the handler outlives this loop pass; the plane must outlive
        // the button.
        button->onClick.Add(engine::NewEventToken(), [plane, index] { plane->OnTabClicked(index); });
        ui::Image* on = cell("Tab" + std::to_string(i) + "Selected", "tab_on", kit::kInk);
        on->raycastTarget = true;  // the selected header takes its taps, so nothing behind it does
        // At the default row height of 58 the page starts 66 below the top, a gap of 8.
        engine::RectTransform* page = Area(area, "Page" + std::to_string(i), 0, 0, 0, rowHeight + 8);
        page->gameObject()->SetActive(false);
        on->gameObject()->SetActive(false);
        // One entry per list and tab keeps the indices equal to i, provided the lists were empty
        // before.
        plane->ActiveButtons.emplace_back(on->gameObject());
        plane->InactiveButtons.emplace_back(off->gameObject());
        plane->Planes.emplace_back(page->gameObject());
    }
}

void Discard(engine::GameObject* go) {
    if (!go) return;
    go->SetActive(false);
    engine::Object::Destroy(go);
}

kit::CardGrid* Grid(ShopPlaneController* plane, engine::Transform* parent, const std::string& name, int columns,
                    float aspect) {
    // The aspect is height over width: 1.5 gives cells of 100 x 150.
    kit::CardGrid* cards = kit::NewCardGrid(parent, name, {100, 100 * aspect}, columns);
    plane->AllGrids.emplace_back(cards->grid.get());
    // One value per plane, so the latest grid's aspect replaces the earlier one.
    plane->AspectRatio = aspect;
    return cards;
}

}  // namespace game::shop_layout
