/*
 * Drives the scripted tutorial as a row of numbered steps whose progress lives in the user's
 * record, so that a relaunch resumes at the saved step. Loading the "Game" scene starts
 * WaitRoutine, which adapts older saves, replays the saved step through set_tutorialStep and
 * reopens the gameplay gates that step has passed. A step typically locks the interface, enables
 * the few buttons it needs, places arrows and shows texts in one shared speech bubble. It then
 * subscribes a handler to a game event; the handler unsubscribes itself, tidies up and sets the
 * next step. LockAllUIs has to run before the Enable helpers, because it looks up the bars and the
 * panel they work on.
 */
#include "tutorial/tutorial_service.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "progression/buff_service.h"
#include "progression/goody_box_service.h"
#include "progression/height_goal_service.h"
#include "progression/mini_quest.h"
#include "progression/mini_quest_service.h"
#include "progression/ticket_service.h"
#include "progression/timed_offer_service.h"
#include "services/tracking_service.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/time_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/dirt_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/room_behaviour.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "simulation/work_time_service.h"
#include "tutorial/tutorial_arrows.h"
#include "tutorial/tutorial_popup.h"
#include "ui/camera_controller.h"
#include "ui/hud/ui_main_bottom.h"
#include "ui/hud/ui_main_top_new.h"
#include "ui/menu/new_room_panel.h"
#include "ui/popups/ui_quest_reward.h"

