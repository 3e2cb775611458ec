// The tutorial from the kitchen on: happiness, artists and party mode, the boss and premium shops,
// the goody box, the first prestige reset, tickets, the great blimp and the hand-over to free play.
#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/texture.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "framework/feedback/blimp_data_block.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "progression/buff_service.h"
#include "progression/goody_box_behaviour.h"
#include "progression/goody_box_service.h"
#include "progression/height_goal_service.h"
#include "progression/mini_quest.h"
#include "progression/mini_quest_service.h"
#include "progression/ticket_service.h"
#include "progression/timed_offer_service.h"
#include "services/ad_service.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "simulation/work_time_service.h"
#include "tutorial/tutorial_arrows.h"
#include "tutorial/tutorial_popup.h"
#include "tutorial/tutorial_service.h"
#include "ui/camera_controller.h"
#include "ui/hud/screen_animation_reset.h"
#include "ui/hud/ui_main_bottom.h"
#include "ui/hud/ui_main_top_new.h"
#include "ui/menu/new_room_panel.h"
#include "ui/popups/top_bar_popups.h"
#include "ui/popups/ui_quest_reward.h"
#include "ui/popups/ui_reset.h"
#include "ui/script/ui_probe.h"
#include "ui/shop/boss_shop_plane.h"
#include "ui/shop/office_shop_plane.h"
#include "ui/shop/premium_plane_controller.h"
#include "ui/shop/shop_plane_controller.h"
#include "ui/shop/ticket_upgrade_popups.h"
#include "ui/shop/ui_complete_shop_controller.h"

namespace game {

using TK = TranslationKeys;

namespace {

// Sorting order that lifts an arrow over an open popup; the arrow templates themselves start at
// 100. Steps that need an arrow higher still go above this value, up to 4000.
constexpr int kArrowAbovePopups = 3000;
// The three kRealWait values are real seconds and pass at the same speed whatever the time scale
// is. The two delays after them are used with WaitForSeconds and so count game time.
constexpr float kRealWaitHappiness = 2;
constexpr float kRealWaitParty = 3;
constexpr float kRealWaitQuest4 = 3;
constexpr double kLastShopTextDelay = 0.2;
constexpr double kQuestSpacing = 3;
// The hire targets are compared with additionalCounter, which several steps share. A step that
// counts needs it at 0 when it starts.
constexpr int kArtistsToHire = 2;
constexpr int kFreeHires = 8;
constexpr int kTicketCards = 10;
// Key into the ticket service's AllTickets, used for the icon, the gift of cards and the shop
// entry alike, so that steps 34 and 35 speak of the same ticket.
constexpr int kTutorialTicket = 1;
constexpr int kKitchenBubble = 1;
// The tutorial's goody box lands on the roof beside the room panel (world units from the tower's
// axis and from the top of its last floor, whose roof lies lower), where nothing of the interface
// covers it.
constexpr float kBoxBesideRoomPanel = 2.1f;
constexpr float kBoxAboveRoof = -1.4f;
constexpr float kBoxSize = 0.8f;

// Gives null for a type without an icon instead of adding an entry to the map. Icon and
// SmallSprite read two different resource maps, so a type may be present in one and absent from
// the other.
engine::SpritePtr Icon(OfferType type) {
    const auto& icons = ResourcesHelper::OfferTypeIcons();
    auto it = icons.find(type);
    return it == icons.end() ? nullptr : it->second;
}

engine::SpritePtr SmallSprite(OfferType type) {
    const auto& sprites = ResourcesHelper::OfferSprites();
    auto it = sprites.find(type);
    return it == sprites.end() ? nullptr : it->second;
}

// The three overloads turn a null target into a null transform, so a step can look up a button and
// hand the result on without testing it first.
engine::Transform* Of(engine::ui::Button* button) { return button ? button->transform() : nullptr; }
engine::Transform* Of(engine::Component* c) { return c ? c->transform() : nullptr; }
engine::Transform* Of(engine::GameObject* go) { return go ? go->transform() : nullptr; }

// The reset popup's button of a name; its premium boost button is named "PremiumButton".
engine::ui::Button* ResetPopupButton(UIReset* reset, const std::string& name) {
    // The name is tried as given first, and the fallback applies to "PremiumResetButton" alone. A
    // missing popup or an unknown name gives null, which the callers test before they enable the
    // button.
    if (!reset) return nullptr;
    auto it = reset->ButtonByName.find(name);
    if (it == reset->ButtonByName.end() && name == "PremiumResetButton") it = reset->ButtonByName.find("PremiumButton");
    return it == reset->ButtonByName.end() ? nullptr : it->second.get();
}

// Tests activeInHierarchy, so an object that is itself active under a hidden parent counts as not
// shown.
bool Shown(engine::Component* c) { return c && c->gameObject() && c->gameObject()->activeInHierarchy(); }

}  // namespace

// ---- Tools of the later steps ---------------------------------------------------------------------

bool TutorialService::VideosCanCome() const {
    // Asks whether a video can come at all, not whether one is ready now. Without an ad service
    // the answer is no.
    const AdService* ads = ServiceManager::TryGetService<AdService>();
    return ads && ads->CanVideoBecomeReady();
}

template <class T>
T* TutorialService::OpenPopupOf() const {
    // Popups are matched by the type of their component. The loop does not stop at a hit, so with
    // two open popups of the same type the later one in the list is returned; with none, or
    // without a popup module, the result is null.
    T* found = nullptr;
    if (popupModule_)
        for (IPopup* popup : popupModule_->ActivePopups())
            if (auto* p = popup ? dynamic_cast<T*>(popup->PopupComponent()) : nullptr) found = p;
    return found;
}

void TutorialService::ClaimOpenQuestReward() {
    // Does nothing when no reward popup is open, so a step may call it without knowing whether the
    // player has already claimed.
    if (UIQuestReward* reward = OpenPopupOf<UIQuestReward>()) reward->OnClaimClick();
}

void TutorialService::SortArrow(engine::GameObject* arrow, int order, bool overrideSorting) {
    // An arrow that was not created, or one without a canvas, is passed over, so the result of
    // AddArrow can go straight in. The last parameter can only switch overrideSorting on; passing
    // false leaves the canvas as it was.
    auto* a = arrow ? arrow->GetComponent<TutorialArrow>() : nullptr;
    if (!a || !a->Canvas) return;
    a->Canvas->sortingOrder = order;
    if (overrideSorting) a->Canvas->overrideSorting = true;
}

ShopPlaneController* TutorialService::ShopPlane(int index) const {
    // Reads completeShop, so that reference has to be set from the open popup first. The result is
    // not null: a missing shop or plane ends in an exception, where the shop's own Plane call
    // leaves the test to the caller.
    UICompleteShopController* shop = completeShop.get();
    ShopPlaneController* plane = shop ? shop->Plane(index) : nullptr;
    if (!plane) throw std::runtime_error("plane " + std::to_string(index) + " of the shop popup is missing");
    return plane;
}

void TutorialService::BeginSlowMotion() {
    // A second call while slow motion runs changes nothing. The flag also records that the
    // tutorial set the scale, which EndSlowMotion and Update rely on.
    if (slowMotion_) return;
    slowMotion_ = true;
    engine::Time::SetTimeScale(kSlowMotionScale);
}

void TutorialService::EndSlowMotion() {
    if (!slowMotion_) return;
    slowMotion_ = false;
    // Only the scale this step set is given back: one chosen meanwhile (a developer panel) stays.
    // A popup's freeze is separate from the base scale and keeps holding the game at 0.
    if (engine::Time::baseTimeScale() == kSlowMotionScale) engine::Time::SetTimeScale(1);
}

void TutorialService::ShakeLockedButtonUnderPress() {
    // Runs on the frame of the press only, and only between step 1 and the last step of an
    // unfinished tutorial.
    if (TutorialDone || tutorialStep_ < 1 || tutorialStep_ > kLastStep || !engine::Input::GetMouseButtonDown(0)) return;
    const engine::Vector3 m = engine::Input::mousePosition();
    engine::GameObject* hit = uiprobe::TopElementAt({m.x, m.y});
    // The element hit may be a label or picture inside the button, hence the search through the
    // parents. A button that is already shaking is left alone: a second shake would take the
    // shifted position as its rest and put the button back in the wrong place.
    auto* button = hit ? hit->GetComponentInParent<engine::ui::Button>() : nullptr;
    if (!button || button->interactable() || button->GetComponent<NotYetShake>()) return;
    // Only the head-up display's buttons, which the script locks; others stay as they are.
    auto held = [button](const std::vector<engine::Ref<engine::ui::Button>>& list) {
        for (const auto& b : list)
            if (b.get() == button) return true;
        return false;
    };
    // The top bar keeps its buttons by name, the other two bars in lists, so two kinds of search
    // feed the same flag. A bar that is not there is left out of the search.
    bool locked = false;
    if (UIMainTopNew* top = topUi.get())
        for (const auto& [name, b] : top->ButtonByName) locked = locked || b.get() == button;
    if (UIMainBottom* bottom = botUi.get()) locked = locked || held(bottom->AllButtons);
    if (NewRoomPanel* room = roomUi.get()) locked = locked || held(room->AllButtons);
    if (locked) button->gameObject()->AddComponent<NotYetShake>();
}

void TutorialService::Update() {
    // Comes before the slow-motion exit below, so that locked buttons answer a press in the other
    // steps too.
    ShakeLockedButtonUnderPress();
    if (!slowMotion_) return;
    // Slow motion lasts only while the bubble is shown with a list of one text and its counter at
    // 1. Another list, a moved counter, a hidden bubble or a step past 12 gives the normal speed
    // back on the next update.
    TutorialPopup* bubble = tutorialShowcase.get();
    // The first text gone any other way than by its tap (close all popups, a relaunch of the
    // scene) ends the slow motion as well.
    if (tutorialStep_ > 12 || !Shown(bubble) || bubble->allTexts.size() != 1 || bubble->textCounter != 1)
        EndSlowMotion();
}

void TutorialService::FlyCurrencyIn(OfferType currency, std::function<void()> done) {
    BlimpDataBlock data;
    // This is the amount shown in flight. The payment itself is left to the done callback, which
    // has to add the same kScriptCurrency for the two to agree.
    data.Amount = std::to_string(kScriptCurrency);
    data.Level = -1;
    data.Sprite = SmallSprite(currency);
    data.Type = currency;
    // The flight starts at the bubble's icon; without a bubble or an icon it starts at the world
    // origin.
    engine::Vector3 from{0, 0, 0};
    if (TutorialPopup* bubble = tutorialShowcase.get(); bubble && bubble->IconBubble)
        from = bubble->IconBubble->transform()->position();
    // In this branch done runs before FlyCurrencyIn returns. State that the callback resets must
    // therefore be set before the call, as step 27 does with premiumInFlight_.
    if (!screenAnimationService_) {
        // Without the fly-in the amount is paid at once.
        done();
        return;
    }
    // A fly-in ended by the quit arrives while the scene is torn down: nothing is paid then.
    engine::Ref<TutorialService> self(this);
    // The callback may run after these objects are gone, so it holds references it can test rather
    // than bare pointers. Both must still be there for the payment to be made.
    engine::Ref<UserService> users(userService_);
    screenAnimationService_->PlayGoodieAnimation(from, data, [self, users, done = std::move(done)] {
        if (self.get() && users.get()) done();
    });
}

// ---- Step 12: the kitchen -------------------------------------------------------------------------

void TutorialService::TutorialStep_12() {
    // The dining room is unlocked at the start, because the step can only end with one being
    // placed.
    if (bossPointService_) bossPointService_->ForceUnlockNeedRoom(RoomType::Diner);
    LockAllUIs();
    // The reward of mini quest 2 behind the bubble: closing it claims it.
    if (UIQuestReward* reward = OpenPopupOf<UIQuestReward>()) reward->OnClickClose();
    NeedKitchen = true;
    // With no employee to point at, the arrow and the camera move are left out and the gap is
    // reported, but the text and the rest of the step still run.
    EmployeeBehaviour* hungry = factoryService_ ? factoryService_->ForceEmployeeHungry(true) : nullptr;
    if (hungry) {
        if (engine::GameObject* arrow = AddArrow("12", ArrowKind::PassThrough, hungry->transform())) {
            ScaleArrow(arrow, 0.5f);
            // Replaces the template's rest position of 0.55 up and 0.5 forward. It has to go
            // through SetRest, since the arrow's update would overwrite a position set on the
            // transform.
            if (auto* a = arrow->GetComponent<TutorialArrow>()) a->SetRest({0, 0.5f, 0});
        }
        LookAt(hungry->transform()->position().y - 2);
    } else {
        Missing("the hungry employee");
    }
    // Slow motion and its text start in the same call, so Update does not run between them and
    // find slow motion without its bubble, which would end it at once.
    BeginSlowMotion();
    ShowTexts({TK::Tutorial_Step12_Text1});
    // RemoveThenAdd keeps the handler from being registered twice when a step is entered again.
    // The steps below rely on it in the same way.
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_12);
}

