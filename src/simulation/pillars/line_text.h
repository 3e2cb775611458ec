#pragma once
// The colours of a labelled line across the tower (the max-level lines).
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class SpriteRenderer;
namespace ui {
class Text;
class Outline;
}  // namespace ui
}  // namespace engine

namespace game {

class LineText : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> InnerLineText;
    engine::Ref<engine::ui::Outline> InnerTextOutline;
    engine::Ref<engine::ui::Text> BelowLineTexT;
    engine::Ref<engine::ui::Outline> BelowTextOutline;
    engine::Color LineColor = engine::Color::white();
    engine::Color TextColor = engine::Color::white();
    engine::Color TextOutlineColor = engine::Color::black();
    engine::Ref<engine::SpriteRenderer> LineRenderer;

    void UpdateColors();
};

}  // namespace game