namespace game {

using TK = TranslationKeys;

namespace {

// Hires that end step 3. They are counted in the saved additional counter, so the count carries
// over a relaunch.
constexpr int kProgrammersToHire = 4;
// Quest progress at which step 8 freezes the running mini-quest and moves on to step 9.
constexpr float kFreezeAt = 0.4f;
// Zero-based index into the tower's BreakableDesks, so step 9 needs at least 15 entries there to
// find its desk.
constexpr std::size_t kTutorialDesk = 14;
constexpr int kUrgentKitchenBubble = 11;
// Together with kFirstProgrammers this describes the first tower exactly as it starts.
// CarryOverEarlierSave compares for equality, so one floor or one employee more already counts as
// a grown tower.
constexpr int kFirstOffices = 5;
constexpr std::size_t kFirstProgrammers = 12;
// Sorting order given to the canvas of step 6's arrow, which sits on a button inside a popup and
// would otherwise be drawn by the order of its template.
constexpr int kArrowSortingAbovePopups = 3000;
constexpr float kDirtArrowLift = 0.25f;

void SetInteractable(engine::ui::Button* button, bool on) {
    if (button) button->set_interactable(on);
}

// Gives null when the table has no such icon. TutorialPopup::SetImage accepts null, and the second
// bubble is then hidden for that text.
engine::SpritePtr SoftCurrencyIcon() {
    const auto& icons = ResourcesHelper::OfferTypeIcons();
    auto it = icons.find(OfferType::SoftCurrencyOffer);
    return it == icons.end() ? nullptr : it->second;
}

}  // namespace

// ---- Start-up -------------------------------------------------------------------------------------

void TutorialService::OnInitializedAll() {
    // Each look-up may give null, which is why the steps test a service before using it. A step
    // that cannot work without one logs it as missing or throws.
    userService_ = ServiceManager::TryGetService<UserService>();
    factoryService_ = ServiceManager::TryGetService<FactoryService>();
    timeService_ = ServiceManager::TryGetService<TimeService>();
    bossPointService_ = ServiceManager::TryGetService<BossPointService>();
    goodyBoxService_ = ServiceManager::TryGetService<GoodyBoxService>();
    buffService_ = ServiceManager::TryGetService<BuffService>();
    miniQuestService_ = ServiceManager::TryGetService<MiniQuestService>();
    workTimeService_ = ServiceManager::TryGetService<WorkTimeService>();
    screenAnimationService_ = ServiceManager::TryGetService<ScreenAnimationService>();
    heightGoalService_ = ServiceManager::TryGetService<HeightGoalService>();
    ticketService_ = ServiceManager::TryGetService<TicketService>();
    timedOfferService_ = ServiceManager::TryGetService<TimedOfferService>();
    popupModule_ = ModuleManager::GetModule<IPopupModule>();
    // Templates assigned beforehand are kept; the default ones only fill empty places. The arrow
    // templates have to be registered before the Load calls below can find them.
    if (!TutorialPopupPrefab) TutorialPopupPrefab = TutorialPopup::LoadTemplate();
    RegisterTutorialArrowTemplates();
    if (!TutorialArrowPrefab) TutorialArrowPrefab = engine::Templates::Load(kArrowPaths[0]);
    if (!TutorialArrowTinyPrefab) TutorialArrowTinyPrefab = engine::Templates::Load(kArrowPaths[1]);
    if (!TutorialArrowNonClickable) TutorialArrowNonClickable = engine::Templates::Load(kArrowPaths[2]);
    // Removing before adding keeps a single subscription if this runs more than once; two of them
    // would start WaitRoutine twice for one scene load.
    engine::SceneManager::sceneLoaded().RemoveThenAdd(this, &TutorialService::OnLoadComplete);
    subscribed_ = true;
}

void TutorialService::OnDestroy() {
    // Slow motion must not outlast the service, since it is the service that ends it.
    EndSlowMotion();
    if (subscribed_) engine::SceneManager::sceneLoaded().Remove(this, &TutorialService::OnLoadComplete);
    subscribed_ = false;
}

void TutorialService::OnLoadComplete(engine::Scene& scene, engine::LoadSceneMode) {
    if (scene.name == "Game") StartRoutine(WaitRoutine());
}

// Brings the tutorial back to the saved step. The user is fetched again after the wait because the
// pointer taken before it may no longer be the current one by then.
engine::Routine TutorialService::WaitRoutine() {
    UserData* user = userService_ ? userService_->User() : nullptr;
    if (!user) co_return;
    // Copied before the first wait, so that code asking during this frame already sees whether the
    // tutorial is finished.
    TutorialDone = user->TutorialDone;
    co_await engine::WaitForEndOfFrame();
    user = userService_ ? userService_->User() : nullptr;
    if (!user) co_return;
    // This look-up and CarryOverEarlierSave come before the step starts: the first supplies the
    // popups step 6 searches, the second may rewrite the very step number that is read below.
    CarryOverEarlierSave();
    // A popup module made with the scene replaces one looked up before.
    popupModule_ = ModuleManager::GetModule<IPopupModule>();
    // The reset to 0 together with launchRestart_ lets the saved step start again, even when this
    // service had already reached it in an earlier load of the scene. A saved 0 passes too,
    // although 0 is not greater than 0; it starts nothing and leads to step 1 below.
    tutorialStep_ = 0;
    launchRestart_ = true;
    set_tutorialStep(user->TutorialStep);
    launchRestart_ = false;
    // Boxes are held back first and allowed again further down, either by the finished tutorial's
    // gates or from step 31 on.
    if (goodyBoxService_) goodyBoxService_->SpawnBoxes = false;
    if (TutorialDone) SetAllGates();
    // A new game: step 1 builds the offices and sets step 2 from within its own start, so
    // tutorialStep_ is already 2 when this call returns.
    if (tutorialStep_ == 0) {
        set_tutorialStep(1);
        if (buffService_) buffService_->ForceSetLoaded(true);
    }
    // Only the current step is replayed at launch, so the gates that earlier steps opened have to
    // be set again here. A save at step 11, for example, gets dirt and breaking computers, while
    // the kitchen need stays off until step 12.
    if (tutorialStep_ >= 8) SpawnDirt = true;
    if (tutorialStep_ >= 10) BreakComputer = true;
    if (tutorialStep_ >= 12) NeedKitchen = true;
    if (tutorialStep_ >= 34) NeedBathroom = NeedFunZone = true;
    if (tutorialStep_ >= 31 && goodyBoxService_) goodyBoxService_->SpawnBoxes = true;
}

// Handles a record of step 0 whose tower already has floors. The first tower in its starting state
// joins the script at step 2, past the building of the offices; a tower that differs in any
// checked point is marked as finished, so that the script does not run over the player's progress.
void TutorialService::CarryOverEarlierSave() {
    UserData* user = userService_ ? userService_->User() : nullptr;
    FactoryBehaviour* tower = Tower();
    // The script writes step 2 before a save can hold floors: a record of step 0 with floors
    // comes from a version without the script.
    if (!user || user->TutorialStep != 0 || !tower || tower->BuildingLevel() == 0) return;
    // Each condition has to hold: exactly 5 floors, no resets, stairs only and exactly 12
    // employees. The loops below then rule out other room types and other kinds of employee. With
    // 5 floors and 13 employees, for example, the tower counts as grown.
    bool untouched = tower->BuildingLevel() == kFirstOffices && user->AmountResets == 0 &&
                     tower->CurrentElevator == ElevatorType::Stairs && tower->AllEmployees.size() == kFirstProgrammers;
    for (const auto& room : tower->AllRooms)
        if (room && room->Type != RoomType::Office && room->Type != RoomType::Elevator) untouched = false;
    // An empty entry also counts as a difference here, whereas an empty room entry above is
    // skipped.
    for (const auto& e : tower->AllEmployees)
        if (!e || e->SubType != EmployeeSubType::Basis_Programmer) untouched = false;
    if (untouched) {
        engine::Log::Info("Tutorial: a save from before the tutorial with the untouched first tower starts at step 2");
        user->TutorialStep = 2;
        // Tops the money up to the starting sum and never lowers it, so a player who has earned
        // more keeps it.
        if (factoryService_ && factoryService_->GetCurrentMoney() < HexavigesimalNumber(kStartMoney))
            factoryService_->SetMoney(HexavigesimalNumber(kStartMoney));
        return;
    }
    engine::Log::Info("Tutorial: a save from before the tutorial with a grown tower is marked as finished");
    user->TutorialStep = kFinishedStep;
    user->TutorialDone = true;
    user->GenerateRandomMiniQuests = true;
    SetAllGates();
}

// ---- Step and counter -----------------------------------------------------------------------------

void TutorialService::set_tutorialStep(int value) {
    // The one way to change step. The record is written before the step starts and tutorialStep_
    // after it, so while a step starts, tutorialStep_ still holds the step before.
    // TutorialStepCheck_10 relies on that difference, and Missing reads the record for the same
    // reason.
    UserData* user = userService_ ? userService_->User() : nullptr;
    if (!user) return;
    // The step only grows: a handler left subscribed must not run an earlier step again.
    if (value <= tutorialStep_ && !launchRestart_) {
        engine::Log::Warning("Tutorial: step " + std::to_string(value) + " refused, the tutorial is at step " +
                             std::to_string(tutorialStep_));
        return;
    }
    user->TutorialStep = value;
    // The restart permission covers this one call. It is switched off while the step starts, so
    // that a step set from inside it has to pass the growth check, and put back afterwards for the
    // caller to clear.
    const bool restart = launchRestart_;
    launchRestart_ = false;
    StartTutorialStep(value);
    // Worked through for a new game: step 1 starts, calls set_tutorialStep(2) and that leaves
    // tutorialStep_ at 2. Back in the outer call, max(2, 1) keeps 2, where a plain assignment
    // would fall back to 1 and let step 2 run again.
    launchRestart_ = restart;
    // A start that set the next step itself leaves that one current.
    tutorialStep_ = std::max(tutorialStep_, value);
    if (restart) tutorialStep_ = std::max(value, user->TutorialStep);
}

int TutorialService::additionalCounter() const {
    UserData* user = userService_ ? userService_->User() : nullptr;
    return user ? user->TutorialAdditionalCounter : 0;
}

void TutorialService::set_additionalCounter(int value) {
    if (UserData* user = userService_ ? userService_->User() : nullptr) user->TutorialAdditionalCounter = value;
}

// Numbers outside 1 to kLastStep start nothing and leave held popups and slow motion as they are.
void TutorialService::StartTutorialStep(int number) {
    if (number < 1 || number > kLastStep) return;
    engine::Log::Info("Tutorial step " + std::to_string(number));
    // Step 12's slow motion belongs to its first text; any other step ends it.
    if (number != 12) EndSlowMotion();
    // Popups held open for the previous step get their own tags back before the new step can hold
    // its own.
    ReleaseHeldPopups();
    // A helper such as Bubble or SubscribeBottomBar throws when the step cannot go on. The rest of
    // that step's start is then skipped and logged, while the step still counts as reached.
    // Routines that resume after a wait do so outside this block, which is why
    // TutorialRoutineStep_7 has a handler of its own.
    try {
        switch (number) {
            case 1:
                TutorialPreparation();
                break;
            case 2:
                TutorialStep_2();
                break;
            case 3:
                TutorialStep_3();
                break;
            case 4:
                TutorialStep_4();
                break;
            case 5:
                TutorialStep_5();
                break;
            case 6:
                TutorialStep_6();
                break;
            case 7:
                TutorialStep_7();
                break;
            case 8:
                TutorialStep_8();
                break;
            case 9:
                TutorialStep_9();
                break;
            case 10:
                TutorialStep_10();
                break;
            case 11:
                TutorialStep_11();
                break;
            case 12:
                TutorialStep_12();
                break;
            case 13:
                TutorialStep_13();
                break;
            case 14:
                TutorialStep_14();
                break;
            case 15:
                TutorialStep_15();
                break;
            case 16:
                TutorialStep_16();
                break;
            case 17:
                TutorialStep_17();
                break;
            case 18:
                TutorialStep_18();
                break;
            case 19:
                TutorialStep_19();
                break;
            case 20:
                StartRoutine(TutorialRoutineStep_20());
                break;
            case 21:
                TutorialStep_21();
                break;
            case 22:
                TutorialStep_22();
                break;
            case 23:
                TutorialStep_23();
                break;
            case 24:
                TutorialStep_24();
                break;
            case 25:
                TutorialStep_25();
                break;
            case 26:
                TutorialStep_26();
                break;
            case 27:
                TutorialStep_27();
                break;
            case 28:
                TutorialStep_28();
                break;
            case 29:
                TutorialStep_29();
                break;
            case 30:
                TutorialStep_30();
                break;
            case 31:
                TutorialStep_31();
                break;
            case 32:
                TutorialStep_32();
                break;
            case 33:
                TutorialStep_33();
                break;
            case 34:
                TutorialStep_34();
                break;
            case 35:
                TutorialStep_35();
                break;
            case 36:
                TutorialStep_36();
                break;
            case 37:
                TutorialStep_37();
                break;
            case 38:
                StartRoutine(RoutineStep_38());
                break;
            case 39:
                TutorialStep_39();
                break;
            case 40:
                StartRoutine(RoutineStep_40());
                break;
            case 41:
                TutorialStep_41();
                break;
            case 42:
                StartRoutine(RoutineStep_42());
                break;
            case 43:
                TutorialStep_43();
                break;
            case 44:
                TutorialStep_44();
                break;
        }
    } catch (const std::exception& e) {
        engine::Log::Error("Tutorial step " + std::to_string(number) + ": " + e.what());
    }
}

// Keeps the escape key from closing a popup by giving it the ignore tag, and remembers its former
// tag for ReleaseHeldPopups.
void TutorialService::HoldPopup(engine::Component* popup) {
    engine::GameObject* go = popup ? popup->gameObject() : nullptr;
    if (!go) return;
    // A second hold of the same popup is ignored. It would record the ignore tag as the original
    // one, and the release would then leave the popup held for good.
    for (const auto& [held, tag] : heldPopups_)
        if (held.get() == go) return;
    heldPopups_.emplace_back(engine::Ref<engine::GameObject>(go), go->tag());
    go->set_tag(PopupModule::kIgnoreEscCloseTag);
}

void TutorialService::ReleaseHeldPopups() {
    // A popup destroyed meanwhile gives null and is skipped. One whose tag was changed by other
    // code keeps that newer tag, since only the tag set by HoldPopup is undone.
    for (auto& [held, tag] : heldPopups_)
        if (engine::GameObject* go = held.get(); go && go->CompareTag(PopupModule::kIgnoreEscCloseTag))
            go->set_tag(tag);
    heldPopups_.clear();
}

void TutorialService::FinishTutorial() {
    ReleaseHeldPopups();
    // The bubble is read directly instead of through Bubble(), which would open one just to clear
    // it. Its handlers outlive a closing, so a leftover one could still set a step after the
    // tutorial has ended.
    if (TutorialPopup* bubble = tutorialShowcase.get()) bubble->EventTextsDone.Clear();
    RemoveTutorialArrows();
    UnlockAllUIs();
    if (UserData* user = userService_ ? userService_->User() : nullptr) user->TutorialDone = true;
    if (goodyBoxService_) goodyBoxService_->SpawnBoxes = true;
    NeedKitchen = NeedBathroom = NeedFunZone = true;
    TutorialDone = true;
    if (auto* tracking = ServiceManager::TryGetService<TrackingService>()) tracking->TrackTutorialComplete();
    if (bossPointService_) {
        bossPointService_->LockAllEmployees();
        bossPointService_->UnlockTutorialEmployees(true);
    }
    if (UIMainTopNew* top = engine::Object::FindObjectOfType<UIMainTopNew>())
        if (top->GiftBox) top->GiftBox->SetActive(true);
}

// ---- Tools ----------------------------------------------------------------------------------------

FactoryBehaviour* TutorialService::Tower() const {
    return factoryService_ ? factoryService_->CurrentFactory.get() : nullptr;
}

// Gives the open bubble or opens one, and never returns null: failure throws. Callers can
// therefore chain calls on the result.
TutorialPopup* TutorialService::Bubble() {
    if (!tutorialShowcase) ActivateTutorialShowcase();
    if (!tutorialShowcase) throw std::runtime_error("the speech bubble could not be opened");
    return tutorialShowcase.get();
}

void TutorialService::ActivateTutorialShowcase() {
    popupModule_ = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule_ || !TutorialPopupPrefab) {
        Missing("the speech bubble's popup module");
        return;
    }
    // On failure tutorialShowcase keeps its former value, and it is Bubble() that decides whether
    // that is enough to go on.
    IPopup* popup =
        popupModule_->OpenPopup(TutorialPopupPrefab, nullptr, TutorialPopup::kLayer, kCloseOthers, kNoBlocker);
    auto* bubble = popup ? dynamic_cast<TutorialPopup*>(popup->PopupComponent()) : nullptr;
    if (bubble) {
        tutorialShowcase = engine::Ref<TutorialPopup>(bubble);
        // The same instance may be opened many times, so the handler is removed before it is
        // added; otherwise one closing tap would press the arrow's target several times.
        bubble->EventClosedByTap.RemoveThenAdd(this, &TutorialService::PassTapToArrowTarget);
    }
}

