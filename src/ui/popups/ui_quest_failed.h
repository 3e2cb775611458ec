#pragma once
// The failed-project popup ("Prefabs/Popups/UIQuestFailed", layer 3): completing the running
// project for premium currency, or giving it up.
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "framework/popup/ui_popup.h"

namespace game {

class UIQuestFailed : public UIPopup<> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIQuestFailed";

    engine::Ref<engine::ui::Text> HeadText, BodyText, PriceText, CancelText;

    /// Shows the running project's premium price.
    void OnOpen(PopupDataPtr data) override;
    /// Completes the project for premium currency; closes when that was paid.
    void OnPremiumClick();
    /// Gives the project up and closes.
    void OnCancelClick();

    /// The registered template; registers this minimal one first when none is.
    static engine::TemplateRef LoadTemplate();
};

}  // namespace game
