// The committed play scripts of tests/data/playthrough on the built executable, headless: a
// minigame played from a demo folder one floor below the olympia goal, and a new player's
// tutorial in parts, each a launch of its own on the same game folder.
#include <algorithm>
#include <regex>
#include <set>
#include <string>

#include "app_run_fixture.h"
#include "support/test_paths.h"

namespace {

using namespace app_runs;
namespace fs = std::filesystem;
using nlohmann::json;

/// The player's record as the last run saved it (the blob "UserData").
json Record(const fs::path& data) {
    const json save = json::parse(testing_support::LocalFileText(data / "game.dat"));
    return json::parse(save.at("Blobs").at("UserData").get<std::string>());
}

/// What the script's read steps wrote into the log, in order.
std::vector<std::smatch> Reads(const std::string& log, const std::regex& line) {
    std::vector<std::smatch> out;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        out.push_back(*it);
    return out;
}

struct Clock {
    int minutes = -1;  // of the day
    bool running = false;
    std::string timeScale;
};

std::vector<Clock> Clocks(const std::string& log) {
    static const std::regex line(
        R"(Script line \d+: the clock reads (\d\d):(\d\d), (running|stopped), time scale ([0-9.]+))");
    std::vector<Clock> out;
    for (const std::smatch& m : Reads(log, line))
        out.push_back({std::stoi(m[1]) * 60 + std::stoi(m[2]), m[3] == "running", m[4]});
    return out;
}

class PlaythroughRunTest : public AppRunTest {
  protected:
    void SetUp() override {
        AppRunTest::SetUp();
        runAssets = engine::Resources::SourceAssetsDir();
        // Pictures the scripts take land here, not in the source tree.
        workingDir = dir;
        data = dir / "game";
    }
    static fs::path ScriptFile(const std::string& name) { return testsupport::TestDataDir() / "playthrough" / name; }

    /// The demo tool on a new folder; its exit status.
    int Demo(std::vector<std::string> args) const {
        args.insert(args.begin(), {HM_DEMO_BINARY, "--data-dir", data.string()});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const fs::path out = dir / "demo.txt";
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) return -1;
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status);
    }

    /// Runs one script headless at the time scale to its end; its status, with the run's output
    /// in last.
    int Play(const std::string& script, const std::string& timeScale, std::chrono::seconds limit = 300s) {
        last = Start({"--headless", "--time-scale", timeScale, "--ui-script", ScriptFile(script).string()}, data);
        return Wait(last, limit);
    }

    fs::path data;
};

TEST_F(PlaythroughRunTest, TheStaplerThrowIsUnlockedPlayedAndPaidAndTheTowerComesBack) {
    ASSERT_EQ(
        Demo({"--floors", "19", "--floor-limit", "20", "--staff", "40", "--money", "1 D", "--boss-points", "500"}), 0)
        << ReadFile(dir / "demo.txt");
    const json before = Record(data).at("UserData");
    ASSERT_FALSE(before.at("OlympiaUnlocked").get<bool>());

    ASSERT_EQ(Play("minigame-stapler.script", "4"), 0) << ReadFile(last.err);
    const std::string log = ReadFile(data / "hollowmarch.log");
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

    static const std::regex reward(R"(Script line \d+: UIOlympiaVictory/RewardAmountText reads "(\d+)\")");
    const auto rewards = Reads(log, reward);
    ASSERT_EQ(rewards.size(), 1u) << log;
    const int points = std::stoi(rewards[0][1]);
    static const std::regex strength(R"(Script line \d+: UIOlympiaSkills/StrengthTextValue reads "(\d+)\")");
    ASSERT_EQ(Reads(log, strength).size(), 1u) << log;

    const json saved = Record(data);
    const json& after = saved.at("UserData");
    EXPECT_EQ(saved.at("BuildLevels").size(), 20u) << "the floor was built";
    EXPECT_TRUE(after.at("OlympiaUnlocked").get<bool>());
    EXPECT_EQ(after.at("OlympiaStrength"), before.at("OlympiaStrength").get<int>() + 1);
    EXPECT_EQ(after.at("OlympiaGameThrowPlayedToday"), 1) << "one attempt";
    EXPECT_EQ(after.at("OlympiaGameRawPlayedToday"), 0);
    EXPECT_EQ(after.at("CurrentOlympiaCurrency"), before.at("CurrentOlympiaCurrency").get<int>() + points)
        << "paid what the result showed";
    EXPECT_GT(after.at("OlympiaThrowBest").get<double>(), 0);

    // The clock: read on the menu before the throw and in the tower after it. It runs again at
    // the run's time scale, from where it stood (the game holds it at noon meanwhile).
    const std::vector<Clock> clocks = Clocks(log);
    ASSERT_EQ(clocks.size(), 3u) << log;
    const Clock& start = clocks[1];
    const Clock& back = clocks[2];
    EXPECT_TRUE(start.running && back.running);
    EXPECT_EQ(back.timeScale, "4");
    EXPECT_GE(back.minutes, start.minutes);
    EXPECT_LT(back.minutes - start.minutes, 60) << "the clock went on from where it stood";

    // The pictures of a window run are taken headless too.
    for (const char* shot : {"playthrough-41-olympia-menu.png", "playthrough-43-olympia-result.png"})
        EXPECT_TRUE(fs::exists(dir / "docs" / "screens" / shot)) << shot;
}

