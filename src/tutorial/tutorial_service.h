#pragma once
// The scripted first game of a new player. A scene component of the boot scene.
//
// The step number and one progress counter live in the player's record, so the script survives a
// relaunch: every launch starts the saved step again from its beginning (arrows, handlers, texts
// and the freeze of a mini quest are rebuilt by the step's start). Besides the script the service
// owns the class-wide gates that hold features back until the script releases them.
//
// Steps 1 to 11 are built. The steps after them are not yet: step 12 hands the game over as a
// finished tutorial would, in memory only, so the player is never held, and the saved step stays
// 12 for the later steps to resume from.
#include <map>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "framework/registry/i_service.h"
#include "simulation/types/employee.h"
#include "simulation/types/room_type.h"

namespace game {

class BossPointService;
class BuffService;
class FactoryBehaviour;
class FactoryService;
class GoodyBoxService;
class IPopupModule;
class MiniQuestService;
class NewRoomPanel;
class TimeService;
class TutorialPopup;
class UIMainBottom;
class UIMainTopNew;
class UserData;
class UserService;

class TutorialService : public engine::Component, public IService {
  public:
    /// The step of a finished tutorial; the steps run from 1 to kLastStep.
    static constexpr int kFinishedStep = 45;
    static constexpr int kLastStep = 44;
    /// The first step that is not built yet (see the file comment).
    static constexpr int kFirstWaitingStep = 12;
    /// The money a new player starts the script with.
    static constexpr double kStartMoney = 2500;

    // The gates, false at program start; derived from the saved step at every launch and set as
    // the script runs, never set back.
    static inline bool TutorialDone = false;
    /// Whether the clock's day plan may schedule dirt spots and computer breakdowns.
    static inline bool SpawnDirt = false;
    static inline bool BreakComputer = false;
    static inline bool NeedKitchen = false;
    static inline bool NeedBathroom = false;
    static inline bool NeedFunZone = false;
    /// Sets every gate, as for a finished tutorial.
    static void SetAllGates();

    /// Whether employees may use need rooms of the type yet.
    static bool CanUseNeedRoom(RoomType type);
    /// Whether the player's tutorial is finished, as the parts that read the profile's mark ask
    /// it (the offline earnings, hiring during a restore).
    static bool IsDone(const UserData& user);

    /// The arrows' kinds: on a button, a small one on a button, one on a tower object that lets
    /// taps through.
    enum class ArrowKind { Clickable, Tiny, PassThrough };
    static constexpr const char* kArrowPaths[] = {"Prefabs/Tutorial/TutorialArrow", "Prefabs/Tutorial/TutorialArrowTiny",
                                                  "Prefabs/Tutorial/TutorialArrowNonClickable"};

    /// Templates (the shipped ones when none is set).
    engine::TemplateRef TutorialPopupPrefab, TutorialArrowPrefab, TutorialArrowTinyPrefab, TutorialArrowNonClickable;
    /// The arrows shown, by label.
    std::map<std::string, engine::Ref<engine::GameObject>> TutorialArrows;
    /// The speech bubble opened last.
    engine::Ref<TutorialPopup> tutorialShowcase;
    engine::Ref<UIMainTopNew> topUi;
    engine::Ref<UIMainBottom> botUi;
    engine::Ref<NewRoomPanel> roomUi;

    // IService
    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnInitializedAll() override;
    void OnDestroy() override;

    int tutorialStep() const { return tutorialStep_; }
    /// Writes the step into the record, starts it, then keeps it as the current step. Refused
    /// (and logged) for a step at or below the current one, apart from the launch's restart.
    void set_tutorialStep(int value);
    int additionalCounter() const;
    void set_additionalCounter(int value);
    /// Starts a step from its beginning; values outside 1 to 44 start nothing.
    void StartTutorialStep(int number);

    /// Ends the guided part: releases everything the script held back.
    void FinishTutorial();

    // The bubble, the arrows and the locks.
    void ActivateTutorialShowcase();
    void RemoveTutorialArrows();
    /// Destroys one arrow; its label stays until the next full removal.
    void DestroyArrow(const std::string& label);
    /// Makes an arrow on the target under a label. A label in use is an error (null).
    engine::GameObject* AddArrow(const std::string& label, ArrowKind kind, engine::Transform* target);
    void LockAllUIs();
    void UnlockAllUIs();

    /// What the first step builds, without the script: the tower's first offices with their
    /// programmers, and the buffs marked loaded. Nothing when the tower has floors.
    void BuildFirstOffices();

    // The steps and their handlers.
    void TutorialPreparation();
    void TutorialStep_2();
    void TextDoneStep_2();
    void TutorialStep_3();
    void EmployeeMenuClickedStep_3();
    void EmployeeHired_Step3(Employee role, EmployeeSubType subType);
    void TutorialStep_4();
    void TextDoneStep_4();
    void TutorialStep_5();
    void MiniQuestClickStep_5();
    void MiniQuestClickTextDoneStep_5();
    void MiniQuestCompleteStep_5();
    void MiniQuestPopupOpenedStep_5();
    void TutorialStep_6();
    void TutorialStep_6_2();
    void TutorialStep_7();
    void TextDoneStep_7();
    void EmployeeMenuClickStep_7();
    void EmployeeHired_Step7(Employee role, EmployeeSubType subType);
    void TutorialStep_7_2();
    void TextDoneStep_7_2();
    void TutorialStep_8();
    void TextDoneStep_8();
    void MiniQuestProgressChangedStep_8(float value);
    void TutorialStep_9();
    void EmployeeMenuClickStep_9();
    void EmployeeHiredStep_9(Employee role, EmployeeSubType subType);
    void EmployeeHiredTextStep_9();
    void TextDoneStep_9();
    void TutorialStepCheck_10();
    void MoveTowardsStep_11();
    void TutorialStep_10();
    void TutorialStep_11();
    void TextDoneStep_11();
    /// The steps not built yet: the game is handed over as a finished tutorial would hand it
    /// over, without writing the finish into the record.
    void WaitForLaterSteps();

  private:
    void OnLoadComplete(engine::Scene& scene, engine::LoadSceneMode mode);
    engine::Routine WaitRoutine();
    engine::Routine TutorialRoutineStep_6();
    engine::Routine TutorialRoutineStep_7();
    /// A record of step 0 whose tower has floors was saved before the script existed.
    void CarryOverEarlierSave();

    FactoryBehaviour* Tower() const;
    TutorialPopup* Bubble();
    /// Texts by their keys into the bubble (activating it first).
    void ShowTexts(std::initializer_list<std::string> keys, bool activate = true);
    void EnableBottom(const std::string& name);
    void EnableRoomPanel(const std::string& name);
    /// The top bar's buttons; without a top bar there is nothing to enable.
    void EnableTop(const std::string& name);
    /// Only this sub-type may be hired.
    void OnlyEmployee(EmployeeSubType subType);
    void CloseAllPopups();
    void SubscribeBottomBar();
    void LookAt(float y);
    /// A missing view, popup or button: logged with the step, never a crash.
    void Missing(const std::string& what) const;

    int tutorialStep_ = 0;
    bool subscribed_ = false;
    bool launchRestart_ = false;
    UserService* userService_ = nullptr;
    FactoryService* factoryService_ = nullptr;
    TimeService* timeService_ = nullptr;
    BossPointService* bossPointService_ = nullptr;
    GoodyBoxService* goodyBoxService_ = nullptr;
    BuffService* buffService_ = nullptr;
    MiniQuestService* miniQuestService_ = nullptr;
    IPopupModule* popupModule_ = nullptr;
};

}  // namespace game