// Lets the tap that closes the bubble also press the button an arrow points at, if it landed
// there. Without this the screen-wide tap area would swallow it and the player would have to tap
// again. At most one button is pressed: the first match in the arrows' order.
void TutorialService::PassTapToArrowTarget(engine::Vector2 point) {
    // Arrows and panels may have been placed by a texts-done handler of this same tap, so the
    // layout is brought up to date before corners are read.
    engine::ui::Canvas::ForceUpdateCanvases();
    // Pressed after the look-up: the press may start the next step, which changes the arrows.
    engine::Ref<engine::ui::Button> pressed;
    for (auto& [label, arrow] : TutorialArrows) {
        engine::GameObject* go = arrow.get();
        if (!go || !go->activeInHierarchy()) continue;
        // The button the arrow sits on, or the one around its target (a button's label).
        engine::ui::Button* button = nullptr;
        // Climbs from the arrow's parent and stops at the nearest button. Targets without a button
        // around them, such as dirt or a desk, end with null and are skipped.
        for (engine::Transform* t = go->transform()->parent(); t && !button; t = t->parent())
            button = t->gameObject()->GetComponent<engine::ui::Button>();
        if (!button || !button->interactable() || !button->gameObject()->activeInHierarchy()) continue;
        auto* rect = dynamic_cast<engine::RectTransform*>(button->transform());
        const engine::ui::Canvas* canvas = button->gameObject()->GetComponentInParent<engine::ui::Canvas>();
        if (!rect || !canvas) continue;
        engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite, so they span the button on the screen. The min
        // and max below make their order irrelevant. With corners (100, 40) and (220, 90), a tap
        // at (150, 60) hits and one at (150, 95) misses.
        const engine::Vector2 a = canvas->WorldToScreen(corners[0]), b = canvas->WorldToScreen(corners[2]);
        if (point.x < std::min(a.x, b.x) || point.x > std::max(a.x, b.x) || point.y < std::min(a.y, b.y) ||
            point.y > std::max(a.y, b.y))
            continue;
        pressed = engine::Ref<engine::ui::Button>(button);
        break;
    }
    if (engine::ui::Button* button = pressed.get()) button->Press();
}