void TutorialService::TextDoneStep_12() {
    // The text event is shared by the texts of the steps, so a handler takes itself off first.
    // Left on, it would run again when the next text list ends.
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_12);
    Bubble()->ClearImages();
    RemoveTutorialArrows();
    EndSlowMotion();
    // Stays null when the panel or its "Kitchen" entry is missing. The texts and the subscription
    // below do not depend on the arrow.
    engine::ui::Button* kitchen = nullptr;
    if (NewRoomPanel* room = roomUi.get())
        if (auto it = room->ButtonByName.find("Kitchen"); it != room->ButtonByName.end()) kitchen = it->second.get();
    // From below: over the panel's buttons the floor counter may stand. The view goes up to the
    // panel, which a tall tower keeps out of sight from the hungry employee.
    PointFromBelow(AddArrow("12.2", ArrowKind::Tiny, Of(kitchen)));
    LookAtRoof();
    ShowTexts({TK::Tutorial_Step12_Text2}, false);
    EnableRoomPanel("Kitchen");
    if (FactoryBehaviour* tower = Tower())
        tower->EventRoomPlaced.RemoveThenAdd(this, &TutorialService::RoomBuildStep_12);
    else
        Missing("the tower");
}

void TutorialService::RoomBuildStep_12(RoomType type) {
    // The event reports rooms of other kinds as well; those leave the arrow, the subscription and
    // the step as they are.
    if (type != RoomType::Diner) return;
    RemoveTutorialArrows();
    // Unsubscribed before the step changes, so that a second dining room placed later cannot set
    // the tutorial back to 13.
    if (FactoryBehaviour* tower = Tower()) tower->EventRoomPlaced.Remove(this, &TutorialService::RoomBuildStep_12);
    set_tutorialStep(13);
}

// ---- Steps 13 to 15: happiness --------------------------------------------------------------------

void TutorialService::TutorialStep_13() {
    LockAllUIs();
    ActivateTutorialShowcase();
    // The kitchen bubble is queued for an index a one-text list never reaches.
    const auto& bubbles = ResourcesHelper::OverheadBubbles();
    auto it = bubbles.find(kKitchenBubble);
    Bubble()->SetImage(it == bubbles.end() ? nullptr : it->second, 1);
    ShowTexts({TK::Tutorial_Step13_Text1}, false);
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_13);
}

void TutorialService::TextDoneStep_13() {
    // Tapping the text away is what ends step 13. The picture is cleared before the next step so
    // that it does not stay with the bubble.
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_13);
    Bubble()->ClearImages();
    set_tutorialStep(14);
}

void TutorialService::TutorialStep_14() {
    // The lock is set before the routine starts, so the interface is held while its two real
    // seconds pass.
    LockAllUIs();
    StartRoutine(TutorialRoutineStep_14());
}

engine::Routine TutorialService::TutorialRoutineStep_14() {
    co_await engine::WaitForSecondsRealtime(kRealWaitHappiness);
    set_tutorialStep(15);
}

void TutorialService::TutorialStep_15() {
    LockAllUIs();
    ShowTexts({TK::Tutorial_Step15_Text1});
    // Step 15 chains two rounds of texts over the same event. TextDoneStep_15 ends the first round
    // and registers TextDoneStep_15_2 for the second, which leads on to step 16.
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_15);
}

void TutorialService::TextDoneStep_15() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_15);
    UIMainTopNew* top = topUi.get();
    PointFromBelow(AddArrow("15", ArrowKind::Clickable, top ? Of(top->HappinessMultiplierText.get()) : nullptr));
    ActivateTutorialShowcase();
    // Picture indices count from 0, so index 2 belongs to the third text of the list below,
    // Tutorial_Step15_Text4.
    Bubble()->SetImage(engine::Sprites::Load("Graphics/Misc/icon_unhappy"), 2);
    ShowTexts(
        {TK::Tutorial_Step15_Text2, TK::Tutorial_Step15_Text3, TK::Tutorial_Step15_Text4, TK::Tutorial_Step15_Text5},
        false);
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_15_2);
}

void TutorialService::TextDoneStep_15_2() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_15_2);
    Bubble()->ClearImages();
    RemoveTutorialArrows();
    // Step 16 counts hired artists from this value. The quest is forced before the step changes,
    // so it has been requested by the time step 16 asks for the hires.
    set_additionalCounter(0);
    if (miniQuestService_) miniQuestService_->ForceQuest(3);
    set_tutorialStep(16);
}

// ---- Steps 16 to 18: artists and a new office -----------------------------------------------------

void TutorialService::TutorialStep_16() {
    LockAllUIs();
    // Restricts hiring to the basic artist, and the two buttons enabled next are the path to that
    // hire: first the employee menu, then the artist entry.
    OnlyEmployee(EmployeeSubType::Basis_Artist);
    EnableBottom("ButtonEmployees");
    EnableBottom("Artist");
    ShowTexts({TK::Tutorial_Step16_Text1});
    if (FactoryBehaviour* tower = Tower())
        tower->EventEmployeeHired.RemoveThenAdd(this, &TutorialService::EmployeeHiredStep_16);
    SubscribeBottomBar();
    // From here on botUi is used without a null test, so the bottom bar must exist when this step
    // runs. The later handlers test it, as they run at a time of the player's choosing.
    AddArrow("16", ArrowKind::Clickable, Of(botUi->Button("ButtonEmployees")));
    botUi->EmployeesMenuClickEvent.RemoveThenAdd(this, &TutorialService::MenuClickStep_16);
}

