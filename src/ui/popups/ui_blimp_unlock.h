#pragma once
// The popup that announces a feature unlocked or another height-goal reward: a head, the
// reward's name, picture and description and a confirm button that closes it.
#include <string>

#include "engine/core/templates.h"
#include "engine/gfx/texture.h"
#include "engine/ui/graphic.h"
#include "framework/popup/ui_popup.h"

namespace game {

class UIBlimpUnlockData : public IPopupData {
  public:
    std::string HeadText;
    std::string Name;
    std::string Description;
    std::string ConfirmText;
    engine::SpritePtr Image;
};

class UIBlimpUnlock : public UIPopup<UIBlimpUnlockData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIBlimpUnlock";

    engine::Ref<engine::ui::Text> HeadText, NameText, DescriptionText, ConfirmText;
    engine::Ref<engine::ui::Image> Image;

    void OnOpen(PopupDataPtr data) override;
    void OnConfirmClick() { OnClickClose(); }

    /// The registered template; registers this minimal one first when none is.
    static engine::TemplateRef LoadTemplate();
};

}  // namespace game
