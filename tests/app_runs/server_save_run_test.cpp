// The executable with a save-game server: a fresh game folder registers once and uploads its save,
// a relaunch loads it back from the server, and a relaunch while the server is down plays the local
// save; the player keeps the same tower and identity throughout. The quit's upload arrives (or the
// log says why not), the no-connection notice goes when the connection is back, and saves that
// never reach the server are told about once.
#include "app_run_fixture.h"
#include "backend/player_data.h"
#include "support/local_save.h"
#include "support/loopback_server.h"
#include "support/save_game_server.h"

#include <functional>

namespace {

using namespace app_runs;
namespace fs = std::filesystem;
using testing_support::Answer;
using testing_support::SaveGameServer;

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

/// The run's assets with the backend at the save-game server (its keys; backend settings merged
/// from extra) and the other servers refusing at once.
void UseSaveGameServer(const fs::path& assets, const SaveGameServer& saves, const nlohmann::json& extra = {}) {
    auto settings = nlohmann::json::parse(ReadFile(assets / "settings.json"));
    const std::string refused = "http://127.0.0.1:" + std::to_string(testing_support::LoopbackServer::UnusedPort());
    settings["config"]["baseUrl"] = refused;
    settings["translation"]["baseUrl"] = refused;
    settings["backend"] = saves.Settings()["backend"];
    settings["backend"]["apiKey"] = SaveGameServer::kApiKey;
    settings["backend"]["secretKey"] = SaveGameServer::kSecretKey;
    // Real seconds: a loaded machine under the sanitizers answers far slower than the half second
    // the in-process server tests use.
    settings["backend"]["getTimeoutSeconds"] = 20;
    if (extra.is_object()) settings["backend"].update(extra);
    std::ofstream(assets / "settings.json") << settings.dump(2);
}

/// Save uploads the server received: registrations (no "sgid"), and whether a quit save came.
int Registrations(const SaveGameServer& saves) {
    int n = 0;
    for (const auto& r : saves.Received("api/savegame/save"))
        if (r.json.is_object() && !r.json.contains("sgid")) ++n;
    return n;
}
bool QuitUploadArrived(const SaveGameServer& saves) {
    for (const auto& r : saves.Received("api/savegame/save"))
        if (r.json.is_object() && r.json.value("quitSave", "") == "1") return true;
    return false;
}

/// The server holds a tower for the player of a fresh game folder.
bool TowerUploaded(const SaveGameServer& saves) {
    const auto accounts = saves.Accounts();
    return !accounts.empty() && !accounts.front().blobs.empty();
}

TEST_F(AppRunTest, ThePlayersSaveGoesUpComesBackFromTheServerAndStaysWhenItIsDown) {
    SaveGameServer saves;
    UseSaveGameServer(assets, saves);
    // A server far away: each reply takes a while, many frames at a hundred times the speed.
    saves.Override("*", Answer::Slow(300));
    const fs::path data = dir / "data";

    // A fresh folder at a hundred times the speed: the player registers once, and the autosaves
    // upload the tower. Headless frames take no real time, so the run goes on until the server has
    // the tower, however slow the machine, and then the player quits; the quit's upload arrives.
    last = Start({"--headless", "--time-scale", "100"}, data);
    const bool uploaded = Eventually([&] { return TowerUploaded(saves); });
    ::kill(last.pid, SIGTERM);
    ASSERT_EQ(Wait(last), 0) << ReadFile(last.err) << ReadFile(data / "hollowmarch.log").substr(0, 6000);
    ASSERT_TRUE(uploaded) << ReadFile(data / "hollowmarch.log").substr(0, 6000);
    EXPECT_EQ(Registrations(saves), 1);
    EXPECT_EQ(saves.Accounts().size(), 1u) << "no orphan account";
    EXPECT_TRUE(QuitUploadArrived(saves)) << ReadFile(data / "hollowmarch.log").substr(0, 6000);
    const game::PlayerData identity = Identity(data);
    ASSERT_FALSE(identity.Sgid.empty()) << ReadFile(data / "hollowmarch.log");
    const auto account = saves.Account(identity.Sgid);
    ASSERT_TRUE(account);
    ASSERT_FALSE(account->blobs.empty()) << "the tower went up";
    const nlohmann::json tower = SavedRecord(data / "game.dat");
    EXPECT_EQ(nlohmann::json::parse(account->blobs.at(0).second).at("BuildLevels"), tower.at("BuildLevels"));
    const std::string log = ReadFile(data / "hollowmarch.log");
    EXPECT_EQ(log.find(identity.SignKey), std::string::npos) << "no key in the log";

    // A relaunch online asks for the save's meta data and the server's save and keeps the tower,
    // also when the player quits after the save came and before the tower stands again (held
    // open here: the tower's scene waits).
    saves.ClearReceived();
    last = Start({"--headless", "--time-scale", "100"}, data, {"HOLLOWMARCH_HOLD_TOWER_SECONDS=120"});
    const bool held = LogShows(data, "The tower's scene is held back", 60s);
    ::kill(last.pid, SIGTERM);
    ASSERT_EQ(Wait(last), 0) << ReadFile(last.err);
    ASSERT_TRUE(held) << ReadFile(data / "hollowmarch.log").substr(0, 6000);
    EXPECT_EQ(saves.Received("api/savegame/load/meta").size(), 1u);
    EXPECT_EQ(saves.Received("api/savegame/load").size(), 1u);
    EXPECT_EQ(Identity(data).Sgid, identity.Sgid) << "no second account";
    EXPECT_EQ(saves.Accounts().size(), 1u);
    EXPECT_EQ(SavedRecord(data / "game.dat").at("BuildLevels"), tower.at("BuildLevels"));
    const auto after = saves.Account(identity.Sgid);
    ASSERT_TRUE(after);
    EXPECT_EQ(nlohmann::json::parse(after->blobs.at(0).second).at("BuildLevels"), tower.at("BuildLevels"))
        << "no empty tower went up";

    // The server is down: the local save is played and kept.
    saves.ClearOverrides();
    saves.Stop();
    ASSERT_EQ(RunToEnd({"--headless", "--frames", "120"}, data), 0) << ReadFile(last.err);
    EXPECT_EQ(SavedRecord(data / "game.dat").at("BuildLevels"), tower.at("BuildLevels"));
    EXPECT_EQ(Identity(data).Sgid, identity.Sgid);
    EXPECT_EQ(Identity(data).SignKey, identity.SignKey);
}

// ---- The quit's upload: waited for a bounded real time, and the log says how it ended.

struct QuitCase {
    const char* name;
    /// How the server answers saves once the tower is up; none: as it should.
    std::optional<Answer> answer;
    const char* logged;
    friend void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }
};