void TutorialService::MenuClickStep_16() {
    // Only the first opening of the menu moves the arrow on to the artist's button. Staying
    // subscribed would rebuild the arrow whenever the menu is pressed again.
    if (botUi) botUi->EmployeesMenuClickEvent.Remove(this, &TutorialService::MenuClickStep_16);
    RemoveTutorialArrows();
    AddArrow("16", ArrowKind::Clickable, botUi ? Of(botUi->Button("Artist")) : nullptr);
}

void TutorialService::EmployeeHiredStep_16(Employee role, EmployeeSubType) {
    if (role != Employee::Artist) return;
    // The first artist brings the counter to 1, which is below 2, and the handler stays
    // subscribed. The second brings it to 2, and the step ends. Other roles were turned away above
    // and do not count.
    set_additionalCounter(additionalCounter() + 1);
    if (additionalCounter() < kArtistsToHire) return;
    if (FactoryBehaviour* tower = Tower())
        tower->EventEmployeeHired.Remove(this, &TutorialService::EmployeeHiredStep_16);
    // Two artists can be hired without a further press on the menu, so its handler may still be
    // waiting and has to be taken off here.
    if (botUi) botUi->EmployeesMenuClickEvent.Remove(this, &TutorialService::MenuClickStep_16);
    // Cleared because later steps count with the same variable.
    set_additionalCounter(0);
    set_tutorialStep(17);
}

void TutorialService::TutorialStep_17() {
    LockAllUIs();
    // Listens for the office from the start of the step, before the texts are read, so one placed
    // early is not missed.
    if (FactoryBehaviour* tower = Tower())
        tower->EventRoomPlaced.RemoveThenAdd(this, &TutorialService::RoomPlacedStep_17);
    else
        Missing("the tower");
    ShowTexts({TK::Tutorial_Step17_Text1, TK::Tutorial_Step17_Text2});
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_17);
}

void TutorialService::TextDoneStep_17() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_17);
    // The office button is freed only after both texts are tapped away, and the arrow and camera
    // then lead to it.
    EnableRoomPanel("Office");
    engine::ui::Button* office = nullptr;
    if (NewRoomPanel* room = roomUi.get())
        if (auto it = room->ButtonByName.find("Office"); it != room->ButtonByName.end()) office = it->second.get();
    PointFromBelow(AddArrow("17", ArrowKind::Tiny, Of(office)));
    LookAtRoof();
}

void TutorialService::RoomPlacedStep_17(RoomType type) {
    // Only an office counts, and only the first one: the subscription is removed next, so another
    // office does not start the closing text again.
    if (type != RoomType::Office) return;
    if (FactoryBehaviour* tower = Tower()) tower->EventRoomPlaced.Remove(this, &TutorialService::RoomPlacedStep_17);
    // An office placed while the first texts still show: their handler must not point at the
    // button afterwards.
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_17);
    RemoveTutorialArrows();
    ShowTexts({TK::Tutorial_Step17_Text3});
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_17_2);
}

void TutorialService::TextDoneStep_17_2() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_17_2);
    set_tutorialStep(18);
}

void TutorialService::TutorialStep_18() {
    LockAllUIs();
    ShowTexts({TK::Tutorial_Step18_Text1});
    // Step 18 sets up its subscriptions first and looks for an already completed quest last. That
    // order matters because MiniQuestDoneStep_18 removes what was set up here; run earlier, it
    // would leave the menu handler in place.
    SubscribeBottomBar();
    AddArrow("18", ArrowKind::Clickable, Of(botUi->Button("ButtonEmployees")));
    EnableBottom("ButtonEmployees");
    EnableBottom("Artist");
    EnableTop("CircleBackground");
    botUi->EmployeesMenuClickEvent.RemoveThenAdd(this, &TutorialService::MenuClickStep_18);
    if (miniQuestService_)
        miniQuestService_->EventQuestCompleted.RemoveThenAdd(this, &TutorialService::MiniQuestDoneStep_18);
    else
        Missing("the mini-quest service");
    // Completed before the last quit: its completion does not come again.
    if (const MiniQuest* quest = miniQuestService_ ? miniQuestService_->Running() : nullptr; quest && quest->QuestDone)
        MiniQuestDoneStep_18();
}

void TutorialService::MenuClickStep_18() {
    // Moves the arrow from the menu button to the artist's button once, in the same way as step
    // 16.
    if (botUi) botUi->EmployeesMenuClickEvent.Remove(this, &TutorialService::MenuClickStep_18);
    RemoveTutorialArrows();
    AddArrow("18.2", ArrowKind::Clickable, botUi ? Of(botUi->Button("Artist")) : nullptr);
}

void TutorialService::MiniQuestDoneStep_18() {
    // Reached through the event or straight from TutorialStep_18. Both subscriptions are removed
    // in either case, since the quest may be completed without the employee menu having been
    // opened.
    if (miniQuestService_) miniQuestService_->EventQuestCompleted.Remove(this, &TutorialService::MiniQuestDoneStep_18);
    if (botUi) botUi->EmployeesMenuClickEvent.Remove(this, &TutorialService::MenuClickStep_18);
    set_tutorialStep(19);
}

// ---- Steps 19 to 24: party mode and free hiring ---------------------------------------------------

void TutorialService::TutorialStep_19() {
    LockAllUIs();
    ShowTexts({TK::Tutorial_Step19_Text1});
    // Step 19 is a single text whose tap leads on to step 20.
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TutorialTextDoneStep_19);
}

void TutorialService::TutorialTextDoneStep_19() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TutorialTextDoneStep_19);
    set_tutorialStep(20);
}

engine::Routine TutorialService::TutorialRoutineStep_20() {
    // Gives the player three real seconds before step 21 begins, whatever the time scale is.
    co_await engine::WaitForSecondsRealtime(kRealWaitParty);
    set_tutorialStep(21);
}

void TutorialService::TutorialStep_21() {
    LockAllUIs();
    // Only the video button is opened after the general lock, so of the locked controls it is the
    // one that can carry the step on.
    EnableTop("VideoButton");
    UIMainTopNew* top = topUi.get();
    if (!top) throw std::runtime_error("the top bar is missing");
    // From below: the button sits at the screen's top edge.
    PointFromBelow(AddArrow("21", ArrowKind::Clickable, Of(top->Button("VideoButton"))));
    ShowTexts({TK::Tutorial_Step21_Text1, TK::Tutorial_Step21_Text2});
    // Two different events with the same name are used here. The top bar's event marks the first
    // press and leads to the arrow in the party popup; the work-time service's event marks the
    // press that asks for the boost and ends this part.
    if (workTimeService_)
        workTimeService_->EventVideoButtonClick.RemoveThenAdd(this, &TutorialService::TutorialPartyStep_21);
    else
        Missing("the work-time service");
    top->EventVideoButtonClick.RemoveThenAdd(this, &TutorialService::VideoButtonClickStep_21);
}

void TutorialService::VideoButtonClickStep_21() {
    if (UIMainTopNew* top = topUi.get())
        top->EventVideoButtonClick.Remove(this, &TutorialService::VideoButtonClickStep_21);
    RemoveTutorialArrows();
    // Relies on the party popup being open by the time the top bar raises its event. Without one,
    // the arrow is requested with a null target.
    UIPartyMode* party = OpenPopupOf<UIPartyMode>();
    HoldPopup(party);
    // From below: above the button the boost's duration shows.
    engine::GameObject* arrow = AddArrow("21.2", ArrowKind::Clickable, party ? Of(party->ButtonText.get()) : nullptr);
    PointFromBelow(arrow);
    // The arrow's own order of 100 is raised to 3000 so that it is drawn over the popup.
    SortArrow(arrow, kArrowAbovePopups);
}

void TutorialService::TutorialPartyStep_21() {
    // The boost was requested. WorkTimeService raises this event after its grant, and for a saved
    // step below 22 it grants without a video, so at step 21 the boost is already added here.
    if (workTimeService_) workTimeService_->EventVideoButtonClick.Remove(this, &TutorialService::TutorialPartyStep_21);
    if (UIMainTopNew* top = topUi.get())
        top->EventVideoButtonClick.Remove(this, &TutorialService::VideoButtonClickStep_21);
    // The popup is closed before the next texts are shown, and its arrow goes with the call after
    // it.
    CloseAllPopups();
    RemoveTutorialArrows();
    ShowTexts({TK::Tutorial_Step21_Text3, TK::Tutorial_Step21_Text4});
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_21);
}

void TutorialService::TextDoneStep_21() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_21);
    set_tutorialStep(22);
}

void TutorialService::TutorialStep_22() {
    LockAllUIs();
    StartRoutine(TutorialRoutineStep_22());
}

engine::Routine TutorialService::TutorialRoutineStep_22() {
    // Quest 4 starts only after this pause of three real seconds. The counter is cleared
    // afterwards, so the hires of step 23 are counted from 0.
    co_await engine::WaitForSecondsRealtime(kRealWaitQuest4);
    if (miniQuestService_) miniQuestService_->ForceQuest(4);
    set_additionalCounter(0);
    set_tutorialStep(23);
}

