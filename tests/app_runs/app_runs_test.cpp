// The executable as a player or a script starts it: its options and exit codes, quitting at any
// moment of start-up, signals, a second instance on one game folder and a server that never answers.
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "app_run_fixture.h"
#include "engine/gfx/texture.h"
#include "engine/sdl/backends.h"
#include "support/local_save.h"
#include "support/loopback_server.h"
#include "support/test_paths.h"

namespace {

using namespace app_runs;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST_F(AppRunTest, RefusesBadValuesWithStatus2AndSaysWhatEachOptionTakes) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--frames", "abc"},
                                                                                      {"--frames", "1.5"},
                                                                                      {"--frames", "-1"},
                                                                                      {"--time-scale", "0"},
                                                                                      {"--time-scale", "-3"},
                                                                                      {"--data-dir", ""},
                                                                                      {"--no-such-option"}}) {
        EXPECT_EQ(RunToEnd(args, {}), 2) << ::testing::PrintToString(args);
        EXPECT_NE(ReadFile(last.err).find(args[0]), std::string::npos) << ReadFile(last.err);
    }
    EXPECT_EQ(RunToEnd({"--help"}, {}), 0);
    EXPECT_NE(ReadFile(last.out).find("--time-scale S"), std::string::npos);
}

TEST_F(AppRunTest, QuittingAtAnyEarlyFrameWithRequestsInFlightExitsCleanly) {
    for (const char* frames : {"0", "1", "2", "3", "10"}) {
        const fs::path data = dir / (std::string("headless") + frames);
        EXPECT_EQ(RunToEnd({"--headless", "--frames", frames}, data), 0) << frames << ": " << ReadFile(last.err);
        EXPECT_TRUE(fs::exists(data / "prefs.json")) << frames;
    }
    // The window's loop and shutdown as well, on a display that needs no screen.
    for (const char* frames : {"0", "2", "10"}) {
        const fs::path data = dir / (std::string("window") + frames);
        EXPECT_EQ(RunToEnd({"--frames", frames}, data, {"SDL_VIDEODRIVER=dummy"}), 0)
            << frames << ": " << ReadFile(last.err);
    }
}

TEST_F(AppRunTest, SilentServerStillReachesTheGameAndSignalsTakeTheQuitPath) {
    const fs::path data = dir / "data";
    Process game = Start({"--headless"}, data);
    // The configuration and the texts each wait at most the time-out; the shipped copies are used.
    const bool reached = LogShows(data, "Finished Loading", std::chrono::seconds(8 * kTimeout + 20));
    EXPECT_TRUE(reached) << ReadFile(data / "hollowmarch.log");
    // A server that cannot be reached is no fault of the game.
    EXPECT_EQ(ReadFile(data / "hollowmarch.log").find("[error]"), std::string::npos)
        << ReadFile(data / "hollowmarch.log");

    // A second instance on the same folder says so and leaves its files alone.
    EXPECT_EQ(RunToEnd({"--headless", "--frames", "5"}, data), 1);
    EXPECT_NE(ReadFile(last.err).find("already running"), std::string::npos) << ReadFile(last.err);

    ::kill(game.pid, SIGTERM);
    EXPECT_EQ(Wait(game), 0) << ReadFile(game.err);
    EXPECT_TRUE(fs::exists(data / "prefs.json")) << "the quit path saves the preferences";

    // The folder is free again once the first instance is gone.
    EXPECT_EQ(RunToEnd({"--headless", "--frames", "1"}, data), 0) << ReadFile(last.err);
}

