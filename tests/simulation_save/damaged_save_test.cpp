// Saves the game cannot use as they are: a damaged value costs that value only, a damaged file is
// kept aside byte for byte before anything replaces it (beside earlier copies), a file the game
// may not open is left alone, saved counts are held to what the game can build, and a save that
// cannot be written says why.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "config/load_parts_of_config.h"
#include "engine/core/atomic_file.h"
#include "engine/io/datetime.h"
#include "engine/io/files.h"
#include "save_fixture.h"
#include "simulation/save/save_reader.h"
#include "support/local_save.h"
#include "support/loopback_server.h"

namespace save_test {
namespace {

namespace fs = std::filesystem;
using engine::DateTime;
using game::Employee;
using game::HexavigesimalNumber;
using nlohmann::json;

// Binary mode keeps the bytes as they lie on disk, because the tests compare whole files. A file
// that is missing or cannot be opened gives an empty string, so a copy that was never made shows
// up as a mismatch with the expected bytes and not as an exception.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The usual path is PlayAndQuit for a good save, DamageRecord to spoil it on disk, then StartAgain
// to load it. The known tower and balances let a test tell the value that was lost from the
// neighbours that must survive.
class DamagedSaveTest : public FixedClockSaveTest {
  protected:
    /// Two offices (two programmers, one trainer) around a kitchen, 12345 money, 42 premium; the quit
    /// writes it to the save file.
    void PlayAndQuit() {
        Launch();
        users->User()->TutorialDone = true;
        users->User()->set_CurrentPremium(42);
        // A failed ASSERT_ returns from this helper only. The calling test goes on, so a tower
        // that could not be built is reported here first and may bring further failures in the
        // caller.
        ASSERT_NE(AddOffice({Employee::Programmer, Employee::Programmer}), nullptr);
        ASSERT_NE(AddFloor(game::RoomType::Diner), nullptr);
        ASSERT_NE(AddOffice({Employee::Trainer}), nullptr);
        RunFrames(2);
        // Set after the frames have run and right before the quit, so nothing the offices do in
        // those frames can move the balance away from the 12345 that the checks expect.
        factoryService->SetMoney(HexavigesimalNumber(12345));
        Quit();
    }
    fs::path SaveFile() const { return dataDir() / game::BackendCoreModule::kLocalSaveFile; }
    /// Changes the record inside the save file and answers the file's new bytes. The file stays
    /// one the game wrote (its hash beside it): the record is damaged, not the file.
    std::string DamageRecord(const std::function<void(json&)>& change) {
        json file = json::parse(testing_support::LocalFileText(SaveFile()));
        // The record is JSON text held as a string inside the file's own JSON, so it needs a
        // second parse here and a dump on the way back. Assigning the object itself would turn the
        // blob from a string into an object.
        json record = json::parse(file["Blobs"]["UserData"].get<std::string>());
        change(record);
        file["Blobs"]["UserData"] = record.dump();
        return testing_support::WriteTrustedLocalSave(dataDir(), file.dump());
    }
    int Rooms(game::RoomType type) const {
        int n = 0;
        // The condition adds 0 or 1, and a null entry in AllRooms counts as no room because the
        // pointer is tested before its type is read.
        for (auto& room : tower->AllRooms) n += room && room->Type == type;
        return n;
    }
};

// Breaks a cycle: the check functions in DamagedValue take a DamagedValueTest&, while
// DamagedValueTest derives from WithParamInterface<DamagedValue>. A reference to an undefined
// class is enough for the function's signature.
class DamagedValueTest;

// One kind of damage and what must come of it. The name becomes part of the test's name, so it has
// to be unique in the list and made of letters, digits or underscores, as GoogleTest demands.
struct DamagedValue {
    const char* name;
    std::function<void(json&)> damage;
    /// The value the warning names.
    const char* path;
    /// What that value became.
    std::function<void(DamagedValueTest&)> check;
    // GoogleTest finds this by argument lookup when it prints a parameter. Without it the struct
    // would be shown as raw bytes.
    friend void PrintTo(const DamagedValue& c, std::ostream* os) { *os << c.name; }
};

class DamagedValueTest : public DamagedSaveTest, public testing::WithParamInterface<DamagedValue> {
  public:
    // The check functions are lambdas outside the class, so they reach the fixture's state through
    // these public getters. The pointers are read when a check runs, which is after the second
    // start.
    game::UserService* Users() const { return users; }
    game::FactoryService* Factory() const { return factoryService; }
    game::FactoryBehaviour* Tower() const { return tower; }
};

TEST_P(DamagedValueTest, CostsOnlyThatValueAndTheFileIsKeptAsideFirst) {
    PlayAndQuit();
    const std::string damaged = DamageRecord(GetParam().damage);
    StartAgain();

    // The colon is part of the match, so a warning about a longer path does not pass for this one:
    // "Save value Setting: " is not found in a warning that names Setting.PositiveEffect.
    EXPECT_TRUE(log().Contains(std::string("Save value ") + GetParam().path + ": ")) << "a warning names it";
    EXPECT_EQ(ReadAll(dataDir() / "game.corrupt.dat"), damaged) << "kept aside byte for byte";
    ASSERT_NE(users->GetSaveData(), nullptr) << "the rest of the record is the player's";
    EXPECT_EQ(Rooms(game::RoomType::Office), 2);
    EXPECT_EQ(Rooms(game::RoomType::Diner), 1);
    // The flag was saved as true, so it must come back true, except in the one case that damaged
    // the flag itself, where its value is left open.
    EXPECT_TRUE(users->User()->TutorialDone || std::string(GetParam().path) == "UserData.TutorialDone");
    GetParam().check(*this);

    // The next save is the repaired record; the copy stays as it was.
    Relaunch();
    EXPECT_EQ(ReadAll(dataDir() / "game.corrupt.dat"), damaged);
    EXPECT_FALSE(fs::exists(dataDir() / "game.corrupt.2.dat")) << "a save that reads is not kept again";
    EXPECT_EQ(Rooms(game::RoomType::Office), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DamagedValueTest,
    testing::Values(DamagedValue{"TutorialDoneNotAFlag", [](json& r) { r["UserData"]["TutorialDone"] = "maybe"; },
                                 "UserData.TutorialDone", [](DamagedValueTest&) {}},
                    DamagedValue{"LastTimeNotADate", [](json& r) { r["UserData"]["LastTime"] = "yesterday"; },
                                 "UserData.LastTime", [](DamagedValueTest&) {}},
                    DamagedValue{"TownAttributeOutOfRange", [](json& r) { r["Setting"]["PositiveEffect"] = 9; },
                                 "Setting",
                                 [](DamagedValueTest& self) {
                                     // Only PositiveEffect was damaged, yet the warning names
                                     // Setting: the town attributes stand or fall together, so one
                                     // that is out of range leaves no effect at all. The premium
                                     // beside them keeps its 42.
                                     EXPECT_FALSE(self.Factory()->Setting.HasEffect()) << "an ordinary town";
                                     EXPECT_EQ(self.Users()->User()->CurrentPremium(), 42);
                                 }},
                    DamagedValue{"MoneyWrittenAsNotANumber", [](json& r) { r["Money"]["Number"] = nullptr; }, "Money",
                                 [](DamagedValueTest& self) {
                                     // The JSON library writes a floating-point NaN as null, so a
                                     // null Number is how such an amount looks in a file. It loads
                                     // as zero money.
                                     EXPECT_EQ(self.Factory()->GetCurrentMoney(), HexavigesimalNumber(0));
                                 }},
                    DamagedValue{"DeskRoleNotANumber", [](json& r) { r["Employees"][0] = "abc"; }, "Employees[0]",
                                 [](DamagedValueTest& self) {
                                     // Three people were saved, two programmers and a trainer.
                                     // Losing the entry at index 0 leaves two, and the entries
                                     // after it still load.
                                     EXPECT_EQ(self.Tower()->AllEmployees.size(), 2u) << "that desk only is free";
                                 }},
                    DamagedValue{"PremiumWithTwoSigns", [](json& r) { r["UserData"]["CurrentPremium"] = "+-5"; },
                                 "UserData.CurrentPremium",
                                 [](DamagedValueTest& self) {
                                     // The 42 is replaced by 0: the text is not read as 5 or -5 by
                                     // skipping one of its signs. Money and the three employees
                                     // show that the loss stays with this value.
                                     EXPECT_EQ(self.Users()->User()->CurrentPremium(), 0);
                                     EXPECT_EQ(self.Factory()->GetCurrentMoney(), HexavigesimalNumber(12345));
                                     EXPECT_EQ(self.Tower()->AllEmployees.size(), 3u);
                                 }}),
    [](const testing::TestParamInfo<DamagedValue>& info) { return std::string(info.param.name); });

TEST_F(DamagedSaveTest, AnUnreadableLastTimeCountsTheTimeAwayFromNow) {
    PlayAndQuit();
    DamageRecord([](json& r) { r["UserData"]["LastTime"] = "yesterday"; });
    StartAgain();
    // Offline earnings count from LastTime, so a default date would look like an absence of some
    // two thousand years. The present time makes the absence zero, and the fixed clock lets the
    // test ask for exact equality.
    EXPECT_EQ(users->User()->LastTime, DateTime::Now()) << "not from the year 1";
    EXPECT_TRUE(log().Contains("UserData.LastTime takes the present time"));
}

TEST_F(DamagedSaveTest, EachDamagedSaveIsKeptBesideTheEarlierCopies) {
    Quit();
    // Takes the plain copy name beforehand, so the next copy has to move on to number 2. The
    // stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before anything reads them.
    std::ofstream(dataDir() / "game.corrupt.dat", std::ios::binary) << "an earlier copy";
    // The text breaks off inside the inner record, so neither the file nor the record parses. Here
    // the whole save is lost, not a single value.
    std::ofstream(SaveFile(), std::ios::binary) << R"({"Blobs": {"UserData": "{\"Mon)";
    const std::string truncated = ReadAll(SaveFile());
    StartAgain();
    EXPECT_TRUE(backend->LocalSaveCorrupt());
    EXPECT_EQ(users->GetSaveData(), nullptr) << "nothing of it reads: a new player";
    EXPECT_EQ(ReadAll(dataDir() / "game.corrupt.dat"), "an earlier copy");
    EXPECT_EQ(ReadAll(dataDir() / "game.corrupt.2.dat"), truncated);

    // The new player's save, then a record that parses as a file but not inside.
    Quit();
    // The blob now holds a JSON string where an object belongs. The outer file still parses, so
    // this reaches the failure one level further in, which must be kept aside just the same, under
    // number 3.
    const std::string inner = DamageRecord([](json& r) { r = "no record"; });
    StartAgain();
    EXPECT_EQ(users->GetSaveData(), nullptr);
    EXPECT_EQ(ReadAll(dataDir() / "game.corrupt.2.dat"), truncated);
    EXPECT_EQ(ReadAll(dataDir() / "game.corrupt.3.dat"), inner);
}

TEST_F(DamagedSaveTest, OnlyTheNewestCopiesOfADamagedSaveAreKept) {
    Quit();
    std::vector<std::string> damages;
    for (int n = 1; n <= 7; ++n) {
        // Different bytes in each round let the copies be told apart by content. None of them is
        // JSON, so each start finds a damaged file, and the Quit after it ends the round before
        // the next damage is written.
        damages.push_back("damage " + std::to_string(n));
        std::ofstream(SaveFile(), std::ios::binary) << damages.back();
        StartAgain();
        Quit();
    }
    std::vector<std::string> kept;
    // Searching backwards from position 0 can match only at the start of the name, so this picks
    // the plain copy and the numbered ones but not game.dat.
    for (const auto& e : fs::directory_iterator(dataDir()))
        if (e.path().filename().string().rfind("game.corrupt", 0) == 0) kept.push_back(ReadAll(e.path()));
    // A directory is listed in no fixed order, so the contents are sorted before comparing. The
    // expected list is in text order only while the numbers have one digit: "damage 10" would sort
    // before "damage 2".
    std::sort(kept.begin(), kept.end());
    // Seven damages leave the last five, "damage 3" to "damage 7".
    EXPECT_EQ(kept, std::vector<std::string>(damages.end() - 5, damages.end()));
    // Numbers go on upwards even though the oldest copies are gone. Reusing a freed low number
    // would make the names lie about which copy is newest.
    EXPECT_EQ(ReadAll(dataDir() / "game.corrupt.7.dat"), damages.back()) << "the newest under the next number";
}

TEST_F(DamagedSaveTest, WithoutRoomForACopyNothingIsSavedOverTheDamagedFile) {
    PlayAndQuit();
    const std::string damaged = DamageRecord([](json& r) { r["CabinCount"] = "many"; });
    // No room on the disk for the copy.
    engine::SetWriteErrorForTests(
        [](const fs::path& tmp) { return tmp.filename().string().find("corrupt") != std::string::npos ? ENOSPC : 0; });
    // The hook fails only writes whose temporary name contains "corrupt" and answers 0 for others,
    // so game.dat itself could still be written. What stops the saving is the missing copy, not a
    // full disk.
    StartAgain();
    // Taken away before the quit, so the unchanged file at the end is due to SavingAllowed being
    // false and not to the hook. It is also global and would reach later tests.
    engine::SetWriteErrorForTests(nullptr);
    EXPECT_FALSE(backend->SavingAllowed);
    EXPECT_NE(backend->LastSaveError().find("could not be kept aside"), std::string::npos) << backend->LastSaveError();
    Quit();
    EXPECT_EQ(ReadAll(SaveFile()), damaged);
}

struct UnopenableSave {
    const char* name;
    /// Makes the save file one the game may not open; false when that cannot be done here.
    std::function<bool(const fs::path&)> make;
    const char* reason;
    friend void PrintTo(const UnopenableSave& c, std::ostream* os) { *os << c.name; }
};

class UnopenableSaveTest : public DamagedSaveTest, public testing::WithParamInterface<UnopenableSave> {};

TEST_P(UnopenableSaveTest, IsLeftAsItIsAndNothingIsSavedOverIt) {
    PlayAndQuit();
    // Read before the file is changed, because afterwards it may be unreadable or replaced by a
    // folder.
    const std::string saved = ReadAll(SaveFile());
    if (!GetParam().make(SaveFile())) GTEST_SKIP() << "file modes do not bind root";
    StartAgain();
    EXPECT_NE(backend->LocalSaveProblem().find(GetParam().reason), std::string::npos) << backend->LocalSaveProblem();
    EXPECT_NE(backend->LocalSaveProblem().find("game.dat"), std::string::npos);
    EXPECT_FALSE(backend->LocalSaveCorrupt()) << "it is not damaged";
    // Both ways of saving are tried, a save during play and the one at quit.
    users->SaveUser();
    Quit();
    EXPECT_FALSE(fs::exists(dataDir() / "game.corrupt.dat"));
    // In the folder case the saved bytes were moved inside it, so finding them there shows that
    // the folder was neither emptied nor replaced.
    if (fs::is_directory(SaveFile())) {
        EXPECT_EQ(ReadAll(SaveFile() / "game.dat"), saved);
    } else {
        // Reading rights have to come back first. Without them ReadAll would give an empty string
        // and the comparison would fail although the file is untouched.
        fs::permissions(SaveFile(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(ReadAll(SaveFile()), saved);
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, UnopenableSaveTest,
                         testing::Values(UnopenableSave{"NoReadPermission",
                                                        [](const fs::path& file) {
                                                            if (::geteuid() == 0) return false;
                                                            fs::permissions(file, fs::perms::none);
                                                            return true;
                                                        },
                                                        "Permission denied"},
                                         UnopenableSave{"AFolderInItsPlace",
                                                        [](const fs::path& file) {
                                                            // The order matters: the bytes are read before the
                                                            // file goes, and the file has to go before a folder
                                                            // can take its name.
                                                            const std::string saved = ReadAll(file);
                                                            fs::remove(file);
                                                            fs::create_directory(file);
                                                            std::ofstream(file / "game.dat", std::ios::binary) << saved;
                                                            return true;
                                                        },
                                                        "is a folder"}),
                         [](const testing::TestParamInfo<UnopenableSave>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DamagedSaveTest, ASaveThatCannotBeWrittenSaysWhyUntilOneIs) {
    Launch();
    // A folder under the save's name makes the write fail. It stays empty, which lets fs::remove
    // take it away again further down.
    fs::create_directory(SaveFile());
    users->SaveUser();
    // The regular save writes once its compression has ended.
    ASSERT_TRUE(testing_support::PumpUntil([] { return !game::BackendCoreModule::asyncTask; }));
    EXPECT_NE(backend->LastSaveError().find("game.dat"), std::string::npos) << backend->LastSaveError();
    fs::remove(SaveFile());
    users->SaveUser();
    ASSERT_TRUE(testing_support::PumpUntil([] { return !game::BackendCoreModule::asyncTask; }));
    EXPECT_EQ(backend->LastSaveError(), "");
    EXPECT_TRUE(fs::is_regular_file(SaveFile()));
}

TEST_F(DamagedSaveTest, AHugeTowerLoadsAtTheHighestFloorWithItsLiftHeldToOneCabinPerFloor) {
    PlayAndQuit();
    DamageRecord([](json& r) {
        r["BuildLevels"] = json::array();
        for (int i = 0; i < 10000; ++i)
            r["BuildLevels"].push_back({{"RoomType", 0}, {"OfficeType", 0}, {"RoomLevel", 0}});
        r["Employees"] = json::array();
        r["SubEmployees"] = json::array();
        r["ElevatorType"] = static_cast<int>(game::ElevatorType::Lift);
        r["CabinCount"] = INT_MAX;
        r["NumberOfDirt"] = INT_MAX;
    });
    StartAgain();
    const int highest = game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon;
    // Keeps the expected cabin count below at least one. With a limit of 2 or less the subtraction
    // would ask for zero or a negative number of cabins.
    ASSERT_GT(highest, 2);
    EXPECT_EQ(tower->BuildingLevel(), highest);
    // The cabins are bound by the floors that were placed, not by the 10000 saved: a limit of 50
    // floors would leave 48 cabins.
    EXPECT_EQ(tower->NumberOfCabins, highest - 2);
    EXPECT_TRUE(log().Contains("Save value CabinCount 2147483647 held to"));
    EXPECT_FALSE(fs::exists(dataDir() / "game.corrupt.dat")) << "held values alone do not make a damaged save";
}

class SavedCountsTest : public testing_support::GameTest {};

TEST_F(SavedCountsTest, AreHeldToWhatTheGameCanBuildAndWhatLiesWithinStaysAsItWas) {
    const int highest = game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon;
    game::SaveData save;
    // Five floors too many, all offices except the kitchen at index 1.
    for (int i = 0; i < highest + 5; ++i) save.BuildLevels.push_back({i == 1 ? 1 : 0, 0, 0});
    save.BuildLevels.insert(save.BuildLevels.begin() + 3, {4, 0, 0});  // a shaft entry places no floor
    // Four desks for each of the highest + 5 floors, so the list is too long both for the floors
    // cut off and for the kitchen, which has no desks.
    save.Employees.assign(static_cast<std::size_t>(highest + 5) * 4, 1);
    save.BuildMachines = {{0, 1, 3}, {1, 1, 2}, {2, highest + 2, 1}};
    save.BuildInvestors = {{0, 1, false}, {0, 2, true}};
    save.CabinCount = -3;
    save.NumberOfDirt = 7;
    save.NumberOfBrokenComputer = INT_MAX;
    save.Setting = game::EnviromentSetting(game::SettingAttribute::DirtChance, game::SettingAttribute::IdleTime, 5.f);
    // This count lies within its limit and sets the cap for the science points below, which may
    // not exceed the price of slot 40.
    save.NumberOfMaxExmployees = 40;
    save.SciencePoints = HexavigesimalNumber::Raw(1, 12);  // slot after slot, for hours
    std::vector<std::string> warnings;
    game::BoundSavedCounts(save, warnings);

    int floors = 0;
    // Room types up to 3 count as floors, so the inserted entry of type 4 does not use up one of
    // the permitted floors.
    for (const auto& entry : save.BuildLevels) floors += entry.RoomType <= 3;
    EXPECT_EQ(floors, highest);
    EXPECT_EQ(save.BuildLevels.back().RoomType, 0);
    // With a limit of 50 floors this is 49 x 4 = 196 desks. The same number bounds the broken
    // computers.
    const std::size_t desks = static_cast<std::size_t>(highest - 1) * 4;  // floor 1 is a kitchen
    EXPECT_EQ(save.Employees.size(), desks);
    EXPECT_EQ(save.BuildMachines, (std::vector<game::SaveVendingData>{{0, 1, 3}}));
    EXPECT_EQ(save.BuildInvestors, (std::vector<game::SaveInvestorData>{{0, 2, true}}));
    EXPECT_EQ(save.CabinCount, 0);
    EXPECT_EQ(save.NumberOfDirt, 7) << "within the limit: as saved";
    EXPECT_EQ(save.NumberOfBrokenComputer, static_cast<int>(desks));
    ASSERT_TRUE(save.Setting);
    EXPECT_EQ(save.Setting->EffectValue, 1.f);
    // Holding the stored strength is not enough. What the setting answers for an attribute must
    // match a setting built with 1 from the start.
    EXPECT_EQ(save.Setting->GetSettingValue(game::SettingAttribute::IdleTime),
              game::EnviromentSetting(game::SettingAttribute::DirtChance, game::SettingAttribute::IdleTime, 1.f)
                  .GetSettingValue(game::SettingAttribute::IdleTime));
    EXPECT_EQ(save.SciencePoints, game::FactoryService::SlotPrice(40));
    EXPECT_EQ(save.NumberOfMaxExmployees, 40);
    // More fields change than warnings are raised, so a new bound does not simply add one warning
    // per field.
    EXPECT_EQ(warnings.size(), 6u) << testing::PrintToString(warnings);

    std::vector<std::string> none;
    // A second pass must find nothing to do. That holds only if the dependent limits, such as
    // desks, are taken from the floors that remain and not from those first saved.
    game::BoundSavedCounts(save, none);
    EXPECT_TRUE(none.empty()) << "a record within the limits stays as it is";
}

TEST_F(SavedCountsTest, DirtGatheredOverDaysWithOneJanitorIsNotHeld) {
    // One janitor on eight offices: more spots than desks after a few days.
    game::SaveData save;
    save.BuildLevels.assign(8, {0, 0, 0});
    save.Employees.assign(32, 1);
    // 72 spots on 32 desks is more than two per desk, so dirt needs a wider limit than the broken
    // computers, which are held to the desk count.
    save.NumberOfDirt = 72;
    std::vector<std::string> held;
    game::BoundSavedCounts(save, held);
    EXPECT_EQ(save.NumberOfDirt, 72);
    EXPECT_TRUE(held.empty()) << testing::PrintToString(held);
}

}  // namespace
}  // namespace save_test
