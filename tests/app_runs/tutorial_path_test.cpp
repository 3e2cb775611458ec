// A new player's tutorial through the built executable: the fresh game's speech bubble, the
// opening's steps followed with the mouse, and a relaunch that starts the saved step again.
#include <string>

#include "app_run_fixture.h"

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
        return json::parse(save.at("Blobs").at("UserData").get<std::string>()).at("UserData").at("TutorialStep").get<int>();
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
             Hire("Programmer", 4) + "wait 5\n" + Taps(3) +   // step 4, then step 5's two texts
             "wait-for UIQuestReward/ConfirmButton 20000\nwait 5\n" + Taps(1) +
             "press UIQuestReward/ConfirmButton\n"
             "wait-for TutorialArrow_D 3600\nwait 5\n" + Taps(3) +  // the dirt and the janitor
             Hire("Janitor", 1) + "wait 5\n" + Taps(3) +               // then the second quest
             "wait-for TutorialArrow_B 20000\nwait 5\n" + Taps(2) +  // the broken computer
             Hire("Technician", 1) + "wait 5\n" + Taps(2) +
             "wait-for TutorialPopup 20000\nwait 5\n");  // step 11 talks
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
