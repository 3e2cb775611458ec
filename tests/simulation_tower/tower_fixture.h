#pragma once
// A game world with every service, a main camera over the tower, the popup module and a tower made
// from its template; helpers to add floors and to tap objects on screen through the input layer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/popup_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/popup/ui_popup.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "simulation/factory_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/room_behaviour.h"
#include "simulation/tower/room_data.h"
#include "support/game_fixture.h"

namespace tower_test {

/// Stands in for an interface popup that this part of the game opens by template path.
class StandInPopup : public game::UIPopup<> {
  public:
    std::string path;
};

/// Registers a stand-in popup template at the path (again: replaces it) and returns it.
engine::TemplateRef RegisterStandInPopup(const std::string& path);

class TowerTest : public testing_support::GameTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Places a main room of the kind on the next floor the way the purchase flow does; the room
    /// or none.
    game::RoomBehaviour* AddFloor(game::RoomType type, bool loaded = true);
    /// Floors of the kinds, bottom first.
    void AddFloors(const std::vector<game::RoomType>& types);
    /// Presses and releases the pointer at the world point's place on screen (over two frames each).
    void TapWorld(engine::Vector3 world, float holdSeconds = 0);
    /// The same with a finger on a touch screen.
    void TouchWorld(engine::Vector3 world);
    /// The open shared message popups.
    std::vector<game::UIBasicPopup*> OpenMessages() const;
    /// The paths of the open stand-in popups.
    std::vector<std::string> OpenStandIns() const;
    /// The one open message popup (fails the test when there is not exactly one).
    game::UIBasicPopup* OnlyMessage() const;
    int ShaftRooms() const;
    /// Boots the translation module with no server reachable, so that it reads the shipped texts.
    void LoadShippedTexts();

    engine::Camera* camera = nullptr;
    game::PopupModule* popups = nullptr;
    game::FactoryService* factoryService = nullptr;
    game::FactoryBehaviour* tower = nullptr;

  private:
    bool textsBooted_ = false;
};

}  // namespace tower_test
