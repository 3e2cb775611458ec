#pragma once
// A game world with every service, a main camera, the popup module and a tower made from its
// template, for the side rooms (vending machines, playgrounds), investors, pillars and the panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/gfx/camera.h"
#include "framework/popup/popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "progression/ticket_service.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/rooms/investor_room_behaviour.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/rooms/vending_machine_room_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/user_service.h"
#include "support/game_fixture.h"

namespace siderooms_test {

class SideRoomsTest : public testing_support::GameTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// A main room of the kind on the next floor; the room or none.
    game::RoomBehaviour* AddFloor(game::RoomType type);
    /// Floors of the kinds, bottom first, with their waypoints linked.
    void AddFloors(const std::vector<game::RoomType>& types);
    /// A vending machine beside the floor, after its link step has run.
    game::VendingMachineRoomBehaviour* AddMachine(int floor, game::VendingMachineType type);
    /// A playground beside the floor, after its start has run. The investor the first playground
    /// brings is not hired unless asked for; every investor is held still (its loop off).
    game::InvestorRoomBehaviour* AddPlayground(int floor, game::InvestorType type, bool hireFirstInvestor = false);
    /// An employee of the role from its template, its own per-frame loop off.
    game::EmployeeBehaviour* SpawnEmployee(game::Employee role,
                                           game::EmployeeSubType subType = game::EmployeeSubType::Other);
    /// The object names of the open popups.
    std::vector<std::string> OpenPopups() const;
    /// Raises a ticket effect by the amount (vending, investor and goody-box effects).
    void AddTicketBonus(int effectId, float amount);
    /// One frame of dt game seconds.
    void Frame(double dt) { engine::World::Get().Tick(dt); }

    game::PopupModule* popups = nullptr;
    game::FactoryService* factoryService = nullptr;
    game::TicketService* tickets = nullptr;
    game::UserService* users = nullptr;
    game::FactoryBehaviour* tower = nullptr;
};

}  // namespace siderooms_test
