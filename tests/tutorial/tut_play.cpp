/*
 * Drives the tutorial from a saved step to a later one by giving the screen the input each step
 * needs and then waiting for the saved step number to change. PlayFromStep repeats PlayStep, whose
 * switch picks the input by step; room purchases, and hires from step 16 on, go through BuyRoom
 * and HireAnywhere, which earn the price before buying. PlayOpening is a separate fixed script for
 * steps 2 to 11. Failures travel up as AssertionResults, so a helper's message reaches the test
 * unchanged until PlayFromStep adds the step. The tower pointer is shared state and must be read
 * again after a reset, which PlayStep and HireAnywhere do first.
 */
#include "tut_play.h"

#include "config/types/quest_types.h"
#include "engine/core/log.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/popup/i_popup.h"
#include "framework/registry/service_manager.h"
#include "progression/boss_point_service.h"
#include "progression/goody_box_behaviour.h"
#include "progression/mini_quest.h"
#include "progression/mini_quest_service.h"
#include "simulation/factory_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "tutorial/tutorial_popup.h"
#include "tutorial/tutorial_service.h"
#include "ui/camera_controller.h"
#include "ui/hud/screen_animation_reset.h"
#include "ui/menu/purchasables.h"
#include "ui/menu/ui_purchase_popup.h"
#include "ui/script/ui_probe.h"

