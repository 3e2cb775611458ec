// The executable with a save-game server: a fresh game folder registers and uploads its save, a
// relaunch loads it back from the server, and a relaunch while the server is down plays the local
// save; the player keeps the same tower and identity throughout.
#include "app_run_fixture.h"
#include "backend/player_data.h"
#include "support/local_save.h"
#include "support/loopback_server.h"
#include "support/save_game_server.h"

#include <functional>

namespace {

using namespace app_runs;
namespace fs = std::filesystem;

nlohmann::json SavedRecord(const fs::path& saveFile) {
    const std::string text = testing_support::LocalFileText(saveFile);
    return nlohmann::json::parse(nlohmann::json::parse(text).at("Blobs").at("UserData").get<std::string>());
}

game::PlayerData Identity(const fs::path& data) {
    game::PlayerData out;
    game::ReadPlayerData(testing_support::LocalFileText(data / "playerdata.dat"), out);
    return out;
}

/// Whether cond held within the limit, checked every 20 ms.
bool Eventually(const std::function<bool()>& cond, std::chrono::seconds limit = 60s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return cond();
}

TEST_F(AppRunTest, ThePlayersSaveGoesUpComesBackFromTheServerAndStaysWhenItIsDown) {
    testing_support::SaveGameServer saves;
    auto settings = nlohmann::json::parse(ReadFile(assets / "settings.json"));
    // The other servers refuse at once.
    const std::string refused = "http://127.0.0.1:" + std::to_string(testing_support::LoopbackServer::UnusedPort());
    settings["config"]["baseUrl"] = refused;
    settings["translation"]["baseUrl"] = refused;
    settings["backend"] = saves.Settings()["backend"];
    settings["backend"]["apiKey"] = testing_support::SaveGameServer::kApiKey;
    settings["backend"]["secretKey"] = testing_support::SaveGameServer::kSecretKey;
    // Real seconds: a loaded machine under the sanitizers answers far slower than the half second
    // the in-process server tests use.
    settings["backend"]["getTimeoutSeconds"] = 20;
    std::ofstream(assets / "settings.json") << settings.dump(2);
    const fs::path data = dir / "data";

    // A fresh folder: the player registers, and the autosaves upload the tower (the quit save's
    // own upload does not outlive the process). Headless frames take no real time, so the run
    // goes on until the server has the tower, however slow the machine, and then the player quits.
    last = Start({"--headless", "--time-scale", "100"}, data);
    const bool uploaded = Eventually([&] {
        const auto accounts = saves.Accounts();
        return !accounts.empty() && !accounts.front().blobs.empty();
    });
    ::kill(last.pid, SIGTERM);
    ASSERT_EQ(Wait(last), 0) << ReadFile(last.err) << ReadFile(data / "hollowmarch.log").substr(0, 6000);
    ASSERT_TRUE(uploaded) << ReadFile(data / "hollowmarch.log").substr(0, 6000);
    const game::PlayerData identity = Identity(data);
    ASSERT_FALSE(identity.Sgid.empty()) << ReadFile(data / "hollowmarch.log");
    const auto account = saves.Account(identity.Sgid);
    ASSERT_TRUE(account);
    ASSERT_FALSE(account->blobs.empty()) << "the tower went up";
    const nlohmann::json tower = SavedRecord(data / "game.dat");
    EXPECT_EQ(nlohmann::json::parse(account->blobs.at(0).second).at("BuildLevels"), tower.at("BuildLevels"));
    const std::string log = ReadFile(data / "hollowmarch.log");
    EXPECT_EQ(log.find(identity.SignKey), std::string::npos) << "no key in the log";

    // A relaunch online asks for the save's meta data and the server's save and keeps the tower.
    saves.ClearReceived();
    last = Start({"--headless"}, data);
    const bool loaded = Eventually([&] { return !saves.Received("api/savegame/load").empty(); });
    ::kill(last.pid, SIGTERM);
    ASSERT_EQ(Wait(last), 0) << ReadFile(last.err);
    ASSERT_TRUE(loaded) << ReadFile(data / "hollowmarch.log").substr(0, 6000);
    EXPECT_EQ(saves.Received("api/savegame/load/meta").size(), 1u);
    EXPECT_EQ(saves.Received("api/savegame/load").size(), 1u);
    EXPECT_EQ(Identity(data).Sgid, identity.Sgid) << "no second account";
    EXPECT_EQ(saves.Accounts().size(), 1u);
    EXPECT_EQ(SavedRecord(data / "game.dat").at("BuildLevels"), tower.at("BuildLevels"));

    // The server is down: the local save is played and kept.
    saves.Stop();
    ASSERT_EQ(RunToEnd({"--headless", "--frames", "120"}, data), 0) << ReadFile(last.err);
    EXPECT_EQ(SavedRecord(data / "game.dat").at("BuildLevels"), tower.at("BuildLevels"));
    EXPECT_EQ(Identity(data).Sgid, identity.Sgid);
    EXPECT_EQ(Identity(data).SignKey, identity.SignKey);
}

}  // namespace