// Translates the keys in order and starts them as one list. Pass false for activate when the
// bubble is already open and has pictures queued: SetTexts looks up the picture for index 0 at
// once, so pictures must be queued before this call. Called from a texts-done handler, the new
// list also keeps the bubble from closing.
void TutorialService::ShowTexts(std::initializer_list<std::string> keys, bool activate) {
    if (activate) ActivateTutorialShowcase();
    std::vector<std::string> texts;
    for (const std::string& key : keys) texts.push_back(TranslationManager::GetTranslation(key));
    Bubble()->SetTexts(std::move(texts));
}

// Destroys the arrows and forgets their labels, which makes those labels usable again.
void TutorialService::RemoveTutorialArrows() {
    for (auto& [label, arrow] : TutorialArrows)
        if (engine::GameObject* go = arrow.get()) engine::Object::Destroy(go);
    TutorialArrows.clear();
}

// Removes one arrow and leaves the others standing. Its label stays in the map, so AddArrow
// refuses that label until RemoveTutorialArrows clears it.
void TutorialService::DestroyArrow(const std::string& label) {
    auto it = TutorialArrows.find(label);
    if (it == TutorialArrows.end()) return;
    if (engine::GameObject* go = it->second.get()) engine::Object::Destroy(go);
}

// Makes the arrow a child of its target, so it moves with the target, and files it under a label
// that must be unused. Each failure is logged and gives null, which PointFromBelow and ScaleArrow
// accept, so a step goes on without its arrow.
engine::GameObject* TutorialService::AddArrow(const std::string& label, ArrowKind kind, engine::Transform* target) {
    if (TutorialArrows.count(label)) {
        engine::Log::Error("Tutorial: the arrow \"" + label + "\" is shown already");
        return nullptr;
    }
    if (!target) {
        Missing("the target of the arrow \"" + label + "\"");
        return nullptr;
    }
    const engine::TemplateRef& prefab = kind == ArrowKind::Clickable ? TutorialArrowPrefab
                                        : kind == ArrowKind::Tiny    ? TutorialArrowTinyPrefab
                                                                     : TutorialArrowNonClickable;
    engine::GameObject* go = prefab ? prefab->Instantiate(target) : nullptr;
    if (!go) {
        Missing("the arrow template of \"" + label + "\"");
        return nullptr;
    }
    go->set_name("TutorialArrow_" + label);
    TutorialArrows[label] = engine::Ref<engine::GameObject>(go);
    // Over the middle of the target's top edge, whatever corner the target is placed by.
    auto* rect = dynamic_cast<engine::RectTransform*>(target);
    auto* arrow = go->GetComponent<TutorialArrow>();
    // A pass-through arrow keeps the place its template gives it, and callers shift it from there.
    // For the others, take a 120 by 40 button placed by its lower left corner: corners 1 and 2 are
    // (0, 40) and (120, 40), so the arrow rests at (60, 40).
    if (rect && arrow && kind != ArrowKind::PassThrough) {
        engine::Vector3 corners[4];
        rect->GetLocalCorners(corners);
        arrow->SetRest((corners[1] + corners[2]) * 0.5f);
    }
    return go;
}

// Turns an arrow upside down and rests it at the middle of the target's bottom edge, for targets
// with something above them that must stay visible. Call it after AddArrow, whose resting place it
// replaces. A target from 0 to 120 across and 0 to 40 up gives (60, 0).
void TutorialService::PointFromBelow(engine::GameObject* go) {
    auto* arrow = go ? go->GetComponent<TutorialArrow>() : nullptr;
    auto* rect = go ? dynamic_cast<engine::RectTransform*>(go->transform()->parent()) : nullptr;
    if (!arrow || !rect) return;
    engine::Vector3 corners[4];
    rect->GetLocalCorners(corners);
    go->transform()->set_localEulerAngles({0, 0, 180});
    arrow->SetRest((corners[0] + corners[3]) * 0.5f);
}

void TutorialService::ScaleArrow(engine::GameObject* arrow, float factor) {
    // Relative to the template's own scale: the tower arrows' canvas is scaled down to world units.
    if (!arrow) return;
    const engine::Vector3 s = arrow->transform()->localScale();
    arrow->transform()->set_localScale({s.x * factor, s.y * factor, s.z * factor});
}

