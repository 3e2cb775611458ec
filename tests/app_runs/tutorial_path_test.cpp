// A new player's tutorial through the built executable: the fresh game's speech bubble, the
// opening's steps followed with the mouse, and a relaunch that starts the saved step again.
#include <string>

#include <cmath>
#include <thread>

#include "app_run_fixture.h"
#include "support/local_save.h"

namespace {

using namespace app_runs;
namespace fs = std::filesystem;
using nlohmann::json;

class TutorialPathTest : public AppRunTest {
  protected:
    void SetUp() override {
        AppRunTest::SetUp();
        runAssets = engine::Resources::SourceAssetsDir();
        data = dir / "game";
    }
    void Play(const std::string& name, const std::string& steps) {
        const fs::path file = dir / name;
        std::ofstream(file) << steps;
        ASSERT_EQ(RunToEnd({"--headless", "--time-scale", "20", "--ui-script", file.string()}, data), 0)
            << ReadFile(last.err);
        const std::string log = ReadFile(data / "hollowmarch.log");
        EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    }
    int SavedStep() const {
        const json save = json::parse(testing_support::LocalFileText(data / "game.dat"));
        return json::parse(save.at("Blobs").at("UserData").get<std::string>())
            .at("UserData")
            .at("TutorialStep")
            .get<int>();
    }
    fs::path data;
};

std::string Taps(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "press TutorialPopup/ClickArea\nwait 3\n";
    return s;
}

std::string Hire(const std::string& role, int count) {
    std::string s = "press ButtonEmployees\nwait 15\npress EmployeesMenu/" + role + "\nwait 10\n";
    for (int i = 0; i < count; ++i) s += "press UIPurchaseEmployeePopup/BuyButton0\nwait 5\n";
    return s;
}

TEST_F(TutorialPathTest, AFreshGameIsLedThroughTheOpeningByMouseAndARelaunchResumesTheSavedStep) {
    Play("opening.txt",
         "wait-for TutorialPopup 600\nwait 200\n" + Taps(3) +  // steps 2 and 3 talk
             Hire("Programmer", 4) + "wait 5\n" + Taps(3) +    // step 4, then step 5's two texts
             "wait-for UIQuestReward/ConfirmButton 20000\nwait 5\n" + Taps(1) +
             "press UIQuestReward/ConfirmButton\n"
             "wait-for TutorialArrow_D 3600\nwait 5\n" +
             Taps(3) +                                               // the dirt and the janitor
             Hire("Janitor", 1) + "wait 5\n" + Taps(3) +             // then the second quest
             "wait-for TutorialArrow_B 20000\nwait 5\n" + Taps(2) +  // the broken computer
             Hire("Technician", 1) + "wait 5\n" + Taps(2) + "wait-for TutorialPopup 20000\nwait 5\n");  // step 11 talks
    EXPECT_EQ(SavedStep(), 11);
    const std::string log = ReadFile(data / "hollowmarch.log");
    for (int step = 1; step <= 11; ++step)
        EXPECT_NE(log.find("Tutorial step " + std::to_string(step) + "\n"), std::string::npos) << step;

    // The relaunch talks step 11 again over the second quest's reward; its texts tapped away, step
    // 12 claims the reward and points at the hungry employee, then at the kitchen button.
    Play("relaunch.txt", "wait-for TutorialPopup 600\nwait 200\n" + Taps(2) + "wait-for TutorialArrow_12 600\n" +
                             Taps(1) + "wait-for TutorialArrow_12.2 600\nwait 5\n");
    const std::string relaunch = ReadFile(data / "hollowmarch.log");
    EXPECT_NE(relaunch.find("Tutorial step 11\n"), std::string::npos);
    EXPECT_NE(relaunch.find("Tutorial step 12\n"), std::string::npos);
    EXPECT_EQ(SavedStep(), 12);

    // A relaunch at step 12 starts the kitchen again.
    Play("kitchen.txt", "wait-for TutorialPopup 600\nwait 200\n" + Taps(1) + "wait-for TutorialArrow_12.2 600\n");
    EXPECT_EQ(SavedStep(), 12);
}

}  // namespace