TEST_F(AppRunTest, TheShippedSaveSettingsPlayOnTheLocalFilesOfferNoProductAndNoKeyIsLogged) {
    // Every server but the save-game server (which the shipped settings leave out) refuses at once.
    auto settings = nlohmann::json::parse(ReadFile(assets / "settings.json"));
    const std::string refused = "http://127.0.0.1:" + std::to_string(testing_support::LoopbackServer::UnusedPort());
    settings["config"]["baseUrl"] = refused;
    settings["translation"]["baseUrl"] = refused;
    ASSERT_EQ(settings["backend"]["baseUrl"], "");
    std::ofstream(assets / "settings.json") << settings.dump(2);
    const std::vector<std::string> keys = {
        settings["backend"]["apiKey"],     settings["backend"]["secretKey"], "env-api-key-7f3a", "env-secret-key-9c1d",
        settings["payment"]["hashPrefix"], settings["payment"]["secret"],    "envPfx1",          "envPaySecret2"};
    const fs::path data = dir / "data";
    EXPECT_EQ(RunToEnd({"--headless", "--frames", "300"}, data,
                       {"HOLLOWMARCH_BACKEND_API_KEY=" + keys[2], "HOLLOWMARCH_BACKEND_SECRET_KEY=" + keys[3],
                        "HOLLOWMARCH_PAYMENT_HASH_PREFIX=" + keys[6], "HOLLOWMARCH_PAYMENT_SECRET=" + keys[7]}),
              0)
        << ReadFile(last.err);
    const std::string log = ReadFile(data / "hollowmarch.log");
    EXPECT_NE(log.find("Finished Loading"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(data / "game.dat")) << "the quit saves locally";
    for (const auto& key : keys) {
        EXPECT_EQ(log.find(key), std::string::npos) << key;
        EXPECT_EQ(ReadFile(last.err).find(key), std::string::npos) << key;
    }
    for (const char* backendError : {"SaveModule", "save-game server", "BackendCoreModule"})
        EXPECT_EQ(log.find(backendError), std::string::npos) << backendError;
    // Without pay packages the store is never set up: nothing is offered, nothing validated.
    for (const char* payment : {"Payment Ready", "Initializing..", "Purchasing product", "payment server"})
        EXPECT_EQ(log.find(payment), std::string::npos) << payment;
}

/// What a game folder's save holds of the tower and the balances.
struct SavedTower {
    nlohmann::json floors, desks;
    double money = 0;
    int premium = 0;
    double bossPoints = 0;
};

double BigNumber(const nlohmann::json& n) {
    return n.at("Number").get<double>() * std::pow(1000.0, n.at("Exponent").get<int>());
}

SavedTower ReadSavedTower(const fs::path& saveFile) {
    const std::string text = testing_support::LocalFileText(saveFile);
    const auto record =
        nlohmann::json::parse(nlohmann::json::parse(text).at("Blobs").at("UserData").get<std::string>());
    SavedTower t;
    t.floors = record.at("BuildLevels");
    t.desks = record.at("Employees");
    t.money = BigNumber(record.at("Money"));
    t.premium = record.at("UserData").at("CurrentPremium").get<int>();
    t.bossPoints = BigNumber(record.at("UserData").at("CurrentBossPoints"));
    return t;
}

TEST_F(AppRunTest, TheEarlierLocalOnlySaveIsCarriedOverAndComesBackOnEveryLaunch) {
    // Servers that refuse at once; the shipped settings name no save-game server.
    auto settings = nlohmann::json::parse(ReadFile(assets / "settings.json"));
    const std::string refused = "http://127.0.0.1:" + std::to_string(testing_support::LoopbackServer::UnusedPort());
    settings["config"]["baseUrl"] = refused;
    settings["translation"]["baseUrl"] = refused;
    std::ofstream(assets / "settings.json") << settings.dump(2);
    // A save of an eleven-floor tower with staff, as the game wrote it before it had a player file.
    const fs::path earlier = testsupport::TestDataDir() / "backend" / "local-only" / "game.dat";
    const std::string earlierBytes = ReadFile(earlier);
    const SavedTower before = ReadSavedTower(earlier);
    ASSERT_GE(before.floors.size(), 5u);
    const fs::path data = dir / "data";
    fs::create_directories(data);
    fs::copy_file(earlier, data / "game.dat");

    for (const char* launch : {"first", "second"}) {
        SCOPED_TRACE(launch);
        ASSERT_EQ(RunToEnd({"--headless", "--frames", "120"}, data), 0) << ReadFile(last.err);
        const std::string log = ReadFile(data / "hollowmarch.log");
        EXPECT_EQ(log.find("local save carried over - blobs: 1") != std::string::npos, std::string(launch) == "first")
            << log;
        EXPECT_EQ(log.find("integrity check"), std::string::npos) << log;
        EXPECT_EQ(ReadFile(data / "game.local-only.dat"), earlierBytes) << "the earlier save is kept as it was";
        for (const char* name : {"game.dat", "playerdata.dat"}) {
            std::ifstream in(data / name, std::ios::binary);
            EXPECT_EQ(in.get(), 0x1f) << name << " is gzip";
        }
        EXPECT_EQ(fs::status(data / "playerdata.dat").permissions() & (fs::perms::group_all | fs::perms::others_all),
                  fs::perms::none);
        const SavedTower after = ReadSavedTower(data / "game.dat");
        EXPECT_EQ(after.floors, before.floors);
        EXPECT_EQ(after.desks, before.desks);
        EXPECT_GE(after.money, before.money);
        EXPECT_GE(after.premium, before.premium);
        EXPECT_GE(after.bossPoints, before.bossPoints);
    }
}

/// Pixels of the goody box's red gift in the sky part of a screenshot (the rows above the tower of a
/// new player, whose top floor ends a third of the way down).
int GiftPixelsInTheSky(const fs::path& png) {
    engine::sdl::InstallHeadlessBackend(540, 960);
    std::ifstream in(png, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    engine::Texture2D shot(engine::gfx::Bitmap(1, 1));
    if (!shot.LoadImage(bytes)) return -1;
    const engine::gfx::Bitmap& pixels = shot.bitmap();
    int count = 0;
    for (int row = 0; row < pixels.height() / 4; ++row)
        for (int x = 0; x < pixels.width(); ++x) {
            const engine::gfx::Rgba p = pixels.At(x, row);
            if (std::abs(p.r - 0xe5) < 24 && std::abs(p.g - 0x53) < 24 && std::abs(p.b - 0x4b) < 24) ++count;
        }
    return count;
}

TEST_F(AppRunTest, MinutesOfGameTimeBringAGoodyBoxAboveTheTowerAlsoAfterARelaunch) {
    fs::create_directory_symlink(engine::Resources::SourceAssetsDir() / "Graphics", assets / "Graphics");
    // Servers that refuse at once, so that the frames are the game's and not the loading screen's.
    auto settings = nlohmann::json::parse(ReadFile(assets / "settings.json"));
    const std::string refused = "http://127.0.0.1:" + std::to_string(testing_support::LoopbackServer::UnusedPort());
    settings["config"]["baseUrl"] = refused;
    settings["translation"]["baseUrl"] = refused;
    std::ofstream(assets / "settings.json") << settings.dump(2);
    const fs::path data = dir / "data";
    // Goody boxes wait for the tutorial's later steps: a player past them (the guided part left
    // unmarked, so that the popups a finished one opens at launch do not dim the sky).
    ASSERT_EQ(RunToEnd({"--headless", "--frames", "240"}, data), 0) << ReadFile(last.err);
    FinishTutorialInSave(data, assets, false);
    // 1200 frames of a third of a game second: longer than the longest wait and the box's flight.
    for (const char* run : {"first", "relaunch"}) {
        SCOPED_TRACE(run);
        const fs::path shot = dir / (std::string(run) + ".png");
        ASSERT_EQ(
            RunToEnd({"--headless", "--time-scale", "100", "--frames", "1200", "--screenshot", shot.string()}, data), 0)
            << ReadFile(last.err);
        EXPECT_GT(GiftPixelsInTheSky(shot), 200);
        const std::string log = ReadFile(data / "hollowmarch.log");
        EXPECT_EQ(log.find("goody box"), std::string::npos) << log;
    }
}

/// The player's record in the save of a game folder.
nlohmann::json SavedRecord(const fs::path& dataDir) {
    const auto file = nlohmann::json::parse(testing_support::LocalFileText(dataDir / "game.dat"));
    return nlohmann::json::parse(file.at("Blobs").at("UserData").get<std::string>());
}

TEST_F(AppRunTest, TheHeightGoalsOfTheFirstOfficesArePaidOnceAlsoAfterARelaunch) {
    // Servers that refuse at once: the game loads within the frames.
    auto settings = nlohmann::json::parse(ReadFile(assets / "settings.json"));
    const std::string refused = "http://127.0.0.1:" + std::to_string(testing_support::LoopbackServer::UnusedPort());
    settings["config"]["baseUrl"] = refused;
    settings["translation"]["baseUrl"] = refused;
    std::ofstream(assets / "settings.json") << settings.dump(2);
    const fs::path data = dir / "data";
    for (const char* run : {"fresh", "relaunch"}) {
        SCOPED_TRACE(run);
        ASSERT_EQ(RunToEnd({"--headless", "--frames", "300"}, data), 0) << ReadFile(last.err);
        const nlohmann::json user = SavedRecord(data).at("UserData");
        // Floor 3 pays money, floor 5 its premium once for the player.
        EXPECT_EQ(user.at("ThisTimeHeighest"), 5);
        EXPECT_EQ(user.at("LockedHeightGoals"), nlohmann::json::parse("[1, 2]"));
        EXPECT_EQ(user.at("CurrentPremium"), 5);
    }
}

// Without a save-game server the game's log records wait in the player file for one: each level
// reached once, with that level as the user level, kept and not logged again by a relaunch.
TEST_F(AppRunTest, TheGamesLogRecordsWaitInThePlayerFileAlsoAfterARelaunch) {
    auto settings = nlohmann::json::parse(ReadFile(assets / "settings.json"));
    const std::string refused = "http://127.0.0.1:" + std::to_string(testing_support::LoopbackServer::UnusedPort());
    settings["config"]["baseUrl"] = refused;
    settings["translation"]["baseUrl"] = refused;
    std::ofstream(assets / "settings.json") << settings.dump(2);
    const fs::path data = dir / "data";
    std::size_t sessions = 0;
    for (const char* run : {"fresh", "relaunch"}) {
        SCOPED_TRACE(run);
        ASSERT_EQ(RunToEnd({"--headless", "--frames", "300"}, data), 0) << ReadFile(last.err);
        const auto player = nlohmann::json::parse(testing_support::LocalFileText(data / "playerdata.dat"));
        std::vector<std::string> texts;
        for (const auto& record : player.at("LogDataList")) {
            texts.push_back(record.at("text"));
            EXPECT_EQ(record.at("value"), 1) << record.dump();
            EXPECT_EQ(std::to_string(record.at("userLevel").get<int>()), record.at("item")) << record.dump();
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"Reached_Level_1", "Reached_Level_2", "Reached_Level_3",
                                                   "Reached_Level_4", "Reached_Level_5"}));
        EXPECT_GT(player.at("UserSessionLogDataList").size(), sessions) << "each run queues its session";
        sessions = player.at("UserSessionLogDataList").size();
    }
}