// Looks the bars and the room panel up afresh, since they may have been made again with the scene,
// and then switches their listed buttons off. Steps call it first and enable single buttons
// afterwards; called later it would undo those.
void TutorialService::LockAllUIs() {
    topUi = engine::Ref<UIMainTopNew>(engine::Object::FindObjectOfType<UIMainTopNew>());
    botUi = engine::Ref<UIMainBottom>(engine::Object::FindObjectOfType<UIMainBottom>());
    roomUi = engine::Ref<NewRoomPanel>(engine::Object::FindObjectOfType<NewRoomPanel>(true));
    // The top bar's table leaves out its options and info buttons, so they stay usable.
    if (UIMainTopNew* top = topUi.get())
        for (auto& [name, button] : top->ButtonByName) SetInteractable(button.get(), false);
    if (UIMainBottom* bottom = botUi.get())
        for (auto& button : bottom->AllButtons) SetInteractable(button.get(), false);
    if (NewRoomPanel* room = roomUi.get())
        for (auto& button : room->AllButtons) SetInteractable(button.get(), false);
}

// Switches the listed buttons on without regard to their state before the lock, because LockAllUIs
// records none.
void TutorialService::UnlockAllUIs() {
    topUi = engine::Ref<UIMainTopNew>(engine::Object::FindObjectOfType<UIMainTopNew>());
    botUi = engine::Ref<UIMainBottom>(engine::Object::FindObjectOfType<UIMainBottom>());
    roomUi = engine::Ref<NewRoomPanel>(engine::Object::FindObjectOfType<NewRoomPanel>(true));
    if (UIMainTopNew* top = topUi.get())
        for (auto& [name, button] : top->ButtonByName) SetInteractable(button.get(), true);
    if (UIMainBottom* bottom = botUi.get())
        for (auto& button : bottom->AllButtons) SetInteractable(button.get(), true);
    if (NewRoomPanel* room = roomUi.get())
        for (auto& button : room->AllButtons) SetInteractable(button.get(), true);
}

// Works on the bar found by the last LockAllUIs or UnlockAllUIs. A missing bar or button is logged
// and the step goes on.
void TutorialService::EnableBottom(const std::string& name) {
    engine::ui::Button* button = botUi ? botUi->Button(name) : nullptr;
    if (!button) return Missing("the bottom bar's button \"" + name + "\"");
    button->set_interactable(true);
}

void TutorialService::EnableRoomPanel(const std::string& name) {
    engine::ui::Button* button = nullptr;
    if (NewRoomPanel* room = roomUi.get()) {
        auto it = room->ButtonByName.find(name);
        if (it != room->ButtonByName.end()) button = it->second.get();
    }
    if (!button) return Missing("the room panel's button \"" + name + "\"");
    button->set_interactable(true);
}

void TutorialService::EnableTop(const std::string& name) {
    // No top bar is made yet: there is nothing to enable, and that is no fault.
    UIMainTopNew* top = topUi.get();
    if (!top) return;
    if (engine::ui::Button* button = top->Button(name))
        button->set_interactable(true);
    else
        Missing("the top bar's button \"" + name + "\"");
}

// The order matters: locking after the unlock would take the chosen employee away as well.
void TutorialService::OnlyEmployee(EmployeeSubType subType) {
    if (!bossPointService_) return Missing("the boss-point service");
    bossPointService_->LockAllEmployees();
    bossPointService_->ForceUnlockEmployee(subType);
}

void TutorialService::CloseAllPopups() {
    if (popupModule_) popupModule_->CloseAllPopups();
}

void TutorialService::LookAt(float y) {
    if (CameraController* camera = CameraController::Main()) camera->ForceToLookAt(y);
}

void TutorialService::LookAtRoof() {
    // The roof lies one floor height above the tower's base for each building level, so a tower of
    // 5 levels is looked at 5 floor heights up.
    if (FactoryBehaviour* tower = Tower())
        LookAt(tower->transform()->position().y +
               static_cast<float>(tower->BuildingLevel()) * FactoryBehaviour::kFloorHeight);
}

void TutorialService::Missing(const std::string& what) const {
    engine::Log::Error(
        "Tutorial step " +
        std::to_string(userService_ && userService_->User() ? userService_->User()->TutorialStep : tutorialStep_) +
        ": " + what + " is missing");
}

void TutorialService::BuildFirstOffices() {
    FactoryBehaviour* tower = Tower();
    // Floors that exist are never built over, so repeating step 1 on a tower that already stands
    // is harmless here.
    if (!tower || tower->BuildingLevel() > 0) return;
    tower->BuildTutorialOffice();
    if (buffService_) buffService_->ForceSetLoaded(true);
}

// ---- Steps 1 to 11 --------------------------------------------------------------------------------

void TutorialService::TutorialPreparation() {
    BuildFirstOffices();
    if (factoryService_) factoryService_->SetMoney(HexavigesimalNumber(kStartMoney));
    set_tutorialStep(2);
}

void TutorialService::TutorialStep_2() {
    LockAllUIs();
    ActivateTutorialShowcase();
    // Index 1 is the second text: the first one shows alone, and the icon appears with the tap
    // that brings the second. The picture is queued before ShowTexts, on the bubble opened just
    // above.
    Bubble()->SetImage(SoftCurrencyIcon(), 1);
    ShowTexts({TK::Tutorial_Step2_Text1, TK::Tutorial_Step2_Text2}, false);
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_2);
}

void TutorialService::TextDoneStep_2() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_2);
    // The queue belongs to the reused bubble and is keyed by text index, so a picture left at
    // index 1 would show up again beside the second text of some later list.
    Bubble()->ClearImages();
    Bubble()->ShowSecondBubble(false);
    set_tutorialStep(3);
}

// Subscribes nothing itself: it makes sure that botUi is set, so that the caller may use it
// unchecked on the lines after, and throws if it is not.
void TutorialService::SubscribeBottomBar() {
    if (!botUi) throw std::runtime_error("the bottom bar is missing");
}

