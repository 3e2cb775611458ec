// Scripted input through the built executable: a bad step is refused naming its line, a script
// takes the system pictures on a fresh and on a demo game folder, and the same script drives a
// window on a virtual display and quits through the quit question.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/resources.h"
#include "support/engine_fixture.h"
#include "support/local_save.h"
#include "support/loopback_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// The program on the command line, which PATH finds, or empty.
std::string OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');)
        if (!d.empty() && ::access((fs::path(d) / program).c_str(), X_OK) == 0) return (fs::path(d) / program).string();
    return {};
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

class UiScriptRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testing_support::MakeTempDir("hm-script");
        // The shipped assets with the servers at a port nobody listens on: start-up falls back to
        // the shipped copies at once.
        assets = dir / "assets";
        fs::create_directories(assets);
        for (const char* sub : {"LanguageData", "Configs", "Graphics", "Sounds", "Samples"})
            fs::create_directory_symlink(engine::Resources::SourceAssetsDir() / sub, assets / sub);
        auto settings = nlohmann::json::parse(ReadFile(engine::Resources::SourceAssetsDir() / "settings.json"));
        const std::string refused = "http://127.0.0.1:" + std::to_string(testing_support::LoopbackServer::UnusedPort());
        settings["config"]["baseUrl"] = refused;
        settings["config"]["allowPlainHttp"] = true;
        settings["translation"]["baseUrl"] = refused;
        std::ofstream(assets / "settings.json") << settings.dump(2);
    }
    /// Points the save-game server at a port nobody listens on: the game goes offline and says so.
    void SaveServerUnreachable() const {
        auto settings = nlohmann::json::parse(ReadFile(assets / "settings.json"));
        settings["backend"]["baseUrl"] = settings["config"]["baseUrl"];
        settings["backend"]["allowPlainHttp"] = true;
        std::ofstream(assets / "settings.json") << settings.dump(2);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path Script(const std::string& name, const std::string& text) const {
        const fs::path p = dir / name;
        std::ofstream(p) << text;
        return p;
    }

    Outcome Start(const std::string& program, std::vector<std::string> args, std::vector<std::string> extraEnv = {},
                  std::chrono::seconds limit = 180s) const {
        static int n = 0;
        const fs::path out = dir / ("out" + std::to_string(n) + ".txt"),
                       err = dir / ("err" + std::to_string(n++) + ".txt");
        args.insert(args.begin(), program);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            if (v.rfind("HOLLOWMARCH_", 0) == 0 || v.rfind("SDL_VIDEODRIVER=", 0) == 0 || v.rfind("DISPLAY=", 0) == 0)
                continue;
            env.push_back(v);
        }
        env.push_back("HOLLOWMARCH_ASSETS=" + assets.string());
        for (auto& e : extraEnv) env.push_back(e);
        std::vector<char*> cargv, cenv;
        for (auto& a : args) cargv.push_back(a.data());
        for (auto& e : env) cenv.push_back(e.data());
        cargv.push_back(nullptr);
        cenv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, cargv[0], &fa, nullptr, cargv.data(), cenv.data());
        posix_spawn_file_actions_destroy(&fa);
        Outcome r;
        if (rc != 0) {
            ADD_FAILURE() << "could not start " << program;
            return r;
        }
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status);
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        if (r.status == -1) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        return r;
    }
    Outcome Game(std::vector<std::string> args, std::vector<std::string> env = {}) const {
        return Start(HM_GAME_BINARY, std::move(args), std::move(env));
    }
    static void ExpectPicture(const fs::path& p) {
        ASSERT_TRUE(fs::exists(p)) << p;
        EXPECT_GT(fs::file_size(p), 2000u) << p;
        EXPECT_EQ(ReadFile(p).substr(1, 3), "PNG") << p;
    }

    fs::path dir, assets;
};

