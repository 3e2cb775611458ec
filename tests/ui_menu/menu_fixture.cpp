#include "menu_fixture.h"

#include "backend/backend_core_module.h"
#include "engine/input/input.h"
#include "engine/io/settings.h"
#include "engine/sdl/backends.h"
#include "engine/ui/factory.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_manager.h"
#include "framework/translation/translation_module.h"
#include "progression/boss_point_service.h"
#include "simulation/factory_service.h"
#include "simulation/user_service.h"
#include "support/loopback_server.h"
#include "tutorial/tutorial_service.h"
#include "ui/game_mode_manager.h"
#include "ui/popups/system_popups.h"
#include "ui/touch_service.h"

namespace menu_test {

void MenuTest::SetUp() {
    engine::sdl::InstallHeadlessBackend(540, 960);
    GameTest::SetUp();
    game::GameModeManager::Reset();
    game::TutorialService::TutorialDone = true;
    game::TouchService::TouchTime = 0;
    game::BackendCoreModule::Offline = false;
    engine::Templates::Register(game::GameMenu::kCompleteShopPath, [](engine::Transform* parent) {
        engine::GameObject* go = engine::ui::NewUiObject("UICompleteShop", parent);
        go->AddComponent<FakeCompleteShop>();
        return go;
    });

    // The shipped texts (no translation server answers).
    game::TranslationManager::ResetForTests();
    game::TranslationModule::ResetStaticsForTests();
    engine::Settings::SetDocumentForTests(
        R"({"translation":{"baseUrl":"http://127.0.0.1:)" +
        std::to_string(testing_support::LoopbackServer::UnusedPort()) +
        R"(","projectKey":"key","version":"1.0"},"engine":{"http":{"defaultTimeoutSeconds":5}}})");
    engine::GameObject::Create("Boot")->AddComponent<game::TranslationManager>();
    ASSERT_TRUE(ui.Until(
        [] { return game::TranslationManager::Module() && game::TranslationManager::Module()->IsTranslationLoaded(); },
        600));

    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    camera = camGo->AddComponent<engine::Camera>();
    popups = game::PopupModule::CreateInScene<game::FactoryPopups>();
    game::UseGamePopupParts(popups);
    game::ModuleManager::RegisterModule<game::IPopupModule>(popups);
    users = game::ServiceManager::GetService<game::UserService>();
    users->InitializedLoad();
    factoryService = game::ServiceManager::GetService<game::FactoryService>();
    factoryService->set_MaxLevels(40);
    boss = game::ServiceManager::GetService<game::BossPointService>();

    menu = engine::GameObject::Create("GameRoot")->AddComponent<game::GameMenu>();
    bar = menu->uiMainBottom.get();
    tower = menu->factory.get();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(tower, nullptr);
    ui.Frames(1);
    game::ServiceManager::GetService<game::TutorialService>()->TutorialPreparation();
    ui.Frames(2);
    ASSERT_EQ(tower->BuildingLevel(), 5);
    SetMoney(1e7);
}

void MenuTest::TearDown() {
    game::TranslationManager::ResetForTests();
    game::TranslationModule::ResetStaticsForTests();
    engine::Settings::Reload();
    game::GameModeManager::Reset();
    game::TutorialService::TutorialDone = false;
    game::BackendCoreModule::Offline = false;
    engine::Time::SetTimeScale(1);
    engine::Input::ResetInputAxes();
    GameTest::TearDown();
}

double MenuTest::Money() const { return factoryService->GetCurrentMoney().GetDouble(); }

void MenuTest::SetMoney(double value) { factoryService->SetMoney(game::HexavigesimalNumber(value)); }

FakeCompleteShop* MenuTest::Shop() const {
    for (game::IPopup* p : popups->ActivePopups())
        if (auto* shop = dynamic_cast<FakeCompleteShop*>(p)) return shop;
    return nullptr;
}

::testing::AssertionResult MenuTest::PressItem(const std::string& button, const std::string& item) {
    if (auto r = ui.Press(button); !r) return r;
    ui.Frames(12);
    return ui.Press(item);
}

}  // namespace menu_test
