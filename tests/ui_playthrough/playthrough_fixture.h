#pragma once
// The scene "Game" as a launch leaves it: every service, the shipped configuration and texts, the
// popup module, the bottom bar, the tower and the panels made by the game menu, the top bar, the
// real complete shop, the tutorial finished, and a driver that presses the screen as a finger
// does. A checker looks at what is on the screen after every step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/popup/popup_module.h"
#include "simulation/tower/factory_behaviour.h"
#include "support/scene_fixture.h"
#include "ui/hud/main_top.h"
#include "ui/menu/game_menu.h"

namespace game {
class FactoryService;
class UserService;
}  // namespace game

namespace playthrough_test {

class PlaythroughTest : public testing_support::GameSceneTest {
  protected:
    void SetUp() override;

    /// The faults on screen now: texts outside their box, "nan", "inf" or a missing translation,
    /// and every open popup without a button that leads out of it. Empty when the screen is sound.
    std::vector<std::string> ScreenFaults() const;
    /// Success when ScreenFaults finds nothing; the faults one a line otherwise.
    ::testing::AssertionResult ScreenIsSound(const std::string& screen) const;

    /// The popups shown now, oldest first.
    std::vector<game::IPopup*> ShownPopups() const;
    /// A screen point where a tap lands on the blocker of the current popup's layer, beside every
    /// popup; fails when the blocker lies nowhere uncovered.
    ::testing::AssertionResult BlockerPoint(engine::Vector2* at) const;

    int Floors() const { return tower->BuildingLevel(); }
    int Staff() const { return static_cast<int>(tower->AllEmployees.size()); }
    double Money() const;

    game::GameMenu* menu = nullptr;
    game::MainTop* mainTop = nullptr;
    game::FactoryBehaviour* tower = nullptr;
};

}  // namespace playthrough_test