void TutorialService::TutorialStep_23() {
    LockAllUIs();
    if (bossPointService_) {
        // Locks first and then opens the tutorial's set, so that nothing unlocked earlier stays
        // available next to it. Reversed, the lock would take the set away again.
        bossPointService_->LockAllEmployees();
        bossPointService_->UnlockTutorialEmployees(false);
    }
    for (const char* name : {"ButtonEmployees", "Artist", "Programmer", "Technician", "Janitor"}) EnableBottom(name);
    EnableTop("CircleBackground");
    // A device that can never have a video is not offered the video boost: its prompt could
    // only end in "no video".
    if (VideosCanCome()) EnableTop("VideoButton");
    // Offices and kitchens may both be built during the free hiring, since the new employees need
    // room.
    EnableRoomPanel("Office");
    EnableRoomPanel("Kitchen");
    ShowTexts({TK::Tutorial_Step23_Text1, TK::Tutorial_Step23_Text2});
    if (FactoryBehaviour* tower = Tower())
        tower->EventEmployeeHired.RemoveThenAdd(this, &TutorialService::EmployeeHiredStep_23);
    else
        Missing("the tower");
}

void TutorialService::EmployeeHiredStep_23(Employee, EmployeeSubType) {
    // Hires of any role count here, unlike in step 16. The eighth ends the step: at 7 the handler
    // returns, at 8 it goes on. The counter keeps that value until step 27 sets it back to 0.
    set_additionalCounter(additionalCounter() + 1);
    if (additionalCounter() < kFreeHires) return;
    if (FactoryBehaviour* tower = Tower())
        tower->EventEmployeeHired.Remove(this, &TutorialService::EmployeeHiredStep_23);
    // The eighth hire can happen with a popup open, which would otherwise stay up during the text
    // of step 24.
    CloseAllPopups();
    set_tutorialStep(24);
}

void TutorialService::TutorialStep_24() {
    LockAllUIs();
    ShowTexts({TK::Tutorial_Step24_Text1});
    // One text, then on to step 25; no other input is waited for.
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_24);
}

void TutorialService::TextDoneStep_24() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_24);
    set_tutorialStep(25);
}

// ---- Steps 25 and 26: the boss shop and the trainer -----------------------------------------------

void TutorialService::TutorialStep_25() {
    RemoveTutorialArrows();
    LockAllUIs();
    UIMainTopNew* top = topUi.get();
    // The first arrow only explains the display it points at. The way into the shop opens in
    // TextDoneStep_25, after three texts.
    PointFromBelow(AddArrow("25", ArrowKind::Clickable, top ? Of(top->ScienceText.get()) : nullptr));
    ShowTexts({TK::Tutorial_Step25_Text1, TK::Tutorial_Step25_Text2, TK::Tutorial_Step25_Text3});
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_25);
}

void TutorialService::TextDoneStep_25() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_25);
    SubscribeBottomBar();
    // The shop button is enabled and marked only now. The subscription to the unlock event is also
    // made here, before the shop can be opened, so that the trainer's unlock is heard however
    // quickly it follows.
    EnableBottom("ButtonSell");
    RemoveTutorialArrows();
    AddArrow("25.2", ArrowKind::Clickable, Of(botUi->Button("ButtonSell")));
    ShowTexts({TK::Tutorial_Step25_Text4});
    botUi->ShopsMenuClickEvent.RemoveThenAdd(this, &TutorialService::ShopMenuClickStep_25);
    if (bossPointService_)
        bossPointService_->EventEmployeeSuccessfullyUnlocked.RemoveThenAdd(this,
                                                                           &TutorialService::EmployeeUnlockedStep_25);
}

void TutorialService::ShopMenuClickStep_25() {
    if (botUi) botUi->ShopsMenuClickEvent.Remove(this, &TutorialService::ShopMenuClickStep_25);
    // The shop button's arrow would be drawn over the open shop.
    DestroyArrow("25.2");
    // Kept in completeShop because ShopPlane and the later handlers of this step read the shop
    // from there. A shop that is not open at this moment stops the step with an exception.
    completeShop = engine::Ref<UICompleteShopController>(OpenPopupOf<UICompleteShopController>());
    if (!completeShop) throw std::runtime_error("the shop popup is missing");
    HoldPopup(completeShop.get());
    // The order counts: the boss shop and its tab are chosen first, then the current buttons are
    // locked, and the trainer's button is enabled last. Enabled before the lock, it would be taken
    // back by it.
    completeShop->OnShopButtonClick(UICompleteShopController::kBossShop);
    ShopPlane(UICompleteShopController::kBossShop)->OnTabClicked(1);
    completeShop->LockAllCurrentButtons();
    auto* bossShop = dynamic_cast<BossShopPlaneController*>(ShopPlane(UICompleteShopController::kBossShop));
    engine::ui::Button* trainer = bossShop ? bossShop->GetTrainerUnlockTransform() : nullptr;
    if (trainer)
        trainer->set_interactable(true);
    else
        Missing("the boss shop's trainer unlock");
    ActivateTutorialShowcase();
    Bubble()->SetImage(Icon(OfferType::BossPointOffer), 0);
    ShowTexts({TK::Tutorial_Step25_Text5}, false);
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_25_2);
}

void TutorialService::TextDoneStep_25_2() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_25_2);
    Bubble()->ClearImages();
    // Uses the shop's own Plane call instead of ShopPlane, so a shop closed in the meantime gives
    // a null button and not an exception.
    auto* bossShop = completeShop ? dynamic_cast<BossShopPlaneController*>(completeShop->Plane(1)) : nullptr;
    engine::ui::Button* trainer = bossShop ? bossShop->GetTrainerUnlockTransform() : nullptr;
    SortArrow(AddArrow("25.3", ArrowKind::Clickable, Of(trainer)), 3003, true);
    ActivateTutorialShowcase();
    // Indices 1 and 2 put the picture on the second and third of the three texts, while the first
    // shows without it.
    Bubble()->SetImage(Icon(OfferType::BossPointOffer), 1);
    Bubble()->SetImage(Icon(OfferType::BossPointOffer), 2);
    ShowTexts({TK::Tutorial_Step25_Text6, TK::Tutorial_Step25_Text7, TK::Tutorial_Step25_Text8}, false);
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_25_3);
}

void TutorialService::TextDoneStep_25_3() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_25_3);
    Bubble()->ClearImages();
    // Payment and last text move into a routine because the text is to follow after a short delay.
    StartRoutine(RoutineStep_25());
}

engine::Routine TutorialService::RoutineStep_25() {
    // Pays only a player who cannot afford the trainer's price yet, so somebody who has saved
    // enough gets nothing extra when the step is repeated.
    if (userService_ && !userService_->CanAfford(kScriptCurrency, OfferType::BossPointOffer))
        FlyCurrencyIn(OfferType::BossPointOffer, [this] { AddCurrencyStep_25(); });
    co_await engine::WaitForSeconds(kLastShopTextDelay);
    // The trainer may be unlocked during the delay, which moves the tutorial on. The step is
    // therefore tested again, or an old text would cover the one of step 26.
    if (tutorialStep_ == 25) {
        try {
            ShowTexts({TK::Tutorial_Step25_Text9});
        } catch (const std::exception& e) {
            // A failure to show the text is logged and ends here; it does not leave the routine.
            engine::Log::Error(std::string("Tutorial step 25: ") + e.what());
        }
    }
}

void TutorialService::AddCurrencyStep_25() {
    if (userService_) userService_->AddCurrency(kScriptCurrency, OfferType::BossPointOffer);
    // The currency arrives while the shop may still be open, so the employee buttons are brought
    // up to date for the new balance. A shop closed by then is passed over, and the payment
    // stands.
    if (UICompleteShopController* shop = completeShop.get())
        if (auto* bossShop = dynamic_cast<BossShopPlaneController*>(shop->Plane(UICompleteShopController::kBossShop)))
            bossShop->UpdateEmployeeButtons();
}

void TutorialService::EmployeeUnlockedStep_25(EmployeeSubType subType) {
    if (subType != EmployeeSubType::Basis_Trainer) return;
    // The buttons locked in ShopMenuClickStep_25 are freed before the popups close, so that the
    // shop does not keep the tutorial's lock. Unlocking any other employee leaves the step
    // waiting.
    if (UICompleteShopController* shop = completeShop.get()) shop->UnlockAllCurrentButtons();
    CloseAllPopups();
    if (bossPointService_)
        bossPointService_->EventEmployeeSuccessfullyUnlocked.Remove(this, &TutorialService::EmployeeUnlockedStep_25);
    set_tutorialStep(26);
}

