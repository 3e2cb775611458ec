/*
 * Extends the GameTest world to a headless game scene for screen tests. SetUp prepares the window
 * and services; a suite then calls LoadShippedTexts and MakeCameraAndPopups as it needs them, the
 * latter relying on the services SetUp registered. TearDown puts back the static state these steps
 * and the tests touch before the base fixture destroys the world.
 */
#include "support/scene_fixture.h"

#include <string>

#include "engine/core/time.h"
#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/io/settings.h"
#include "engine/sdl/backends.h"
#include "framework/popup/popup_module.h"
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
#include "ui/touch_service.h"

namespace testing_support {

void GameSceneTest::SetUp() {
    // Drawing and picture decoding first: the asset catalogue loads its pictures as start-up
    // initialises the services.
    engine::sdl::InstallHeadlessBackend(540, 960);
    GameTest::SetUp();
    game::GameModeManager::Reset();
    game::TouchService::TouchTime = 0;
}

void GameSceneTest::LoadShippedTexts(bool withLinks) {
    // Set before anything can fail, so that TearDown restores the texts and settings even when the
    // wait below gives up.
    textsBooted_ = true;
    game::TranslationManager::ResetForTests();
    game::TranslationModule::ResetStaticsForTests();
    // The text stays one closing brace short until SetDocumentForTests, so the links section can
    // still be appended as another top-level entry. The unused port makes the connection be
    // refused.
    std::string settings = R"({"translation":{"baseUrl":"http://127.0.0.1:)" +
                           std::to_string(LoopbackServer::UnusedPort()) +
                           R"(","projectKey":"key","version":"1.0"},"engine":{"http":{"defaultTimeoutSeconds":5}})";
    if (withLinks)
        settings += R"(,"links":{"webHost":"https://legal.example/","enginePrivacy":"https://engine.example/privacy"})";
    engine::Settings::SetDocumentForTests(settings + "}");
    engine::GameObject::Create("Boot")->AddComponent<game::TranslationManager>();
    ASSERT_TRUE(ui.Until(
        [] { return game::TranslationManager::Module() && game::TranslationManager::Module()->IsTranslationLoaded(); },
        600));
}

void GameSceneTest::MakeCameraAndPopups() {
    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    camera = camGo->AddComponent<engine::Camera>();
    popups = game::PopupModule::CreateInScene<game::FactoryPopups>();
    game::UseGamePopupParts(popups);
    game::ModuleManager::RegisterModule<game::IPopupModule>(popups);
    users = game::ServiceManager::GetService<game::UserService>();
    factoryService = game::ServiceManager::GetService<game::FactoryService>();
    // The user is loaded before the floor limit is set, so the 40 is the last value written here.
    users->InitializedLoad();
    factoryService->set_MaxLevels(40);
}

void GameSceneTest::TearDown() {
    // Settings are reloaded only if LoadShippedTexts replaced them.
    if (textsBooted_) {
        game::TranslationManager::ResetForTests();
        game::TranslationModule::ResetStaticsForTests();
        engine::Settings::Reload();
        textsBooted_ = false;
    }
    game::GameModeManager::Reset();
    game::TutorialService::TutorialDone = false;
    game::TouchService::TouchTime = 0;
    engine::Time::SetTimeScale(1);
    engine::Input::ResetInputAxes();
    GameTest::TearDown();
}

}  // namespace testing_support
