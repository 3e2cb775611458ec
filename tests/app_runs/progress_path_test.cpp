// The progression screens as a player reaches them in the built executable: a goody box that
// floats in above the tower, tapped and collected by mouse, pays once and stays paid on relaunch.
#include <cmath>

#include "app_run_fixture.h"
#include "support/local_save.h"

namespace {

using namespace app_runs;
namespace fs = std::filesystem;
using nlohmann::json;

class ProgressPathTest : public AppRunTest {
  protected:
    void SetUp() override {
        AppRunTest::SetUp();
        runAssets = engine::Resources::SourceAssetsDir();
        data = dir / "game";
    }
    void Play(std::vector<std::string> args) {
        args.insert(args.begin(), "--headless");
        ASSERT_EQ(RunToEnd(args, data), 0) << ReadFile(last.err);
    }
    fs::path data;
};

TEST_F(ProgressPathTest, AGoodyBoxTappedAndCollectedPaysOnceAndStaysPaid) {
    Play({"--frames", "120"});
    json record = ReadRecord(data);
    // Nobody earns, so the box's 1000 is the only change of the money.
    for (json& desk : record.at("Employees")) desk = 0;
    record["Money"] = {{"Number", 10000.0}, {"Exponent", 0}};
    record["UserData"]["OpenedStartGoodyBoxes"] = json::array();
    // Past the tutorial's steps (boxes float in only then), its guided part left unmarked so that
    // the start boxes come, and the first timed offer had, so that no launch popup covers the sky.
    record["UserData"]["TutorialStep"] = 45;
    record["UserData"]["TutorialDone"] = false;
    record["UserData"]["TimedOfferStarted"] = json::array({0});
    WriteRecord(data, record);

    const fs::path script = dir / "box.txt";
    // The first start box floats in above the top floor; the view is dragged up to it.
    std::ofstream(script) << "wait 240\nkey back until UICloseGamePopup\nkey back\nwait 10\n"
                             "wait-for GoodieBox 3600\ndrag 270 300 270 700 20\nwait 90\n"
                             "press GoodieBox\nwait 30\npress UIGoodyBoxPopup/CollectButton\nwait 180\n";
    Play({"--time-scale", "20", "--ui-script", script.string()});
    const json paid = ReadRecord(data);
    EXPECT_DOUBLE_EQ(Money(paid), 11000);
    EXPECT_EQ(paid.at("UserData").at("OpenedStartGoodyBoxes"), json::array({1}));

    Play({"--frames", "120"});
    const json again = ReadRecord(data);
    EXPECT_DOUBLE_EQ(Money(again), 11000);
    EXPECT_EQ(again.at("UserData").at("OpenedStartGoodyBoxes"), json::array({1}));
}

}  // namespace
