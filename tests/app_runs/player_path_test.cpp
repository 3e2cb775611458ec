// The game as a player starts it: the built executable with the shipped assets and settings on a
// fresh game folder, then relaunched on it. What the runs saved is read back from the folder.
#include <cmath>

#include "app_run_fixture.h"
#include "engine/io/datetime.h"
#include "support/local_save.h"

namespace {

using namespace app_runs;
namespace fs = std::filesystem;
using nlohmann::json;

int Staff(const json& record) {
    int n = 0;
    for (const json& role : record.at("Employees")) n += role.get<int>() != 0;
    return n;
}

/// What a relaunch must give back exactly: floors, desks, side rooms, the transport.
json Tower(const json& record) {
    return {{"BuildLevels", record.at("BuildLevels")},       {"Employees", record.at("Employees")},
            {"SubEmployees", record.at("SubEmployees")},     {"BuildMachines", record.at("BuildMachines")},
            {"BuildInvestors", record.at("BuildInvestors")}, {"ElevatorType", record.at("ElevatorType")},
            {"CabinCount", record.at("CabinCount")}};
}

/// Lines of a run's output and log that report a fault.
std::vector<std::string> ErrorLines(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find("[error]") != std::string::npos || line.find("error:") != std::string::npos)
            found.push_back(line);
    return found;
}

class PlayerPathTest : public AppRunTest {
  protected:
    void SetUp() override {
        AppRunTest::SetUp();
        // The shipped assets as they are: no server address is set.
        runAssets = engine::Resources::SourceAssetsDir();
        data = dir / "game";
    }
    /// Runs the game on the folder and expects a clean exit without an error line anywhere.
    void Play(std::vector<std::string> args) {
        args.insert(args.begin(), "--headless");
        ASSERT_EQ(RunToEnd(args, data), 0) << ReadFile(last.err);
        const std::string all = ReadFile(last.out) + ReadFile(last.err) + ReadFile(data / "hollowmarch.log");
        EXPECT_EQ(ErrorLines(all), std::vector<std::string>{}) << ::testing::PrintToString(args);
    }
    fs::path data;
};

// A new player's first offices get their staff from the street, who go to work and earn within
// the first game day; the log shows no fault and no staff member without a way.
TEST_F(PlayerPathTest, ANewGamesStaffEarnOnTheFirstDayWithACleanLog) {
    const fs::path shot = dir / "shot.png";
    Play({"--frames", "900", "--time-scale", "20", "--screenshot", shot.string()});
    const json record = ReadRecord(data);
    EXPECT_EQ(record.at("BuildLevels").size(), 5u);
    EXPECT_EQ(Staff(record), 12);
    EXPECT_GT(Money(record), 1000) << "the start money, and nothing earned";
    const std::string log = ReadFile(data / "hollowmarch.log");
    EXPECT_EQ(log.find("No way found?"), std::string::npos) << log;
    EXPECT_EQ(log.find("Request error"), std::string::npos) << "no server is set: no request goes out";
    // The picture of the running game.
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_GT(fs::file_size(shot), 10000u);
}

// Relaunches give back exactly what was saved: no second set of first offices on top, the side
// rooms and the transport of the record.
TEST_F(PlayerPathTest, RelaunchesGiveBackExactlyTheSavedTower) {
    Play({"--frames", "120"});
    json record = ReadRecord(data);
    ASSERT_EQ(record.at("BuildLevels").size(), 5u);
    // The two empty offices on top become a kitchen with a vending machine and a toilet with a
    // broken playground; the transport a lift with one cabin more.
    record["BuildLevels"][3] = {{"RoomType", 1}, {"OfficeType", 0}, {"RoomLevel", 0}};
    record["BuildLevels"][4] = {{"RoomType", 2}, {"OfficeType", 0}, {"RoomLevel", 0}};
    for (const char* list : {"Employees", "SubEmployees"})
        record[list].erase(record[list].begin() + 12, record[list].end());
    record["BuildMachines"] = json::array({{{"RoomType", 1}, {"RoomLevel", 3}, {"Charges", 2}}});
    record["BuildInvestors"] = json::array({{{"RoomType", 0}, {"RoomLevel", 4}, {"Broken", true}}});
    record["ElevatorType"] = 2;
    record["CabinCount"] = 1;
    WriteRecord(data, record);
    const json expected = Tower(record);

    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        Play({"--frames", "120"});
        EXPECT_EQ(Tower(ReadRecord(data)), expected);
    }
}

