/*
 * Sets up a headless tower scene with the top bar for each test and puts shared static state back
 * afterwards. SetUp goes from backend and translations through popups and services to the tower
 * and then the bar, running frames where a stage needs the game loop to advance. Open puts a popup
 * on the same scene through the module SetUp made.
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
#include "simulation/user_service.h"
#include "simulation/view/tower_view.h"
#include "simulation/work_time_service.h"
#include "support/loopback_server.h"
#include "tutorial/tutorial_service.h"
#include "ui/game_mode_manager.h"
#include "ui/popups/system_popups.h"
#include "ui/touch_service.h"

namespace topbar_test {

void TopBarTest::SetUp() {
    // Comes before the base SetUp, which therefore already runs on a 540 by 960 portrait screen.
    engine::sdl::InstallHeadlessBackend(540, 960);
    GameTest::SetUp();
    game::GameModeManager::Reset();
    game::TutorialService::TutorialDone = true;
    game::WorkTimeService::videoBonusActive = false;
    // The shipped texts, with no server reachable.
    game::TranslationManager::ResetForTests();
    game::TranslationModule::ResetStaticsForTests();
    engine::Settings::SetDocumentForTests(
        R"({"translation":{"baseUrl":"http://127.0.0.1:)" +
        std::to_string(testing_support::LoopbackServer::UnusedPort()) +
        R"(","projectKey":"key","version":"1.0"},"engine":{"http":{"defaultTimeoutSeconds":5}},)"
        R"("links":{"webHost":"https://legal.example/","enginePrivacy":"https://engine.example/privacy"}})");
    engine::GameObject::Create("Boot")->AddComponent<game::TranslationManager>();
    // The load is awaited for up to 600 frames. Module() is tested first because it can still be
    // null in the early ones. A failed assertion leaves SetUp at once, with the pointers below
    // unassigned.
    ASSERT_TRUE(ui.Until(
        [] { return game::TranslationManager::Module() && game::TranslationManager::Module()->IsTranslationLoaded(); },
        600));

    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    camGo->AddComponent<engine::Camera>();
    popups = game::PopupModule::CreateInScene<game::FactoryPopups>();
    game::UseGamePopupParts(popups);
    // Code that asks ModuleManager for the interface gets the very object the fixture holds in
    // popups.
    game::ModuleManager::RegisterModule<game::IPopupModule>(popups);
    users = game::ServiceManager::GetService<game::UserService>();
    factory = game::ServiceManager::GetService<game::FactoryService>();
    buffs = game::ServiceManager::GetService<game::BuffService>();
    workTime = game::ServiceManager::GetService<game::WorkTimeService>();
    users->InitializedLoad();
    factory->set_MaxLevels(40);
    // The scene's sound system, whose mixer the options switch.
    engine::GameObject::Create("SoundSystem")->AddComponent<game::SoundSystem>();
    tower = game::BuildTowerScene();
    ASSERT_NE(tower, nullptr);
    testing_support::UseAnOrdinaryTown(tower);
    mainTop = engine::GameObject::Create("MainTop")->AddComponent<game::MainTop>();
    ui.Frames(1);
    game::ServiceManager::GetService<game::TutorialService>()->BuildFirstOffices();
    ui.Frames(2);
    // A plain pointer read once, after the frames above: if MainTop later puts another UI in
    // currentUi, bar does not follow it.
    bar = mainTop->currentUi.get();
    ASSERT_NE(bar, nullptr);
}

// Touches only static state and none of the fixture's pointers, so it also works after a SetUp
// that stopped halfway.
void TopBarTest::TearDown() {
    game::TranslationManager::ResetForTests();
    game::TranslationModule::ResetStaticsForTests();
    engine::Settings::Reload();
    game::GameModeManager::Reset();
    game::TutorialService::TutorialDone = false;
    game::TouchService::TouchTime = 0;
    game::WorkTimeService::videoBonusActive = false;
    engine::Time::SetTimeScale(1);
    engine::Input::ResetInputAxes();
    GameTest::TearDown();
}

game::IPopup* TopBarTest::Open(const engine::TemplateRef& popupTemplate, int layer, bool closeOthers) {
    game::IPopup* popup = popups->OpenPopup(popupTemplate, nullptr, layer, closeOthers, game::kShowBlocker);
    // Two frames let the popup start and lay itself out before the test looks at it. The result is
    // not checked, so a null from OpenPopup reaches the caller.
    ui.Frames(2);
    return popup;
}

}  // namespace topbar_test
