#include "ui_fixture.h"

#include "engine/input/input.h"
#include "engine/io/settings.h"
#include "engine/sdl/backends.h"
#include "engine/ui/factory.h"
#include "framework/registry/module_manager.h"
#include "framework/translation/translation_manager.h"
#include "framework/translation/translation_module.h"
#include "framework/registry/service_manager.h"
#include "simulation/factory_service.h"
#include "simulation/tower/room_data.h"
#include "simulation/user_service.h"
#include "simulation/view/tower_view.h"
#include "support/loopback_server.h"
#include "tutorial/tutorial_service.h"
#include "ui/game_mode_manager.h"
#include "ui/popups/system_popups.h"
#include "ui/touch_service.h"

namespace ui_test {

void UiTest::SetUp() {
    // Drawing and picture decoding first: the asset catalogue loads its pictures as start-up
    // initialises the services.
    engine::sdl::InstallHeadlessBackend(540, 960);
    GameTest::SetUp();
    game::GameModeManager::Reset();
    game::TutorialService::TutorialDone = true;
    game::TouchService::TouchTime = 0;
    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    camera = camGo->AddComponent<engine::Camera>();
    popups = game::PopupModule::CreateInScene<game::FactoryPopups>();
    game::UseGamePopupParts(popups);
    game::ModuleManager::RegisterModule<game::IPopupModule>(popups);
    game::ServiceManager::GetService<game::UserService>()->InitializedLoad();
    game::ServiceManager::GetService<game::FactoryService>()->set_MaxLevels(40);
    tower = game::BuildTowerScene();
    ASSERT_NE(tower, nullptr);
    ui.Frames(1);
    // A new player's first offices come from the tutorial.
    game::ServiceManager::GetService<game::TutorialService>()->BuildFirstOffices();
    ui.Frames(2);
    ASSERT_EQ(tower->BuildingLevel(), 5);
    controller = game::CameraController::Main();
    ASSERT_NE(controller, nullptr);
}

void UiTest::LoadShippedTexts() {
    textsBooted_ = true;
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
}

void UiTest::TearDown() {
    if (textsBooted_) {
        game::TranslationManager::ResetForTests();
        game::TranslationModule::ResetStaticsForTests();
        engine::Settings::Reload();
    }
    game::GameModeManager::Reset();
    game::TutorialService::TutorialDone = false;
    game::TouchService::TouchTime = 0;
    engine::Time::SetTimeScale(1);
    engine::Input::ResetInputAxes();
    GameTest::TearDown();
}

void UiTest::AddOffices(int count) {
    for (int i = 0; i < count; ++i) {
        auto data = std::make_shared<game::OfficeRoomData>(game::RoomType::Office);
        ASSERT_NE(tower->PlaceRoom(data, {game::FactoryBehaviour::kMainColumn, tower->BuildingLevel()}, false, true),
                  nullptr);
        tower->SetBuildingLevel(tower->BuildingLevel() + 1);
    }
    ui.Frames(2);
}

engine::Transform* UiTest::HudCanvas() {
    if (!hud_) {
        engine::ui::Canvas* canvas =
            engine::ui::NewCanvas("HUD", engine::ui::RenderMode::ScreenSpaceOverlay, {540, 960}, 0.5f);
        canvas->sortingOrder = 0;
        hud_ = canvas->transform();
    }
    return hud_;
}

game::IPopup* UiTest::Open(const engine::TemplateRef& popupTemplate, int layer, game::PopupDataPtr data) {
    game::IPopup* popup = popups->OpenPopup(popupTemplate, std::move(data), layer, game::kKeepOthers, game::kShowBlocker);
    ui.Frames(2);
    return popup;
}

}  // namespace ui_test
