#pragma once
// A bare popup for the side-room and pillar popups whose real look the interface has not built
// yet: it opens, closes and remembers which path it stands for.
#include <string>

#include "engine/core/templates.h"
#include "framework/popup/ui_popup.h"

namespace game {

class PlainPopup : public UIPopup<> {
  public:
    std::string path;
};

/// The template at the path; registers a plain popup there first when none is registered.
engine::TemplateRef LoadPopupTemplateOrPlain(const std::string& path);

}  // namespace game
