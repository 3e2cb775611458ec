#pragma once
// The executable as a player or a script starts it: a game folder, the assets the run reads (the
// shipped ones, or a copy whose servers point at a port that never answers), the run's output and
// exit status, and the player's record as the run saved it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/resources.h"
#include "support/engine_fixture.h"
#include "support/local_save.h"

extern char** environ;

namespace app_runs {

/// Puts the save of a game folder past the tutorial's steps (done: also its guided part, as a
/// player past it has it), signed with the secret key of the assets' settings.
inline void FinishTutorialInSave(const std::filesystem::path& data, const std::filesystem::path& assets,
                                 bool done = true) {
    nlohmann::json save = nlohmann::json::parse(testing_support::LocalFileText(data / "game.dat"));
    nlohmann::json record = nlohmann::json::parse(save.at("Blobs").at("UserData").get<std::string>());
    record["UserData"]["TutorialStep"] = 45;
    record["UserData"]["TutorialDone"] = done;
    // ...who has had the first timed offer, which would open over the run at its launch.
    nlohmann::json& offers = record["UserData"]["TimedOfferStarted"];
    if (!offers.is_array()) offers = nlohmann::json::array();
    if (std::find(offers.begin(), offers.end(), 0) == offers.end()) offers.push_back(0);
    save["Blobs"]["UserData"] = record.dump();
    testing_support::WriteTrustedLocalSave(data, save.dump(), testing_support::SecretKeyOfSettings(assets));
}

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// The player's record in a game folder: the blob "UserData" of the local save.
inline nlohmann::json ReadRecord(const fs::path& data) {
    const nlohmann::json save = nlohmann::json::parse(testing_support::LocalFileText(data / "game.dat"));
    return nlohmann::json::parse(save.at("Blobs").at("UserData").get<std::string>());
}

/// The record changed as a save of the game (with the shipped secret key) would write it.
inline void WriteRecord(const fs::path& data, const nlohmann::json& record) {
    nlohmann::json save = nlohmann::json::parse(testing_support::LocalFileText(data / "game.dat"));
    save["Blobs"]["UserData"] = record.dump();
    testing_support::WriteTrustedLocalSave(data, save.dump(),
                                           testing_support::SecretKeyOfSettings(engine::Resources::SourceAssetsDir()));
}

/// The record's money as a plain number.
inline double Money(const nlohmann::json& record) {
    const nlohmann::json& m = record.at("Money");
    return m.at("Number").get<double>() * std::pow(1000.0, m.at("Exponent").get<int>());
}

inline std::string ReadFile(const fs::path& p) {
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
        fs::create_directory_symlink(engine::Resources::SourceAssetsDir() / "MarlixVideoAdNotification",
                                     assets / "MarlixVideoAdNotification");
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
            if (std::any_of(unsetEnv.begin(), unsetEnv.end(),
                            [&](const std::string& name) { return v.rfind(name + "=", 0) == 0; }))
                continue;
            env.push_back(v);
        }
        env.push_back("HOLLOWMARCH_ASSETS=" + (runAssets.empty() ? assets : runAssets).string());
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
#if defined(__SANITIZE_ADDRESS__)
    // A sanitizer build runs the game several times slower.
    static constexpr std::chrono::seconds kRunLimit{180};
#else
    static constexpr std::chrono::seconds kRunLimit{60};
#endif
    static int Wait(const Process& r, std::chrono::seconds limit = kRunLimit) {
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
    /// The assets with the servers at the silent port; runAssets, when set, replaces them.
    fs::path dir, assets, runAssets;
    /// Where the game is started (empty: the test's own working directory).
    fs::path workingDir;
    /// Variables of the test's environment that the game does not get.
    std::vector<std::string> unsetEnv;
    Process last;
};

}  // namespace app_runs