TEST_F(UiScriptRunTest, ABadStepExitsWithStatusTwoNamingItsLine) {
    // Read before anything starts...
    Outcome r = Game({"--headless", "--ui-script", Script("bad.txt", "wait 1\n\nfly 3 4\n").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 3: unknown step \"fly\""), std::string::npos) << r.err;
    EXPECT_EQ(Game({"--headless", "--ui-script", (dir / "none.txt").string()}).status, 2);
    // ...or found out when its turn comes, after which the game quits as it always does.
    const fs::path data = dir / "late";
    r = Game({"--headless", "--data-dir", data.string(), "--ui-script",
              Script("late.txt", "wait 2\npress NoSuchPopup/CloseButton\n").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("late.txt: line 2: cannot press: nothing on screen is named NoSuchPopup/CloseButton"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::exists(data / "prefs.json")) << "the quit path ran";
}

TEST_F(UiScriptRunTest, AWaitThatRunsOutExitsWithStatusOneNamingItsLine) {
    // A fresh game gets to the tutorial's bubble; a popup that never opens ends the run.
    const fs::path data = dir / "waits";
    Outcome r = Game({"--headless", "--data-dir", data.string(), "--ui-script",
                      Script("waits.txt",
                             "wait until step 2 within 60s\nwait until object TutorialPopup/ClickArea within 30s\n"
                             "# the reset popup is not open\nwait until popup UIReset within 2s\nwait 1\n")
                          .string()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("waits.txt: line 4: wait until popup UIReset ran out after 2 game seconds"), std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::exists(data / "prefs.json")) << "the quit path ran";
    // A wait whose line does not read is refused before the game starts.
    r = Game({"--headless", "--data-dir", data.string(), "--ui-script",
              Script("badwait.txt", "wait until step 2\n").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 1: wait until takes"), std::string::npos) << r.err;
}

TEST_F(UiScriptRunTest, AScriptTakesTheSystemPicturesOfQuitOfflineEarningsAndNoConnection) {
    const fs::path shots = dir / "shots";
    // A player past the tutorial, whose speech bubble would keep the back key from the question.
    Outcome r = Start(HM_DEMO_BINARY, {"--data-dir", (dir / "fresh").string(), "--floors", "5", "--staff", "12"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = Game(
        {"--headless", "--data-dir", (dir / "fresh").string(), "--ui-script",
         Script("quit.txt", "wait-for Factory\nwait 200\nkey back until UICloseGamePopup\nwait 5\nscreenshot " +
                                (shots / "system-quit.png").string() + "\npress UICloseGamePopup/CloseButton\nwait 2\n")
             .string()});
    EXPECT_EQ(r.status, 0) << r.err;
    ExpectPicture(shots / "system-quit.png");

    const fs::path away = dir / "away";
    r = Start(HM_DEMO_BINARY, {"--data-dir", away.string(), "--floors", "8", "--staff", "20", "--away-hours", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Start(HM_DEMO_BINARY, {"--data-dir", away.string()}).status, 2) << "a used folder is refused";
    r = Game({"--headless", "--data-dir", away.string(), "--ui-script",
              Script("away.txt", "wait-for UIOfflineCashPopup\nwait 200\nscreenshot " +
                                     (shots / "system-offline-earnings.png").string() + "\nkey back\nwait 2\n")
                  .string()});
    EXPECT_EQ(r.status, 0) << r.err;
    ExpectPicture(shots / "system-offline-earnings.png");

    SaveServerUnreachable();
    r = Game({"--headless", "--data-dir", (dir / "offline").string(), "--ui-script",
              Script("offline.txt", "wait-for NoConnectionPopup\nwait 200\nscreenshot " +
                                        (shots / "system-no-connection.png").string() +
                                        "\npress NoConnectionPopup/CloseButton\nwait 2\n")
                  .string()});
    EXPECT_EQ(r.status, 0) << r.err;
    ExpectPicture(shots / "system-no-connection.png");
}

TEST_F(UiScriptRunTest, TheScriptDrivesAWindowOnAVirtualDisplayAndQuitsThroughTheQuestion) {
    const std::string xvfb = OnPath("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "no Xvfb on this machine";
    // A player past the tutorial, whose speech bubble would keep the back key from the question.
    const fs::path data = dir / "window", shot = dir / "window-quit.png";
    ASSERT_EQ(Start(HM_DEMO_BINARY, {"--data-dir", data.string(), "--floors", "5", "--staff", "12"}).status, 0);
    // A display of its own, numbered by the server, so that runs side by side do not meet.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    std::vector<std::string> args{xvfb,        "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "640x1024x24",
                                  "-nolisten", "tcp"};
    std::vector<char*> cargv;
    for (auto& a : args) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    pid_t server = -1;
    ASSERT_EQ(posix_spawn(&server, cargv[0], nullptr, nullptr, cargv.data(), environ), 0);
    ::close(pipeFds[1]);
    std::string number;
    char c = 0;
    while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(pipeFds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";

    const Outcome r = Game(
        {"--data-dir", data.string(), "--ui-script",
         Script("window.txt", "wait-for Factory\nwait 3.5s\nkey back until UICloseGamePopup\nwait 0.3s\nscreenshot " +
                                  shot.string() + "\npress UICloseGamePopup/QuitButton\nwait 600\n")
             .string()},
        {"DISPLAY=:" + number});
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("running headless"), std::string::npos) << "the window opened";
    ExpectPicture(shot);
    // The quit question's answer ended the game before the script did, through the quit path.
    EXPECT_TRUE(fs::exists(data / "game.dat"));
    EXPECT_TRUE(fs::exists(data / "prefs.json"));
}

// The screen checker through the executable: the ticket collection, today's offers and the
// office-supply pane of a demo player show every ticket's own picture and name, nothing covered
// or cut, on the first launch and on a relaunch.
TEST_F(UiScriptRunTest, TheTicketScreensAreSoundOnALaunchAndARelaunch) {
    const fs::path data = dir / "cards";
    Outcome r = Start(HM_DEMO_BINARY, {"--data-dir", data.string(), "--floors", "8", "--staff", "24", "--boss-points",
                                       "400", "--away-hours", "0.5"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string steps =
        "wait-for Factory\nwait 240\nkey back until UICloseGamePopup\n"
        "press UICloseGamePopup/CloseButton\nwait 30\n"
        "press ButtonSell\nwait 20\npress UICompleteShop/OfficeShop if shown\nwait 10\n"
        "press OfficePlane/Tab0\nwait 10\ncheck-screen\n"
        "press OfficePlane/Tab1\nwait 10\ncheck-screen\n"
        "press UICompleteShop/CloseButton\nwait 10\n"
        "press ButtonSellMenu\nwait 20\npress SellMenu/ShopTickets\nwait 30\n"
        "press UIOfficeShop/OfficeSupplyTab\nwait 20\ncheck-screen\n";
    for (const char* run : {"first.txt", "again.txt"}) {
        SCOPED_TRACE(run);
        r = Game({"--headless", "--data-dir", data.string(), "--ui-script", Script(run, steps).string()});
        EXPECT_EQ(r.status, 0) << r.err;
    }
}

// A player taps the top office of a tower, researches and takes the programmer specialisation,
// upgrades it to level 2, and buys a vending machine beside a kitchen; the run's save holds both,
// and a relaunch shows the office's popup at its level. The pixels are where the camera shows the
// demo tower's top office at launch and the kitchen's side slot three floors' scroll later (at launch
// it lies behind the bottom bar).
TEST_F(UiScriptRunTest, AnOfficeSpecialisedAndUpgradedByMouseAndABoughtMachineHoldOnRelaunch) {
    const fs::path data = dir / "rooms";
    Outcome r = Start(HM_DEMO_BINARY, {"--data-dir", data.string(), "--floors", "16", "--staff", "40", "--boss-points",
                                       "2000", "--money", "1 D", "--away-hours", "0.5"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string open =
        "wait-for Factory\nwait 240\nkey back until UICloseGamePopup\n"
        "press UICloseGamePopup/CloseButton\nwait 30\n";
    r = Game({"--headless", "--data-dir", data.string(), "--ui-script",
              Script("rooms.txt", open + "tap 300 474\nwait-for UIRoomPopupBasic 60\n"
                                         "press UIRoomPopupBasic/SlotProgrammer/PurchaseButton\nwait 5\n"
                                         "press UIRoomPopupBasic/SlotProgrammer/PurchaseButton\n"
                                         "wait-for UIRoomPopupAdvanced 60\n"
                                         "press UIRoomPopupAdvanced/UpgradeButton\nwait 5\n"
                                         "press UIRoomPopupAdvanced/UpgradeButton\nwait 5\nkey back\nwait 10\n"
                                         "wheel 270 480 -3\nwait 5\ntap 488 724\nwait-for UIAddSideRoom 60\npress "
                                         "MachineCard0/BuyButton\nwait 30\n")
                  .string()});
    ASSERT_EQ(r.status, 0) << r.err;
    auto record = [&] {
        const nlohmann::json save = nlohmann::json::parse(testing_support::LocalFileText(data / "game.dat"));
        return nlohmann::json::parse(save.at("Blobs").at("UserData").get<std::string>());
    };
    nlohmann::json saved = record();
    ASSERT_EQ(saved.at("BuildLevels").size(), 16u);
    const nlohmann::json top = saved.at("BuildLevels").at(15);
    EXPECT_EQ(top.at("OfficeType"), 6) << "a programmer office";
    EXPECT_EQ(top.at("RoomLevel"), 2);
    ASSERT_EQ(saved.at("BuildMachines").size(), 1u);
    EXPECT_EQ(saved.at("BuildMachines").at(0).at("RoomLevel"), 10) << "beside the kitchen whose slot was tapped";

    r = Game(
        {"--headless", "--data-dir", data.string(), "--ui-script",
         Script("relaunch.txt", open + "tap 300 474\nwait-for UIRoomPopupAdvanced 60\nkey back\nwait 5\n").string()});
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    nlohmann::json again = record();
    EXPECT_EQ(again.at("BuildLevels"), saved.at("BuildLevels"));
    EXPECT_EQ(again.at("BuildMachines").size(), 1u);
    EXPECT_EQ(again.at("UnlockedRoomUpgrades"), saved.at("UnlockedRoomUpgrades"));
}

// At the fastest developer speed a tower on the paternoster earns about what the same tower earns
// on the stairs, launch after launch: a frame of over a game second plays as the short frames of
// normal speed, so cabins stop at every floor and riders come back to their desks.
TEST_F(UiScriptRunTest, AtTheFastestSpeedThePaternosterServesAsWellAsTheStairsOnEveryLaunch) {
#if defined(__SANITIZE_ADDRESS__)
    // The game holds a frame's ticks to its frame time, and a sanitizer build runs too few of the
    // hundred a frame at this speed to play it as at x1; the in-process time-scale test covers it.
    GTEST_SKIP() << "the sanitizer build cannot run a frame's ticks in a frame's time";
#endif
    auto earnings = [&](const std::string& transport) {
        const fs::path data = dir / transport;
        const Outcome made = Start(HM_DEMO_BINARY, {"--data-dir", data.string(), "--floors", "10", "--staff", "28",
                                                    "--transport", transport, "--money", "1 D", "--away-hours", "0"});
        EXPECT_EQ(made.status, 0) << made.err;
        auto money = [&] {
            const nlohmann::json save = nlohmann::json::parse(testing_support::LocalFileText(data / "game.dat"));
            const nlohmann::json record = nlohmann::json::parse(save.at("Blobs").at("UserData").get<std::string>());
            const nlohmann::json& m = record.at("Money");
            return m.at("Number").get<double>() * std::pow(1000.0, m.at("Exponent").get<int>());
        };
        EXPECT_EQ(Game({"--headless", "--data-dir", data.string(), "--frames", "30"}).status, 0);
        std::vector<double> runs;
        for (int launch = 0; launch < 2; ++launch) {
            const double before = money();
            EXPECT_EQ(
                Game({"--headless", "--data-dir", data.string(), "--frames", "300", "--time-scale", "100"}).status, 0);
            runs.push_back(money() - before);
        }
        return runs;
    };
    const std::vector<double> stairs = earnings("stairs"), paternoster = earnings("paternoster");
    ASSERT_EQ(stairs.size(), 2u);
    ASSERT_EQ(paternoster.size(), 2u);
    for (std::size_t launch = 0; launch < 2; ++launch) {
        EXPECT_GT(stairs[launch], 0) << "launch " << launch + 1;
        EXPECT_GT(paternoster[launch], 0.7 * stairs[launch])
            << "launch " << launch + 1 << ": the paternoster earned " << paternoster[launch] << ", the stairs "
            << stairs[launch];
    }
}

// The demo tool makes what it is asked for or nothing: a tower above the highest one is refused
// with the reason and leaves no folder; staff are hired in every role, trainers too, up to the
// free desks, and the tool says how many; launches of the game give the demo back, even one that
// quits in its first frames.
struct DemoCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* says;  // in the output (status 0) or the errors
    std::size_t floors, staff;
    friend void PrintTo(const DemoCase& c, std::ostream* os) { *os << c.name; }
};

class DemoFolderRunTest : public UiScriptRunTest, public ::testing::WithParamInterface<DemoCase> {};

TEST_P(DemoFolderRunTest, TheDemoIsMadeAsAskedOrNotAtAll) {
    const DemoCase& c = GetParam();
    const fs::path data = dir / "demo";
    std::vector<std::string> args{"--data-dir", data.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome r = Start(HM_DEMO_BINARY, args);
    ASSERT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.says), std::string::npos) << r.out << r.err;
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".demo-"), std::string::npos) << "left over: " << entry.path();
    if (c.status != 0) {
        EXPECT_FALSE(fs::exists(data)) << "a refused demo leaves no folder";
        return;
    }
    // A quit during start-up, before the tower stands, keeps the save as it is; then the game
    // launched on it: the record is the game's own save of the demo.
    ASSERT_EQ(Game({"--headless", "--data-dir", data.string(), "--frames", "2"}).status, 0);
    ASSERT_EQ(Game({"--headless", "--data-dir", data.string(), "--frames", "120"}).status, 0);
    const nlohmann::json save = nlohmann::json::parse(testing_support::LocalFileText(data / "game.dat"));
    const nlohmann::json record = nlohmann::json::parse(save.at("Blobs").at("UserData").get<std::string>());
    EXPECT_EQ(record.at("BuildLevels").size(), c.floors);
    std::set<int> roles;
    std::size_t staff = 0;
    for (const nlohmann::json& role : record.at("Employees"))
        if (role.get<int>() != 0) {
            ++staff;
            roles.insert(role.get<int>());
        }
    EXPECT_EQ(staff, c.staff);
    EXPECT_EQ(roles.size(), 9u) << "every role is hired";
}

INSTANTIATE_TEST_SUITE_P(
    Demos, DemoFolderRunTest,
    ::testing::Values(
        DemoCase{
            "AboveTheHighestTower", {"--floors", "90", "--money", "1 T"}, 1, "the highest tower has 80 floors", 0, 0},
        DemoCase{"MoreStaffThanDesks", {"--floors", "10", "--staff", "30"}, 0, "28 staff (30 asked", 10, 28},
        DemoCase{"AsManyAsAsked", {"--floors", "10", "--staff", "20"}, 0, ": 20 staff\n", 10, 20}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