// The parts of the new player's script, each ending with a quit at the step it names.
struct Part {
    const char* script;
    int quitsAt;
};
constexpr Part kNewPlayerParts[] = {
    {"new-player-1.script", 7},  {"new-player-2.script", 12}, {"new-player-3.script", 29},
    {"new-player-4.script", 33}, {"new-player-5.script", 45},
};

TEST_F(PlaythroughRunTest, ANewPlayerPlaysTheTutorialInPartsEachRelaunchGoingOnFromTheSavedStep) {
    int previous = 0;
    std::string logs;  // each launch writes its log anew
    for (const Part& part : kNewPlayerParts) {
        SCOPED_TRACE(part.script);
        ASSERT_EQ(Play(part.script, "10"), 0) << ReadFile(last.err);
        const std::string log = ReadFile(data / "hollowmarch.log");
        logs += log;
        EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
        // A relaunch starts the saved step again from its beginning.
        if (previous > 0) {
            EXPECT_NE(log.find("Tutorial step " + std::to_string(previous) + "\n"), std::string::npos) << log;
        }
        const json user = Record(data).at("UserData");
        EXPECT_EQ(user.at("TutorialStep"), part.quitsAt);
        previous = part.quitsAt;
    }
    // The tutorial is finished and the game is the player's.
    const json user = Record(data).at("UserData");
    EXPECT_TRUE(user.at("TutorialDone").get<bool>());
    EXPECT_TRUE(user.at("GenerateRandomMiniQuests").get<bool>());
    EXPECT_EQ(user.at("AmountResets"), 1) << "the tutorial's reset, once";
    EXPECT_FALSE(user.at("RatedGame").get<bool>());
    // Every step started (step 45 is the finished tutorial: nothing starts there).
    for (int step = 1; step <= std::min(previous, 44); ++step)
        EXPECT_NE(logs.find("Tutorial step " + std::to_string(step) + "\n"), std::string::npos) << step;
    // The tutorial's end was reported for attribution, with the token of the settings.
    const json settings = json::parse(ReadFile(runAssets / "settings.json"));
    const std::string token = settings.at("attribution").at("tutorialCompleteEventToken").get<std::string>();
    ASSERT_FALSE(token.empty());
    EXPECT_NE(logs.find("Attribution (not sent): event " + token + ","), std::string::npos) << logs;
    // The quits left one set of scheduled notifications, not one a launch.
    const json notes = json::parse(ReadFile(data / "notifications.json"));
    ASSERT_TRUE(notes.at("pending").is_array());
    EXPECT_FALSE(notes.at("pending").empty());
    std::set<int> ids;
    for (const json& n : notes.at("pending")) EXPECT_TRUE(ids.insert(n.at("id").get<int>()).second) << n.dump();
}

}  // namespace
