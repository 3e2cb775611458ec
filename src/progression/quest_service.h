#pragma once
// Daily projects and the streak calendar.
//
// Each local calendar day offers three projects, one per difficulty row of the project sheet.
// Their sub-types and quotas depend only on the date and the sheet: the engine's shared generator
// is seeded with the date's day number for the draw and put back as it was afterwards, so no
// other user of that generator notices. The reward of each project is drawn per launch. The player
// starts at most one project a calendar day; it runs for 24 hours of the device clock and counts
// the bubbles that staff of its sub-types produce. Filling every quota completes it: the reward
// popup opens and the completed day counts toward the 28-day streak, which pays the four rewards of
// its set at 7, 14, 21 and 28 completed days. A project whose time ran out fails; the player may
// complete it for premium currency or give it up. Bubbles the staff would have produced while the
// game was closed are added when the tower has loaded.
//
// A completed project's reward is paid once: a currency reward when its fly-in reaches the
// head-up display, any other at the claim. The project records the payment (RewardClaimed), so a
// project completed but not paid when the game quit reopens its reward popup at the next launch.
//
// Calendar indices outside the 30 days (a day before the streak's start, or after a full streak
// on the day before the next one starts) have no entry: nothing is read or written there, and no
// project starts on such a day.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "config/types/quest_types.h"
#include "engine/audio/audio.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/io/datetime.h"
#include "framework/registry/i_service.h"
#include "framework/types/employee.h"
#include "progression/quest_reward.h"
#include "simulation/progress_effects.h"
#include "simulation/save/save_records.h"

namespace game {

class IPopup;
class IPopupModule;
class UserData;
class UserService;

class QuestService : public IService, public QuestBubbles {
  public:
    static constexpr const char* FailedPopupPath = "Prefabs/Popups/UIQuestFailed";
    static constexpr const char* MenuPopupPath = "Prefabs/Popups/DailyProjectPopup";
    static constexpr const char* RewardPopupPath = "Prefabs/Popups/UIQuestReward";
    static constexpr const char* ExplanationPopupPath = "Prefabs/Popups/UIUnlockExplanation";
    static constexpr const char* BubbleSoundPath = "Sounds/bubbles_earn_2";
    /// Days of the streak calendar.
    static constexpr int kCalendarDays = 30;
    /// Completed days of a full streak.
    static constexpr int kStreakLength = 28;

    /// Every reward of the quest-reward sheet by its id (one table for the whole program).
    static inline std::map<int, QuestRewardPtr> QuestRewards;

    /// The project in progress or last started: the profile's RunningQuest after loading.
    std::shared_ptr<QuestData> RunningQuest;
    /// Today's three offered projects in difficulty order; empty until projects are unlocked.
    std::vector<std::shared_ptr<QuestData>> TodaysQuests;
    /// A project has been started on the current calendar day.
    bool QuestAccaptedToday = false;
    /// Today's index in the streak calendar.
    int CurrentDay = 0;
    /// After every counted bubble: the running project's total progress (0 to 1).
    engine::Event<float> QuestUpdateEvent;
    /// The load has finished or projects were unlocked; bubbles are shown only then.
    bool ready = false;
    int bubbleLagCounter = 0;
    int bubbleLagCap = 10;
    int skippedBubbleCounter = 0;
    /// Developer offset added to the day index.
    int DEBUGADDDAYS = 0;
    engine::AudioClipPtr BubbleSound;
    /// The reward popup opened for the last completed project.
    engine::Ref<engine::Component> rewardPopup;
    /// A failed project's popup is wanted (ui/popups/service_popups.h opens it).
    static inline engine::Event<> EventFailedPopupWanted;

    /// Provides the service as the counter of the staff's bubbles.
    void OnRegister() override;
    void OnUnRegister() override {}
    /// Loads the sound, builds the reward table and follows the tower's load.
    void OnInitializedAll() override;

    /// After the tower's load: the offline bubbles of the running project (and the reward popup
    /// of one completed but not paid), a new streak when the calendar is missing or more than 30
    /// days old, today's projects.
    void LoadData();
    /// Unlocks the projects: a new streak today and today's projects. Once unlocked, a later call
    /// keeps the streak and only draws today's projects again.
    void UnlockDailyQuests();
    /// Draws today's three projects (nothing while projects are locked) and marks past calendar
    /// days without a project Failed.
    void GenerateDailyQuests();
    /// Draws one project of difficulty id for calendar day dayCounter from the engine's shared
    /// generator as it stands. A missing difficulty row throws std::out_of_range.
    QuestData GenerateQuest(int id, int dayCounter) const;
    /// Starts an offered project; false, with nothing changed, unless its calendar day is still
    /// Available. A project running from an earlier day is replaced.
    bool QuestSelected(const std::shared_ptr<QuestData>& selectedQuest);

