/*
 * Builds the tutorial's scene for a test and plays it through the screen, so a step moves on by
 * the same presses a player makes. SetUp fetches the services, MakeScene then creates the menu,
 * bar and tower, and Launch raises the scene event last, once those objects exist. The input
 * helpers record faults of the bubble and arrows in tutorialFaults before they press, and return
 * an assertion result that stops at the first press that fails. Faults noted on the way do not
 * stop a press; a test has to check the list itself.
 */
#include "tut_fixture.h"

#include <algorithm>

#include <algorithm>
#include "backend/backend_core_module.h"
#include "engine/core/scene.h"
#include "engine/gfx/backend.h"
#include "engine/input/input.h"
#include "engine/io/settings.h"
#include "engine/sdl/backends.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_manager.h"
#include "framework/translation/translation_module.h"
#include "progression/boss_point_service.h"
#include "progression/mini_quest_service.h"
#include "simulation/factory_service.h"
#include "simulation/time_service.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "support/loopback_server.h"
#include "tutorial/tutorial_arrows.h"
#include "ui/hud/main_top.h"
#include "ui/hud/ui_main_top_new.h"
#include "ui/popups/system_popups.h"
#include "ui/script/ui_probe.h"
#include "ui/touch_service.h"

namespace tut_test {

namespace {
void ResetGates() {
    // The gates are static members, so a value set in one test would still be there for the next
    // one in the same process.
    game::TutorialService::TutorialDone = game::TutorialService::SpawnDirt = game::TutorialService::BreakComputer =
        game::TutorialService::NeedKitchen = game::TutorialService::NeedBathroom = game::TutorialService::NeedFunZone =
            false;
}
}  // namespace

void TutorialTest::SetUp() {
    GameSceneTest::SetUp();
    ResetGates();
    game::BackendCoreModule::Offline = false;

    // A fatal failure inside a helper returns only from that helper; the wrapper makes SetUp stop
    // as well.
    ASSERT_NO_FATAL_FAILURE(LoadShippedTexts());
    MakeCameraAndPopups();
    boss = game::ServiceManager::GetService<game::BossPointService>();
    quests = game::ServiceManager::GetService<game::MiniQuestService>();
    clock = game::ServiceManager::GetService<game::TimeService>();
    tutorial = game::ServiceManager::GetService<game::TutorialService>();
}

// Without the top bar, mainTop and top stay null. With it, currentUi is read only after a frame
// has run.
void TutorialTest::MakeScene(bool withTopBar) {
    menu = engine::GameObject::Create("GameRoot")->AddComponent<game::GameMenu>();
    bar = menu->uiMainBottom.get();
    tower = menu->factory.get();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(tower, nullptr);
    if (withTopBar) mainTop = engine::GameObject::Create("MainTop")->AddComponent<game::MainTop>();
    ui.Frames(1);
    if (!withTopBar) return;
    top = mainTop->currentUi.get();
    ASSERT_NE(top, nullptr);
}

void TutorialTest::Launch() {
    engine::Scene scene;
    scene.name = "Game";
    // No scene is loaded here: only the event is raised, for whatever has subscribed to it by now.
    engine::SceneManager::sceneLoaded().Invoke(scene, engine::LoadSceneMode::Single);
    ui.Frames(3);
}

void TutorialTest::TearDown() {
    // Cleared here as well as in SetUp, so that tests of other fixtures in the same process also
    // start with closed gates.
    ResetGates();
    game::BackendCoreModule::Offline = false;
    GameSceneTest::TearDown();
}

game::UserData& TutorialTest::User() const { return *users->User(); }

bool TutorialTest::BubbleShown() const { return ui.Shows("TutorialPopup"); }

std::string TutorialTest::BubbleText() const { return ui.Text("TutorialPopup/TutorialTextBox"); }

// An unknown button name gives false, just as a locked button does.
bool TutorialTest::Interactable(const std::string& name) const {
    engine::ui::Button* b = bar->Button(name);
    return b && b->interactable();
}

// A label whose entry no longer holds an object counts as no arrow.
bool TutorialTest::HasArrow(const std::string& label) const {
    auto it = tutorial->TutorialArrows.find(label);
    return it != tutorial->TutorialArrows.end() && it->second.get() != nullptr;
}

void TutorialTest::BackAsAPlayer() {
    ui.Back();
    ui.Frames(3);
    if (ui.Shows("UICloseGamePopup")) {
        ui.Back();
        ui.Frames(3);
    }
}

::testing::AssertionResult TutorialTest::ArrowOnTarget(const std::string& label) const {
    auto it = tutorial->TutorialArrows.find(label);
    engine::GameObject* arrow = it == tutorial->TutorialArrows.end() ? nullptr : it->second.get();
    if (!arrow) return ::testing::AssertionFailure() << "no arrow \"" << label << "\"";
    // The arrow bobs away from its rest by up to its amplitude, read as the play script reads it.
    if (!game::uiprobe::PointerBob) return ::testing::AssertionFailure() << "the tutorial installed no arrow bob";
    // The tolerance follows the arrow's own bob: a bob of 10 allows a distance of 14.
    const float bob = game::uiprobe::PointerBob(arrow);
    std::string why;
    if (!game::uiprobe::ArrowOnTarget(arrow, bob + 4.f, &why))
        return ::testing::AssertionFailure() << "the arrow \"" << label << "\" " << why;
    return ::testing::AssertionSuccess();
}

void TutorialTest::LookAtTheTutorial() {
    auto note = [&](const std::string& fault) {
        const std::string line = "step " + std::to_string(User().TutorialStep) + ": " + fault;
        // The step number is part of the compared line, so a fault seen twice in step 3 is kept
        // once, but seen again in step 4 it is added anew.
        if (std::find(tutorialFaults.begin(), tutorialFaults.end(), line) == tutorialFaults.end())
            tutorialFaults.push_back(line);
    };
    for (const std::string& p : game::uiprobe::ScreenProblems())
        if (p.find("TutorialPopup") != std::string::npos || p.find("TutorialArrow") != std::string::npos) note(p);
    // (An arrow on something that is still coming in, the reset screen's text, shows once it is in.)
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // Arrows that are inactive, without a parent, or whose target's point lies off the screen are
    // passed over; a point exactly on the edge still counts as on it.
    for (const auto& [label, arrow] : tutorial->TutorialArrows) {
        engine::Vector2 at;
        if (!arrow || !arrow->activeInHierarchy() || !arrow->transform()->parent() ||
            !game::uiprobe::ScreenPoint(arrow->transform()->parent()->gameObject(), &at) || at.x < 0 || at.y < 0 ||
            at.x > w || at.y > h)
            continue;
        if (auto r = ArrowOnTarget(label); !r) note(r.message());
    }
}

::testing::AssertionResult TutorialTest::PressArrow(const std::string& label) {
    LookAtTheTutorial();
    if (auto r = ArrowOnTarget(label); !r) return r;
    if (backBeforeEachInput) BackAsAPlayer();
    // Looked up again because the back key ran frames, in which the arrow may have gone or
    // changed.
    auto it = tutorial->TutorialArrows.find(label);
    engine::GameObject* arrow = it == tutorial->TutorialArrows.end() ? nullptr : it->second.get();
    if (!arrow) return ::testing::AssertionFailure() << "no arrow \"" << label << "\"";
    engine::Transform* target = arrow->transform()->parent();
    if (!target) return ::testing::AssertionFailure() << "the arrow \"" << label << "\" has no target";
    // A label inside a button (the party popup's) is pressed through its button, as a finger does.
    engine::Transform* pressed = target;
    while (pressed && !pressed->gameObject()->GetComponent<engine::ui::Selectable>()) pressed = pressed->parent();
    // When neither the target nor any parent is a Selectable, the target itself is pressed.
    auto r = ui.Press(game::uiprobe::PathOf((pressed ? pressed : target)->gameObject()));
    ui.Frames(2);
    return r;
}

::testing::AssertionResult TutorialTest::TapTextsAway(int n) {
    // Stops as soon as the bubble is gone, so a bubble already closed needs no tap and succeeds.
    for (int i = 0; i < n && BubbleShown(); ++i) {
        LookAtTheTutorial();
        if (backBeforeEachInput) BackAsAPlayer();
        if (auto r = ui.Press("TutorialPopup/ClickArea"); !r) return r;
        ui.Frames(2);
    }
    if (BubbleShown()) return ::testing::AssertionFailure() << "the bubble still shows \"" << BubbleText() << "\"";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TutorialTest::Tap(int n) {
    // Unlike TapTextsAway this does not look whether the bubble shows, so one tap too many fails
    // at the press.
    for (int i = 0; i < n; ++i) {
        LookAtTheTutorial();
        if (backBeforeEachInput) BackAsAPlayer();
        if (auto r = ui.Press("TutorialPopup/ClickArea"); !r) return r;
        ui.Frames(2);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TutorialTest::Hire(const std::string& role) {
    if (backBeforeEachInput) BackAsAPlayer();
    // Starts from whatever is already open: with the purchase popup up, role is not looked at and
    // the first buy button is pressed directly. The back key comes before this check, so the check
    // sees what that key left open.
    if (!ui.Shows("UIPurchaseEmployeePopup")) {
        if (!ui.Shows("EmployeesMenu/" + role)) {
            if (auto r = ui.Press("ButtonEmployees"); !r) return r;
            ui.Frames(12);
        }
        if (auto r = ui.Press("EmployeesMenu/" + role); !r) return r;
        ui.Frames(3);
    }
    if (auto r = ui.Press("UIPurchaseEmployeePopup/BuyButton0"); !r) return r;
    ui.Frames(2);
    return ::testing::AssertionSuccess();
}

// Runs no frame, so a caller that expects a change on the screen has to run some.
void TutorialTest::Earn(double amount) {
    users->AddCurrency(game::HexavigesimalNumber(amount), game::OfferType::SoftCurrencyOffer);
}

}  // namespace tut_test