void TutorialService::TutorialStep_26() {
    RemoveTutorialArrows();
    LockAllUIs();
    SubscribeBottomBar();
    if (botUi->LayerBlocker) botUi->LayerBlocker->SetActive(false);
    // Hiring is limited to the basic trainer, and the controls needed for it are enabled before
    // the quest is examined, so they are open on both paths below.
    OnlyEmployee(EmployeeSubType::Basis_Trainer);
    EnableRoomPanel("Office");
    EnableTop("CircleBackground");
    EnableBottom("ButtonEmployees");
    EnableBottom("Trainer");
    // After a relaunch the quest's state tells where the step stood: completed before the quit,
    // its reward popup is open again and only the reward is still to come (the hiring text would
    // cover the popup); no quest at all (the one of step 22 lost) is started again.
    const MiniQuest* quest = miniQuestService_ ? miniQuestService_->Running() : nullptr;
    // Done but unclaimed goes straight to waiting for the reward, without text or arrow. Calling
    // the completion handler directly stands in for an event that will not be raised a second
    // time.
    if (quest && quest->QuestDone && !quest->RewardClaimed) {
        MiniQuestCompleteStep_26();
        return;
    }
    // A quest still running is kept with its progress. Only a missing one, or one whose reward has
    // been claimed, is replaced by quest 4.
    if (miniQuestService_ && (!quest || quest->RewardClaimed)) miniQuestService_->ForceQuest(4);
    if (miniQuestService_)
        miniQuestService_->EventQuestCompleted.RemoveThenAdd(this, &TutorialService::MiniQuestCompleteStep_26);
    ShowTexts({TK::Tutorial_Step26_Text1});
    AddArrow("26", ArrowKind::Clickable, Of(botUi->Button("ButtonEmployees")));
    botUi->EmployeesMenuClickEvent.RemoveThenAdd(this, &TutorialService::EmployeeMenuClickStep_26);
}

void TutorialService::EmployeeMenuClickStep_26() {
    if (botUi) botUi->EmployeesMenuClickEvent.Remove(this, &TutorialService::EmployeeMenuClickStep_26);
    // Takes the arrow off the menu button and sets it on the trainer's entry, once per start of
    // the step.
    RemoveTutorialArrows();
    AddArrow("26.2", ArrowKind::Clickable, botUi ? Of(botUi->Button("Trainer")) : nullptr);
}

void TutorialService::MiniQuestCompleteStep_26() {
    if (miniQuestService_)
        miniQuestService_->EventQuestCompleted.Remove(this, &TutorialService::MiniQuestCompleteStep_26);
    // On the direct path after a relaunch this handler was not registered; on the normal path it
    // may still be waiting if the menu was not pressed.
    if (botUi) botUi->EmployeesMenuClickEvent.Remove(this, &TutorialService::EmployeeMenuClickStep_26);
    RemoveTutorialArrows();
    // Completion alone does not end the step. It ends when the reward is claimed, and the switch
    // from one event to the other is made here.
    if (miniQuestService_)
        miniQuestService_->EventQuestRewarded.RemoveThenAdd(this, &TutorialService::MiniQuestRewardedStep_26);
}

void TutorialService::MiniQuestRewardedStep_26() {
    if (miniQuestService_)
        miniQuestService_->EventQuestRewarded.Remove(this, &TutorialService::MiniQuestRewardedStep_26);
    set_tutorialStep(27);
}

// ---- Steps 27 to 30: premium currency and the premium shop ----------------------------------------

void TutorialService::TutorialStep_27() {
    // Starts the count for Step31Check, which needs two separate things to happen before step 31.
    // The value left over from the eight hires of step 23 would make that test fail.
    set_additionalCounter(0);
    ShowTexts({TK::Tutorial_Step27_Text1});
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_27_1);
}

void TutorialService::TextDoneStep_27_1() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_27_1);
    // A reward popup still open is claimed for the player before the next texts, so it does not
    // stay behind them.
    ClaimOpenQuestReward();
    ActivateTutorialShowcase();
    // Index 1 is the second of the two texts, Tutorial_Step27_Text3.
    Bubble()->SetImage(Icon(OfferType::HardCurrencyOffer), 1);
    ShowTexts({TK::Tutorial_Step27_Text2, TK::Tutorial_Step27_Text3}, false);
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_27_2);
}

void TutorialService::TextDoneStep_27_2() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_27_2);
    if (userService_ && !userService_->CanAfford(kScriptCurrency, OfferType::HardCurrencyOffer)) {
        // Set before the flight starts, because without the animation service the callback runs at
        // once and clears it. Set afterwards, the amount would count as on its way for good, and
        // step 28 would hand out too little.
        premiumInFlight_ = kScriptCurrency;
        FlyCurrencyIn(OfferType::HardCurrencyOffer, [this] { AddCurrencyStep_27(); });
    }
    Bubble()->ClearImages();
    Bubble()->SetTexts({TranslationManager::GetTranslation(TK::Tutorial_Step27_Text4)});
    // The payment and this text run side by side: the tap moves the tutorial to step 28 whether or
    // not the currency has landed.
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_27);
}

void TutorialService::AddCurrencyStep_27() {
    // From here the amount is part of the balance, so it must no longer be counted as in flight.
    premiumInFlight_ = 0;
    if (userService_) userService_->AddCurrency(kScriptCurrency, OfferType::HardCurrencyOffer);
}

void TutorialService::TextDoneStep_27() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_27);
    Bubble()->ClearImages();
    // Quest 5 is forced here, and step 28 begins by listening for its completion.
    if (miniQuestService_) miniQuestService_->ForceQuest(5);
    set_tutorialStep(28);
}

void TutorialService::TutorialStep_28() {
    // Only what is still missing to the skip-a-day's 50 is added, counting step 27's fly-in on its
    // way, so the currency is never handed out twice.
    if (UserData* user = userService_ ? userService_->User() : nullptr) {
        // With 20 owned and 50 in flight, missing is 50 - 20 - 50 = -20 and nothing is added. With
        // 20 owned and nothing in flight, as when the flight was lost in a quit, it is 30, and
        // exactly that is added.
        const int missing = kScriptCurrency - user->CurrentPremium() - premiumInFlight_;
        if (missing > 0) userService_->AddCurrency(missing, OfferType::HardCurrencyOffer);
    }
    RemoveTutorialArrows();
    // The quest is watched from this step on, since it can be completed before the shop part is
    // over. Its handler adds one to the count kept for step 31.
    if (miniQuestService_)
        miniQuestService_->EventQuestCompletedAfterUi.RemoveThenAdd(this, &TutorialService::MiniQuestDoneStep_27);
    LockAllUIs();
    SubscribeBottomBar();
    AddArrow("28.1", ArrowKind::Clickable, Of(botUi->Button("ButtonSell")));
    EnableBottom("ButtonSell");
    ActivateTutorialShowcase();
    Bubble()->SetImage(SmallSprite(OfferType::HardCurrencyOffer), 0);
    ShowTexts({TK::Tutorial_Step28_Text1}, false);
    botUi->ShopsMenuClickEvent.RemoveThenAdd(this, &TutorialService::ShopsMenuClickStep_28);
}

void TutorialService::ShopsMenuClickStep_28() {
    if (botUi) botUi->ShopsMenuClickEvent.Remove(this, &TutorialService::ShopsMenuClickStep_28);
    RemoveTutorialArrows();
    if (TutorialPopup* bubble = tutorialShowcase.get()) bubble->ClearImages();
    // Fetched again from the open popups, because the reference left from step 25 belongs to a
    // shop that has been closed since.
    completeShop = engine::Ref<UICompleteShopController>(OpenPopupOf<UICompleteShopController>());
    if (!completeShop) throw std::runtime_error("the shop popup is missing");
    HoldPopup(completeShop.get());
    completeShop->OnShopButtonClick(UICompleteShopController::kPremiumShop);
    ShopPlane(UICompleteShopController::kPremiumShop)->OnTabClicked(0);
    // The lock comes after the premium shop and its first tab are chosen, and the one button the
    // step needs is enabled again further down.
    completeShop->LockAllCurrentButtons();
    auto* premium = dynamic_cast<PremiumPlaneController*>(ShopPlane(UICompleteShopController::kPremiumShop));
    engine::ui::Button* skip = premium ? premium->GetSkipADayButton() : nullptr;
    // One above the usual arrow order, at 3001.
    SortArrow(AddArrow("28.2", ArrowKind::Clickable, Of(skip)), kArrowAbovePopups + 1);
    if (skip) skip->set_interactable(true);
    ShowTexts({TK::Tutorial_Step28_Text2});
    if (buffService_)
        buffService_->EventNewBuffStarted.RemoveThenAdd(this, &TutorialService::BuffAppliedStep_28);
    else
        Missing("the buff service");
}

void TutorialService::BuffAppliedStep_28(int buffId) {
    // Buffs with another id may start meanwhile; only id 0 ends this step.
    if (buffId != 0) return;
    if (buffService_) buffService_->EventNewBuffStarted.Remove(this, &TutorialService::BuffAppliedStep_28);
    if (UICompleteShopController* shop = completeShop.get()) {
        // Unlocked before it is closed, so that the buttons held by this step are usable when the
        // shop is opened again.
        shop->UnlockAllCurrentButtons();
        shop->OnClickClose();
    }
    set_tutorialStep(29);
}

void TutorialService::TutorialStep_29() {
    LockAllUIs();
    // Hidden after the general lock, which would otherwise be free to leave the blocker over the
    // layer.
    if (botUi && botUi->LayerBlocker) botUi->LayerBlocker->SetActive(false);
    ShowTexts({TK::Tutorial_Step28_Text3});
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_29);
}

