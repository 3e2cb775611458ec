#pragma once
// The scene "Game" as the game menu sets it up for a player whose tutorial runs: every service,
// the shipped configuration and texts, the game's popup module, the bottom bar and tower made by
// the menu, the gates as at program start, and a driver that presses the screen. Launch() runs the
// tutorial's start as the scene's load does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/camera.h"
#include "framework/popup/popup_module.h"
#include "simulation/tower/factory_behaviour.h"
#include "support/scene_fixture.h"
#include "tutorial/tutorial_popup.h"
#include "tutorial/tutorial_service.h"
#include "ui/hud/ui_main_bottom.h"
#include "ui/menu/game_menu.h"

namespace game {
class MainTop;
class UIMainTopNew;
class FactoryService;
class UserService;
class BossPointService;
class MiniQuestService;
class TimeService;
class UserData;
}  // namespace game

namespace tut_test {

class TutorialTest : public testing_support::GameSceneTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// The scene's load as the game raises it, and the frames the tutorial's start waits.
    void Launch();
    /// The scene "Game" with its menu and tower (a saved tower is restored by it), and the top
    /// bar unless a test builds its own.
    void MakeScene(bool withTopBar = true);
    /// Where an arrow shows: on the screen, its picture at its target (touching or overlapping the
    /// target's rectangle, or over a tower object's point), and the target not covered.
    ::testing::AssertionResult ArrowOnTarget(const std::string& label) const;
    /// Presses the object an arrow points at, as the player follows it (the arrow probed first).
    ::testing::AssertionResult PressArrow(const std::string& label);
    /// Taps the bubble until it closes (at most n taps), also through lists that follow.
    ::testing::AssertionResult TapTextsAway(int n = 8);
    /// Taps the bubble n times.
    ::testing::AssertionResult Tap(int n = 1);
    /// Opens the employees fold-out and hires one of the role at the chosen desk.
    ::testing::AssertionResult Hire(const std::string& role);
    /// The back key as a player presses it: once, and once more when it asked whether to quit.
    void BackAsAPlayer();
    /// Looks at the screen as the player reads it before each of the inputs above: what the screen
    /// checker finds wrong with the bubble and the arrows, and every shown arrow that is off its
    /// target or covered, each new fault once.
    void LookAtTheTutorial();
    std::vector<std::string> tutorialFaults;
    /// Every press, tap and hire below presses the back key first (a player who tries it at every
    /// moment).
    bool backBeforeEachInput = false;
    /// Whether the bubble shows.
    bool BubbleShown() const;
    std::string BubbleText() const;
    bool Interactable(const std::string& bottomButton) const;
    bool HasArrow(const std::string& label) const;
    /// Money earned the way staff earn it (counted by a running mini quest).
    void Earn(double amount);

    game::UserData& User() const;

    game::GameMenu* menu = nullptr;
    game::UIMainBottom* bar = nullptr;
    game::MainTop* mainTop = nullptr;
    game::UIMainTopNew* top = nullptr;
    game::FactoryBehaviour* tower = nullptr;
    game::BossPointService* boss = nullptr;
    game::MiniQuestService* quests = nullptr;
    game::TimeService* clock = nullptr;
    game::TutorialService* tutorial = nullptr;
};

}  // namespace tut_test
