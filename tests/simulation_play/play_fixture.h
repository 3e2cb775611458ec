#pragma once
// Whole towers run headless for game days: a tower made from a save record of any size and mix
// (floors, every room kind, each transport, side rooms, staff of every role and sub-type), frames
// stepped at a chosen time scale until a condition holds or a game time has passed, and readers of
// the tower's state. A relaunch plays quit and start on the same game folder.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backend/backend_core_module.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/popup/popup_module.h"
#include "framework/types/employee.h"
#include "framework/types/investor_type.h"
#include "framework/types/room_type.h"
#include "framework/types/vending_machine_type.h"
#include "simulation/factory_service.h"
#include "simulation/save/save_data.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/user_service.h"
#include "support/game_fixture.h"

namespace play_test {

/// Every sub-type that can be hired: the specialisations and the basic form of each role.
const std::vector<game::EmployeeSubType>& HireableSubTypes();
/// The role of a sub-type (Default for Other and Default).
game::Employee RoleOf(game::EmployeeSubType subType);

/// Builds a save record floor by floor, the way the save writes one.
class RecordBuilder {
  public:
    RecordBuilder();
    /// An office with the sub-types at its first desks (at most four); the rest stay free.
    RecordBuilder& Office(const std::vector<game::EmployeeSubType>& staff,
                          game::OfficeType type = game::OfficeType::Default, int level = 0);
    RecordBuilder& Need(game::RoomType type, int level = 0);
    RecordBuilder& Machine(game::VendingMachineType type, int floor, int charges);
    RecordBuilder& Playground(game::InvestorType type, int floor);
    RecordBuilder& Transport(game::ElevatorType type, int cabins);
    RecordBuilder& Money(double money);
    RecordBuilder& Happiness(float happiness);
    int Floors() const { return static_cast<int>(save_.BuildLevels.size()); }
    int Staff() const;
    /// The record, with employee slots and the floor limit at least what it holds.
    game::SaveData Build() const;

  private:
    game::SaveData save_;
};

/// A tower of the given floors: a kitchen, a toilet and a fun zone on every fourth floor in turn,
/// offices elsewhere, their desks taken by every hireable sub-type in turn until `staff` are
/// hired; the transport with the cabins.
RecordBuilder MixedTower(int floors, int staff, game::ElevatorType transport, int cabins);

class PlayTest : public testing_support::GameTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Makes the record the saved one (none: a new player), then plays the player load and the
    /// tower's creation. The random generator is seeded with `seed` first.
    void Launch(const game::SaveData* record, int seed = 7);
    /// Quits (the quit save is written), then starts a new world, registries and configuration on
    /// the same game folder and launches from what was saved.
    void Relaunch(int seed = 7);
    /// A new world, registries and configuration on the same game folder with the save deleted;
    /// Launch comes next.
    void Restart();

    /// Steps frames until `stop` holds (checked after every frame) or the game hours have passed;
    /// `eachFrame` runs after every frame. True when it stopped on the condition.
    bool RunGame(double gameHours, const std::function<bool()>& stop = {}, const std::function<void()>& eachFrame = {});
    /// Frame length in real seconds and the world's time scale used by RunGame: a third of a game
    /// second per frame, a game day (720 s) in 2160 frames.
    double frameSeconds = 1.0 / 60.0;
    float timeScale = 20.f;
    /// The longest tick a frame is split into (World::SetMaximumStep). The long plays keep a
    /// frame of a third of a game second in one tick, as they were written for, to stay quick;
    /// the tests of the game's own stepping set the world's default.
    double maximumStep = 1.0 / 3.0;

    // Readers.
    game::HexavigesimalNumber Money() const { return factoryService->GetCurrentMoney(); }
    game::HexavigesimalNumber Science() const { return factoryService->GetSciencePoints(); }
    float Happiness() const;
    int Floors() const { return tower ? tower->BuildingLevel() : 0; }
    int Staff() const;
    int BrokenDesks() const;
    int DirtSpots() const;
    /// Game hours since the last launch.
    double GameHours() const { return gameSeconds_ / HourSeconds(); }
    static double HourSeconds();
    /// The error and exception lines logged so far.
    std::vector<std::string> ErrorLines();

    game::BackendCoreModule* backend = nullptr;
    game::PopupModule* popups = nullptr;
    game::UserService* users = nullptr;
    game::FactoryService* factoryService = nullptr;
    game::FactoryBehaviour* tower = nullptr;

  private:
    void AddSceneModules();
    void TakeServices();
    void LaunchSaved(int seed);
    void StartWorld(bool keepSave);
    double gameSeconds_ = 0;
};

}  // namespace play_test
