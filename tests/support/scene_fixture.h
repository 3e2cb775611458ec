#pragma once
// The game scene as the tests of screens build it: a 540 x 960 headless window, every game service
// registered with the shipped configuration (GameTest), the main camera, the game's popup module
// with its parts, and a new player loaded with room for 40 floors. What a suite puts in the scene
// on top of that (the game menu, the tower alone, the top bar) stays with the suite.
#include "support/game_fixture.h"
#include "support/ui_driver.h"

namespace engine {
class Camera;
}
namespace game {
class FactoryPopups;
class FactoryService;
class UserService;
}  // namespace game

namespace testing_support {

class GameSceneTest : public GameTest {
  protected:
    /// The window and the services, the game modes and the touch time reset; no scene objects
    /// yet, and the tutorial flag as the suite sets it.
    void SetUp() override;
    /// Undoes what SetUp and LoadShippedTexts changed: the texts, the game modes, the tutorial
    /// flag, the touch time, the time scale and the input axes.
    void TearDown() override;

    /// Boots the translation module with no server reachable, so that it reads the shipped texts;
    /// withLinks adds the legal links the option screens show.
    void LoadShippedTexts(bool withLinks = false);
    /// The main camera, the game's popup module (registered) and the new player loaded, with room
    /// for 40 floors.
    void MakeCameraAndPopups();

    UiDriver ui;
    engine::Camera* camera = nullptr;
    game::FactoryPopups* popups = nullptr;
    game::UserService* users = nullptr;
    game::FactoryService* factoryService = nullptr;

  private:
    bool textsBooted_ = false;
};

}  // namespace testing_support