void TutorialService::TutorialStep_3() {
    LockAllUIs();
    OnlyEmployee(EmployeeSubType::Basis_Programmer);
    // Both buttons are enabled now although the arrow points only at the first: the second lies in
    // the menu the first one opens, and the next handler just moves the arrow there.
    EnableBottom("ButtonEmployees");
    EnableBottom("Programmer");
    ShowTexts({TK::Tutorial_Step3_Text1});
    SubscribeBottomBar();
    AddArrow("2", ArrowKind::Clickable,
             botUi->Button("ButtonEmployees") ? botUi->Button("ButtonEmployees")->transform() : nullptr);
    botUi->EmployeesMenuClickEvent.RemoveThenAdd(this, &TutorialService::EmployeeMenuClickedStep_3);
}

void TutorialService::EmployeeMenuClickedStep_3() {
    if (botUi) botUi->EmployeesMenuClickEvent.Remove(this, &TutorialService::EmployeeMenuClickedStep_3);
    RemoveTutorialArrows();
    engine::ui::Button* programmer = botUi ? botUi->Button("Programmer") : nullptr;
    AddArrow("3", ArrowKind::Clickable, programmer ? programmer->transform() : nullptr);
    if (FactoryBehaviour* tower = Tower())
        tower->EventEmployeeHired.RemoveThenAdd(this, &TutorialService::EmployeeHired_Step3);
    else
        Missing("the tower");
}

void TutorialService::EmployeeHired_Step3(Employee role, EmployeeSubType) {
    // The count survives a relaunch in the user's record: with 3 programmers hired before closing
    // the game, a single further hire makes 4 and ends the step. Other roles do not add to it.
    if (role == Employee::Programmer) set_additionalCounter(additionalCounter() + 1);
    if (additionalCounter() < kProgrammersToHire) return;
    // Back to 0 before the next step, because TutorialStepCheck_10 counts in the same field and
    // would otherwise start from 4.
    set_additionalCounter(0);
    if (FactoryBehaviour* tower = Tower())
        tower->EventEmployeeHired.Remove(this, &TutorialService::EmployeeHired_Step3);
    RemoveTutorialArrows();
    CloseAllPopups();
    set_tutorialStep(4);
}

void TutorialService::TutorialStep_4() {
    LockAllUIs();
    ShowTexts({TK::Tutorial_Step4_Text1});
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_4);
}

void TutorialService::TextDoneStep_4() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_4);
    // The quest is started here because step 5 only listens for its completion.
    if (miniQuestService_)
        miniQuestService_->ForceQuest(1);
    else
        Missing("the mini-quest service");
    set_tutorialStep(5);
}

void TutorialService::TutorialStep_5() {
    LockAllUIs();
    if (!miniQuestService_) throw std::runtime_error("the mini-quest service is missing");
    // Completing the quest is what ends this step. Tapping the circle merely brings an extra
    // explanation, so a player who never taps it still moves on.
    miniQuestService_->EventQuestCompleted.RemoveThenAdd(this, &TutorialService::MiniQuestCompleteStep_5);
    // The mini-quest circle is the top bar's; without a top bar the quest is followed by its
    // events alone.
    EnableTop("CircleBackground");
    if (UIMainTopNew* top = topUi.get()) {
        // From below: above the circle stands the video button.
        if (engine::ui::Button* circle = top->Button("CircleBackground"))
            PointFromBelow(AddArrow("5", ArrowKind::Clickable, circle->transform()));
        top->EventMiniQuestClick.RemoveThenAdd(this, &TutorialService::MiniQuestClickStep_5);
    }
    ShowTexts({TK::Tutorial_Step5_Text1, TK::Tutorial_Step5_Text2});
}

void TutorialService::MiniQuestClickStep_5() {
    if (UIMainTopNew* top = topUi.get()) top->EventMiniQuestClick.Remove(this, &TutorialService::MiniQuestClickStep_5);
    RemoveTutorialArrows();
    ActivateTutorialShowcase();
    // Index 0 is shown the moment SetTexts runs, so the bubble is opened and the icon queued
    // first, and ShowTexts is told not to open it again.
    Bubble()->SetImage(SoftCurrencyIcon(), 0);
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::MiniQuestClickTextDoneStep_5);
    ShowTexts({TK::Tutorial_Step5_Text3}, false);
}

void TutorialService::MiniQuestClickTextDoneStep_5() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::MiniQuestClickTextDoneStep_5);
    Bubble()->ClearImages();
}

void TutorialService::MiniQuestCompleteStep_5() {
    if (!miniQuestService_) return;
    miniQuestService_->EventQuestCompleted.Remove(this, &TutorialService::MiniQuestCompleteStep_5);
    CloseAllPopups();
    // The circle may not have been tapped before the quest was done; its handler would then still
    // wait and show step 5's explanation during a later step.
    if (UIMainTopNew* top = topUi.get()) top->EventMiniQuestClick.Remove(this, &TutorialService::MiniQuestClickStep_5);
    // Waits for the second event because step 6 looks for the reward popup among the active ones,
    // and that popup belongs to the interface part of the completion.
    miniQuestService_->EventQuestCompletedAfterUi.RemoveThenAdd(this, &TutorialService::MiniQuestPopupOpenedStep_5);
}

void TutorialService::MiniQuestPopupOpenedStep_5() {
    if (miniQuestService_)
        miniQuestService_->EventQuestCompletedAfterUi.Remove(this, &TutorialService::MiniQuestPopupOpenedStep_5);
    set_tutorialStep(6);
}

// Points at the claim button of the open reward popup. With none open, as after a relaunch, there
// is nothing to claim and the step goes straight to its second half.
void TutorialService::TutorialStep_6() {
    UIQuestReward* reward = nullptr;
    if (popupModule_)
        for (IPopup* popup : popupModule_->ActivePopups())
            if (auto* r = popup ? dynamic_cast<UIQuestReward*>(popup->PopupComponent()) : nullptr) reward = r;
    if (!reward) return TutorialStep_6_2();
    // From below: above the claim button the reward's amount shows.
    if (engine::GameObject* arrow =
            AddArrow("6.1", ArrowKind::Clickable, reward->ClaimButton ? reward->ClaimButton->transform() : nullptr)) {
        PointFromBelow(arrow);
        if (auto* a = arrow->GetComponent<TutorialArrow>(); a && a->Canvas)
            a->Canvas->sortingOrder = kArrowSortingAbovePopups;
    }
    ShowTexts({TK::Tutorial_Step6_Text1});
    reward->EventClaimClick.Add(this, &TutorialService::TutorialStep_6_2);
}

