#include "playthrough_fixture.h"

#include <cctype>

#include "engine/input/input.h"
#include "engine/io/settings.h"
#include "engine/sdl/backends.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/feedback/sound_system.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_manager.h"
#include "framework/translation/translation_module.h"
#include "simulation/factory_service.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/user_service.h"
#include "support/loopback_server.h"
#include "tutorial/tutorial_service.h"
#include "ui/popups/system_popups.h"
#include "ui/script/ui_probe.h"
#include "ui/touch_service.h"

namespace playthrough_test {

namespace {

bool IsInside(const engine::GameObject* inner, const engine::GameObject* outer) {
    for (const engine::GameObject* g = inner; g; g = g->parent())
        if (g == outer) return true;
    return false;
}

/// The names of the buttons that lead out of a popup: closing it, going back, or the one answer
/// it asks for (a notice's confirmation, a reward's collection).
bool LeadsOut(const std::string& name) {
    for (const char* word : {"Close", "Back", "Confirm", "Collect", "Claim", "Ok", "Quit", "Decline"})
        if (name.find(word) != std::string::npos) return true;
    return false;
}

}  // namespace

void PlaythroughTest::SetUp() {
    GameSceneTest::SetUp();
    game::TutorialService::TutorialDone = true;

    // The shipped texts: no translation server answers.
    ASSERT_NO_FATAL_FAILURE(LoadShippedTexts(true));
    MakeCameraAndPopups();

    // The scene as it loads: the sound system, the game menu (bottom bar, tower, panels), the top bar.
    engine::GameObject::Create("SoundSystem")->AddComponent<game::SoundSystem>();
    menu = engine::GameObject::Create("GameRoot")->AddComponent<game::GameMenu>();
    tower = menu->factory.get();
    ASSERT_NE(tower, nullptr);
    testing_support::UseAnOrdinaryTown(tower);
    mainTop = engine::GameObject::Create("MainTop")->AddComponent<game::MainTop>();
    ui.Frames(1);
    game::ServiceManager::GetService<game::TutorialService>()->BuildFirstOffices();
    ui.Frames(3);
    ASSERT_EQ(tower->BuildingLevel(), 5);
}

double PlaythroughTest::Money() const { return factoryService->GetCurrentMoney().GetDouble(); }

std::vector<game::IPopup*> PlaythroughTest::ShownPopups() const {
    std::vector<game::IPopup*> out;
    for (game::IPopup* p : popups->OpenedPopups())
        if (p->GetGameObject()->activeInHierarchy()) out.push_back(p);
    return out;
}

std::vector<std::string> PlaythroughTest::ScreenFaults() const {
    std::vector<std::string> faults = game::uiprobe::ScreenProblems();
    // The popup in front needs a way out a finger reaches now; one behind it, a way out for when
    // the front one has gone.
    const game::IPopup* front = popups->CurrentPopup();
    for (game::IPopup* popup : ShownPopups()) {
        bool wayOut = false;
        for (engine::ui::Button* button : popup->GetGameObject()->GetComponentsInChildren<engine::ui::Button>()) {
            if (!button->isActiveAndEnabled() || !button->IsInteractable() || !LeadsOut(button->gameObject()->name()))
                continue;
            engine::Vector2 at;
            if (popup != front || game::uiprobe::PressPoint(button->gameObject(), &at)) {
                wayOut = true;
                break;
            }
        }
        if (!wayOut) faults.push_back(game::uiprobe::PathOf(popup->GetGameObject()) + " has no button that leads out");
    }
    return faults;
}

::testing::AssertionResult PlaythroughTest::ScreenIsSound(const std::string& screen) const {
    const std::vector<std::string> faults = ScreenFaults();
    if (faults.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "on the screen \"" << screen << "\":";
    for (const std::string& f : faults) failure << "\n  " << f;
    return failure;
}

::testing::AssertionResult PlaythroughTest::BlockerPoint(engine::Vector2* at) const {
    game::IPopup* current = popups->CurrentPopup();
    if (!current || !current->Layer()) return ::testing::AssertionFailure() << "no popup is open";
    const engine::GameObject* blocker = popups->LayerBlocker(*current->Layer());
    if (!blocker || !blocker->activeInHierarchy())
        return ::testing::AssertionFailure() << game::uiprobe::PathOf(current->GetGameObject()) << " shows no blocker";
    // Rows from the middle outward: a tap beside the popup, where a player would put it.
    for (float dy : {0.f, 60.f, -60.f, 120.f, -120.f, 200.f, -200.f, 300.f, -300.f, 400.f, -400.f, 460.f, -460.f})
        for (float x = 10; x < 540; x += 20) {
            const engine::Vector2 p{x, 480 + dy};
            const engine::GameObject* top = game::uiprobe::TopElementAt(p);
            if (top && IsInside(top, blocker)) {
                *at = p;
                return ::testing::AssertionSuccess();
            }
        }
    return ::testing::AssertionFailure() << "the popup " << game::uiprobe::PathOf(current->GetGameObject())
                                         << " covers its blocker everywhere";
}

}  // namespace playthrough_test