    /// Counts bubbles of a sub-type for the running project. Ignored without a running project,
    /// for a sub-type it does not ask for, once that quota is passed, and for an amount that is not
    /// above 0. Progress never passes its quota.
    void GenerateBubble(engine::Vector3 position, EmployeeSubType type, float amount, bool offlineCheck) override;
    /// Shows one bubble flying to the project button (throttled while the frame rate is low).
    void TrySpawnGraphicBubble(engine::Vector3 position, EmployeeSubType type, float amount);
    /// The deadline (unless offlineCheck), completion and the progress event.
    void CheckRunningQuest(bool offlineCheck);

    /// Completes the running project: the reward popup and the streak's evaluation.
    void QuestSuccess();
    /// The claim of a non-currency reward: pays it.
    void RewardQuest();
    /// Pays the running project's reward once.
    void RewardQuestValues();
    /// The claim's effect: a currency reward flies to its counter and is paid on arrival.
    void RewardQuestEffect();

    /// The granting pattern of the reward popup's claim (projects and mini quests): a currency
    /// reward flies from the top of the view to its counter and pay runs when it arrives (also when
    /// the fly-in ends early); any other reward runs pay at once. pay does the granting, usually
    /// Grant(*reward) plus the caller's own bookkeeping.
    static void PayOnClaim(const QuestRewardPtr& reward, std::function<void()> pay);
    /// reward.Add(); a grant that fails (a currency no balance holds) is logged, not thrown.
    static void Grant(QuestReward_Base& reward);

    /// The running project's time ran out: Failed, with the failed popup.
    void QuestFailed();
    /// The player gave the failed project up: the streak is evaluated again.
    void QuestFailedFull();
    void AbortQuest();
    /// Pays the premium price of a failed running project and completes it. False, with the
    /// not-enough-premium message, when the player cannot pay; false without charge when the
    /// running project is not Failed.
    bool CompleteQuestWithPremium();
    /// The project row's premium price; a missing row throws std::out_of_range.
    int GetPremiumSkipPrice(int questId) const;

    /// The bubbles the staff produced while the game was closed, between the later of the last
    /// save and the start and the earlier of now and the deadline. A project whose deadline passed
    /// before the last save fails silently.
    void AddOfflineBubbles();

    /// Summed progress over summed quotas, 0 to 1 (1 when nothing is asked); 0 without a project.
    float GetTotalQuestProgress() const;
    /// One sub-type's progress over its quota, 0 to 1 (1 for a quota of 0). A sub-type the running
    /// project does not ask for throws std::out_of_range.
    float GetQuestProgress(EmployeeSubType type) const;
    /// Time to the running project's deadline, 0 to one day; zero unless it is Running.
    engine::TimeSpan GetRemainingQuestTime() const;
    /// The time the current staff needs for the missing bubbles, and whether that ends before the
    /// deadline; the largest span and false when the project cannot finish within a day.
    engine::TimeSpan QuestTimeNeeded(bool& success) const;

    /// The project menu, or the explanation while projects are locked.
    void OpenQuestMenuPopup();

    /// Builds QuestRewards from the quest-reward sheet. A row that does not build (an unknown
    /// item name, an amount that is not a number) or repeats an id is skipped with an error
    /// naming it.
    void GenerateQuestRewards();

    // ---- The streak
    /// The day the streak can last until with no further failed day.
    engine::DateTime GetStreakEndDay() const;
    /// Begins a new streak today, or tomorrow.
    void ResetStreak(bool tomorrow);
    /// Pays the due streak rewards at once (no popup); a full streak begins the next one tomorrow.
    void CheckStreak();
    /// The reward of the step after successDays completed days; null from 28 on.
    QuestRewardPtr GetNextStreakReward(int successDays) const;
    /// The completed-day count of the next step: 7 for 0 to 6, 14 for 7 to 13, ...
    static int GetNextStreakRewardDay(int successfulDays);

    // ---- Developer operations
    /// Fills every quota of the running project.
    void DEBUGFINISHQUEST();
    /// One more day of offset, then today's projects again.
    void DEBUGNEWDAY();
    void GetQuestRewardPackage() {}

    /// The calendar entry of a day index, or null outside the calendar.
    QuestState* CalendarDay(int dayId) const;

  private:
    UserData* User() const;
    /// Bubbles per game day of an employee of the role.
    static float BubbleTicksPerDay(Employee role);
    void OpenRewardPopup(const std::shared_ptr<QuestData>& quest);
    void PayReward(const std::shared_ptr<QuestData>& quest);

    /// The running project's completion marked its day in the running streak: the claim may mark
    /// it again. Cleared when a streak begins.
    bool claimMarksDay_ = false;
};

}  // namespace game