class QuitUploadTest : public AppRunTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitUploadTest, TheLogSaysHowTheQuitUploadEnded) {
    SaveGameServer saves;
    UseSaveGameServer(assets, saves);
    const fs::path data = dir / "data";
    last = Start({"--headless", "--time-scale", "100"}, data);
    const bool uploaded = Eventually([&] { return TowerUploaded(saves); });
    if (GetParam().answer) saves.Override("api/savegame/save", *GetParam().answer);
    saves.ClearReceived();
    ::kill(last.pid, SIGTERM);
    ASSERT_EQ(Wait(last), 0) << ReadFile(last.err);
    ASSERT_TRUE(uploaded) << ReadFile(data / "hollowmarch.log").substr(0, 6000);
    EXPECT_TRUE(QuitUploadArrived(saves)) << "the quit save was sent";
    const std::string log = ReadFile(data / "hollowmarch.log");
    EXPECT_NE(log.find(std::string("quit save complete after ")), std::string::npos) << log.substr(0, 6000);
    EXPECT_NE(log.find(GetParam().logged), std::string::npos) << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, QuitUploadTest,
    ::testing::Values(QuitCase{"Confirmed", std::nullopt, "; the upload was confirmed"},
                      QuitCase{"RefusedWithStatus500", Answer::Error(500), "; the upload was refused"},
                      QuitCase{"RefusedSignature", Answer{200, R"({"Success":false})", 0}, "; the upload was refused"},
                      // Later than the quit waits: the run still ends, and says so.
                      QuitCase{"AbandonedUnanswered", Answer::Slow(8000), "; the upload was abandoned unanswered"}),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

// ---- The no-connection notice goes when the reconnection check finds the server again.

TEST_F(AppRunTest, TheNoConnectionNoticeClosesWhenTheServerAnswersAgain) {
    SaveGameServer saves;
    UseSaveGameServer(assets, saves);
    saves.Override("*", Answer::Error(503));
    const fs::path data = dir / "data";
    const fs::path script = dir / "offline.txt";
    std::ofstream(script) << "wait until popup NoConnectionPopup within 3600s\n"
                             "read-clock\n"
                             "wait until gone NoConnectionPopup within 600s\n";
    last = Start({"--headless", "--ui-script", script.string()}, data);
    // The server answers again once the notice is up.
    const bool shown = LogShows(data, "Script line 2:", 120s);
    saves.ClearOverrides();
    ASSERT_EQ(Wait(last, 180s), 0) << ReadFile(last.err) << ReadFile(data / "hollowmarch.log").substr(0, 6000);
    ASSERT_TRUE(shown);
    EXPECT_EQ(saves.Accounts().size(), 1u) << "registered once the server answered";
}

// ---- Saves that the server never takes: after a while the player is told, once.

TEST_F(AppRunTest, SavesThatNeverReachTheServerAreToldAboutOnce) {
    SaveGameServer saves;
    // A second stands for the ten minutes.
    UseSaveGameServer(assets, saves, {{"savesKeptOnDeviceSeconds", 1}});
    const fs::path data = dir / "data";
    const fs::path script = dir / "told.txt";
    std::ofstream(script) << "wait until popup UIBasicPopup within 36000s\n"
                             "expect-text UIBasicPopup/BodyText The save-game server has not taken your progress for "
                             "ten minutes. It is kept on this device only until the server takes it again.\n"
                             // A while longer: the saves go on failing, and nobody is told again.
                             "wait 600\n";
    last = Start({"--headless", "--time-scale", "100", "--ui-script", script.string()}, data);
    const bool up = Eventually([&] { return TowerUploaded(saves); });
    saves.Override("api/savegame/save", Answer::Error(500));
    ASSERT_EQ(Wait(last, 300s), 0) << ReadFile(last.err) << ReadFile(data / "hollowmarch.log").substr(0, 6000);
    ASSERT_TRUE(up);
    const std::string log = ReadFile(data / "hollowmarch.log");
    const auto first = log.find("the progress is kept on this device only");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("the progress is kept on this device only", first + 1), std::string::npos) << "told once";
    EXPECT_FALSE(SavedRecord(data / "game.dat").at("BuildLevels").empty()) << "kept here";
}