namespace {

/// How the first run ends while the reward of the trainer's mini quest is open.
struct Interruption {
    const char* name;
    bool kill;
};

class TutorialRelaunchRunTest : public TutorialPathTest, public ::testing::WithParamInterface<Interruption> {
  protected:
    /// A grown tower (as a player's at step 26, with free desks) whose record is at step 26.
    void FolderAtStep26() {
        std::vector<std::string> args = {HM_DEMO_BINARY, "--data-dir",    data.string(), "--floors",  "8",  "--staff",
                                         "12",           "--boss-points", "100",         "--premium", "300"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        json save = json::parse(testing_support::LocalFileText(data / "game.dat"));
        json record = json::parse(save.at("Blobs").at("UserData").get<std::string>());
        record["UserData"]["TutorialStep"] = 26;
        record["UserData"]["TutorialDone"] = false;
        record["UserData"]["GenerateRandomMiniQuests"] = false;
        save["Blobs"]["UserData"] = record.dump();
        fs::remove(data / "game.previous.dat");
        testing_support::WriteTrustedLocalSave(data, save.dump(), testing_support::SecretKeyOfSettings(runAssets));
    }
    /// Whether the save holds the trainer's quest done and its reward unpaid.
    bool SavedQuestDone() const {
        const json save = json::parse(testing_support::LocalFileText(data / "game.dat"));
        const json record = json::parse(save.at("Blobs").at("UserData").get<std::string>());
        const json& quest = record.at("MiniQuestData");
        if (quest.is_null()) return false;
        auto value = [](const json& n) {
            return n.at("Number").get<double>() * std::pow(10.0, n.at("Exponent").get<int>());
        };
        return value(quest.at("Item5")) >= value(quest.at("Item6"));
    }
};

const std::string kHireTheTrainer =
    "wait until gone LoadingScreen within 60s\n"
    "wait until step 26 within 60s\n"
    "wait until object TutorialPopup/ClickArea within 10s\nwait 10\n"
    "tap-texts-away within 20s\n"
    "press-arrow 26\nwait 15\npress-arrow 26.2\n"
    "wait until object UIPurchaseEmployeePopup/BuyButton0 within 10s\n"
    "wait until affordable UIPurchaseEmployeePopup/BuyButton0 within 600s\n"
    "press UIPurchaseEmployeePopup/BuyButton0\n"
    "wait until popup UIQuestReward within 60s\n";

const std::string kClaim =
    "wait until popup UIQuestReward within 60s\nwait 30\n"
    "tap-texts-away within 10s\n"
    "press UIQuestReward/ConfirmButton\n"
    "wait until step 27 within 60s\n";

TEST_P(TutorialRelaunchRunTest, TheTrainerQuestsRewardOpenAtTheEndIsClaimedAfterTheRelaunchAndStep27Follows) {
    FolderAtStep26();
    const fs::path first = dir / "first.txt";
    if (!GetParam().kill) {
        std::ofstream(first) << kHireTheTrainer << "wait 30\n";
        ASSERT_EQ(RunToEnd({"--headless", "--time-scale", "20", "--ui-script", first.string()}, data), 0)
            << ReadFile(last.err);
        ASSERT_TRUE(SavedQuestDone()) << "the quit saved the quest done, its reward open";
    } else {
        // Killed while the popup is open, once an autosave has had its chance.
        std::ofstream(first) << kHireTheTrainer << "read-clock\nwait 36000\n";
        last = Start({"--headless", "--time-scale", "20", "--ui-script", first.string()}, data);
        ASSERT_TRUE(LogShows(data, "the clock reads", 120s)) << ReadFile(last.err);
        for (int i = 0; i < 100 && !SavedQuestDone(); ++i) std::this_thread::sleep_for(100ms);
        ::kill(last.pid, SIGKILL);
        int status = 0;
        ::waitpid(last.pid, &status, 0);
    }
    EXPECT_EQ(SavedStep(), 26);
    // The relaunch: what the save kept leads on by the player's own presses.
    const std::string relaunch = SavedQuestDone() ? kClaim : kHireTheTrainer + kClaim.substr(kClaim.find("wait 30"));
    Play("relaunch.txt", relaunch);
    EXPECT_GE(SavedStep(), 27);
}

INSTANTIATE_TEST_SUITE_P(Ends, TutorialRelaunchRunTest,
                         ::testing::Values(Interruption{"Quit", false}, Interruption{"KillMinus9", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
