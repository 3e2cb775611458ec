#pragma once
// The game booted in-process as the executable does it (boot scene, configuration from the shipped
// copies, services, the scene "Game"), as a developer run or a normal one, and relaunched on the
// same game folder after a quit.
#include <gtest/gtest.h>

#include <string>

#include "framework/popup/i_popup_module.h"
#include "simulation/factory_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/user_service.h"
#include "support/engine_fixture.h"
#include "support/ui_driver.h"

namespace dev_tools_test {

class BootTest : public testing_support::EngineTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Boots until the scene "Game" shows the tower and the loading screen is gone.
    void Boot(bool developer);
    /// Quits (the quit save is written), then boots again on the same game folder.
    void Relaunch(bool developer);

    testing_support::UiDriver ui;
    game::UserService* users = nullptr;
    game::FactoryService* factoryService = nullptr;
    game::FactoryBehaviour* tower = nullptr;
    game::IPopupModule* popups = nullptr;

  private:
    static void ResetStatics();
    bool wasDevelopment_ = false;
};

}  // namespace dev_tools_test
