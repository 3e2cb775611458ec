/*
 * Fills one project card and reacts to its two buttons. SetValues hands the card its project and
 * must come first: both click handlers and the locked-role check read thisQuest and do nothing
 * useful while it is null. Starting goes through the quest service, and only when that accepts
 * does EventAcceptClick tell the surrounding plane to switch. Services and modules are looked up
 * at each click and may be absent.
 */
#include "ui/progress/quest_block.h"

#include <algorithm>

#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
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

// Adds notes without removing earlier ones, so call it once on a freshly made card. A null project
// leaves the card as built.
void QuestBlock::SetValues(const std::shared_ptr<QuestData>& quest) {
    thisQuest = quest;
    if (!quest) return;
    if (Difficulty) Difficulty->set_text(TranslationManager::GetTranslation(quest->Name));
    int notes = 0;
    float notesWidth = 0;
    if (EmployeeHeadPrefab)
        for (const auto& [type, needed] : quest->NeededBubbles) {
            // Entries not above a default-constructed number ask for nobody; they get no note and
            // count for neither width nor spacing.
            if (!(needed > HexavigesimalNumber())) continue;
            engine::GameObject* head = EmployeeHeadPrefab->Instantiate(ContentArea.get());
            if (auto* note = head ? head->GetComponentInChildren<EmployeeDailyNote>(true) : nullptr)
                note->SetValues(type, needed);
            if (auto* rect = head ? dynamic_cast<engine::RectTransform*>(head->transform()) : nullptr)
                notesWidth += rect->sizeDelta().x;
            ++notes;
        }
    FitNotes(notes, notesWidth);
    const auto reward = quest->QuestReward();
    if (RewardImage) RewardImage->sprite = reward ? reward->GetRewardImage() : nullptr;
    if (RewardAmount) RewardAmount->set_text(reward ? reward->GetRewardText() : std::string());
}

void QuestBlock::FitNotes(int notes, float notesWidth) {
    auto* row = ContentArea ? dynamic_cast<engine::RectTransform*>(ContentArea.get()) : nullptr;
    if (!row) return;
    // Measured once, before the width is overwritten below; reading it again after a shrink would
    // take the widened row for the room available.
    if (rowWidth_ <= 0) rowWidth_ = row->sizeDelta().x;
    // Every required role shows: more notes than the row holds are drawn smaller, side by side.
    float spacing = 0;
    if (auto* layout = row->gameObject()->GetComponent<engine::ui::HorizontalLayoutGroup>()) spacing = layout->spacing;
    const float needed = notesWidth + spacing * static_cast<float>(std::max(notes - 1, 0));
    const float scale = needed > rowWidth_ ? rowWidth_ / needed : 1.f;
    // Widening by the same factor as the scale shrinks keeps the drawn width equal to rowWidth_.
    // With 252 of room, spacing 2 and five notes of 60, needed is 300 + 8 = 308, the scale about
    // 0.82, and the row becomes 308 wide but is drawn 252 wide.
    row->set_sizeDelta({rowWidth_ / scale, row->sizeDelta().y});
    row->set_localScale({scale, scale, 1});
}

void QuestBlock::OnRewardClick() {
    auto* popups = ModuleManager::GetModule<IPopupModule>();
    if (!popups || !thisQuest) return;
    auto data = std::make_shared<QuestRewardData>();
    data->Reward = thisQuest->QuestReward();
    data->AllowClosing = true;
    data->DisableClaimButton = true;
    popups->OpenPopup(QuestUIRewardPrefab ? QuestUIRewardPrefab : UIQuestReward::LoadTemplate(), data,
                      popup_layer::kMessage, kKeepOthers, kShowBlocker);
}

// One unlocked role is enough for false. A missing service, a missing project or one without real
// needs also gives false, so OnAcceptClick goes on to the quest service.
bool QuestBlock::EveryRoleLocked() const {
    auto* boss = ServiceManager::TryGetService<BossPointService>();
    if (!boss || !thisQuest) return false;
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
            popups->OpenPopup(UIBasicPopup::LoadTemplate(), data, popup_layer::kMessage, kKeepOthers, kShowBlocker);
        }
        return;
    }
    if (quests->QuestSelected(thisQuest)) EventAcceptClick.Invoke();
}

}  // namespace game