void TutorialService::TutorialStep_6_2() {
    RemoveTutorialArrows();
    LockAllUIs();
    StartRoutine(TutorialRoutineStep_6());
}

engine::Routine TutorialService::TutorialRoutineStep_6() {
    if (timeService_) timeService_->SpawnDirtNow(true);
    // By the time this resumes, the claim handler or the start of step 6 that launched the routine
    // has returned, so step 7 does not begin inside it.
    co_await engine::WaitForEndOfFrame();
    set_tutorialStep(7);
}

void TutorialService::TutorialStep_7() {
    LockAllUIs();
    if (bossPointService_) bossPointService_->LockAllEmployees();
    // A relaunch at this step has no dirt on the way: the tutorial's spot is planned again.
    FactoryBehaviour* tower = Tower();
    // Coming from step 6 a spot is already lying or planned, so either list has an entry and no
    // second one is ordered. Only when both are empty is a new one requested.
    if (tower && tower->AllDirt.empty() && timeService_ && timeService_->RoomsToGetDirty.empty())
        timeService_->SpawnDirtNow(true);
    StartRoutine(TutorialRoutineStep_7());
}

engine::Routine TutorialService::TutorialRoutineStep_7() {
    // The tower is looked up on each check, because it may be missing at first or replaced during
    // the wait.
    co_await engine::WaitUntil([this] {
        FactoryBehaviour* tower = Tower();
        return tower && !tower->AllDirt.empty();
    });
    try {
        OnlyEmployee(EmployeeSubType::Basis_Janitor);
        LockAllUIs();
        EnableBottom("ButtonEmployees");
        EnableBottom("Janitor");
        FactoryBehaviour* tower = Tower();
        DirtBehaviour* dirt = tower && !tower->AllDirt.empty() ? tower->AllDirt.front().get() : nullptr;
        if (dirt) {
            // The camera aims 2 units below the spot, not at its centre.
            LookAt(dirt->transform()->position().y - 2);
            // A little higher than over other tower objects: the spot is small and the arrow's
            // tip would hide it.
            if (engine::GameObject* arrow = AddArrow("D", ArrowKind::PassThrough, dirt->transform()))
                if (auto* a = arrow->GetComponent<TutorialArrow>()) {
                    const engine::Vector3 p = a->transform()->localPosition();
                    a->SetRest({p.x, p.y + kDirtArrowLift, p.z});
                }
        }
        ShowTexts({TK::Tutorial_Step7_Text1, TK::Tutorial_Step7_Text2, TK::Tutorial_Step7_Text3});
        Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_7);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Tutorial step 7: ") + e.what());
    }
}

// Placing the arrow here makes the closing tap count: the bubble raises its closed-by-tap event
// after this handler, so if the tap fell on the employees button, PassTapToArrowTarget presses it
// at once.
void TutorialService::TextDoneStep_7() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_7);
    SubscribeBottomBar();
    engine::ui::Button* button = botUi->Button("ButtonEmployees");
    AddArrow("7.1", ArrowKind::Clickable, button ? button->transform() : nullptr);
    botUi->EmployeesMenuClickEvent.RemoveThenAdd(this, &TutorialService::EmployeeMenuClickStep_7);
}

void TutorialService::EmployeeMenuClickStep_7() {
    if (botUi) botUi->EmployeesMenuClickEvent.Remove(this, &TutorialService::EmployeeMenuClickStep_7);
    // Only this arrow goes. The one labelled "D" stays on the dirt while the player picks the
    // janitor.
    DestroyArrow("7.1");
    engine::ui::Button* janitor = botUi ? botUi->Button("Janitor") : nullptr;
    AddArrow("7.2", ArrowKind::Clickable, janitor ? janitor->transform() : nullptr);
    if (FactoryBehaviour* tower = Tower())
        tower->EventEmployeeHired.RemoveThenAdd(this, &TutorialService::EmployeeHired_Step7);
}

void TutorialService::EmployeeHired_Step7(Employee role, EmployeeSubType) {
    if (role != Employee::Janitor) return;
    if (FactoryBehaviour* tower = Tower())
        tower->EventEmployeeHired.Remove(this, &TutorialService::EmployeeHired_Step7);
    DestroyArrow("7.2");
    CloseAllPopups();
    // Still step 7 in the record: a relaunch during these last texts begins the step from its
    // start.
    TutorialStep_7_2();
}

void TutorialService::TutorialStep_7_2() {
    ShowTexts({TK::Tutorial_Step7_Text4, TK::Tutorial_Step7_Text5});
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_7_2);
}

void TutorialService::TextDoneStep_7_2() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_7_2);
    // Forced before step 8 starts, since that step follows the progress of the quest running then.
    if (miniQuestService_) miniQuestService_->ForceQuest(2);
    set_tutorialStep(8);
}

void TutorialService::TutorialStep_8() {
    SpawnDirt = true;
    LockAllUIs();
    EnableTop("CircleBackground");
    if (miniQuestService_)
        miniQuestService_->EventQuestProgressChanged.RemoveThenAdd(this,
                                                                   &TutorialService::MiniQuestProgressChangedStep_8);
    ActivateTutorialShowcase();
    // Emptied first because SetImage refuses an index that is already queued and would keep the
    // older picture.
    Bubble()->ClearImages();
    Bubble()->SetImage(SoftCurrencyIcon(), 0);
    ShowTexts({TK::Tutorial_Step8_Text1}, false);
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_8);
}

void TutorialService::TextDoneStep_8() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_8);
    Bubble()->ClearImages();
    if (miniQuestService_)
        miniQuestService_->EventQuestCompleted.RemoveThenAdd(this, &TutorialService::TutorialStepCheck_10);
}

// Progress of 0.3 returns at once, while 0.4 or more goes on. The handler removes itself before
// setting the step, so further progress events cannot ask for step 9 again.
void TutorialService::MiniQuestProgressChangedStep_8(float value) {
    if (value < kFreezeAt) return;
    if (miniQuestService_) {
        miniQuestService_->EventQuestProgressChanged.Remove(this, &TutorialService::MiniQuestProgressChangedStep_8);
        // The quest stands still while the broken computer is explained; TextDoneStep_9 lets it
        // count again once the texts after the hire are tapped away.
        if (MiniQuest* quest = miniQuestService_->Running()) quest->IgnoreValues = true;
    }
    set_tutorialStep(9);
}

