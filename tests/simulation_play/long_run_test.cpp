// Whole towers over game days: the economy grows, nobody gets stuck or lost on the way, broken
// desks are repaired and dirt cleaned, happiness stays in bounds and nothing logs an error; a
// prestige reset starts a working new run, and a run saved midway goes on after a relaunch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "engine/io/files.h"
#include "framework/registry/service_manager.h"
#include "play_fixture.h"
#include "simulation/employees/employee_data.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_behaviour.h"
#include "tower_watch.h"

namespace play_test {
namespace {

using game::ElevatorType;
using game::HexavigesimalNumber;

struct TowerCase {
    const char* name;
    ElevatorType transport;
    int cabins;
    double days;
    friend void PrintTo(const TowerCase& c, std::ostream* os) { *os << c.name; }
};

// Every room kind and side room, every hireable sub-type at least once; the vending machines stand
// beside the need rooms (floors 3, 7 and 11).
RecordBuilder EveryKindTower(ElevatorType transport, int cabins) {
    RecordBuilder record = MixedTower(12, 30, transport, cabins);
    record.Machine(game::VendingMachineType::Coffee, 3, 5)
        .Machine(game::VendingMachineType::Energy, 7, 5)
        .Machine(game::VendingMachineType::Love, 11, 5)
        .Playground(game::InvestorType::Golf, 2)
        .Playground(game::InvestorType::Jump, 6);
    return record;
}

class LongRunTest : public PlayTest {
  protected:
    /// Runs the hours with the watch looking at every frame.
    void Watch(TowerWatch& watch, double hours) {
        RunGame(hours, {}, [&] { watch.Look(tower, GameHours() * HourSeconds(), Happiness()); });
    }
    /// The faults a finished watch found, as test failures.
    void ExpectSound(TowerWatch& watch, const std::string& when) {
        const double now = GameHours() * HourSeconds();
        // A trip out to the street (a home visit) is back the same day; a breakdown or a dirt
        // spot is seen to within half a day.
        watch.Finish(now, 24 * HourSeconds(), 12 * HourSeconds());
        EXPECT_TRUE(watch.stuck().empty()) << when << ": " << ::testing::PrintToString(watch.stuck());
        EXPECT_TRUE(watch.lostTrips().empty()) << when << ": " << ::testing::PrintToString(watch.lostTrips());
        EXPECT_EQ(watch.neglected(), 0) << when << ": desks or dirt left alone for half a day";
        EXPECT_GE(watch.minHappiness(), 0.f) << when;
        EXPECT_LE(watch.maxHappiness(), 100.f) << when;
        EXPECT_TRUE(ErrorLines().empty()) << when << ": " << ::testing::PrintToString(ErrorLines());
    }
};

class TowerRunTest : public LongRunTest, public ::testing::WithParamInterface<TowerCase> {};

TEST_P(TowerRunTest, ATowerOfEveryKindRunsForDaysWithoutFault) {
    const TowerCase& c = GetParam();
    const game::SaveData save = EveryKindTower(c.transport, c.cabins).Build();
    Launch(&save);
    ASSERT_EQ(Floors(), 12);
    ASSERT_EQ(Staff(), 30);
    const HexavigesimalNumber money = Money(), science = Science();

    TowerWatch watch(HourSeconds());
    Watch(watch, 24 * c.days);

    EXPECT_GT(Money(), money);
    EXPECT_GT(Science(), science);
    EXPECT_EQ(Staff(), 30) << "nobody is lost or added";
    EXPECT_GT(watch.pickUps(), 1000) << "the staff work";
    ExpectSound(watch, c.name);
    // Every desk that broke and every dirt spot was seen to, except those still waiting, which
    // the watch found no older than half a day (a night's breakdowns wait for the morning).
    EXPECT_GE(watch.desksRepaired() + watch.desksWaiting(), watch.desksBroken());
    EXPECT_GE(watch.dirtCleaned() + watch.dirtWaiting(), watch.dirtSeen());
}

INSTANTIATE_TEST_SUITE_P(Transports, TowerRunTest,
                         ::testing::Values(TowerCase{"Stairs", ElevatorType::Stairs, 0, 1},
                                           TowerCase{"Paternoster", ElevatorType::Paternoster, 0, 1},
                                           TowerCase{"LiftOverTwoDays", ElevatorType::Lift, 4, 2},
                                           TowerCase{"Hypertube", ElevatorType::Hypertube, 0, 1}),
                         [](const ::testing::TestParamInfo<TowerCase>& info) { return std::string(info.param.name); });

TEST_F(LongRunTest, BrokenDesksAreRepairedAndDirtIsCleaned) {
    // The record brings three dirt spots and three broken computers, due at once; the day plans
    // more on the tower's many desks and offices.
    RecordBuilder record = MixedTower(16, 40, ElevatorType::Lift, 4);
    game::SaveData save = record.Build();
    save.NumberOfDirt = 3;
    save.NumberOfBrokenComputer = 3;
    Launch(&save);
    TowerWatch watch(HourSeconds());
    Watch(watch, 24);
    EXPECT_GE(watch.desksBroken(), 3);
    EXPECT_GE(watch.dirtSeen(), 3);
    EXPECT_GE(watch.desksRepaired(), 3);
    EXPECT_GE(watch.dirtCleaned(), 3);
    ExpectSound(watch, "a day of repairs");
}

TEST_F(LongRunTest, APrestigeResetStartsANewRunThatWorks) {
    const game::SaveData save = EveryKindTower(ElevatorType::Lift, 1).Money(1e6).Build();
    Launch(&save);
    RunGame(8);
    ASSERT_TRUE(users->ResetReady());
    users->ResetFactory();
    RunFrames(2);
    tower = factoryService->CurrentFactory.get();
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(Floors(), 0);
    EXPECT_EQ(Staff(), 0);

    // The new run: an office with a programmer, a janitor, a technician and a lead, and a kitchen.
    auto place = [&](game::RoomType type) {
        game::RoomDataPtr data = type == game::RoomType::Office
                                     ? game::RoomDataPtr(std::make_shared<game::OfficeRoomData>(type))
                                     : game::RoomDataPtr(std::make_shared<game::NeedRoomData>(type));
        engine::GameObject* go = tower->PlaceRoom(data, {game::FactoryBehaviour::kMainColumn, Floors()}, false, true);
        if (go) tower->SetBuildingLevel(Floors() + 1);
        return go;
    };
    engine::GameObject* office = place(game::RoomType::Office);
    ASSERT_NE(office, nullptr);
    ASSERT_NE(place(game::RoomType::Diner), nullptr);
    factoryService->set_MaxEmployees(std::max(factoryService->MaxEmployees(), 4));
    auto* room = office->GetComponent<game::OfficeRoomBehaviour>();
    ASSERT_NE(room, nullptr);
    int d = 0;
    for (game::Employee role :
         {game::Employee::Programmer, game::Employee::Janitor, game::Employee::Technician, game::Employee::Lead})
        ASSERT_NE(tower->HireWorker(game::EmployeeData(role, game::BasicSubType(role)), false, room->Desks[d++].get(),
                                    true, true),
                  nullptr);
    EXPECT_EQ(Staff(), 4);
    const HexavigesimalNumber money = Money();
    TowerWatch watch(HourSeconds());
    Watch(watch, 24);
    EXPECT_GT(Money(), money);
    ExpectSound(watch, "the new run");
}

TEST_F(LongRunTest, ARunSavedMidwayGoesOnAfterARelaunch) {
    const game::SaveData save = EveryKindTower(ElevatorType::Lift, 4).Build();
    Launch(&save);
    TowerWatch before(HourSeconds());
    Watch(before, 12);
    ExpectSound(before, "before the relaunch");
    const int floors = Floors(), staff = Staff();
    const HexavigesimalNumber money = Money();

    Relaunch();
    ASSERT_NE(users->GetSaveData(), nullptr);
    EXPECT_EQ(Floors(), floors);
    EXPECT_EQ(Staff(), staff);
    EXPECT_GE(Money(), money) << "the saved money, and what the time away paid";
    const HexavigesimalNumber restored = Money();
    TowerWatch after(HourSeconds());
    Watch(after, 12);
    EXPECT_GT(Money(), restored);
    EXPECT_GT(after.pickUps(), 500) << "the restored staff work";
    ExpectSound(after, "after the relaunch");
}

TEST_F(LongRunTest, TheSameSeedAndRecordGiveTheSameMoneyAfterADay) {
    const game::SaveData save = EveryKindTower(ElevatorType::Lift, 4).Build();
    HexavigesimalNumber money[2];
    for (int run = 0; run < 2; ++run) {
        if (run == 1) Restart();
        Launch(&save, 11);
        RunGame(24);
        money[run] = Money();
    }
    EXPECT_EQ(money[0], money[1]);
    EXPECT_GT(money[0], save.Money);
}

}  // namespace
}  // namespace play_test

namespace play_test {
namespace {

TEST_F(LongRunTest, ALiftTowerLogsNoPathfindingErrorOverADay) {
    const game::SaveData save = EveryKindTower(ElevatorType::Lift, 4).Build();
    Launch(&save, 11);
    RunGame(24);
    EXPECT_TRUE(ErrorLines().empty()) << ::testing::PrintToString(ErrorLines());
}

}  // namespace
}  // namespace play_test
