#pragma once
// The top bar's view: its buttons by object name and the counters whose positions reward sparkles
// fly to. Its controller lives with the head-up display.
#include <map>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace game {

class UIMainTopNew : public engine::Component {
  public:
    std::map<std::string, engine::Ref<engine::ui::Button>> ButtonByName;
    engine::Ref<engine::ui::Image> BossImage;
    engine::Ref<engine::ui::Image> PremiumImage;
    engine::Ref<engine::ui::Image> MoneyImage;
    engine::Ref<engine::ui::Text> ScienceText;

    /// The button of an object name, or null.
    engine::ui::Button* Button(const std::string& name) const {
        auto it = ButtonByName.find(name);
        return it == ButtonByName.end() ? nullptr : it->second.get();
    }
};

}  // namespace game
