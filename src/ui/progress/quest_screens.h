#pragma once
// The daily projects on screen: the project menu ("Prefabs/Popups/DailyProjectPopup", layer 3)
// with its two tabs (today's projects and the streak calendar), the choosing plane and the
// running-project plane, the success and choice popups, and the explanation popup of a locked
// feature ("Prefabs/Popups/UIUnlockExplanation").
//
// The planes rebuild from the quest service each time they become active, so the menu shows the
// service's state at every opening and tab change.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "framework/popup/ui_popup.h"
#include "framework/popup/unlock_explenation_data.h"
#include "simulation/save/save_records.h"
#include "ui/employee_daily_note.h"

namespace game {

class QuestService;

class UIQuestMenu : public UIPopup<> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/DailyProjectPopup";
    engine::Ref<engine::ui::Text> DailyProjectText, DailyProjectTabText, StreakText, StreakTabText;
    /// The selected tab's marks and the tabs' contents, in tab order.
    std::vector<engine::Ref<engine::GameObject>> TopPanelTabs, ContentArea;

    /// Writes the captions and shows tab 0. Without the base step: the menu closes at once.
    void Awake() override;
    void OnTabClick(int TabId);
    int SelectedTab() const { return selected_; }

  private:
    int selected_ = 0;
};

/// Chooses between the choosing plane and the running-project plane.
class DailyProjectPlaneController : public engine::Component {
  public:
    engine::Ref<engine::GameObject> ChoseQuestPlane, ActiveQuestPlane;
    void OnEnable() override;
    void CheckPanel();
};

/// Today's three projects as cards.
class ChoseQuestPlane : public engine::Component {
  public:
    engine::TemplateRef QuestObjectPrefab;
    engine::Ref<engine::Transform> ContentArea;
    engine::Ref<DailyProjectPlaneController> controller;
    std::vector<engine::Ref<engine::GameObject>> objects;

    void OnEnable() override;
    void QuestAccepted();
};

/// The running project: a progress circle per sub-type, the total, the countdown and the reward.
class ActiveQuestPlane : public engine::Component {
  public:
    engine::Ref<engine::Transform> ContentArea;
    engine::TemplateRef ProgressPrefab;
    engine::Ref<engine::ui::Text> TimeLeftText, TimeValueText, ProgressText, RewardAmount;
    engine::Ref<engine::ui::Image> GlobalProgress, RewardImage;
    engine::TemplateRef QuestUIRewardPrefab;
    std::map<EmployeeSubType, engine::Ref<EmployeeDailyNoteProgress>> progressBars;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;
    /// The running project's total progress: the bar, the percentage and each sub-type's circle.
    void UpdateQuestProgress(float value);
    /// A preview of the reward.
    void OnRewardClick();
    void DEBUGFINISHQUEST();
    void DEBUGFAILQUEST();

  private:
    void Subscribe(bool on);
};

/// One day of the streak calendar.
class CalenderDayContainer : public engine::Component {
  public:
    engine::SpritePtr TopStateGreen, TopStateRed;
    engine::Ref<engine::ui::Text> DayNumber;
    engine::Ref<engine::ui::Image> StateImage, TopStateImage;
    void SetTopState(QuestState state);
};

/// The highlighter on today's cell with the running project's progress.
class CalenderProgressBehaviour : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> ProgressText;
    engine::Ref<engine::ui::Image> FillImage;
    engine::Ref<engine::GameObject> ProgressPart;
    void Start() override;
    void OnDestroy() override;
    void UpdateQuestProgress(float value);

  private:
    QuestService* questService_ = nullptr;
};

/// Tab 1 of the project menu: 28 days, the fail marks, the four rewards and the next one.
class StreakPlaneController : public engine::Component {
  public:
    static constexpr int kDays = 28;
    engine::Ref<engine::ui::Text> DaysLeftText;
    engine::Ref<engine::ui::Image> FailOne, FailTwo;
    engine::Ref<engine::Transform> CalenderArea, CalenderRewardArea;
    engine::SpritePtr FailSprite, SuccessSprite, GrayFailSprite;
    engine::TemplateRef CalenderDayPrefab, CalenderProgressPrefab;
    std::array<engine::Ref<CalenderDayContainer>, kDays> container{};
    engine::Ref<engine::GameObject> CurrentHighlighter;
    std::array<engine::Ref<engine::ui::Image>, 4> StreakRewardImages{};
    std::array<engine::Ref<engine::ui::Text>, 4> StreakRewardAmounts{};
    engine::Ref<engine::ui::Text> NextRewardHead, CurrentRewardHead, CurrentRewardDescription, CurrentRewardAmount,
        NextRewardInDays;
    engine::Ref<engine::ui::Image> CurrentRewardImage;

    /// Makes the 28 cells (once) and draws the calendar.
    void Start() override;
    void OnEnable() override;
    void UpdateCalender();
    void DEBUGNEXTDAY();
    /// The day cell that holds the highlighter (0 based), -1 for none.
    int HighlightedDay() const;

  private:
    void MakeCells();
    void UpdateDaysLeft();
    bool built_ = false;
};

/// Shown by nothing in the game today; kept for the project flow.
class UIQuestSuccess : public UIPopup<> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIQuestSuccess";
    engine::Ref<engine::ui::Text> HeadText, Description, ButtonText;
    engine::Event<> EventConfirmClick;
    void Awake() override;
    void OnConfirmClick();
};

class UIChoseQuestData : public IPopupData {
  public:
    std::vector<std::shared_ptr<QuestData>> Quests;
};

/// Shown by nothing in the game today; kept for the project flow.
class UIChosenQuest : public UIPopup<UIChoseQuestData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIChosenQuest";
    engine::TemplateRef QuestBlockPrefab;
    engine::Ref<engine::ui::Text> HeadText;
    engine::Ref<engine::Transform> ContentArea;
    engine::Event<std::shared_ptr<QuestData>> EventQuestSelected;
    void OnOpen(PopupDataPtr data) override;
    void OnAcceptClick(const std::shared_ptr<QuestData>& quest);
};

class UIUnlockExplenation : public UIPopup<UnlockExplenationData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIUnlockExplanation";
    static constexpr int kSideImages = 5;
    engine::Ref<engine::ui::Text> HeadText, BodyText, ButtonText;
    std::array<engine::Ref<engine::ui::Image>, kSideImages> SideBarImages{};
    void OnOpen(PopupDataPtr data) override;
};

/// Registers the templates above (and the project card's) where nothing is registered yet.
void RegisterQuestScreenTemplates();

}  // namespace game