void TutorialService::TextDoneStep_29() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_29);
    // Step 31 needs both quest 5 and the end of this text, in either order. With the quest done
    // first the counter goes from 1 to 2 here and step 31 is set; the test below then keeps the
    // tutorial from falling back to 30. With the text first it only reaches 1, and step 30 waits
    // for the quest.
    Step31Check();
    if (tutorialStep_ != 31) set_tutorialStep(30);
}

void TutorialService::TutorialStep_30() {
    RemoveTutorialArrows();
    if (miniQuestService_)
        miniQuestService_->EventQuestCompletedAfterUi.Add(this, &TutorialService::MiniQuestDoneStep_27);
    LockAllUIs();
    // Step 30 has no text of its own: it opens the controls for free play until quest 5 is
    // completed. The trainer's button is now among those enabled.
    if (bossPointService_) bossPointService_->UnlockTutorialEmployees(true);
    for (const char* name : {"ButtonEmployees", "Programmer", "Artist", "Janitor", "Technician", "Trainer"})
        EnableBottom(name);
    EnableTop("CircleBackground");
    // A device that can never have a video is not offered the video boost: its prompt could
    // only end in "no video".
    if (VideosCanCome()) EnableTop("VideoButton");
    EnableRoomPanel("Office");
    EnableRoomPanel("Kitchen");
}

void TutorialService::MiniQuestDoneStep_27() {
    if (miniQuestService_)
        miniQuestService_->EventQuestCompletedAfterUi.Remove(this, &TutorialService::MiniQuestDoneStep_27);
    Step31Check();
}

void TutorialService::Step31Check() {
    set_additionalCounter(additionalCounter() + 1);
    // Tests for exactly 2, so a further call would raise the counter without setting the step
    // again.
    if (additionalCounter() == 2) set_tutorialStep(31);
}

// ---- Step 31: the goody box -----------------------------------------------------------------------

void TutorialService::TutorialStep_31() {
    LockAllUIs();
    // The reward of the quest that led here may still be open, and its popup would cover the box.
    ClaimOpenQuestReward();
    GoodyBoxBehaviour* box = nullptr;
    // Placing the box takes a parent and a tower. If either is missing the box keeps its own
    // target, and the subscription and the texts still follow.
    if (goodyBoxService_) {
        goodyBoxService_->SpawnBoxes = true;
        box = goodyBoxService_->SpawnBox(true);
        if (box) {
            // Above the room panel that stands on the roof, where it is seen and tapped, and the
            // camera on it from the first text on.
            engine::Transform* parent = box->transform()->parent();
            FactoryBehaviour* tower = Tower();
            if (parent && tower) {
                // World height of the top of the last floor: the tower's base plus its level times
                // the floor height.
                const float roof = tower->transform()->position().y +
                                   static_cast<float>(tower->BuildingLevel()) * FactoryBehaviour::kFloorHeight;
                // Where the view cannot rise to the roof (a short tower) the roof stands high on the
                // screen: the box lands no higher than a box's size under the top bar, whose lower
                // edge lies a quarter of the screen down.
                float y = roof + kBoxAboveRoof;
                // Without a camera or its controller the limit is left out and the box lands at
                // the height computed from the roof alone.
                const CameraController* controller = CameraController::Main();
                const engine::Camera* camera = engine::Camera::main();
                if (controller && camera) {
                    const float viewY = roof >= controller->TowerTop     ? controller->TowerTop
                                        : roof <= controller->LowerLimit ? controller->LowerLimit
                                                                         : roof;
                    // orthographicSize is half the height of the view, so half of it above the
                    // centre is a quarter of the screen from the top. With a roof at 14, a view
                    // stopped at 10 and a size of 6, the roof gives 12.6 and the limit 10 + 3 -
                    // 0.8 = 12.2, so the box lands at 12.2.
                    y = std::min(y, viewY + camera->orthographicSize * 0.5f - kBoxSize);
                }
                // The height was worked out in world units, while the box's target and position
                // are local to its parent. The box's own depth is kept, since the conversion
                // started from a depth of 0.
                engine::Vector3 landing = parent->InverseTransformPoint({kBoxBesideRoomPanel, y, 0});
                landing.z = box->targetPosition.z;
                box->SetTargetPosition(landing);
                // It drops the last bit in sight: the first text says it has landed.
                box->transform()->set_localPosition(landing + engine::Vector3{0, 0.6f, 0});
                LookAt(roof);
            }
        }
        // Subscribed even if no box was created, so a box that appears later can still end the
        // step.
        goodyBoxService_->EventBoxUICollected.RemoveThenAdd(this, &TutorialService::BoxCollectedStep_31);
    } else {
        Missing("the goody-box service");
    }
    // The arrow hangs on the box's transform. Its order is raised to 3000 like that of the arrows
    // over popups.
    if (engine::GameObject* arrow = AddArrow("31", ArrowKind::Tiny, Of(box))) {
        ScaleArrow(arrow, 0.9f);
        SortArrow(arrow, kArrowAbovePopups);
    }
    ShowTexts({TK::Tutorial_Step31_Text1, TK::Tutorial_Step31_Text2, TK::Tutorial_Step31_Text3});
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_31);
}

void TutorialService::TextDoneStep_31() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_31);
    // The blocker is taken away only after the three texts. The last text has no end handler,
    // because collecting the box is what leads on.
    if (botUi && botUi->LayerBlocker) botUi->LayerBlocker->SetActive(false);
    // Searched for afresh because the box is not kept from the step's start; if it is gone by now,
    // the camera stays where it is.
    if (auto* box = engine::Object::FindObjectOfType<GoodyBoxBehaviour>()) LookAt(box->transform()->position().y);
    ShowTexts({TK::Tutorial_Step31_Text4}, false);
}

void TutorialService::BoxCollectedStep_31() {
    if (goodyBoxService_) goodyBoxService_->EventBoxUICollected.Remove(this, &TutorialService::BoxCollectedStep_31);
    set_tutorialStep(32);
}

// ---- Steps 32 and 33: the premium boost and the reset ---------------------------------------------

void TutorialService::TutorialStep_32() {
    LockAllUIs();
    ActivateTutorialShowcase();
    // Index 0 shows the picture with the first and only text.
    Bubble()->SetImage(SmallSprite(OfferType::BossPointOffer), 0);
    ShowTexts({TK::Tutorial_Step32_Text1}, false);
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_32_1);
}

void TutorialService::TextDoneStep_32_1() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_32_1);
    Bubble()->ClearImages();
    // The boss bar stays locked during the first text and is opened here, together with the arrow
    // and the click handler that belong to it.
    EnableTop("BossBar");
    UIMainTopNew* top = topUi.get();
    if (!top) throw std::runtime_error("the top bar is missing");
    // Turned to point up at the bar from below: above it is the screen's edge.
    if (engine::GameObject* arrow = AddArrow("32.1", ArrowKind::Clickable, Of(top->Button("BossBar")))) {
        PointFromBelow(arrow);
        // Above the other arrow orders used in these steps, which end at 3003.
        SortArrow(arrow, 4000);
    }
    ActivateTutorialShowcase();
    Bubble()->SetImage(SmallSprite(OfferType::BossPointOffer), 0);
    ShowTexts({TK::Tutorial_Step32_Text2}, false);
    top->EventResetClick.RemoveThenAdd(this, &TutorialService::ResetClickStep_32);
}

void TutorialService::ResetClickStep_32() {
    if (UIMainTopNew* top = topUi.get()) top->EventResetClick.Remove(this, &TutorialService::ResetClickStep_32);
    if (TutorialPopup* bubble = tutorialShowcase.get()) bubble->ClearImages();
    RemoveTutorialArrows();
    // Relies on the reset popup being open when the top bar raises its event. resetUi keeps it for
    // the following handlers and for step 33, which continues in the same popup.
    resetUi = engine::Ref<UIReset>(OpenPopupOf<UIReset>());
    UIReset* reset = resetUi.get();
    if (!reset) throw std::runtime_error("the reset popup is missing");
    HoldPopup(reset);
    // Locking everything and then freeing the premium button leaves the boost as the one press in
    // this popup that leads on.
    reset->LockAllButtons();
    if (engine::ui::Button* premium = ResetPopupButton(reset, "PremiumResetButton"))
        premium->set_interactable(true);
    else
        Missing("the reset popup's \"PremiumResetButton\"");
    ShowTexts({TK::Tutorial_Step32_Text3});
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_32);
    // Registered next to the text's handler, so the purchase may come before or after the tap.
    // ResetPremiumBoostedStep_32 deals with the early case.
    reset->EventPremiumSuccessful.RemoveThenAdd(this, &TutorialService::ResetPremiumBoostedStep_32);
}

void TutorialService::TextDoneStep_32() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_32);
    UIReset* reset = resetUi.get();
    // Looked up again after the text; if the popup is gone by then, the button and the arrow's
    // target are null.
    engine::ui::Button* button = ResetPopupButton(reset, "PremiumResetButton");
    SortArrow(AddArrow("32.2", ArrowKind::Clickable, Of(button)), kArrowAbovePopups);
}

