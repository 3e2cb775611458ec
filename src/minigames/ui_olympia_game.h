#pragma once
// The minigame bar ("Prefabs/Popups/UIOlympiaGame", layer 1): a start button and two skill buttons,
// shown while a game runs. It only raises events; the game that opened it decides. The back key
// leaves it open (its template is tagged "IgnoreEscClose").
#include <memory>

#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "engine/gfx/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/popup/ui_popup.h"

namespace game {

class OlympiaGamePopupData : public IPopupData {
  public:
    engine::SpritePtr SkillIconOne, SkillIconTwo;
    engine::SpritePtr SkillIconGrayOne, SkillIconGrayTwo;
};

class UIOlympiaGame : public UIPopup<IPopupData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIOlympiaGame";

    engine::Ref<engine::ui::Button> StartButton, SkillOneButton, SkillTwoButton;
    engine::Ref<engine::ui::Image> SkillOneImage, SkillTwoImage;

    engine::Event<> SkillOneClick, SkillTwoClick, StartClick;

    /// The record of the last opening.
    const std::shared_ptr<OlympiaGamePopupData>& Record() const { return record_; }

    void OnOpen(PopupDataPtr data) override;
    void OnStartClick() { StartClick.Invoke(); }
    void OnSkillOneClick() { SkillOneClick.Invoke(); }
    void OnSkillTwoClick() { SkillTwoClick.Invoke(); }
    /// The skill's grey icon; the button takes no more presses.
    void DisableButtonSkillOne();
    void DisableButtonSkillTwo();

    static engine::TemplateRef LoadTemplate();

  private:
    std::shared_ptr<OlympiaGamePopupData> record_;
};

}  // namespace game
