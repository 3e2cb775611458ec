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
#include "simulation/tower/game_mode_manager.h"
#include "simulation/user_service.h"
#include "support/loopback_server.h"
#include "tutorial/tutorial_service.h"
#include "ui/popups/system_popups.h"
#include "ui/touch_service.h"

namespace menu_test {

void MenuTest::SetUp() {
    GameSceneTest::SetUp();
    game::TutorialService::TutorialDone = true;
    // The flag is static and outlives a test, so it is reset here and again in TearDown.
    game::BackendCoreModule::Offline = false;
    engine::Templates::Register(game::GameMenu::kCompleteShopPath, [](engine::Transform* parent) {
        engine::GameObject* go = engine::ui::NewUiObject("UICompleteShop", parent);
        go->AddComponent<FakeCompleteShop>();
        return go;
    });

    // The shipped texts (no translation server answers).
    ASSERT_NO_FATAL_FAILURE(LoadShippedTexts());
    MakeCameraAndPopups();
    boss = game::ServiceManager::GetService<game::BossPointService>();

    menu = engine::GameObject::Create("GameRoot")->AddComponent<game::GameMenu>();
    bar = menu->uiMainBottom.get();
    tower = menu->factory.get();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(tower, nullptr);
    ui.Frames(1);
    game::ServiceManager::GetService<game::TutorialService>()->BuildFirstOffices();
    ui.Frames(2);
    ASSERT_EQ(tower->BuildingLevel(), 5);
    SetMoney(1e7);
}

void MenuTest::TearDown() {
    game::BackendCoreModule::Offline = false;
    GameSceneTest::TearDown();
}

double MenuTest::Money() const { return factoryService->GetCurrentMoney().GetDouble(); }

void MenuTest::SetMoney(double value) { factoryService->SetMoney(game::HexavigesimalNumber(value)); }

FakeCompleteShop* MenuTest::Shop() const {
    // Returns the first match in the order of the active popups, so a test that expects a second
    // shop closes the earlier one first.
    for (game::IPopup* p : popups->ActivePopups())
        if (auto* shop = dynamic_cast<FakeCompleteShop*>(p)) return shop;
    return nullptr;
}

::testing::AssertionResult MenuTest::PressItem(const std::string& button, const std::string& item) {
    if (auto r = ui.Press(button); !r) return r;
    // The fold-out needs these frames to open before its item can be pressed.
    ui.Frames(12);
    return ui.Press(item);
}

}  // namespace menu_test
