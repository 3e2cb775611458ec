#pragma once
// The mini-quest popup ("Prefabs/Popups/UIMiniQuests"), opened from the top bar: the running
// quest's goal, its progress (followed while open), its reward, and the shop buff offered for its
// kind of goal, bought from the popup.
#include <string>

#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/popup/ui_popup.h"
#include "framework/types/employee.h"

namespace game {

class MiniQuest;
class QuestReward_Base;
enum class MiniQuestTrigger;

class UIMiniQuests : public UIPopup<> {
  public:
    engine::Ref<engine::ui::Text> HeadText, QuestDescription, RewardHead, RewardAmount, ProgressText, BuffPurchasePrice;
    engine::Ref<engine::ui::Image> QuestImage, RewardImage, FillBar, BuffShopIcon, BuffEffectIcon,
        BuffPurchaseButtonImage;
    engine::SpritePtr BoxRewardSprite;
    engine::Ref<engine::ui::Button> BuffPurchaseButton;
    engine::Ref<engine::ui::Outline> BuffPurchaseOutline;

    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    /// Hidden by any path (closed, or by another popup): the progress is no longer followed.
    void OnDisable() override;
    void OnCloseAnimFinished() override;
    void UpdateQuestProgress(float value);
    void UpdateBuffPart();
    void SetQuestImage(MiniQuestTrigger trigger);
    void OnBuffPurchaseClick();

    /// The goal text: the translated description of the quest's kind with the goal, and for a
    /// hire the role, in its placeholders. The role's placeholder without a role is left out.
    static std::string GoalDescription(const MiniQuest& quest);
    /// The reward line: the reward's text with one leading "x" (none for an "other" reward).
    static std::string RewardLine(const QuestReward_Base* reward);
    /// The registered template; registers this one first when none is.
    static engine::TemplateRef LoadTemplate();

  private:
    void Unsubscribe();
};

}  // namespace game
