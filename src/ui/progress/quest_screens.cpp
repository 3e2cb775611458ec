/*
 * Drives the project menu and its small popups. The menu shows one of two tabs: the project tab,
 * where a controller switches between choosing a card and following the accepted project, and the
 * streak tab with its calendar. Both tabs draw from the one QuestService and keep little state of
 * their own, so a showing reads it afresh; running progress arrives through QuestUpdateEvent, from
 * which listeners must be removed before they are destroyed. Accepting a card travels from
 * QuestBlock over ChoseQuestPlane to the controller. Texts and pictures may be unset and are
 * checked before use.
 */
#include "ui/progress/quest_screens.h"

#include <algorithm>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/quest_reward.h"
#include "progression/quest_service.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "ui/kit/format.h"
#include "ui/kit/widgets.h"
#include "ui/popups/ui_quest_reward.h"
#include "ui/progress/quest_block.h"

namespace game {

namespace ui = engine::ui;
using engine::Color;
using engine::RectTransform;

namespace {

std::string Tr(const std::string& key) { return TranslationManager::GetTranslation(key); }

// Looked up afresh at each use; null while no service is registered, which callers check.
QuestService* Quests() { return ServiceManager::TryGetService<QuestService>(); }

UserData* User() {
    auto* users = ServiceManager::TryGetService<UserService>();
    return users ? users->User() : nullptr;
}

// A finished project can still sit in RunningQuest, so its state decides and not its mere
// presence.
bool ProjectRuns(const QuestService& quests) {
    return quests.RunningQuest && quests.RunningQuest->State == QuestState::Running;
}

// Refs to objects that are already gone yield null and are skipped; clearing keeps a later call
// from handling them again.
void DestroyAll(std::vector<engine::Ref<engine::GameObject>>& objects) {
    for (auto& ref : objects)
        if (engine::GameObject* go = ref.get()) engine::Object::Destroy(go);
    objects.clear();
}

}  // namespace

// ---------------------------------------------------------------- the menu

void UIQuestMenu::Awake() {
    if (DailyProjectText) DailyProjectText->set_text(Tr(TranslationKeys::DailyProjectHead));
    if (DailyProjectTabText) DailyProjectTabText->set_text(Tr(TranslationKeys::DailyProjectHead));
    if (StreakText) StreakText->set_text(Tr(TranslationKeys::StreakHead));
    if (StreakTabText) StreakTabText->set_text(Tr(TranslationKeys::StreakHead));
    OnTabClick(0);
}

// The id is the index into both lists. An id outside them hides every entry.
void UIQuestMenu::OnTabClick(int TabId) {
    selected_ = TabId;
    for (std::size_t i = 0; i < TopPanelTabs.size(); ++i)
        if (engine::GameObject* go = TopPanelTabs[i].get()) go->SetActive(static_cast<int>(i) == TabId);
    for (std::size_t i = 0; i < ContentArea.size(); ++i)
        if (engine::GameObject* go = ContentArea[i].get()) go->SetActive(static_cast<int>(i) == TabId);
}

void DailyProjectPlaneController::OnEnable() { CheckPanel(); }

void DailyProjectPlaneController::CheckPanel() {
    QuestService* quests = Quests();
    // An accepted project keeps the active plane up after it has ended, until QuestAccaptedToday
    // is cleared; only then are cards offered again.
    const bool running = quests && (ProjectRuns(*quests) || quests->QuestAccaptedToday);
    if (engine::GameObject* chose = ChoseQuestPlane.get()) chose->SetActive(!running);
    if (engine::GameObject* active = ActiveQuestPlane.get()) active->SetActive(running);
}

// ---------------------------------------------------------------- choosing

void ChoseQuestPlane::OnEnable() {
    // Cards are rebuilt at each showing, because the day's offers may have changed while the plane
    // was hidden.
    DestroyAll(objects);
    QuestService* quests = Quests();
    if (!quests || !QuestObjectPrefab || !ContentArea) return;
    for (const auto& quest : quests->TodaysQuests) {
        engine::GameObject* card = QuestObjectPrefab->Instantiate(ContentArea.get());
        if (!card) continue;
        if (auto* block = card->GetComponentInChildren<QuestBlock>(true)) {
            block->SetValues(quest);
            block->EventAcceptClick.RemoveThenAdd(this, &ChoseQuestPlane::QuestAccepted);
        }
        objects.emplace_back(card);
    }
}

void ChoseQuestPlane::QuestAccepted() {
    // This runs inside the card's own click. CheckPanel only hides the plane; the cards are
    // destroyed at its next showing, so the one still calling is not removed under its feet.
    if (DailyProjectPlaneController* c = controller.get()) c->CheckPanel();
}

// ---------------------------------------------------------------- the running project

void ActiveQuestPlane::Awake() {
    if (TimeLeftText) TimeLeftText->set_text(Tr(TranslationKeys::TimeLeft) + ":");
    // Bound to Awake and OnDestroy, not to showing and hiding, so the progress stays current while
    // the other tab is open.
    Subscribe(true);
}

void ActiveQuestPlane::OnDestroy() { Subscribe(false); }

void ActiveQuestPlane::Subscribe(bool on) {
    QuestService* quests = Quests();
    if (!quests) return;
    // Removing first keeps a repeated Subscribe(true) from registering the handler twice.
    quests->QuestUpdateEvent.Remove(this, &ActiveQuestPlane::UpdateQuestProgress);
    if (on) quests->QuestUpdateEvent.Add(this, &ActiveQuestPlane::UpdateQuestProgress);
}

void ActiveQuestPlane::OnEnable() {
    // The notes may belong to an earlier project, so they go before new ones are made.
    for (auto& [type, note] : progressBars)
        if (EmployeeDailyNoteProgress* n = note.get()) engine::Object::Destroy(n->gameObject());
    progressBars.clear();
    // Writes the countdown at once instead of leaving the old text until the next frame; placed
    // before the return so it also happens without a service.
    Update();
    QuestService* quests = Quests();
    if (!quests) return;
    const std::shared_ptr<QuestData>& quest = quests->RunningQuest;
    if (quest && ProgressPrefab && ContentArea)
        for (const auto& [type, needed] : quest->NeededBubbles) {
            engine::GameObject* go = ProgressPrefab->Instantiate(ContentArea.get());
            auto* note = go ? go->GetComponentInChildren<EmployeeDailyNoteProgress>(true) : nullptr;
            if (!note) continue;
            note->SetValues(type, needed);
            progressBars[type] = engine::Ref<EmployeeDailyNoteProgress>(note);
        }
    const float total = quests->GetTotalQuestProgress();
    if (GlobalProgress) GlobalProgress->fillAmount = kit::Fill(total);
    // Called by hand because no event need arrive at the moment of showing; it walks progressBars,
    // and so comes after the loop that fills them.
    UpdateQuestProgress(total);
    const auto reward = quest ? quest->QuestReward() : nullptr;
    if (RewardImage) RewardImage->sprite = reward ? reward->GetRewardImage() : nullptr;
    if (RewardAmount) RewardAmount->set_text(reward ? reward->GetRewardText() : std::string());
}

void ActiveQuestPlane::Update() {
    QuestService* quests = Quests();
    if (TimeValueText)
        TimeValueText->set_text(kit::Countdown(quests ? quests->GetRemainingQuestTime() : engine::TimeSpan()));
}

void ActiveQuestPlane::UpdateQuestProgress(float value) {
    if (GlobalProgress) GlobalProgress->fillAmount = kit::Fill(value);
    if (ProgressText) ProgressText->set_text(kit::Percent(kit::Fill(value)));
    QuestService* quests = Quests();
    if (!quests || !quests->RunningQuest) return;
    for (auto& [type, note] : progressBars) {
        EmployeeDailyNoteProgress* n = note.get();
        // The running project may have changed since OnEnable made the notes; a role it does not
        // ask for keeps its last value.
        if (!n || !quests->RunningQuest->NeededBubbles.count(type)) continue;
        n->SetProgressValue(quests->GetQuestProgress(type));
    }
}

void ActiveQuestPlane::OnRewardClick() {
    QuestService* quests = Quests();
    auto* popups = ModuleManager::GetModule<IPopupModule>();
    if (!quests || !quests->RunningQuest || !popups) return;
    auto data = std::make_shared<QuestRewardData>();
    data->Reward = quests->RunningQuest->QuestReward();
    data->AllowClosing = true;
    data->DisableClaimButton = true;
    popups->OpenPopup(QuestUIRewardPrefab ? QuestUIRewardPrefab : UIQuestReward::LoadTemplate(), data,
                      popup_layer::kMessage, kKeepOthers, kShowBlocker);
}

void ActiveQuestPlane::DEBUGFINISHQUEST() {
    if (QuestService* quests = Quests()) quests->DEBUGFINISHQUEST();
}

void ActiveQuestPlane::DEBUGFAILQUEST() {
    if (QuestService* quests = Quests()) quests->QuestFailedFull();
}

// ---------------------------------------------------------------- the streak

void CalenderDayContainer::SetTopState(QuestState state) {
    ui::Image* top = TopStateImage.get();
    if (!top) return;
    switch (state) {
        case QuestState::Failed:
            top->gameObject()->SetActive(true);
            top->sprite = TopStateRed;
            break;
        case QuestState::Completed:
            top->gameObject()->SetActive(true);
            top->sprite = TopStateGreen;
            break;
        // An undecided day has no mark, so the icon left by an earlier outcome is hidden.
        case QuestState::Running:
        case QuestState::Available:
        case QuestState::Generated:
            top->gameObject()->SetActive(false);
            break;
    }
}

void CalenderProgressBehaviour::Start() {
    questService_ = Quests();
    if (!questService_) return;
    questService_->QuestUpdateEvent.Remove(this, &CalenderProgressBehaviour::UpdateQuestProgress);
    questService_->QuestUpdateEvent.Add(this, &CalenderProgressBehaviour::UpdateQuestProgress);
    // Draws the present state right away; a highlighter made in the middle of a project would
    // otherwise stay at 0 until the next event.
    UpdateQuestProgress(questService_->GetTotalQuestProgress());
}

void CalenderProgressBehaviour::OnDestroy() {
    // Looks the service up again and leaves the kept pointer alone, since the service may be gone
    // by now.
    if (QuestService* quests = Quests())
        quests->QuestUpdateEvent.Remove(this, &CalenderProgressBehaviour::UpdateQuestProgress);
}

void CalenderProgressBehaviour::UpdateQuestProgress(float value) {
    QuestService* quests = questService_ ? questService_ : Quests();
    const bool running = quests && ProjectRuns(*quests);
    // Hides bar and percentage only; the frame marking the day is not part of this object.
    if (engine::GameObject* part = ProgressPart.get()) part->SetActive(running);
    if (ProgressText) ProgressText->set_text(running ? kit::Percent(kit::Fill(value)) : std::string());
    if (running && FillImage) FillImage->fillAmount = kit::Fill(value);
}

void StreakPlaneController::Start() {
    MakeCells();
    if (NextRewardHead) NextRewardHead->set_text(Tr(TranslationKeys::NextReward));
    UpdateCalender();
}

void StreakPlaneController::OnEnable() {
    // The first enabling can precede Start, when there are no cells to draw yet; Start then does
    // the first update.
    if (built_) UpdateCalender();
}

void StreakPlaneController::MakeCells() {
    if (built_ || !CalenderDayPrefab) return;
    built_ = true;
    for (int day = 1; day <= kDays; ++day) {
        // Each seventh day, 7, 14 and so on, goes into the reward column. The slot is day - 1, so
        // day 7 is container[6] whichever area holds it.
        engine::Transform* parent = day % 7 == 0 ? CalenderRewardArea.get() : CalenderArea.get();
        engine::GameObject* go = CalenderDayPrefab->Instantiate(parent);
        auto* cell = go ? go->GetComponentInChildren<CalenderDayContainer>(true) : nullptr;
        if (!cell) continue;
        if (cell->DayNumber) cell->DayNumber->set_text(std::to_string(day));
        container[static_cast<std::size_t>(day - 1)] = engine::Ref<CalenderDayContainer>(cell);
    }
}

void StreakPlaneController::UpdateDaysLeft() {
    // Refreshed at every showing: the line would otherwise keep the day the plane was made on.
    QuestService* quests = Quests();
    const int left = std::max(0, QuestService::kCalendarDays - (quests ? quests->CurrentDay : 0));
    if (DaysLeftText) DaysLeftText->set_text(Tr(TranslationKeys::DaysLeft) + ": " + std::to_string(left));
}

int StreakPlaneController::HighlightedDay() const {
    engine::GameObject* h = CurrentHighlighter.get();
    if (!h) return -1;
    // The highlighter hangs below the cell it marks, so its parent tells the day. The result is
    // zero-based, and -1 stands for no highlighter or no matching cell.
    for (int i = 0; i < kDays; ++i)
        if (CalenderDayContainer* cell = container[static_cast<std::size_t>(i)].get())
            if (h->transform()->parent() == cell->transform()) return i;
    return -1;
}

void StreakPlaneController::UpdateCalender() {
    UpdateDaysLeft();
    const UserData* user = User();
    if (!user || user->StreakProgress.empty()) {
        for (auto& ref : container)
            if (CalenderDayContainer* cell = ref.get())
                if (cell->StateImage) cell->StateImage->sprite = nullptr;
        return;
    }
    const auto& states = user->StreakProgress;
    // Only totals count, not the dates: successes fill the calendar from the front and surplus
    // failures from the back. With 5 completed and 3 failed days, the first five cells show
    // success, the last one failure, and the rest stay blank.
    const int s = static_cast<int>(std::count(states.begin(), states.end(), QuestState::Completed));
    const int f = static_cast<int>(std::count(states.begin(), states.end(), QuestState::Failed));
    int r = 0;
    if (FailOne) FailOne->sprite = f >= 1 ? FailSprite : GrayFailSprite;
    if (FailTwo) FailTwo->sprite = f >= 2 ? FailSprite : GrayFailSprite;
    // The first two failures use up the two icons above; from the third on, each costs one day at
    // the end, so 3 failures give r = 1.
    if (f >= 2) r = f - 2;
    QuestService* quests = Quests();
    // Index of today's cell. With s = 5 the next day to win is index 5, day 6; but if today's
    // project is already completed it is among those 5, and today is index 4, day 5.
    int h = s;
    if (s > 0 && quests && quests->QuestAccaptedToday && quests->RunningQuest &&
        quests->RunningQuest->State == QuestState::Completed)
        h = s - 1;
    for (int i = 0; i < kDays; ++i) {
        CalenderDayContainer* cell = container[static_cast<std::size_t>(i)].get();
        if (!cell) continue;
        ui::Image* state = cell->StateImage.get();
        if (i < s) {
            if (state) {
                state->color = Color::white();
                state->sprite = SuccessSprite;
            }
            cell->SetTopState(QuestState::Completed);
        } else if (i < kDays - r) {
            if (state) state->color = Color{1, 1, 1, 0};
            cell->SetTopState(QuestState::Generated);
        } else {
            if (state) {
                state->color = Color::white();
                state->sprite = FailSprite;
            }
            cell->SetTopState(QuestState::Failed);
        }
        if (i == h && CalenderProgressPrefab) {
            // Removed at once and not at the end of the frame, so old and new highlighter do not
            // stand side by side.
            if (engine::GameObject* old = CurrentHighlighter.get()) engine::Object::DestroyImmediate(old);
            CurrentHighlighter =
                engine::Ref<engine::GameObject>(CalenderProgressPrefab->Instantiate(cell->transform()));
        }
    }
    if (!quests || !user) return;
    auto row = LoadPartsOfConfig::StreakRewards.find(user->StreakRewardId);
    if (row != LoadPartsOfConfig::StreakRewards.end()) {
        const int ids[4] = {row->second.FirstReward, row->second.SecondReward, row->second.ThirdReward,
                            row->second.FourthReward};
        // An id without a reward blanks its picture and text, so nothing from an earlier set
        // remains.
        for (int k = 0; k < 4; ++k) {
            auto it = QuestService::QuestRewards.find(ids[k]);
            const QuestReward_Base* reward = it != QuestService::QuestRewards.end() ? it->second.get() : nullptr;
            if (ui::Image* image = StreakRewardImages[static_cast<std::size_t>(k)].get())
                image->sprite = reward ? reward->GetRewardImage() : nullptr;
            if (ui::Text* text = StreakRewardAmounts[static_cast<std::size_t>(k)].get())
                text->set_text(reward ? reward->GetRewardText() : std::string());
        }
    }
    if (const QuestRewardPtr next = quests->GetNextStreakReward(s)) {
        if (CurrentRewardHead) CurrentRewardHead->set_text(next->GetRewardName());
        if (CurrentRewardImage) CurrentRewardImage->sprite = next->GetRewardImage();
        if (CurrentRewardAmount) CurrentRewardAmount->set_text(next->GetRewardText());
        if (CurrentRewardDescription) CurrentRewardDescription->set_text(next->GetRewardDescription());
    }
    if (NextRewardInDays)
        NextRewardInDays->set_text(Tr(TranslationKeys::Day) + " " +
                                   std::to_string(QuestService::GetNextStreakRewardDay(s)) + ":");
}

void StreakPlaneController::DEBUGNEXTDAY() {
    if (QuestService* quests = Quests()) quests->DEBUGNEWDAY();
    UpdateCalender();
}

// ---------------------------------------------------------------- success, choice, explanation

void UIQuestSuccess::Awake() {
    if (HeadText) HeadText->set_text(Tr(TranslationKeys::QuestSuccessful));
    if (Description) Description->set_text(Tr(TranslationKeys::QuestSuccessfulDescription));
    if (ButtonText) ButtonText->set_text(Tr(TranslationKeys::Collect));
}

void UIQuestSuccess::OnConfirmClick() {
    // Listeners hear of the confirmation while the popup is still open; closing comes after.
    EventConfirmClick.Invoke();
    OnClickClose();
}

void UIChosenQuest::OnOpen(PopupDataPtr data) {
    if (HeadText) HeadText->set_text(Tr(TranslationKeys::ChoseQuest));
    // The base step takes over the data that Data() returns below, so it has to come first.
    UIPopup<UIChoseQuestData>::OnOpen(std::move(data));
    // Cards of an earlier opening go first; counting down keeps the remaining indices valid
    // whether or not a child leaves the list at once.
    if (engine::Transform* area = ContentArea.get())
        for (int i = area->childCount() - 1; i >= 0; --i) engine::Object::Destroy(area->GetChild(i)->gameObject());
    const auto& d = Data();
    if (!d || !QuestBlockPrefab || !ContentArea) return;
    for (const auto& quest : d->Quests) {
        engine::GameObject* card = QuestBlockPrefab->Instantiate(ContentArea.get());
        if (auto* block = card ? card->GetComponentInChildren<QuestBlock>(true) : nullptr) block->SetValues(quest);
    }
}

void UIChosenQuest::OnAcceptClick(const std::shared_ptr<QuestData>& quest) { EventQuestSelected.Invoke(quest); }

void UIUnlockExplenation::OnOpen(PopupDataPtr data) {
    UIPopup<UnlockExplenationData>::OnOpen(std::move(data));
    const auto& d = Data();
    if (HeadText) HeadText->set_text(d ? d->HeadText : std::string());
    if (BodyText) BodyText->set_text(d ? d->BodyText : std::string());
    if (ButtonText) ButtonText->set_text(d ? d->ButtonText : std::string());
    // The pictures are taken as a whole set or not at all: a wrong count, or no data, logs an
    // error and blanks every slot, which also keeps the index below inside the list.
    const bool fits = d && static_cast<int>(d->UnlockSprites.size()) == kSideImages;
    if (!fits) engine::Log::Error("Wrong Sprite Package send!");
    for (int i = 0; i < kSideImages; ++i)
        if (ui::Image* image = SideBarImages[static_cast<std::size_t>(i)].get()) {
            image->sprite = fits ? d->UnlockSprites[static_cast<std::size_t>(i)] : nullptr;
            image->set_enabled(image->sprite != nullptr);
        }
}

}  // namespace game
