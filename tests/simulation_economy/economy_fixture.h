#pragma once
// A game world with a hand-built tower: offices, desks and employees made directly as components
// (no templates, no placement), enough for the counters, yields and the clock to walk. Employees
// are kept inactive so that their own task loop does not run; the tests drive what they need.
#include <gtest/gtest.h>

#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/io/datetime.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/happiness_service.h"
#include "simulation/money_service.h"
#include "simulation/time_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/work_time_service.h"
#include "support/game_fixture.h"
#include "tutorial/tutorial_service.h"

namespace economy_test {

/// Every game service as start-up leaves them, plus an empty tower that the tests fill.
class EconomyTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        savedTutorialDone_ = game::TutorialService::TutorialDone;
        savedSpawnDirt_ = game::TutorialService::SpawnDirt;
        savedBreakComputer_ = game::TutorialService::BreakComputer;
        savedDay_ = game::TimeService::MaximumTimeDay;
        game::WorkTimeService::videoBonusActive = false;
        testing_support::GameTest::SetUp();
        // The day plan draws dirt and breakdowns only where a case asks for them.
        game::TutorialService::SpawnDirt = false;
        game::TutorialService::BreakComputer = false;
        factoryService = game::ServiceManager::GetService<game::FactoryService>();
        timeService = game::ServiceManager::GetService<game::TimeService>();
        moneyService = game::ServiceManager::GetService<game::MoneyService>();
        happinessService = game::ServiceManager::GetService<game::HappinessService>();
        workTimeService = game::ServiceManager::GetService<game::WorkTimeService>();
    }

    void TearDown() override {
        // The tower and its staff keep plain pointers to the services: take them down first, while
        // the services still exist.
        engine::World::Reset();
        testing_support::GameTest::TearDown();
        game::TutorialService::TutorialDone = savedTutorialDone_;
        game::TutorialService::SpawnDirt = savedSpawnDirt_;
        game::TutorialService::BreakComputer = savedBreakComputer_;
        game::TimeService::MaximumTimeDay = savedDay_;
        game::WorkTimeService::videoBonusActive = false;
        engine::DateTime::SetUtcNowForTests(std::nullopt);
    }

    /// The tower component; it registers itself as the tower service's current tower.
    game::FactoryBehaviour* Tower() {
        if (!tower_) {
            tower_ = engine::GameObject::Create("Factory")->AddComponent<game::FactoryBehaviour>();
            testing_support::UseAnOrdinaryTown(tower_);
        }
        return tower_;
    }

    game::OfficeRoomBehaviour* AddOffice() {
        auto* office = engine::GameObject::Create("Office")->AddComponent<game::OfficeRoomBehaviour>();
        office->Type = game::RoomType::Office;
        office->Factory = Tower();
        Tower()->AllRooms.emplace_back(office);
        return office;
    }

    /// A breakable desk of the office, with its broken-computer look hidden.
    game::DeskBehaviour* AddDesk(game::OfficeRoomBehaviour* office) {
        auto* desk = engine::GameObject::Create("Desk")->AddComponent<game::DeskBehaviour>();
        engine::GameObject* broken = engine::GameObject::Create("Broken");
        broken->SetActive(false);
        desk->Broken = broken;
        desk->HomeRoom = office;
        Tower()->BreakableDesks.emplace_back(desk);
        return desk;
    }

    /// An employee of the given component type and role, at the desk when one is given.
    template <class T = game::EmployeeBehaviour>
    T* Hire(game::Employee role, game::DeskBehaviour* desk = nullptr,
            game::EmployeeState state = game::EmployeeState::Work) {
        engine::GameObject* go = engine::GameObject::Create("Employee");
        T* employee = go->AddComponent<T>();
        go->SetActive(false);
        employee->Type = role;
        employee->ChangeState(state);
        if (desk) {
            employee->Desk = desk;
            desk->Worker = employee;
            desk->Free = false;
        }
        Tower()->AllEmployees.emplace_back(employee);
        return employee;
    }

    game::FactoryService* factoryService = nullptr;
    game::TimeService* timeService = nullptr;
    game::MoneyService* moneyService = nullptr;
    game::HappinessService* happinessService = nullptr;
    game::WorkTimeService* workTimeService = nullptr;

  private:
    game::FactoryBehaviour* tower_ = nullptr;
    bool savedTutorialDone_ = false, savedSpawnDirt_ = false, savedBreakComputer_ = false;
    float savedDay_ = 144.f;
};

}  // namespace economy_test
