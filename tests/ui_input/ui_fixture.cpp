/*
 * Brings up the scene the screen tests play in and offers helpers for changing it. SetUp lets the
 * base fixture start first, marks the tutorial done, makes the camera and popups, and then builds
 * the tower, which the helpers use through the tower pointer. AddOffices and Open run two frames
 * before they return, so a test can look at the result at once.
 */
#include "ui_fixture.h"

#include "engine/input/input.h"
#include "engine/io/settings.h"
#include "engine/sdl/backends.h"
#include "engine/ui/factory.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_manager.h"
#include "framework/translation/translation_module.h"
#include "simulation/factory_service.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/room_data.h"
#include "simulation/user_service.h"
#include "support/loopback_server.h"
#include "tutorial/tutorial_service.h"
#include "ui/popups/system_popups.h"
#include "ui/touch_service.h"
#include "ui/tower_view.h"

namespace ui_test {

void UiTest::SetUp() {
    GameSceneTest::SetUp();
    game::TutorialService::TutorialDone = true;
    MakeCameraAndPopups();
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

void UiTest::AddOffices(int count) {
    for (int i = 0; i < count; ++i) {
        auto data = std::make_shared<game::OfficeRoomData>(game::RoomType::Office);
        // The room goes on the floor numbered by the current level, and the level is raised by
        // hand afterwards: from 5, two offices land on 5 and 6 and the level ends at 7.
        ASSERT_NE(tower->PlaceRoom(data, {game::FactoryBehaviour::kMainColumn, tower->BuildingLevel()}, false, true),
                  nullptr);
        tower->SetBuildingLevel(tower->BuildingLevel() + 1);
    }
    ui.Frames(2);
}

engine::Transform* UiTest::HudCanvas() {
    // Made on the first call and kept, so later calls return the same canvas.
    if (!hud_) {
        engine::ui::Canvas* canvas =
            engine::ui::NewCanvas("HUD", engine::ui::RenderMode::ScreenSpaceOverlay, {540, 960}, 0.5f);
        canvas->sortingOrder = 0;
        hud_ = canvas->transform();
    }
    return hud_;
}

game::IPopup* UiTest::Open(const engine::TemplateRef& popupTemplate, int layer, game::PopupDataPtr data) {
    game::IPopup* popup =
        popups->OpenPopup(popupTemplate, std::move(data), layer, game::kKeepOthers, game::kShowBlocker);
    ui.Frames(2);
    return popup;
}

}  // namespace ui_test
