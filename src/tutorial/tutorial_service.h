#pragma once
// The scripted first game of a new player. A scene component of the boot scene.
//
// The step number and one progress counter live in the player's record, so the script survives a
// relaunch: every launch starts the saved step again from its beginning (arrows, handlers, texts
// and the freeze of a mini quest are rebuilt by the step's start). Besides the script the service
// owns the class-wide gates that hold features back until the script releases them.
//
// Steps 1 to 36 are the guided part (texts, arrows, locks, waits on game events); FinishTutorial at
// the end of step 36 releases everything, and steps 37 to 44 force the last scripted mini quests and
// the first timed offer before random mini quests take over (step 45: finished).
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <functional>
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "framework/registry/i_service.h"
#include "framework/types/employee.h"
#include "framework/types/offer_type.h"
#include "framework/types/room_type.h"
#include "simulation/tutorial_gates.h"

namespace game {

class BossPointService;
class BuffService;
class FactoryBehaviour;
class FactoryService;
class GoodyBoxService;
class HeightGoalService;
class IPopup;
class IPopupModule;
class MiniQuestService;
class NewRoomPanel;
class ScreenAnimationService;
class TicketService;
class TimedOfferService;
class UICompleteShopController;
class UIReset;
class UITicketUpgradeNew;
class WorkTimeService;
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
    /// The game's time scale while step 12's first text shows.
    static constexpr float kSlowMotionScale = 0.01f;
    /// The premium currency and boss points the script makes sure of before their purchases.
    static constexpr int kScriptCurrency = 50;
    /// The money a new player starts the script with.
    static constexpr double kStartMoney = 2500;

    // The gates the simulation reads (simulation/tutorial_gates.h), under the names the script
    // sets them by: derived from the saved step at every launch and set as the script runs,
    // never set back.
    static constexpr bool& TutorialDone = TutorialGates::Done;
    static constexpr bool& SpawnDirt = TutorialGates::SpawnDirt;
    static constexpr bool& BreakComputer = TutorialGates::BreakComputer;
    static constexpr bool& NeedKitchen = TutorialGates::NeedKitchen;
    static constexpr bool& NeedBathroom = TutorialGates::NeedBathroom;
    static constexpr bool& NeedFunZone = TutorialGates::NeedFunZone;
    /// Sets every gate, as for a finished tutorial.
    static void SetAllGates() { TutorialGates::SetAll(); }

    /// Whether employees may use need rooms of the type yet.
    static bool CanUseNeedRoom(RoomType type) { return TutorialGates::CanUseNeedRoom(type); }
    /// Whether the player's tutorial is finished (see TutorialGates::IsDone).
    static bool IsDone(const UserData& user) { return TutorialGates::IsDone(user); }