// ---- Without a server address there is no server save to wait for.

TEST_F(AppRunTest, WithoutAServerTheSaveProblemScreenStaysAway) {
    const fs::path data = dir / "data";
    {
        // A player with a save-game id whose local save is gone.
        SaveGameServer saves;
        UseSaveGameServer(assets, saves);
        last = Start({"--headless", "--time-scale", "100"}, data);
        const bool registered = Eventually([&] { return !saves.Accounts().empty(); });
        ::kill(last.pid, SIGTERM);
        ASSERT_EQ(Wait(last), 0) << ReadFile(last.err);
        ASSERT_TRUE(registered);
    }
    ASSERT_NE(ReadFile(data / "prefs.json").find(".sgid"), std::string::npos);
    fs::remove(data / "game.dat");
    fs::remove(data / "game.previous.dat");
    auto settings = nlohmann::json::parse(ReadFile(assets / "settings.json"));
    settings["backend"]["baseUrl"] = "";
    settings["backend"]["developBaseUrl"] = "";
    std::ofstream(assets / "settings.json") << settings.dump(2);
    const fs::path script = dir / "tower.txt";
    std::ofstream(script) << "wait-for Factory 36000\n";
    ASSERT_EQ(RunToEnd({"--headless", "--ui-script", script.string()}, data), 0)
        << ReadFile(last.err) << ReadFile(data / "hollowmarch.log").substr(0, 6000);
}

}  // namespace