// A game closed an hour ago pays the time away once: the popup is not answered, and the quit
// collects its plain amount into the save; an immediate relaunch pays nothing more.
TEST_F(PlayerPathTest, AnHourAwayIsPaidOnce) {
    Play({"--frames", "120"});
    json record = ReadRecord(data);
    const engine::DateTime last =
        engine::DateTime::ParseIso8601(record.at("UserData").at("LastTime").get<std::string>());
    record["UserData"]["LastTime"] = last.AddHours(-1).ToIso8601();
    // Past the tutorial: offline earnings are paid from then on.
    record["UserData"]["TutorialStep"] = 45;
    record["UserData"]["TutorialDone"] = true;
    WriteRecord(data, record);
    const double before = Money(record);

    // One game second: long enough to load the tower, too short for a work cycle to end.
    Play({"--frames", "60"});
    EXPECT_NE(ReadFile(data / "hollowmarch.log").find("Generate Money for Waited Time!"), std::string::npos);
    const double paid = Money(ReadRecord(data)) - before;
    EXPECT_GT(paid, 1) << "an hour of twelve programmers";

    // The relaunch pays only the seconds it took to come up again (many on a slow machine), never
    // the hour once more.
    const auto relaunched = std::chrono::steady_clock::now();
    Play({"--frames", "60"});
    const double away = std::chrono::duration<double>(std::chrono::steady_clock::now() - relaunched).count();
    const double again = Money(ReadRecord(data)) - (before + paid);
    EXPECT_GE(again, -1e-6 * (before + paid));
    EXPECT_LE(again, paid * (away + 1) / 3600 + 1e-6 * (before + paid)) << "paid once";
}

// The bottom menu with the mouse: a player fires a programmer, buys a floor, the paternoster and
// two programmers, and finds them all again at the next launch; a later run sells the new top floor.
TEST_F(PlayerPathTest, WhatAPlayerBuysInTheBottomMenuIsThereOnRelaunchAndTheTopFloorSells) {
    Play({"--frames", "120"});
    json record = ReadRecord(data);
    ASSERT_EQ(record.at("BuildLevels").size(), 5u);
    ASSERT_EQ(Staff(record), 12);
    record["UnlockedLift"] = 1;               // the paternoster researched in the boss shop
    record["UserData"]["TutorialStep"] = 45;  // past the tutorial, which would lock the menu
    record["UserData"]["TutorialDone"] = true;
    record["Money"] = {{"Number", 10.0}, {"Exponent", 3}};
    WriteRecord(data, record);
    const double before = Money(record);

    auto script = [&](const char* name, const std::string& steps) {
        const fs::path file = dir / name;
        std::ofstream(file) << "wait 240\nkey back until UICloseGamePopup\nkey back\nwait 10\n" << steps;
        return file.string();
    };
    // The desk tapped is the second one of the third office, where the camera shows it at start.
    Play({"--ui-script", script("buy.txt",
                                "press ButtonSellMenu\nwait 15\npress SellMenu/SellStaff\nwait 20\n"
                                "tap 280 590\nwait 20\npress UIConfirmSalePopup/ConfirmButton\nwait 10\n"
                                "press UISellPopup/CloseButton\nwait 10\n"
                                "press ButtonRooms\nwait 15\npress RoomsMenu/Office\nwait 30\n"
                                "press UIPurchasePopup/BuyButton\nwait 20\n"
                                "press ButtonTransport\nwait 15\npress TransportMenu/Paternoster\nwait 20\n"
                                "press UIPurchasePopup/BuyButton\nwait 20\n"
                                "press ButtonEmployees\nwait 15\npress EmployeesMenu/Programmer\nwait 30\n"
                                "press UIPurchaseEmployeePopup/BuyButton0\nwait 30\n"
                                "press UIPurchaseEmployeePopup/BuyButton0\nwait 30\n")});
    const json bought = ReadRecord(data);
    EXPECT_EQ(bought.at("BuildLevels").size(), 6u);
    EXPECT_EQ(bought.at("ElevatorType"), 1);
    EXPECT_EQ(Staff(bought), 13) << "one fired, two hired";
    EXPECT_LT(Money(bought), before);

    Play({"--frames", "120"});
    EXPECT_EQ(Tower(ReadRecord(data)), Tower(bought));

    Play({"--ui-script", script("sell.txt",
                                "press ButtonSellMenu\nwait 15\npress SellMenu/SellFloor\nwait 30\n"
                                "press UIConfirmSalePopup/ConfirmButton\nwait 20\n")});
    const json sold = ReadRecord(data);
    EXPECT_EQ(sold.at("BuildLevels").size(), 5u);
    EXPECT_EQ(Staff(sold), 13);
    EXPECT_EQ(sold.at("ElevatorType"), 1);
}

}  // namespace
