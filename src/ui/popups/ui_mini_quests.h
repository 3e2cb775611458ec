#pragma once
// The mini-quest popup ("Prefabs/Popups/UIMiniQuests"), opened from the top bar: the running
// quest's goal and progress, its reward, and the shop buff offered for its kind of goal. A plain
// stand-in until the interface gives it its own look.
#include <string>

#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "framework/popup/ui_popup.h"

namespace game {

class MiniQuest;

class UIMiniQuests : public UIPopup<> {
  public:
    engine::Ref<engine::ui::Text> HeadText, GoalText, ProgressText, RewardText, OfferText;
    engine::Ref<engine::ui::Image> RewardImage, OfferImage;

    void OnOpen(PopupDataPtr data) override;
    void OnConfirmClick() { OnClickClose(); }
    /// Shows the quest (none: no quest runs).
    void ShowQuest(const MiniQuest* quest);

    /// The goal text of a quest: the translated description of its kind with the goal in it.
    static std::string GoalDescription(const MiniQuest& quest);
    /// The registered template; registers this minimal one first when none is.
    static engine::TemplateRef LoadTemplate();
};

}  // namespace game
