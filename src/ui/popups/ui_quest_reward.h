#pragma once
// The reward popup of daily projects and mini quests ("Prefabs/Popups/UIQuestReward", layer 4):
// the reward's picture and amount text, a claim button and, when the record allows it, a close
// button.
//
// Contract: opening empties EventClaimClick, so callers add their claim handlers after the popup
// has been opened. The claim button and closing each raise EventClaimClick once, empty it and
// close the popup, so one opening grants at most once; hiding it any other way grants the
// same way. A preview (DisableClaimButton) can only be
// closed; its callers add no handlers, so nothing is granted.
#include <memory>

#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/popup/ui_popup.h"
#include "progression/quest_reward.h"

namespace game {

class UIQuestReward : public UIPopup<QuestRewardData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIQuestReward";
    /// The claim button's outline in a preview.
    static constexpr engine::Color kInactiveOutline{0.55f, 0.55f, 0.58f, 1};

    engine::Event<> EventClaimClick;

    engine::Ref<engine::ui::Text> DescriptionText;
    engine::Ref<engine::ui::Image> RewardImage;
    engine::Ref<engine::ui::Text> RewardText;
    engine::Ref<engine::ui::Button> ClaimButton;
    engine::Ref<engine::ui::Image> ClaimButtonOutline;
    engine::Ref<engine::ui::Button> CloseButton;

    void OnOpen(PopupDataPtr data) override;
    /// The claim button.
    void OnClaimClick();
    /// The close button, the back key and a tap on the blocker.
    void OnClickClose() override;
    /// Hidden without a close (another popup closed the layer's others): grants as a close does.
    void OnDisable() override;

    /// The registered template; registers this minimal one first when none is.
    static engine::TemplateRef LoadTemplate();

  private:
    /// Raises the claim event unless this opening did; false when a handler opened the popup again.
    bool RaiseClaimOnce();
    bool claimRaised_ = false;
    int openings_ = 0;
    engine::Color claimOutline_{};
    bool outlineKnown_ = false;
};

}  // namespace game
