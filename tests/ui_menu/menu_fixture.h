#pragma once
// The scene "Game" as the game menu sets it up: every service, the shipped configuration and
// texts, the game's popup module, the bottom bar and a new player's tower made by the menu, the
// tutorial finished, money to spend, and a driver that presses the screen.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/gfx/camera.h"
#include "framework/popup/popup_module.h"
#include "framework/popup/ui_popup.h"
#include "simulation/tower/factory_behaviour.h"
#include "support/scene_fixture.h"
#include "ui/hud/ui_main_bottom.h"
#include "ui/menu/game_menu.h"

namespace game {
class FactoryService;
class UserService;
class BossPointService;
}  // namespace game

namespace menu_test {

/// The complete shop as its openers see it: records the shop and tab it was asked for.
class FakeCompleteShop : public game::UIPopup<>, public game::IShopNavigation {
  public:
    void ShowShopTab(int shop, int tab) override { shown = {shop, tab}; }
    std::pair<int, int> shown{-1, -1};
};

class MenuTest : public testing_support::GameSceneTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    double Money() const;
    void SetMoney(double value);
    int Floors() const { return tower->BuildingLevel(); }
    int Staff() const { return static_cast<int>(tower->AllEmployees.size()); }
    engine::Animator* FoldOut(int index) const { return menu->menuAnimators[index].get(); }
    bool IsOpen(int index) const { return FoldOut(index)->GetBool("Open"); }
    bool BlockerShown() const { return bar->LayerBlocker->activeSelf(); }
    /// The shop opened last, or none.
    FakeCompleteShop* Shop() const;
    /// Presses a bottom-bar button and an item of the fold-out it opens.
    ::testing::AssertionResult PressItem(const std::string& button, const std::string& item);

    game::GameMenu* menu = nullptr;
    game::UIMainBottom* bar = nullptr;
    game::FactoryBehaviour* tower = nullptr;
    game::BossPointService* boss = nullptr;
};

}  // namespace menu_test
