#pragma once
// The scene "Game" as a player sees it with the top bar: every service, the shipped configuration
// and texts, a new player's tower, the game's popup module and the top bar's controller, the
// tutorial finished, and a driver that presses the screen through the engine's input.
#include <gtest/gtest.h>

#include <string>

#include "framework/popup/popup_module.h"
#include "simulation/tower/factory_behaviour.h"
#include "support/scene_fixture.h"
#include "ui/hud/main_top.h"
#include "ui/hud/ui_main_top_new.h"

namespace game {
class UserService;
class FactoryService;
class BuffService;
class WorkTimeService;
}  // namespace game

namespace topbar_test {

class TopBarTest : public testing_support::GameSceneTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// The text of the object the path names.
    std::string Text(const std::string& path) const { return ui.Text(path); }
    /// Opens a popup from its template on a layer, other popups kept, with the blocker.
    game::IPopup* Open(const engine::TemplateRef& popupTemplate, int layer, bool closeOthers = false);

    game::FactoryBehaviour* tower = nullptr;
    game::MainTop* mainTop = nullptr;
    game::UIMainTopNew* bar = nullptr;
    game::FactoryService* factory = nullptr;  // factoryService
    game::BuffService* buffs = nullptr;
    game::WorkTimeService* workTime = nullptr;
};

}  // namespace topbar_test