    /// The arrows' kinds: on a button, a small one on a button, one on a tower object that lets
    /// taps through.
    enum class ArrowKind { Clickable, Tiny, PassThrough };
    static constexpr const char* kArrowPaths[] = {"Prefabs/Tutorial/TutorialArrow",
                                                  "Prefabs/Tutorial/TutorialArrowTiny",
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
    /// The shop popup a step opened a tab of; the reset popup of steps 32 and 33.
    engine::Ref<UICompleteShopController> completeShop;
    engine::Ref<UIReset> resetUi;

    // IService
    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnInitializedAll() override;
    void OnDestroy() override;
    /// Ends step 12's slow motion once its first text is gone, however it went.
    void Update() override;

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
    /// Turns an arrow on a display of the top bar to point up at it from below: above it there
    /// is only the bar's first row and the screen's edge.
    void PointFromBelow(engine::GameObject* arrow);
    /// Scales an arrow by a factor of the template's scale.
    static void ScaleArrow(engine::GameObject* arrow, float factor);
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
    void TutorialStep_12();
    void TextDoneStep_12();
    void RoomBuildStep_12(RoomType type);
    void TutorialStep_13();
    void TextDoneStep_13();
    void TutorialStep_14();
    void TutorialStep_15();
    void TextDoneStep_15();
    void TextDoneStep_15_2();
    void TutorialStep_16();
    void MenuClickStep_16();
    void EmployeeHiredStep_16(Employee role, EmployeeSubType subType);
    void TutorialStep_17();
    void TextDoneStep_17();
    void RoomPlacedStep_17(RoomType type);
    void TextDoneStep_17_2();
    void TutorialStep_18();
    void MenuClickStep_18();
    void MiniQuestDoneStep_18();
    void TutorialStep_19();
    void TutorialTextDoneStep_19();
    void TutorialStep_21();
    void VideoButtonClickStep_21();
    void TutorialPartyStep_21();
    void TextDoneStep_21();
    void TutorialStep_22();
    void TutorialStep_23();
    void EmployeeHiredStep_23(Employee role, EmployeeSubType subType);
    void TutorialStep_24();
    void TextDoneStep_24();
    void TutorialStep_25();
    void TextDoneStep_25();
    void ShopMenuClickStep_25();
    void TextDoneStep_25_2();
    void TextDoneStep_25_3();
    void AddCurrencyStep_25();
    void EmployeeUnlockedStep_25(EmployeeSubType subType);
    void TutorialStep_26();
    void EmployeeMenuClickStep_26();
    void MiniQuestCompleteStep_26();
    void MiniQuestRewardedStep_26();
    void TutorialStep_27();
    void TextDoneStep_27_1();
    void TextDoneStep_27_2();
    void AddCurrencyStep_27();
    void TextDoneStep_27();
    void TutorialStep_28();
    void ShopsMenuClickStep_28();
    void BuffAppliedStep_28(int buffId);
    void TutorialStep_29();
    void TextDoneStep_29();
    void TutorialStep_30();
    void MiniQuestDoneStep_27();
    void Step31Check();
    void TutorialStep_31();
    void BoxCollectedStep_31();
    void TextDoneStep_31();
    void TutorialStep_32();
    void TextDoneStep_32_1();
    void ResetClickStep_32();
    void TextDoneStep_32();
    void ResetPremiumBoostedStep_32();
    void TutorialStep_33();
    void TextDoneStep_33();
    void FactoryResetStep_33();
    void TutorialStep_34();
    void RealTutorialStep_34();
    void TextDoneStep_34();
    void TutorialStep_35();
    void ShopOpenedStep_35();
    void ShopTabChangedStep_35(int tab);
    void SubShopTabChangedStep_35(int page);
    void TutorialStep_35_2();
    void TicketPopupOpenedStep_35(IPopup* popup);
    void UpgradeArrowStep_35();
    void TextDoneStep_35();
    void TicketChangedStep_35(int ticketId);
    void TutorialStep_36();
    void TextDoneStep_36();
    void TextDoneStep_36_2();
    void TutorialStep_37();
    void MiniQuestDoneStep_37();
    void TutorialStep_39();
    void MiniQuestDoneStep_39();
    void TutorialStep_41();
    void MiniQuestDoneStep_41();
    void TutorialStep_43();
    void MiniQuestDoneStep_43();
    void TutorialStep_44();

    /// Keeps a popup the running step leads through open against the back key and taps beside it
    /// (until the next step starts or the guided part ends): closed that way, the step would wait
    /// on a popup that is gone.
    void HoldPopup(engine::Component* popup);
    void ReleaseHeldPopups();
    /// The tap that closed the bubble also presses the button an arrow points at, when it lies
    /// there: one tap, not two, for a player who taps what the arrow shows.
    void PassTapToArrowTarget(engine::Vector2 screenPoint);

    /// A press on a button the script holds locked shakes it ("not yet").
    void ShakeLockedButtonUnderPress();
    /// Whether this device may ever show a video (an ad network that can load one).
    bool VideosCanCome() const;

    /// Whether step 12's slow motion holds.
    bool SlowMotion() const { return slowMotion_; }

  private:
    void OnLoadComplete(engine::Scene& scene, engine::LoadSceneMode mode);
    engine::Routine WaitRoutine();
    engine::Routine TutorialRoutineStep_6();
    engine::Routine TutorialRoutineStep_7();
    engine::Routine TutorialRoutineStep_14();
    engine::Routine TutorialRoutineStep_20();
    engine::Routine TutorialRoutineStep_22();
    engine::Routine RoutineStep_25();
    engine::Routine RoutineStep_38();
    engine::Routine RoutineStep_40();
    engine::Routine RoutineStep_42();
    /// Waits a scripted mini quest's 3 s of game time, then forces it and sets the next step.
    engine::Routine ForceQuestAfterWait(int quest, int nextStep, bool timedOffer);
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
    /// The view on the tower's top, where the room panel stands.
    void LookAtRoof();
    /// An open popup of the type on any layer (the last one found), or null.
    template <class T>
    T* OpenPopupOf() const;
    void BeginSlowMotion();
    void EndSlowMotion();
    /// A currency fly-in of kScriptCurrency from the bubble's picture; done runs on arrival.
    void FlyCurrencyIn(OfferType currency, std::function<void()> done);
    /// Sets an arrow's canvas sorting order (arrows above popups).
    void SortArrow(engine::GameObject* arrow, int order, bool overrideSorting = false);
    void ClaimOpenQuestReward();
    class ShopPlaneController* ShopPlane(int index) const;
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
    WorkTimeService* workTimeService_ = nullptr;
    ScreenAnimationService* screenAnimationService_ = nullptr;
    HeightGoalService* heightGoalService_ = nullptr;
    TicketService* ticketService_ = nullptr;
    TimedOfferService* timedOfferService_ = nullptr;
    bool slowMotion_ = false;
    /// Premium currency of step 27's fly-in still on its way (paid on arrival).
    int premiumInFlight_ = 0;
    /// The reset screen's done event has moved step 34 on already.
    bool step34Done_ = false;
    engine::Ref<UITicketUpgradeNew> ticketPopup_;
    /// The popups held against the back key, with the tag each had before.
    std::vector<std::pair<engine::Ref<engine::GameObject>, std::string>> heldPopups_;
    engine::Ref<class ScreenAnimationReset> resetScreen_;
};

}  // namespace game
