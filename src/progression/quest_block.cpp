/*
 * Fills a panel with one offered quest and handles the clicks that preview its reward or accept
 * it. SetValues stores the quest, and both handlers work on that stored pointer and do nothing
 * without one. Accepting first checks that at least one needed role can be hired, then leaves the
 * decision to QuestService and raises EventAcceptClick only if the service took the quest.
 */
#include "progression/quest_block.h"

#include "framework/popup/i_popup_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "progression/quest_reward.h"
#include "progression/quest_service.h"
#include "ui/employee_daily_note.h"
#include "ui/popups/ui_quest_reward.h"

namespace game {

void QuestBlock::Awake() {
    if (StartProject) StartProject->set_text(TranslationManager::GetTranslation(TranslationKeys::StartProject));
}

void QuestBlock::SetValues(const std::shared_ptr<QuestData>& quest) {
    // Stored before the null check, so passing null disables both click handlers while the texts
    // already shown stay.
    thisQuest = quest;
    if (!quest) return;
    if (Difficulty) Difficulty->set_text(TranslationManager::GetTranslation(quest->Name));
    if (EmployeeHeadPrefab)
        for (const auto& [type, needed] : quest->NeededBubbles) {
            // Roles with no positive amount get no head in the list.
            if (!(needed > HexavigesimalNumber())) continue;
            engine::GameObject* head = EmployeeHeadPrefab->Instantiate(ContentArea.get());
            if (auto* note = head ? head->GetComponentInChildren<EmployeeDailyNote>(true) : nullptr)
                note->SetValues(type, needed);
        }
    const auto reward = quest->QuestReward();
    if (RewardImage) RewardImage->sprite = reward ? reward->GetRewardImage() : nullptr;
    if (RewardAmount) RewardAmount->set_text(reward ? reward->GetRewardText() : std::string());
}

void QuestBlock::OnRewardClick() {
    auto* popups = ModuleManager::GetModule<IPopupModule>();
    if (!popups || !thisQuest) return;
    auto data = std::make_shared<QuestRewardData>();
    data->Reward = thisQuest->QuestReward();
    // The popup serves as a preview here: it can be closed and its claim button is disabled.
    data->AllowClosing = true;
    data->DisableClaimButton = true;
    popups->OpenPopup(QuestUIRewardPrefab ? QuestUIRewardPrefab : UIQuestReward::LoadTemplate(), data, 4, false,
                      true);
}

bool QuestBlock::EveryRoleLocked() const {
    auto* boss = ServiceManager::TryGetService<BossPointService>();
    // Without the boss point service nothing counts as locked, so the quest can still be accepted.
    if (!boss || !thisQuest) return false;
    // Separates "all needed roles are locked" from "no role is needed"; the latter must not block
    // the quest. Needs of 5 and 3 with both roles locked give true, but one unlocked role gives
    // false.
    bool any = false;
    for (const auto& [type, needed] : thisQuest->NeededBubbles) {
        if (!(needed > HexavigesimalNumber())) continue;
        if (boss->IsEmployeeUnlocked(type)) return false;
        any = true;
    }
    return any;
}

void QuestBlock::OnAcceptClick() {
    auto* quests = ServiceManager::TryGetService<QuestService>();
    if (!quests || !thisQuest) return;
    // A project none of whose employees can be hired yet would only run out: say where they are
    // unlocked instead of spending the day's project on it.
    if (EveryRoleLocked()) {
        if (auto* popups = ModuleManager::GetModule<IPopupModule>()) {
            auto data = std::make_shared<UIBasicPopupData>();
            data->HeadText = TranslationManager::GetTranslation(TranslationKeys::HeadtextNotPossible);
            data->BodyText = TranslationManager::GetTranslation(TranslationKeys::ProjectRolesLocked);
            data->ButtonText = TranslationManager::GetTranslation(TranslationKeys::OK);
            popups->OpenPopup(UIBasicPopup::LoadTemplate(), data, 4, false, true);
        }
        // Left even when no popup module exists, so the quest is never selected with all its roles
        // locked.
        return;
    }
    // A false result from the service raises no event, so listeners hear only of quests that were
    // really selected.
    if (quests->QuestSelected(thisQuest)) EventAcceptClick.Invoke();
}

}  // namespace game
