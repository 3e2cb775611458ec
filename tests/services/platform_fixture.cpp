/*
 * Builds the state that every platform case starts from and takes it down again. SetUp goes from
 * the outside in: headless screen, ad network, assets and settings come first, then the base
 * fixture, and only then the popups, the user, the ad service and the translation, which rely on
 * them. The helpers then drive the ad service through network and read results from popups.
 */
#include "platform_fixture.h"

#include <nlohmann/json.hpp>

#include "backend/backend_core_module.h"
#include "engine/core/prefs.h"
#include "engine/io/resources.h"
#include "engine/io/settings.h"
#include "engine/sdl/backends.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_manager.h"
#include "framework/translation/translation_module.h"
#include "services/ad_service.h"
#include "simulation/user_service.h"
#include "support/loopback_server.h"
#include "ui/popups/system_popups.h"

namespace platform_test {

void PlatformTest::UseShippedSettings(const std::string& changes) {
    auto settings = nlohmann::json::parse(engine::Resources::LoadText("settings").value());
    // No translation server answers: the shipped texts are read.
    settings["translation"]["baseUrl"] =
        "http://127.0.0.1:" + std::to_string(testing_support::LoopbackServer::UnusedPort());
    // Merged last, so a case can override even the translation address; a null in the changes
    // removes its key.
    settings.merge_patch(nlohmann::json::parse(changes));
    engine::Settings::SetDocumentForTests(settings.dump());
}

void PlatformTest::SetUp() {
    engine::sdl::InstallHeadlessBackend(540, 960);
    // Without scripted ads network stays null, which WaitForFirstLoad reports as a failure.
    if (scriptedAds_) network = testing_support::ScriptedAdNetwork::Install();
    // The root must be set before UseShippedSettings, which loads the settings text through it.
    engine::Resources::SetAssetsRootForTests(engine::Resources::SourceAssetsDir());
    UseShippedSettings();
    GameTest::SetUp();
    popups = game::PopupModule::CreateInScene<game::FactoryPopups>();
    game::UseGamePopupParts(popups);
    game::ModuleManager::RegisterModule<game::IPopupModule>(popups);
    users = game::ServiceManager::GetService<game::UserService>();
    users->InitializedLoad();
    user = users->User();
    ASSERT_NE(user, nullptr);
    ads = game::ServiceManager::GetService<game::AdService>();
    game::TranslationManager::ResetForTests();
    game::TranslationModule::ResetStaticsForTests();
    engine::GameObject::Create("Boot")->AddComponent<game::TranslationManager>();
    ASSERT_TRUE(ui.Until(
        [] { return game::TranslationManager::Module() && game::TranslationManager::Module()->IsTranslationLoaded(); },
        600));
}

void PlatformTest::TearDown() {
    game::TranslationManager::ResetForTests();
    game::TranslationModule::ResetStaticsForTests();
    // A static flag outlives the case, so one that went offline must not leave the next one
    // offline.
    game::BackendCoreModule::Offline = false;
    GameTest::TearDown();
    engine::Settings::Reload();
}

void PlatformTest::WaitForFirstLoad() {
    ASSERT_NE(network, nullptr);
    ASSERT_TRUE(ui.Until([&] { return network->current() != nullptr; }, 200));
}

void PlatformTest::MakeVideoReady() {
    engine::PlayerPrefs::SetString("Marlix.VideoAdsActivated", "true");
    WaitForFirstLoad();
    network->CompleteLoad();
    ASSERT_TRUE(ads->IsVideoReady());
}

// Takes the first active popup that is a basic popup with data; others are skipped.
std::string PlatformTest::MessageBody() const {
    for (game::IPopup* p : popups->ActivePopups())
        if (auto* basic = dynamic_cast<game::UIBasicPopup*>(p->PopupComponent()); basic && basic->popupData())
            return basic->popupData()->BodyText;
    return {};
}

}  // namespace platform_test
