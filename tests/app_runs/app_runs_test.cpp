// The executable as a player or a script starts it: its options and exit codes, quitting at any
// moment of start-up, signals, a second instance on one game folder and a server that never answers.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/engine_fixture.h"
#include "support/loopback_server.h"
#include "engine/gfx/texture.h"
#include "engine/io/resources.h"
#include "engine/sdl/backends.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// A port that takes connections and never answers: the kernel completes the handshake, nobody
/// reads the request.
class SilentServer {
  public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 64);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    int fd_ = -1;
    int port_ = 0;
};

struct Process {
    pid_t pid = -1;
    fs::path out, err;
};

class AppRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testing_support::MakeTempDir("hm-app");
        // The shipped assets with the servers pointed at the silent port, time-out 2 s.
        assets = dir / "assets";
        fs::create_directories(assets);
        fs::create_directory_symlink(engine::Resources::SourceAssetsDir() / "LanguageData", assets / "LanguageData");
        fs::create_directory_symlink(engine::Resources::SourceAssetsDir() / "Configs", assets / "Configs");
        auto settings = nlohmann::json::parse(ReadFile(engine::Resources::SourceAssetsDir() / "settings.json"));
        settings["config"]["baseUrl"] = server.url();
        settings["config"]["allowPlainHttp"] = true;
        settings["config"]["timeoutSeconds"] = kTimeout;
        settings["translation"]["baseUrl"] = server.url();
        std::ofstream(assets / "settings.json") << settings.dump(2);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    Process Start(std::vector<std::string> args, const fs::path& dataDir, std::vector<std::string> extraEnv = {}) {
        static int n = 0;
        Process r;
        r.out = dir / ("out" + std::to_string(n) + ".txt");
        r.err = dir / ("err" + std::to_string(n++) + ".txt");
        std::vector<std::string> argv{HM_GAME_BINARY};
        if (!dataDir.empty()) {
            argv.push_back("--data-dir");
            argv.push_back(dataDir.string());
        }
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            if (v.rfind("HOLLOWMARCH_", 0) == 0 || v.rfind("SDL_VIDEODRIVER=", 0) == 0) continue;
            env.push_back(v);
        }
        env.push_back("HOLLOWMARCH_ASSETS=" + assets.string());
        env.push_back("HOLLOWMARCH_QUIET=1");
        for (auto& e : extraEnv) env.push_back(e);
        std::vector<char*> cargv, cenv;
        for (auto& a : argv) cargv.push_back(a.data());
        for (auto& e : env) cenv.push_back(e.data());
        cargv.push_back(nullptr);
        cenv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, r.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, r.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&fa, workingDir.c_str());
        const int rc = posix_spawn(&r.pid, cargv[0], &fa, nullptr, cargv.data(), cenv.data());
        posix_spawn_file_actions_destroy(&fa);
        EXPECT_EQ(rc, 0) << "could not start " << cargv[0];
        return r;
    }

    /// The exit status, or -1000 - signal for a crash; -1 when it does not end within the limit.
    static int Wait(const Process& r, std::chrono::seconds limit = 60s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            const pid_t got = ::waitpid(r.pid, &status, WNOHANG);
            if (got == r.pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status);
            std::this_thread::sleep_for(20ms);
        }
        ::kill(r.pid, SIGKILL);
        ::waitpid(r.pid, &status, 0);
        return -1;
    }

    int RunToEnd(std::vector<std::string> args, const fs::path& dataDir, std::vector<std::string> env = {}) {
        last = Start(std::move(args), dataDir, std::move(env));
        return Wait(last);
    }

    /// Waits until the log of the game folder holds the text.
    static bool LogShows(const fs::path& dataDir, const std::string& text, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (ReadFile(dataDir / "hollowmarch.log").find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    static constexpr int kTimeout = 2;
    SilentServer server;
    fs::path dir, assets;
    /// Where the game is started (empty: the test's own working directory).
    fs::path workingDir;
    Process last;
};

TEST_F(AppRunTest, RefusesBadValuesWithStatus2AndSaysWhatEachOptionTakes) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--frames", "abc"},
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

    // A second instance on the same folder says so and leaves its files alone.
    EXPECT_EQ(RunToEnd({"--headless", "--frames", "5"}, data), 1);
    EXPECT_NE(ReadFile(last.err).find("already running"), std::string::npos) << ReadFile(last.err);

    ::kill(game.pid, SIGTERM);
    EXPECT_EQ(Wait(game), 0) << ReadFile(game.err);
    EXPECT_TRUE(fs::exists(data / "prefs.json")) << "the quit path saves the preferences";

    // The folder is free again once the first instance is gone.
    EXPECT_EQ(RunToEnd({"--headless", "--frames", "1"}, data), 0) << ReadFile(last.err);
}

TEST_F(AppRunTest, TheShippedSaveSettingsPlayOnTheLocalFilesAndNoKeyIsLogged) {
    // Every server but the save-game server (which the shipped settings leave out) refuses at once.
    auto settings = nlohmann::json::parse(ReadFile(assets / "settings.json"));
    const std::string refused = "http://127.0.0.1:" + std::to_string(testing_support::LoopbackServer::UnusedPort());
    settings["config"]["baseUrl"] = refused;
    settings["translation"]["baseUrl"] = refused;
    ASSERT_EQ(settings["backend"]["baseUrl"], "");
    std::ofstream(assets / "settings.json") << settings.dump(2);
    const std::vector<std::string> keys = {settings["backend"]["apiKey"], settings["backend"]["secretKey"],
                                           "env-api-key-7f3a", "env-secret-key-9c1d"};
    const fs::path data = dir / "data";
    EXPECT_EQ(RunToEnd({"--headless", "--frames", "300"}, data,
                       {"HOLLOWMARCH_BACKEND_API_KEY=" + keys[2], "HOLLOWMARCH_BACKEND_SECRET_KEY=" + keys[3]}),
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
    // 1200 frames of a third of a game second: longer than the longest wait and the box's flight.
    for (const char* run : {"fresh", "relaunch"}) {
        SCOPED_TRACE(run);
        const fs::path shot = dir / (std::string(run) + ".png");
        ASSERT_EQ(RunToEnd({"--headless", "--time-scale", "100", "--frames", "1200", "--screenshot", shot.string()},
                           data),
                  0)
            << ReadFile(last.err);
        EXPECT_GT(GiftPixelsInTheSky(shot), 200);
        const std::string log = ReadFile(data / "hollowmarch.log");
        EXPECT_EQ(log.find("goody box"), std::string::npos) << log;
    }
}

/// The player's record in the save of a game folder.
nlohmann::json SavedRecord(const fs::path& dataDir) {
    const auto file = nlohmann::json::parse(ReadFile(dataDir / "game.dat"));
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
    for (const Case& c : {Case{dir / "a-file", "a file is in the way"}, Case{dir / "a-file" / "below", "a file is in the way"},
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
