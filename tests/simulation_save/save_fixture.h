#pragma once
// A game world as start-up leaves it before the player is loaded, plus the local save backend,
// the popup module, a main camera and the tower templates. Launch() plays the start-up and tower
// creation order; Relaunch() quits and starts the whole world again on the same game folder.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "backend/backend_core_module.h"
#include "engine/core/engine.h"
#include "engine/io/datetime.h"
#include "framework/popup/popup_module.h"
#include "framework/types/room_type.h"
#include "simulation/factory_service.h"
#include "simulation/offline_simulation.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/user_service.h"
#include "support/game_fixture.h"

namespace save_test {

class SaveTest : public testing_support::GameTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// The player load, then the tower (which runs the two restore steps while it is created).
    void Launch();
    /// A quit (the backend's quit save), then a new world, registries and configuration on the
    /// same game folder, and Launch().
    void Relaunch();
    /// The two halves of Relaunch: the quit, and the start on the game folder as the quit left it.
    void Quit();
    void StartAgain();
    /// StartAgain up to the launch: the new world and services, nothing loaded yet.
    void StartServices();

    /// A main room of the kind on the next floor; the room or none.
    game::RoomBehaviour* AddFloor(game::RoomType type);
    /// An employee at the office's next free desk.
    bool Hire(game::OfficeRoomBehaviour* office, game::Employee role, game::EmployeeSubType subType);
    /// An office with the given roles (basic sub-types) at its first desks.
    game::OfficeRoomBehaviour* AddOffice(const std::vector<game::Employee>& roles);

    /// How long the game stays closed in Relaunch (the test clock must be fixed).
    engine::TimeSpan awayOnRelaunch;
    /// Runs in Relaunch while the game is closed (after the quit save, before the start).
    std::function<void()> whileClosed;

    game::BackendCoreModule* backend = nullptr;
    game::PopupModule* popups = nullptr;
    game::UserService* users = nullptr;
    game::OfflineSimulation* offline = nullptr;
    game::FactoryService* factoryService = nullptr;
    game::FactoryBehaviour* tower = nullptr;

  private:
    void AddSceneModules();
    void TakeServices();
};

/// A SaveTest whose clock stands at 1 June 2026, 09:00 UTC until a test moves it, so that times
/// away and the dates in a save are known.
class FixedClockSaveTest : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        engine::DateTime::SetUtcNowForTests(engine::DateTime(2026, 6, 1, 9, 0, 0, 0, engine::DateTimeKind::Utc));
    }
    void TearDown() override {
        engine::DateTime::SetUtcNowForTests(std::nullopt);
        SaveTest::TearDown();
    }
};

}  // namespace save_test
