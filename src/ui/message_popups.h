#pragma once
// The no-connection notice and the message panel layout it shares with the formula-error popup.
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "framework/popup/ui_popup.h"

namespace engine {
class Transform;
namespace ui {
class Text;
class Button;
}  // namespace ui
}  // namespace engine

namespace game {

/// The parts of a message panel: a header with a title and a close button, a body and one button.
struct MessagePanel {
    engine::GameObject* root = nullptr;
    engine::ui::Text* title = nullptr;
    engine::ui::Text* body = nullptr;
    engine::ui::Text* footnote = nullptr;
    engine::ui::Button* button = nullptr;
    engine::ui::Text* buttonLabel = nullptr;
    engine::ui::Button* close = nullptr;
};
/// Builds a kit panel stretched over parent, with the header in headerColor (the kit's header
/// closest to it: red, blue or orange).
MessagePanel BuildMessagePanel(const std::string& name, engine::Transform* parent, engine::Color headerColor);

/// Shown when the save-game server cannot be reached; the game goes on offline. Its close button,
/// its button and the back key close it; nothing else changes.
class NoConnectionPopup : public UIPopup<IPopupData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/NoConnectionPopup";
    static engine::TemplateRef LoadTemplate();

    engine::Ref<engine::ui::Text> HeadText, DescriptionText, ButtonText;
    /// Creation step: the texts; no animator, so the popup closes at once.
    void Awake() override;
};

}  // namespace game
