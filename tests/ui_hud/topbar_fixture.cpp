/*
 * Builds a running game scene for each test and leaves its live parts in the fixture's members.
 * SetUp goes from static flags and texts to camera, tower and top bar, running frames in between,
 * so the bar is fetched last. Open then works on that finished scene.
 */
#include "topbar_fixture.h"

#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/io/settings.h"
#include "engine/sdl/backends.h"
#include "framework/feedback/sound_system.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_manager.h"
#include "framework/translation/translation_module.h"
#include "progression/buff_service.h"
#include "simulation/factory_service.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/user_service.h"
#include "simulation/work_time_service.h"
#include "support/loopback_server.h"
#include "tutorial/tutorial_service.h"
#include "ui/popups/system_popups.h"
#include "ui/touch_service.h"
#include "ui/tower_view.h"

namespace topbar_test {

void TopBarTest::SetUp() {
    GameSceneTest::SetUp();
    game::TutorialService::TutorialDone = true;
    // This flag is static and outlives a test, so it is cleared here and again in TearDown.
    game::WorkTimeService::videoBonusActive = false;
    // The shipped texts, with no server reachable.
    ASSERT_NO_FATAL_FAILURE(LoadShippedTexts(true));
    MakeCameraAndPopups();
    factory = factoryService;
    buffs = game::ServiceManager::GetService<game::BuffService>();
    workTime = game::ServiceManager::GetService<game::WorkTimeService>();
    // The scene's sound system, whose mixer the options switch.
    engine::GameObject::Create("SoundSystem")->AddComponent<game::SoundSystem>();
    tower = game::BuildTowerScene();
    // A fatal failure here ends SetUp and skips the test body, though TearDown still runs.
    ASSERT_NE(tower, nullptr);
    testing_support::UseAnOrdinaryTown(tower);
    mainTop = engine::GameObject::Create("MainTop")->AddComponent<game::MainTop>();
    ui.Frames(1);
    game::ServiceManager::GetService<game::TutorialService>()->BuildFirstOffices();
    ui.Frames(2);
    // Borrowed from the controller after three frames in all; a test must not delete it.
    bar = mainTop->currentUi.get();
    ASSERT_NE(bar, nullptr);
}

void TopBarTest::TearDown() {
    game::WorkTimeService::videoBonusActive = false;
    GameSceneTest::TearDown();
}

game::IPopup* TopBarTest::Open(const engine::TemplateRef& popupTemplate, int layer, bool closeOthers) {
    game::IPopup* popup = popups->OpenPopup(popupTemplate, nullptr, layer, closeOthers, game::kShowBlocker);
    // Two frames pass before the caller sees the popup.
    ui.Frames(2);
    return popup;
}

}  // namespace topbar_test