void TutorialService::ResetPremiumBoostedStep_32() {
    if (UIReset* reset = resetUi.get())
        reset->EventPremiumSuccessful.Remove(this, &TutorialService::ResetPremiumBoostedStep_32);
    // Bought before the text was tapped away: its arrow would point at a spent button.
    if (TutorialPopup* bubble = tutorialShowcase.get())
        bubble->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_32);
    set_tutorialStep(33);
}

void TutorialService::TutorialStep_33() {
    RemoveTutorialArrows();
    LockAllUIs();
    // Coming from step 32 the popup is normally still open and is used again. After a relaunch it
    // is not, so the top bar's own click handler opens it and the reference is fetched anew.
    if (!Shown(resetUi.get())) {
        UIMainTopNew* top = topUi.get();
        if (!top) throw std::runtime_error("the top bar is missing");
        top->OnResetClick();
        resetUi = engine::Ref<UIReset>(OpenPopupOf<UIReset>());
    }
    UIReset* reset = resetUi.get();
    if (!reset) throw std::runtime_error("the reset popup is missing");
    HoldPopup(reset);
    reset->LockAllButtons();
    if (engine::ui::Button* button = ResetPopupButton(reset, "ResetButton"))
        button->set_interactable(true);
    else
        Missing("the reset popup's \"ResetButton\"");
    // The reset itself ends the step, not the tap on the text, so the subscription is made before
    // the texts are shown.
    if (userService_) userService_->EventReset.RemoveThenAdd(this, &TutorialService::FactoryResetStep_33);
    ShowTexts({TK::Tutorial_Step33_Text1, TK::Tutorial_Step33_Text2});
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_33);
}

void TutorialService::TextDoneStep_33() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_33);
    UIReset* reset = resetUi.get();
    // The popup may have closed while the texts were up. In that case no arrow is made, since
    // nothing is left to point at.
    engine::ui::Button* button = Shown(reset) ? ResetPopupButton(reset, "ResetButton") : nullptr;
    if (button) SortArrow(AddArrow("33.3", ArrowKind::Clickable, Of(button)), kArrowAbovePopups);
}

void TutorialService::FactoryResetStep_33() {
    if (userService_) userService_->EventReset.Remove(this, &TutorialService::FactoryResetStep_33);
    // The reset can come before the texts are tapped away. Their handler is removed so that it
    // does not run during the texts of step 34.
    if (TutorialPopup* bubble = tutorialShowcase.get())
        bubble->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_33);
    RemoveTutorialArrows();
    set_tutorialStep(34);
}

// ---- Steps 34 to 36: tickets, the great blimp and the end of the guided part -----------------------

void TutorialService::TutorialStep_34() {
    // Cleared at each start of the step, so that the guard in RealTutorialStep_34 lets the texts
    // through once per start.
    step34Done_ = false;
    LookAt(0);
    ScreenAnimationReset* screen = engine::Object::FindObjectOfType<ScreenAnimationReset>();
    // While the reset screen still plays, the texts wait for its end and an arrow marks its start
    // text. Without such a screen, or after its end, the step goes on at once.
    if (screen && screen->animationPhase != ScreenAnimationReset::Ended) {
        resetScreen_ = engine::Ref<ScreenAnimationReset>(screen);
        AddArrow("ResetEffect", ArrowKind::Clickable, Of(screen->StartText.get()));
        screen->EventAnimationDone.RemoveThenAdd(this, &TutorialService::RealTutorialStep_34);
        return;
    }
    RealTutorialStep_34();
}

void TutorialService::RealTutorialStep_34() {
    // Once per start of the step: a later reset screen's end must not show the texts again.
    if (ScreenAnimationReset* screen = resetScreen_.get())
        screen->EventAnimationDone.Remove(this, &TutorialService::RealTutorialStep_34);
    resetScreen_ = {};
    if (step34Done_) return;
    step34Done_ = true;
    ActivateTutorialShowcase();
    // Stays empty when the ticket service or ticket 1 is missing; the texts are shown in either
    // case. Index 1 puts the icon on the second of the three.
    engine::SpritePtr icon;
    if (ticketService_)
        if (auto it = ticketService_->AllTickets.find(kTutorialTicket); it != ticketService_->AllTickets.end())
            icon = ResourcesHelper::GetTicketIcon(it->second.IconId);
    Bubble()->SetImage(icon, 1);
    ShowTexts({TK::Tutorial_Step34_Text1, TK::Tutorial_Step34_Text2, TK::Tutorial_Step34_Text3}, false);
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_34);
}

void TutorialService::TextDoneStep_34() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_34);
    Bubble()->ClearImages();
    // Straight into the ticket, not through the service's add: no upgrade popup opens by itself.
    if (ticketService_) {
        // A missing ticket is reported, but the tutorial still moves to step 35. Since find is
        // used, no empty entry is created for it.
        if (auto it = ticketService_->AllTickets.find(kTutorialTicket); it != ticketService_->AllTickets.end())
            it->second.CurrentAmount += kTicketCards;
        else
            Missing("ticket 1");
    } else {
        Missing("the ticket service");
    }
    set_tutorialStep(35);
}

void TutorialService::TutorialStep_35() {
    // The shop button is enabled after the general lock, and the arrow of step 34 is removed
    // before the new one is set.
    LockAllUIs();
    EnableBottom("ButtonSell");
    RemoveTutorialArrows();
    SubscribeBottomBar();
    AddArrow("35.1", ArrowKind::Clickable, Of(botUi->Button("ButtonSell")));
    ShowTexts({TK::Tutorial_Step35_Text1});
    botUi->ShopsMenuClickEvent.RemoveThenAdd(this, &TutorialService::ShopOpenedStep_35);
}

void TutorialService::ShopOpenedStep_35() {
    if (botUi) botUi->ShopsMenuClickEvent.Remove(this, &TutorialService::ShopOpenedStep_35);
    RemoveTutorialArrows();
    completeShop = engine::Ref<UICompleteShopController>(OpenPopupOf<UICompleteShopController>());
    UICompleteShopController* shop = completeShop.get();
    if (!shop) throw std::runtime_error("the shop popup is missing");
    HoldPopup(shop);
    // The shop is put on the premium plane first, so that the office tab is still to be chosen.
    // The tab handler is added after this switch, so it does not hear it.
    shop->OnShopButtonClick(UICompleteShopController::kPremiumShop);
    shop->EventTabChanged.RemoveThenAdd(this, &TutorialService::ShopTabChangedStep_35);
    shop->LockAllCurrentButtons();
    // The collection of buttons is renewed before the lookup by name, and the office button is
    // freed after the lock.
    shop->RecollectButtons();
    if (auto it = shop->ButtonsByName.find("OfficeShop"); it != shop->ButtonsByName.end() && it->second)
        it->second->set_interactable(true);
    else
        Missing("the shop popup's \"OfficeShop\"");
    // The size test guards the index: a shop with fewer tab buttons gives a null target instead of
    // a read past the end.
    engine::GameObject* tab = shop->ClickShopButtons.size() > 2
                                  ? shop->ClickShopButtons[UICompleteShopController::kOfficeShop].get()
                                  : nullptr;
    SortArrow(AddArrow("35.2", ArrowKind::Clickable, Of(tab)), kArrowAbovePopups);
}

void TutorialService::ShopTabChangedStep_35(int tab) {
    // A change to another tab is ignored and the handler stays on. Only the office shop moves the
    // step forward.
    if (tab != UICompleteShopController::kOfficeShop) return;
    UICompleteShopController* shop = completeShop.get();
    if (!shop) return;
    shop->EventTabChanged.Remove(this, &TutorialService::ShopTabChangedStep_35);
    shop->UnlockAllCurrentButtons();
    RemoveTutorialArrows();
    // The next stage listens to the plane, not to the shop, because pages are changed inside the
    // plane. The arrow points at the inactive button of page 0, the page the next handler waits
    // for.
    ShopPlaneController* plane = ShopPlane(UICompleteShopController::kOfficeShop);
    plane->EventPlaneChanged.RemoveThenAdd(this, &TutorialService::SubShopTabChangedStep_35);
    engine::GameObject* page = plane->InactiveButtons.empty() ? nullptr : plane->InactiveButtons[0].get();
    // Its tip on the page button's top edge already (a lift would leave it over empty space).
    SortArrow(AddArrow("35.3", ArrowKind::Clickable, Of(page)), kArrowAbovePopups);
}

void TutorialService::SubShopTabChangedStep_35(int page) {
    // Other pages leave the subscription in place, so the player may look around before reaching
    // the right one.
    if (page != 0) return;
    UICompleteShopController* shop = completeShop.get();
    if (!shop) return;
    ShopPlane(UICompleteShopController::kOfficeShop)
        ->EventPlaneChanged.Remove(this, &TutorialService::SubShopTabChangedStep_35);
    // The buttons are freed here and locked again in TutorialStep_35_2, after the collection has
    // been renewed for the page now open.
    shop->UnlockAllCurrentButtons();
    TutorialStep_35_2();
}

