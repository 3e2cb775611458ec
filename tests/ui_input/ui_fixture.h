#pragma once
// The scene "Game" as a player sees it: every service, the shipped configuration, a new player's
// tower under the main camera, the game's popup module with its layer blocker, the tutorial
// finished, and a driver that presses the screen through the engine's input.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/gfx/camera.h"
#include "framework/popup/popup_module.h"
#include "simulation/tower/factory_behaviour.h"
#include "support/scene_fixture.h"
#include "ui/camera_controller.h"
#include "ui/kit/widgets.h"

namespace ui_test {
namespace kit = game::kit;

class UiTest : public testing_support::GameSceneTest {
  protected:
    void SetUp() override;

    /// Offices on the next floors, as the purchase flow places them.
    void AddOffices(int count);
    /// A full-screen overlay canvas below the popups (as the head-up display is).
    engine::Transform* HudCanvas();
    /// Opens a popup from its template on a layer, other popups kept, with the blocker.
    game::IPopup* Open(const engine::TemplateRef& popupTemplate, int layer, game::PopupDataPtr data = nullptr);

    game::CameraController* controller = nullptr;
    game::FactoryBehaviour* tower = nullptr;

  private:
    engine::Transform* hud_ = nullptr;
};

}  // namespace ui_test