TEST_F(AppRunTest, AStartUpThatStopsEndsAHeadlessRunWithAnError) {
    fs::remove(assets / "Configs");
    fs::copy(engine::Resources::SourceAssetsDir() / "Configs", assets / "Configs", fs::copy_options::recursive);
    std::ofstream(assets / "Configs" / "GeneralFactory.json") << R"([{"GameDayInSeconds": "not a number"}])";
    EXPECT_EQ(RunToEnd({"--headless"}, dir / "data"), 1);
    EXPECT_NE(ReadFile(last.err).find("start-up stopped"), std::string::npos) << ReadFile(last.err);
}

TEST_F(AppRunTest, AGameFolderThatCannotBeUsedSaysWhatIsWrong) {
    std::ofstream(dir / "a-file") << "x";
    struct Case {
        fs::path folder;
        const char* says;
    };
    for (const Case& c :
         {Case{dir / "a-file", "a file is in the way"}, Case{dir / "a-file" / "below", "a file is in the way"},
          Case{dir / std::string(300, 'n'), "the path is too long"}}) {
        EXPECT_EQ(RunToEnd({"--headless", "--frames", "1"}, c.folder), 1) << c.folder;
        const std::string err = ReadFile(last.err);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(err.find("already running"), std::string::npos) << err;
    }
}

TEST_F(AppRunTest, ARelativeGameFolderLiesWhereTheGameWasStarted) {
    // Servers that refuse at once: the game gets to its save within a few frames.
    auto settings = nlohmann::json::parse(ReadFile(assets / "settings.json"));
    settings["config"]["baseUrl"] = "https://127.0.0.1:9";
    settings["translation"]["baseUrl"] = "https://127.0.0.1:9";
    std::ofstream(assets / "settings.json") << settings.dump(2);
    workingDir = dir;
    EXPECT_EQ(RunToEnd({"--headless", "--frames", "120"}, "w/first"), 0) << ReadFile(last.err);
    EXPECT_TRUE(fs::exists(dir / "w" / "first" / "game.dat"));
    EXPECT_TRUE(fs::is_directory(dir / "w" / "first" / "Config"));
    EXPECT_FALSE(fs::exists(dir / "w" / "first" / "w")) << "the caches do not nest in the folder";
}

}  // namespace