void TutorialService::TutorialStep_35_2() {
    ShowTexts({TK::Tutorial_Step35_Text2, TK::Tutorial_Step35_Text3});
    UICompleteShopController* shop = completeShop.get();
    if (!shop) throw std::runtime_error("the shop popup is missing");
    // Collected before locking, so that the lock takes in the buttons of the new page as well.
    shop->RecollectButtons();
    shop->LockAllCurrentButtons();
    auto* tickets = dynamic_cast<OfficeShopPlane*>(ShopPlane(UICompleteShopController::kOfficeShop));
    engine::ui::Button* entry = tickets ? tickets->GetTicketButton(kTutorialTicket) : nullptr;
    RemoveTutorialArrows();
    SortArrow(AddArrow("35.4", ArrowKind::Clickable, Of(entry)), kArrowAbovePopups);
    // Enabled after the lock, which would otherwise hold the ticket's own button too. The step
    // then waits for the upgrade popup.
    if (entry) entry->set_interactable(true);
    if (ticketService_)
        ticketService_->EventTicketPopupOpened.RemoveThenAdd(this, &TutorialService::TicketPopupOpenedStep_35);
    else
        Missing("the ticket service");
}

void TutorialService::TicketPopupOpenedStep_35(IPopup* popup) {
    auto* upgrade = popup ? dynamic_cast<UITicketUpgradeNew*>(popup->PopupComponent()) : nullptr;
    // A popup of another kind is ignored and the subscription remains, so the step keeps waiting
    // for the upgrade popup.
    if (!upgrade) return;
    if (ticketService_) ticketService_->EventTicketPopupOpened.Remove(this, &TutorialService::TicketPopupOpenedStep_35);
    if (UICompleteShopController* shop = completeShop.get()) shop->UnlockAllCurrentButtons();
    RemoveTutorialArrows();
    // Kept for the arrow handler and for step 36, both of which run later and test whether the
    // popup is still shown.
    ticketPopup_ = engine::Ref<UITicketUpgradeNew>(upgrade);
    HoldPopup(upgrade);
    upgrade->LockAllButtons();
    if (auto it = upgrade->ButtonByName.find("UpgradeButton"); it != upgrade->ButtonByName.end() && it->second)
        it->second->set_interactable(true);
    else
        Missing("the ticket popup's \"UpgradeButton\"");
    if (ticketService_) ticketService_->EventTicketChanged.RemoveThenAdd(this, &TutorialService::TicketChangedStep_35);
    ShowTexts({TK::Tutorial_Step35_Text4});
    // Two handlers share the end of this text. The first sets the arrow and does not unsubscribe
    // itself; the second empties the event for both. They are added in that order.
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::UpgradeArrowStep_35);
    Bubble()->EventTextsDone.Add(this, &TutorialService::TextDoneStep_35);
}

void TutorialService::UpgradeArrowStep_35() {
    UITicketUpgradeNew* upgrade = ticketPopup_.get();
    engine::ui::Button* button = nullptr;
    // A popup closed while the text was up gives no button, and then no arrow is made.
    if (upgrade && Shown(upgrade))
        if (auto it = upgrade->ButtonByName.find("UpgradeButton"); it != upgrade->ButtonByName.end())
            button = it->second.get();
    // From below: above the button the card's ready mark shows.
    if (button) {
        engine::GameObject* arrow = AddArrow("35.5", ArrowKind::Clickable, Of(button));
        PointFromBelow(arrow);
        SortArrow(arrow, kArrowAbovePopups);
    }
}

void TutorialService::TextDoneStep_35() {
    // Clears the whole event, not just this handler, because UpgradeArrowStep_35 is still
    // registered on it.
    if (TutorialPopup* bubble = tutorialShowcase.get()) bubble->EventTextsDone.Clear();
}

void TutorialService::TicketChangedStep_35(int) {
    // The argument is not looked at: a change to any ticket ends the step. During it the popup's
    // lock leaves the upgrade button as the intended way there.
    if (ticketService_) ticketService_->EventTicketChanged.Remove(this, &TutorialService::TicketChangedStep_35);
    set_tutorialStep(36);
}

void TutorialService::TutorialStep_36() {
    // The blimp is enabled before its text appears. A missing service is reported, and the texts
    // go on.
    if (heightGoalService_)
        heightGoalService_->ForceEnableGreatBlimp();
    else
        Missing("the height-goal service");
    ShowTexts({TK::Tutorial_Step36_Text1});
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_36);
}

void TutorialService::TextDoneStep_36() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_36);
    CloseAllPopups();
    // Closes the popup of step 35 if it is still shown after the general close, then any upgrade
    // popup still found in the popup list. The reference is dropped so that nothing later reads
    // it.
    if (UITicketUpgradeNew* upgrade = ticketPopup_.get(); upgrade && Shown(upgrade)) upgrade->OnClickClose();
    if (UITicketUpgradeNew* upgrade = OpenPopupOf<UITicketUpgradeNew>()) upgrade->OnClickClose();
    ticketPopup_ = {};
    ShowTexts({TK::Tutorial_Step36_Text2, TK::Tutorial_Step36_Text3, TK::Tutorial_Step36_Text4});
    Bubble()->EventTextsDone.RemoveThenAdd(this, &TutorialService::TextDoneStep_36_2);
}

void TutorialService::TextDoneStep_36_2() {
    Bubble()->EventTextsDone.Remove(this, &TutorialService::TextDoneStep_36_2);
    // Finishing comes before quest 6 and step 37. The steps from 37 on mostly set up quests and no
    // longer lock the interface.
    FinishTutorial();
    if (miniQuestService_) miniQuestService_->ForceQuest(6);
    set_tutorialStep(37);
}

// ---- Steps 37 to 44: the last scripted quests -----------------------------------------------------

void TutorialService::TutorialStep_37() {
    // Waits for the reward of quest 6, not merely its completion. No text or arrow goes with this
    // step.
    if (miniQuestService_)
        miniQuestService_->EventQuestRewarded.RemoveThenAdd(this, &TutorialService::MiniQuestDoneStep_37);
}

void TutorialService::MiniQuestDoneStep_37() {
    if (miniQuestService_) miniQuestService_->EventQuestRewarded.Remove(this, &TutorialService::MiniQuestDoneStep_37);
    ShowTexts({TK::Tutorial_Step37_Text1, TK::Tutorial_Step37_Text2});
    // The step moves on without waiting for the two texts, so they may still be showing while step
    // 38 begins.
    set_tutorialStep(38);
}

engine::Routine TutorialService::ForceQuestAfterWait(int quest, int nextStep, bool timedOffer) {
    // From here odd steps wait for a reward, and the routines of steps 38, 40 and 42 space out the
    // next quest. In step 38, three game seconds pass, quest 7 is forced, the timed offer starts,
    // and step 39 waits for the reward.
    co_await engine::WaitForSeconds(kQuestSpacing);
    if (miniQuestService_) miniQuestService_->ForceQuest(quest);
    if (timedOffer && timedOfferService_) timedOfferService_->StartTimedOffer(0);
    set_tutorialStep(nextStep);
}

// Only this first routine of the three starts the timed offer. They hand back the shared routine
// as it is, with their quest and the step that follows.
engine::Routine TutorialService::RoutineStep_38() { return ForceQuestAfterWait(7, 39, true); }
engine::Routine TutorialService::RoutineStep_40() { return ForceQuestAfterWait(8, 41, false); }
engine::Routine TutorialService::RoutineStep_42() { return ForceQuestAfterWait(9, 43, false); }

void TutorialService::TutorialStep_39() {
    if (miniQuestService_)
        miniQuestService_->EventQuestRewarded.RemoveThenAdd(this, &TutorialService::MiniQuestDoneStep_39);
}

void TutorialService::MiniQuestDoneStep_39() {
    // Unsubscribed at once, because steps 41 and 43 use the same event for quests 8 and 9. Left
    // on, this handler would set the tutorial back to 40.
    if (miniQuestService_) miniQuestService_->EventQuestRewarded.Remove(this, &TutorialService::MiniQuestDoneStep_39);
    set_tutorialStep(40);
}

void TutorialService::TutorialStep_41() {
    if (miniQuestService_)
        miniQuestService_->EventQuestRewarded.RemoveThenAdd(this, &TutorialService::MiniQuestDoneStep_41);
}

void TutorialService::MiniQuestDoneStep_41() {
    // The reward of quest 8 leads to the pause of step 42, after which quest 9 is forced.
    if (miniQuestService_) miniQuestService_->EventQuestRewarded.Remove(this, &TutorialService::MiniQuestDoneStep_41);
    set_tutorialStep(42);
}

void TutorialService::TutorialStep_43() {
    if (miniQuestService_)
        miniQuestService_->EventQuestRewarded.RemoveThenAdd(this, &TutorialService::MiniQuestDoneStep_43);
}

void TutorialService::MiniQuestDoneStep_43() {
    if (miniQuestService_) miniQuestService_->EventQuestRewarded.Remove(this, &TutorialService::MiniQuestDoneStep_43);
    // Quest 9 is the last one forced here; its reward leads to the closing step.
    set_tutorialStep(44);
}

void TutorialService::TutorialStep_44() {
    // From here on random mini quests take the place of the scripted ones. Without a user the flag
    // cannot be set, but the tutorial is still marked as finished.
    if (UserData* user = userService_ ? userService_->User() : nullptr) user->GenerateRandomMiniQuests = true;
    set_tutorialStep(kFinishedStep);
}

}  // namespace game
