#pragma once
// A tower made from its template with every game service on the shipped configuration, a new
// player loaded, a main camera and the popup module; helpers to build floors the way the purchase
// flow does and to hire staff.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/popup/popup_module.h"
#include "framework/registry/service_manager.h"
#include "framework/types/employee.h"
#include "framework/types/room_type.h"
#include "simulation/factory_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/user_service.h"
#include "support/game_fixture.h"

namespace goals_test {

class GoalsTest : public testing_support::GameTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// A main room of the kind on the next floor, as the purchase flow places it; none at the
    /// floor limit.
    game::RoomBehaviour* AddFloor(game::RoomType type = game::RoomType::Office);
    void AddOffices(int count);
    /// Hires the role's basic sub-type (unlocked first) at the first free desk of the office.
    game::EmployeeBehaviour* Hire(game::OfficeRoomBehaviour* office, game::Employee role);
    std::vector<game::OfficeRoomBehaviour*> Offices() const;
    game::OfficeRoomBehaviour* Office(int floor) const;
    /// Seconds of game time in frames of the given length.
    void RunSeconds(double seconds, double frame = 0.25);
    /// The error and exception lines logged so far.
    std::vector<std::string> ErrorLines();

    game::PopupModule* popups = nullptr;
    game::UserService* users = nullptr;
    game::FactoryService* factoryService = nullptr;
    game::FactoryBehaviour* tower = nullptr;

  private:
    bool tutorialDone_ = true;
};

}  // namespace goals_test