namespace tut_test {

namespace {
using game::TutorialService;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;
}  // namespace

// Earns only the shortfall plus one, so rounding cannot leave the balance just under the price:
// with 200 held and 250 needed, it earns 51. A balance that already suffices earns nothing. The
// balance is not read again and the result is success either way, so a purchase that still fails
// shows up in the caller's own count of rooms or staff.
AssertionResult TutorialPlayTest::WaitForMoney(double amount) {
    // The player waits while the staff earn it; the wait is shortened to the earning itself.
    const double missing = amount - factoryService->GetCurrentMoney().GetDouble();
    if (missing > 0) Earn(missing + 1);
    ui.Frames(1);
    return AssertionSuccess();
}

// Checks each popup in turn, so one call can close several that are open together. A popup that is
// not on screen is skipped, which makes the call harmless when nothing is open. The result of the
// press is dropped on purpose, because closing is only preparation for the step.
void TutorialPlayTest::CloseHirePopup() {
    for (const char* popup : {"UITimedOffer", "UIPurchaseEmployeePopup", "UIPurchasePopup"})
        if (ui.Shows(std::string(popup) + "/CloseButton")) {
            (void)ui.Press(std::string(popup) + "/CloseButton");
            ui.Frames(3);
        }
}

// Presses back at most eight times, with ten frames after each press, so a popup that refuses to
// close cannot hang the test. It returns before pressing once nothing but the bubble is open,
// since a back key on the bare screen would be a different input.
void TutorialPlayTest::CloseEveryPopup() {
    for (int i = 0; i < 8; ++i) {
        bool open = false;
        // The bubble is itself an active popup, and the back key does not close it. Without this
        // exclusion the loop would use up all eight presses whenever texts are showing.
        for (game::IPopup* popup : popups->ActivePopups())
            if (popup && !dynamic_cast<game::TutorialPopup*>(popup->PopupComponent())) open = true;
        if (!open) return;
        ui.Back();
        ui.Frames(10);
    }
}

void TutorialPlayTest::ClaimRewardIfOpen() {
    if (ui.Shows("UIQuestReward/ConfirmButton")) {
        (void)ui.Press("UIQuestReward/ConfirmButton");
        ui.Frames(3);
    }
}

// Opens the purchase popup from the room panel, earns the price read from that popup, buys, and
// then proves the purchase by the number of rooms. Whatever could cover the panel is cleared
// first, and the first failing press ends the attempt.
AssertionResult TutorialPlayTest::BuyRoom(const std::string& panelButton) {
    // Texts and other popups are cleared here only once the tutorial is done. While it runs,
    // tapping the bubble could move the script on, so that is left to the code of the step.
    if (TutorialService::TutorialDone) {
        if (BubbleShown())
            if (auto r = TapTextsAway(); !r) return r;
        CloseEveryPopup();
    }
    CloseHirePopup();
    // An open fold-out is closed by a tap beside it.
    if (ui.Shows("UIMainBottom/LayerBlocker")) {
        (void)ui.Press("UIMainBottom/LayerBlocker");
        ui.Frames(12);
    }
    // The panel is reached by moving the camera to the height of the top of the tower, at 1.5
    // world units a level: level 4 gives height 6. The 30 frames that follow let the view settle
    // before the button is pressed. Without a main camera controller the view stays as it is.
    if (game::CameraController* cam = game::CameraController::Main()) cam->ForceToLookAt(tower->BuildingLevel() * 1.5f);
    ui.Frames(30);
    // Taken before any press, so that a larger count afterwards can only come from this purchase.
    const std::size_t rooms = tower->AllRooms.size();
    if (auto r = ui.Press("NewRoomPanel/" + panelButton); !r) return r;
    ui.Frames(3);
    game::UIPurchasePopup* popup = menu->uiPurchasePopup.get();
    // A press can succeed without a purchasable being set on the popup. Checking the whole chain
    // here gives a readable failure instead of a null access when the price is read next.
    if (!popup || !popup->GetData() || !popup->GetData()->Purchasable)
        return AssertionFailure() << "no purchase popup for " << panelButton;
    // The money has to come after the popup is open, because the price is known only from the
    // popup's data.
    if (auto r = WaitForMoney(popup->GetData()->Purchasable->Price.GetDouble()); !r) return r;
    if (auto r = ui.Press("UIPurchasePopup/BuyButton"); !r) return r;
    ui.Frames(3);
    if (tower->AllRooms.size() <= rooms) return AssertionFailure() << panelButton << " was not built";
    return AssertionSuccess();
}

// Hires one employee and confirms it by the staff count. It begins from whatever is already open:
// a showing hire popup skips the menu, and an open fold-out skips the employees button. This lets
// steps call it several times in a row.
AssertionResult TutorialPlayTest::HireAnywhere(const std::string& role) {
    tower = factoryService->CurrentFactory.get();
    // No free desk means nobody can be seated, so an office is bought first. That purchase also
    // closes the hire popup and the fold-out, which is why the checks of what is open come after
    // it.
    if (!tower->NextFreeDesk(nullptr))
        if (auto r = BuyRoom("Office"); !r) return r;
    const std::size_t staff = tower->AllEmployees.size();
    if (!ui.Shows("UIPurchaseEmployeePopup")) {
        if (!ui.Shows("EmployeesMenu/" + role)) {
            if (auto r = ui.Press("ButtonEmployees"); !r) return r;
            ui.Frames(12);
        }
        if (auto r = ui.Press("EmployeesMenu/" + role); !r) return r;
        ui.Frames(3);
    }
    // The price comes from the open popup. If there is no popup or nothing to purchase, no money
    // is earned and the buy press below decides the outcome.
    if (auto* popup = engine::Object::FindObjectOfType<game::UIPurchaseEmployeePopup>(); popup && popup->purchasable)
        if (auto r = WaitForMoney(popup->purchasable->Price.GetDouble()); !r) return r;
    if (auto r = ui.Press("UIPurchaseEmployeePopup/BuyButton0"); !r) return r;
    ui.Frames(2);
    if (tower->AllEmployees.size() <= staff) return AssertionFailure() << "no " << role << " was hired";
    return AssertionSuccess();
}

// Plays a fixed sequence, unlike PlayStep, which looks at the step to choose its input. It
// therefore needs a start at exactly step 2, and checks the saved step at 6, 9, 11 and 12 so that
// a script that drifts is reported near the place where it went wrong.
AssertionResult TutorialPlayTest::PlayOpening() {
    if (User().TutorialStep != 2) return AssertionFailure() << "the opening starts at step 2";
    if (auto r = TapTextsAway(); !r) return r;
    if (auto r = TapTextsAway(); !r) return r;
    if (auto r = ui.Press("ButtonEmployees"); !r) return r;
    ui.Frames(12);
    for (int i = 0; i < 4; ++i)
        if (auto r = Hire("Programmer"); !r) return r;
    if (auto r = Tap(); !r) return r;
    if (auto r = TapTextsAway(); !r) return r;
    Earn(1000);
    if (!ui.Until([&] { return User().TutorialStep == 6; }, 600)) return AssertionFailure() << "no step 6";
    if (auto r = TapTextsAway(); !r) return r;
    if (auto r = ui.Press("UIQuestReward/ConfirmButton"); !r) return r;
    if (!ui.Until([&] { return HasArrow("D"); }, 600)) return AssertionFailure() << "no dirt at step 7";
    if (auto r = TapTextsAway(); !r) return r;
    if (auto r = Hire("Janitor"); !r) return r;
    if (auto r = Tap(2); !r) return r;
    if (auto r = TapTextsAway(); !r) return r;
    Earn(1000);
    if (!ui.Until([&] { return User().TutorialStep == 9; }, 600)) return AssertionFailure() << "no step 9";
    if (auto r = TapTextsAway(); !r) return r;
    // Desk index 14 exists only from a size of 15 on, hence the strict comparison.
    if (!ui.Until([&] { return tower->BreakableDesks.size() > 14; }, 60)) return AssertionFailure() << "no desk 14";
    if (auto r = Hire("Technician"); !r) return r;
    if (auto r = TapTextsAway(); !r) return r;
    Earn(2500);
    if (!ui.Until([&] { return User().TutorialStep == 11; }, 600)) return AssertionFailure() << "no step 11";
    if (auto r = TapTextsAway(); !r) return r;
    // The taps above must have carried step 11 over by themselves; no further frames are run for
    // it.
    if (User().TutorialStep != 12) return AssertionFailure() << "the opening ends at step " << User().TutorialStep;
    return AssertionSuccess();
}

// Remembers the step at entry, gives that step's input, and succeeds once the saved step differs
// from the remembered one. The number may rise by more than one, since tapping texts can run on
// into the lists of the next step. Callers should read the step again afterwards.
AssertionResult TutorialPlayTest::PlayStep() {
    const int step = User().TutorialStep;
    auto moved = [&] { return User().TutorialStep != step; };
    auto wait = [&](int frames) {
        return ui.Until(moved, frames) ? AssertionSuccess()
                                       : AssertionFailure() << "step " << step << " did not move on";
    };
    // The reset of step 33 builds a new tower.
    tower = factoryService->CurrentFactory.get();
    // A player closes the hire popup once done hiring.
    CloseHirePopup();
    switch (step) {
        case 2:
        case 4:
        case 11:
            if (auto r = TapTextsAway(); !r) return r;
            break;
        case 3:
            if (auto r = TapTextsAway(); !r) return r;
            // The loop ends as soon as the step changes, so staff already hired before this call
            // lower the number of hires needed; four is the upper limit.
            for (int i = 0; i < 4 && !moved(); ++i)
                if (auto r = Hire("Programmer"); !r) return r;
            break;
        case 5:
        case 8:
        case 10:
            if (auto r = TapTextsAway(); !r) return r;
            ClaimRewardIfOpen();
            Earn(step == 10 ? 2500 : 1000);
            break;
        case 6:
            if (auto r = TapTextsAway(); !r) return r;
            ClaimRewardIfOpen();
            break;
        case 7:
            if (!ui.Until([&] { return HasArrow("D"); }, 600)) return AssertionFailure() << "no dirt at step 7";
            ui.Frames(60);
            if (auto r = ArrowOnTarget("D"); !r) return r;
            if (auto r = TapTextsAway(); !r) return r;
            if (auto r = Hire("Janitor"); !r) return r;
            if (auto r = TapTextsAway(); !r) return r;
            break;
        case 9:
            if (auto r = TapTextsAway(); !r) return r;
            if (!ui.Until([&] { return tower->BreakableDesks.size() > 14; }, 60))
                return AssertionFailure() << "no desk 14";
            ui.Frames(60);
            if (HasArrow("B"))
                if (auto r = ArrowOnTarget("B"); !r) return r;
            if (auto r = Hire("Technician"); !r) return r;
            break;
        case 12:
            // This arrow belongs to the step's first texts, which the previous step's taps may
            // already have passed. It is checked only if it still shows, while 12.2 is required.
            if (HasArrow("12"))
                if (auto r = ArrowOnTarget("12"); !r) return r;
            if (auto r = TapTextsAway(); !r) return r;
            if (auto r = ArrowOnTarget("12.2"); !r) return r;
            if (auto r = BuyRoom("Kitchen"); !r) return r;
            break;
        case 13:
        case 19:
        case 24:
            if (auto r = TapTextsAway(); !r) return r;
            break;
        // These steps need no input; the wait after the switch lets them run out.
        case 14:
        case 20:
        case 22:
            break;
        case 15:
            // Exactly one tap, because arrow 15 has to be checked while the later texts are still
            // waiting. TapTextsAway would run past that moment.
            if (auto r = Tap(); !r) return r;
            if (auto r = ArrowOnTarget("15"); !r) return r;
            if (auto r = TapTextsAway(); !r) return r;
            break;
        case 16:
            if (auto r = TapTextsAway(); !r) return r;
            if (auto r = PressArrow("16"); !r) return r;
            ui.Frames(12);
            for (int i = 0; i < 2 && !moved(); ++i)
                if (auto r = HireAnywhere("Artist"); !r) return r;
            break;
        case 17:
            if (auto r = TapTextsAway(); !r) return r;
            if (auto r = ArrowOnTarget("17"); !r) return r;
            if (auto r = BuyRoom("Office"); !r) return r;
            if (auto r = TapTextsAway(); !r) return r;
            break;
        case 18:
            if (auto r = TapTextsAway(); !r) return r;
            for (int i = 0; i < 4 && !moved(); ++i) {
                if (auto r = HireAnywhere("Artist"); !r) return r;
                ui.Frames(30);
            }
            break;
        case 21:
            if (auto r = TapTextsAway(); !r) return r;
            ClaimRewardIfOpen();
            CloseHirePopup();
            if (auto r = PressArrow("21"); !r) return r;
            ui.Frames(3);
            if (auto r = PressArrow("21.2"); !r) return r;
            if (auto r = TapTextsAway(); !r) return r;
            break;
        case 23:
            ClaimRewardIfOpen();
            if (auto r = TapTextsAway(); !r) return r;
            // Up to eight hires of mixed roles, stopping at the first change of step. Offices are
            // added on the way by HireAnywhere when the desks run out.
            for (const char* role : {"Programmer", "Programmer", "Artist", "Janitor", "Technician", "Programmer",
                                     "Programmer", "Programmer"}) {
                if (moved()) break;
                if (auto r = HireAnywhere(role); !r) return r;
            }
            break;
        case 25: {
            // (Step 24's taps may have gone through step 25's first texts already.)
            if (HasArrow("25"))
                if (auto r = ArrowOnTarget("25"); !r) return r;
            if (auto r = TapTextsAway(); !r) return r;
            if (auto r = PressArrow("25.2"); !r) return r;
            ui.Frames(3);
            if (auto r = Tap(); !r) return r;
            if (auto r = Tap(3); !r) return r;
            const double before = users->User()->CurrentBossPoints().GetDouble();
            // The payment is measured as a difference, so the granted points must be in the
            // balance before it is read. Reading earlier would count the grant against the price.
            if (!ui.Until([&] { return users->User()->CurrentBossPoints().GetDouble() >= 50; }, 600))
                return AssertionFailure() << "the boss points did not arrive";
            const double held = users->User()->CurrentBossPoints().GetDouble();
            (void)before;
            if (auto r = TapTextsAway(); !r) return r;
            if (auto r = PressArrow("25.3"); !r) return r;
            // Points held before the press minus points left after it: 50 held and 0 left gives 50
            // paid. The field keeps -1 if the step never gets this far, which tells an unpaid
            // purchase from a free one.
            trainerPaid = held - users->User()->CurrentBossPoints().GetDouble();
            break;
        }
        case 26:
            if (auto r = TapTextsAway(); !r) return r;
            if (auto r = PressArrow("26"); !r) return r;
            ui.Frames(12);
            if (auto r = HireAnywhere("Trainer"); !r) return r;
            if (!ui.Until([&] { return ui.Shows("UIQuestReward/ConfirmButton"); }, 600))
                return AssertionFailure() << "no reward of mini quest 4";
            ClaimRewardIfOpen();
            break;
        case 27:
            if (auto r = TapTextsAway(); !r) return r;
            break;
        case 28: {
            if (auto r = TapTextsAway(); !r) return r;
            if (!ui.Until([&] { return users->User()->CurrentPremium() >= 50; }, 600))
                return AssertionFailure() << "the premium currency did not arrive";
            if (auto r = PressArrow("28.1"); !r) return r;
            ui.Frames(3);
            if (auto r = TapTextsAway(); !r) return r;
            // Read after the texts and directly before the press, so that only this purchase falls
            // between the two readings.
            const int held = users->User()->CurrentPremium();
            if (auto r = PressArrow("28.2"); !r) return r;
            skipADayPaid = held - users->User()->CurrentPremium();
            break;
        }
        case 29:
        case 30:
            if (auto r = TapTextsAway(); !r) return r;
            ui.Frames(2);
            // Tapping away the texts of step 29 can already lead into step 30. In that case step
            // 30 is played here as well, and one call goes from 29 to 31. If step 29 has not moved
            // yet, nothing is earned and the wait after the switch takes over.
            if (User().TutorialStep == 30 || (step == 30)) {
                Earn(4000);
                if (!ui.Until([&] { return User().TutorialStep == 31; }, 600))
                    return AssertionFailure() << "mini quest 5 did not complete";
            }
            break;
        case 31: {
            ClaimRewardIfOpen();
            if (auto r = TapTextsAway(); !r) return r;
            auto* box = engine::Object::FindObjectOfType<game::GoodyBoxBehaviour>();
            if (!box) return AssertionFailure() << "no goody box";
            // Landed, and its arrow over it.
            (void)ui.Until([&] { return box->goalReached; }, 300);
            ui.Frames(30);
            if (auto r = ArrowOnTarget("31"); !r) return r;
            // The condition itself taps, so the box is tried again on each check, at the position
            // it has at that moment, until its popup opens or the limit is reached.
            if (!ui.Until(
                    [&] {
                        if (!box) return true;
                        ui.TapWorld(box->transform()->position());
                        return ui.Shows("UIGoodyBoxPopup/CollectButton");
                    },
                    600))
                return AssertionFailure() << "the goody box could not be tapped";
            if (auto r = ui.Press("UIGoodyBoxPopup/CollectButton"); !r) return r;
            ui.Frames(3);
            break;
        }
        case 32: {
            if (auto r = Tap(); !r) return r;
            if (auto r = TapTextsAway(); !r) return r;
            if (auto r = PressArrow("32.1"); !r) return r;
            ui.Frames(3);
            if (auto r = TapTextsAway(); !r) return r;
            const int held = users->User()->CurrentPremium();
            if (auto r = PressArrow("32.2"); !r) return r;
            premiumResetPaid = held - users->User()->CurrentPremium();
            break;
        }
        case 33:
            if (auto r = TapTextsAway(); !r) return r;
            // Has to be read before arrow 33.3 is pressed, because that press sets off the reset
            // and the value would then describe a different state.
            resetReadyAtStep33 = users->ResetReady();
            if (auto r = PressArrow("33.3"); !r) return r;
            break;
        case 34:
            // The reset screen plays out; its taps skip it along.
            if (!ui.Until(
                    [&] {
                        // The bubble is checked before any input, so that a tap meant to skip the
                        // reset screen does not tap away the ticket texts. Each try then makes one
                        // input and runs 20 frames of its own. The tap at 270, 480 is the middle
                        // of the 540 x 960 screen.
                        if (BubbleShown()) return true;
                        // The start button once it is on screen, else a tap that skips ahead.
                        if (!HasArrow("ResetEffect") || !PressArrow("ResetEffect")) ui.Tap({270, 480});
                        ui.Frames(20);
                        return BubbleShown();
                    },
                    1200)) {
                auto* screen = engine::Object::FindObjectOfType<game::ScreenAnimationReset>();
                return AssertionFailure()
                       << "no ticket texts; reset screen " << (screen ? std::to_string(screen->animationPhase) : "gone")
                       << ", arrow " << HasArrow("ResetEffect") << " " << PressArrow("ResetEffect").message();
            }
            if (auto r = TapTextsAway(); !r) return r;
            break;
        case 35:
            if (auto r = TapTextsAway(); !r) return r;
            if (auto r = PressArrow("35.1"); !r) return r;
            ui.Frames(3);
            if (auto r = PressArrow("35.2"); !r) return r;
            if (auto r = PressArrow("35.3"); !r) return r;
            if (auto r = TapTextsAway(); !r) return r;
            if (auto r = PressArrow("35.4"); !r) return r;
            ui.Frames(3);
            if (auto r = TapTextsAway(); !r) return r;
            if (auto r = PressArrow("35.5"); !r) return r;
            break;
        case 36:
            if (auto r = TapTextsAway(); !r) return r;
            break;
        case 37:
        case 39:
        case 41:
        case 43: {
            // Free play: whatever the running scripted quest asks for.
            const game::MiniQuest* quest = quests->Running();
            // Forty rounds bound the free play. Each round first clears texts, rewards and popups,
            // since these would cover the buttons, and only then looks at the quest, which the
            // clearing may have changed.
            for (int i = 0; i < 40 && !moved(); ++i) {
                if (BubbleShown())
                    if (auto r = TapTextsAway(); !r) return r;
                ClaimRewardIfOpen();
                CloseEveryPopup();
                // A finished quest needs no more input, only time to be replaced or to move the
                // step on. The pause uses up one of the forty rounds.
                if (quests->Running() && quests->Running()->QuestDone) {
                    ui.Frames(30);
                    continue;
                }
                quest = quests->Running();
                // With no quest running the goal falls back to SC, which reaches the earning
                // branch below, so time and money still go on. Hire and Level are the two goals
                // that need a purchase; each other goal is served by earning.
                const auto goal = quest ? quest->Trigger : game::MiniQuestTrigger::SC;
                if (goal == game::MiniQuestTrigger::Hire) {
                    if (auto r = HireAnywhere("Programmer"); !r) return r;
                } else if (goal == game::MiniQuestTrigger::Level) {
                    if (auto r = BuyRoom("Office"); !r) return r;
                } else {
                    Earn(5000);
                    ui.Frames(30);
                }
            }
            break;
        }
        case 38:
        case 40:
        case 42:
        case 44:
            break;
        // Reached for a saved step outside 2 to 44, so a new tutorial step fails here at once
        // until it gets a case.
        default:
            return AssertionFailure() << "no play for step " << step;
    }
    return wait(600);
}

// Plays whole steps until the saved step is at least the target, so it can end beyond it: from 29
// to 30 may stop at 31, because PlayStep can take both in one call. With equal bounds it succeeds
// without playing anything.
AssertionResult TutorialPlayTest::PlayFromStep(int from, int to) {
    if (User().TutorialStep != from) return AssertionFailure() << "at step " << User().TutorialStep << ", not " << from;
    while (User().TutorialStep < to) {
        const int step = User().TutorialStep;
        if (auto r = PlayStep(); !r) return r << " (step " << step << ")";
    }
    return AssertionSuccess();
}

}  // namespace tut_test
