/*
 * Boots the whole game inside the test process and can quit and start it again on the same game
 * folder. Boot points the settings at a dead local address, loads the start scene and pumps frames
 * until the game is ready, then fills the pointers that tests use. Process-wide state outlives a
 * world, so it is cleared before the first boot, between launches and at the end.
 */
#include "boot_fixture.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "backend/backend_core_module.h"
#include "backend/notification_sub_module.h"
#include "backend/payment_service.h"
#include "devtools/developer_run.h"
#include "engine/core/application.h"
#include "engine/io/resources.h"
#include "engine/io/settings.h"
#include "engine/sdl/backends.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/startup/game_entry.h"
#include "framework/startup/game_manager.h"
#include "framework/translation/translation_manager.h"
#include "framework/translation/translation_module.h"
#include "services/ad_service.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "support/loopback_server.h"
#include "tutorial/tutorial_popup.h"
#include "tutorial/tutorial_service.h"

namespace dev_tools_test {

void BootTest::SetUp() {
    EngineTest::SetUp();
    engine::sdl::InstallHeadlessBackend(540, 960);
    // Kept because a developer boot turns the flag on for the whole process; TearDown puts this
    // value back.
    wasDevelopment_ = engine::Application::isDevelopmentBuild();
    ResetStatics();
}

void BootTest::TearDown() {
    engine::World::Reset();
    ResetStatics();
    game::DeveloperRun::SetActive(false);
    engine::Application::SetDevelopmentBuild(wasDevelopment_);
    engine::Application::ClearQuitRequest();
    // Drops the settings document that Boot put in place, so later tests don't inherit the dead
    // address.
    engine::Settings::Reload();
    EngineTest::TearDown();
}

void BootTest::ResetStatics() {
    game::ServiceManager::ResetForTests();
    game::ModuleManager::ResetForTests();
    game::TranslationModule::ResetStaticsForTests();
    game::TranslationManager::ResetForTests();
    game::NotificationSubModule::OnSupportActive().Clear();
    game::NotificationSubModule::OnUserBlocked().Clear();
    game::BackendCoreModule::ResetStaticsForTests();
    game::GameModeManager::Reset();
    engine::Application::SetInternetReachabilityOverride(std::nullopt);
    game::PaymentService::PaymentInProgress = false;
    game::AdService::VideoInProgress = false;
}

void BootTest::Boot(bool developer) {
    game::DeveloperRun::SetActive(developer);
    if (developer) engine::Application::SetDevelopmentBuild(true);
    std::ifstream in(engine::Resources::SourceAssetsDir() / "settings.json");
    std::stringstream text;
    text << in.rdbuf();
    auto settings = nlohmann::json::parse(text.str());
    // Nothing listens on this port, so configuration and translation requests can't reach a real
    // server and the result doesn't depend on the network.
    const std::string nobody = "http://127.0.0.1:" + std::to_string(testing_support::LoopbackServer::UnusedPort());
    settings["config"]["baseUrl"] = nobody;
    settings["config"]["allowPlainHttp"] = true;
    settings["translation"]["baseUrl"] = nobody;
    // Has to come before the content is registered and the scene loads, so that startup sees the
    // changed addresses.
    engine::Settings::SetDocumentForTests(settings.dump());
    game::RegisterGameContent();
    engine::SceneManager::LoadSceneImmediate(game::StartSceneName());
    auto* manager = engine::Object::FindObjectOfType<game::GameManager>();
    // A failed ASSERT leaves only Boot, not the test that called it, so the pointers below may
    // still be null afterwards.
    ASSERT_NE(manager, nullptr);
    // Taken before pumping: the reference turns false once the loading screen is destroyed, which
    // is half of the wait condition.
    engine::Ref<engine::GameObject> loading = manager->LoadScreenObject;
    ASSERT_TRUE(testing_support::PumpUntil([&] { return !loading && manager->configModuleReady(); }, 30));
    ASSERT_TRUE(manager->startupError().empty()) << manager->startupError();
    users = game::ServiceManager::GetService<game::UserService>();
    factoryService = game::ServiceManager::GetService<game::FactoryService>();
    tower = factoryService->CurrentFactory.get();
    popups = game::ModuleManager::GetModule<game::IPopupModule>();
    ASSERT_NE(tower, nullptr);
    // A player past the tutorial: its speech bubble and locks would cover the tools.
    if (auto* tutorial = game::ServiceManager::TryGetService<game::TutorialService>();
        tutorial && users->User() && !users->User()->TutorialDone) {
        users->User()->TutorialStep = game::TutorialService::kFinishedStep;
        tutorial->FinishTutorial();
        if (game::TutorialPopup* bubble = tutorial->tutorialShowcase.get()) popups->ClosePopup(bubble);
    }
    ui.Frames(2);
}

void BootTest::Relaunch(bool developer) {
    // Sent while the world still exists, since the quit save needs the running game's state.
    engine::World::Get().SendApplicationQuit();
    engine::World::Reset();
    ResetStatics();
    // The old tower went with its world; if the next boot stops early, tests find null instead of
    // a stale pointer.
    tower = nullptr;
    Boot(developer);
}

}  // namespace dev_tools_test
