#pragma once
// The quit confirmation the back key opens when no popup is open. Its creation step fills the
// texts from the translations and skips the popup base's, so it has no animator and closes at once;
// its quit button raises EventCloseGame.
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "framework/popup/i_close_game_popup.h"
#include "framework/popup/ui_popup.h"

namespace game {

class UICloseGamePopup : public UIPopup<IPopupData>, public ICloseGamePopup {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UICloseGamePopup";

    engine::Ref<engine::ui::Text> HeadText;
    engine::Ref<engine::ui::Text> BodyText;
    engine::Ref<engine::ui::Text> ButtonText;

    engine::Event<IPopup*>& EventCloseGame() override { return eventCloseGame_; }

    void Awake() override;
    /// The quit button.
    void OnQuitButtonClick() { eventCloseGame_.Invoke(this); }

    /// Registers the template (once per process) and returns it.
    static engine::TemplateRef LoadTemplate();

  private:
    engine::Event<IPopup*> eventCloseGame_;
};

}  // namespace game