void TutorialService::TutorialStep_9() {
    CloseAllPopups();
    FactoryBehaviour* tower = Tower();
    if (!tower) throw std::runtime_error("the tower is missing");
    // Desks already broken are repaired before BreakComputerNow below; done the other way round,
    // the loop would also mend the computer this step is about.
    for (auto& desk : tower->BreakableDesks)
        if (desk) desk->RepairDesk();
    RemoveTutorialArrows();
    // Step 8 may have subscribed the same check when its text was tapped away. Removing first
    // keeps one subscription, so a completed quest counts once and not twice towards the two
    // events needed.
    if (miniQuestService_)
        miniQuestService_->EventQuestCompleted.RemoveThenAdd(this, &TutorialService::TutorialStepCheck_10);
    LockAllUIs();
    OnlyEmployee(EmployeeSubType::Basis_Technician);
    EnableBottom("ButtonEmployees");
    EnableBottom("Technician");
    EnableTop("CircleBackground");
    if (timeService_) timeService_->BreakComputerNow(true);
    DeskBehaviour* desk =
        tower->BreakableDesks.size() > kTutorialDesk ? tower->BreakableDesks[kTutorialDesk].get() : nullptr;
    if (desk) {
        if (engine::GameObject* arrow = AddArrow("B", ArrowKind::PassThrough, desk->transform())) {
            if (auto* a = arrow->GetComponent<TutorialArrow>()) {
                const engine::Vector3 p = a->transform()->localPosition();
                // The offsets are added to the template's own position, because AddArrow leaves a
                // pass-through arrow where the template puts it.
                a->SetRest({p.x + 0.35f, p.y - 0.1f, p.z});
            }
        }
    } else {
        Missing("breakable desk 14");
    }
    SubscribeBottomBar();
    engine::ui::Button* button = botUi->Button("ButtonEmployees");
    AddArrow("9", ArrowKind::Clickable, button ? button->transform() : nullptr);
    if (desk) LookAt(desk->transform()->position().y);
    ShowTexts({TK::Tutorial_Step9_Text1, TK::Tutorial_Step9_Text2});
    botUi->EmployeesMenuClickEvent.RemoveThenAdd(this, &TutorialService::EmployeeMenuClickStep_9);
}

void TutorialService::EmployeeMenuClickStep_9() {
    if (botUi) botUi->EmployeesMenuClickEvent.Remove(this, &TutorialService::EmployeeMenuClickStep_9);
    DestroyArrow("9");
    engine::ui::Button* technician = botUi ? botUi->Button("Technician") : nullptr;
    AddArrow("T", ArrowKind::Clickable, technician ? technician->transform() : nullptr);
    if (FactoryBehaviour* tower = Tower())
        tower->EventEmployeeHired.RemoveThenAdd(this, &TutorialService::EmployeeHiredStep_9);
}

void TutorialService::EmployeeHiredStep_9(Employee role, EmployeeSubType) {
    if (role != Employee::Technician) return;
    if (FactoryBehaviour* tower = Tower())
        tower->EventEmployeeHired.Remove(this, &TutorialService::EmployeeHiredStep_9);
    RemoveTutorialArrows();
    CloseAllPopups();
    // The order of these three calls matters. The check runs while tutorialStep_ is still 9, so it
    // never jumps to step 11 past the texts; step 10 then starts; the texts come last, so that a
    // waiting move to step 11 follows them.
    TutorialStepCheck_10();
    set_tutorialStep(10);
    EmployeeHiredTextStep_9();
}

void TutorialService::EmployeeHiredTextStep_9() {
    ShowTexts({TK::Tutorial_Step9_Text3, TK::Tutorial_Step9_Text6});
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_9);
}

void TutorialService::TextDoneStep_9() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_9);
    if (MiniQuest* quest = miniQuestService_ ? miniQuestService_->Running() : nullptr) quest->IgnoreValues = false;
}

// Step 11 needs two events in either order: the technician is hired and the mini-quest is
// completed. Each calls this once, and the first just leaves the saved counter at 1.
void TutorialService::TutorialStepCheck_10() {
    set_additionalCounter(additionalCounter() + 1);
    if (additionalCounter() < 2) return;
    if (miniQuestService_) miniQuestService_->EventQuestCompleted.Remove(this, &TutorialService::TutorialStepCheck_10);
    set_additionalCounter(0);
    // Hire first: the counter is 1, step 10 starts, and the quest's completion makes it 2 at step
    // 10, so step 11 follows at once. Quest first: the hire makes it 2 while the step is still 9,
    // so step 11 waits until the texts shown after the hire are tapped away.
    if (tutorialStep_ == 10) {
        set_tutorialStep(11);
        return;
    }
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::MoveTowardsStep_11);
}

void TutorialService::MoveTowardsStep_11() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::MoveTowardsStep_11);
    Bubble()->ClearImages();
    set_tutorialStep(11);
}

void TutorialService::TutorialStep_10() {
    LockAllUIs();
    EnableTop("CircleBackground");
    BreakComputer = true;
    // Needed after a relaunch at this step, when no earlier step has subscribed the check. The
    // counter in the record still holds the hire, so the quest's completion alone leads on.
    if (miniQuestService_)
        miniQuestService_->EventQuestCompleted.RemoveThenAdd(this, &TutorialService::TutorialStepCheck_10);
}

void TutorialService::TutorialStep_11() {
    if (TutorialPopup* bubble = tutorialShowcase.get()) bubble->ClearImages();
    // When the quest was completed before the hire, the check removed itself but step 10 then
    // added it again. Left in place it would raise the shared counter with later quests.
    if (miniQuestService_) miniQuestService_->EventQuestCompleted.Remove(this, &TutorialService::TutorialStepCheck_10);
    RemoveTutorialArrows();
    ActivateTutorialShowcase();
    const auto& bubbles = ResourcesHelper::OverheadBubbles();
    auto it = bubbles.find(kUrgentKitchenBubble);
    // The bubble's picture joins the second text. If the table lacks it, null is queued and that
    // text shows without a second bubble.
    Bubble()->SetImage(it == bubbles.end() ? nullptr : it->second, 1);
    ShowTexts({TK::Tutorial_Step11_Text1, TK::Tutorial_Step11_Text2}, false);
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_11);
}

void TutorialService::TextDoneStep_11() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_11);
    set_tutorialStep(12);
}

}  // namespace game
