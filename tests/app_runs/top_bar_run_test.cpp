// The top bar through the built executable: it shows the balances of a fresh game and of a
// relaunched one, and a prestige reset started from the reset popup happens once, whether the
// reset is tapped twice or the game quits while the reset screen runs.
#include <cmath>

#include "app_run_fixture.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "support/local_save.h"
#include "ui/kit/format.h"

namespace {

using namespace app_runs;
namespace fs = std::filesystem;
using game::HexavigesimalNumber;
using nlohmann::json;

HexavigesimalNumber Big(const json& j) {
    return HexavigesimalNumber::Raw(j.at("Number").get<double>(), j.at("Exponent").get<int>());
}

class TopBarRunTest : public AppRunTest {
  protected:
    void SetUp() override {
        AppRunTest::SetUp();
        runAssets = engine::Resources::SourceAssetsDir();
        data = dir / "game";
    }
    /// Runs the game headless on a folder with a script; the exit status.
    int Script(const fs::path& folder, const std::string& steps) {
        static int n = 0;
        const fs::path file = dir / ("script" + std::to_string(n++) + ".txt");
        std::ofstream(file) << steps;
        return RunToEnd({"--headless", "--ui-script", file.string()}, folder);
    }
    fs::path data;
};

TEST_F(TopBarRunTest, TheBarShowsTheBalancesOfAFreshAndOfARelaunchedGame) {
    // What a new player starts with, as a first fresh game saved it...
    const fs::path first = dir / "first";
    ASSERT_EQ(Script(first, "wait-for UIMainTopNew\nwait 2\n"), 0) << ReadFile(last.err);
    const json start = ReadRecord(first);
    // ...is what the bar of another fresh game shows.
    const std::string fresh = "wait-for UIMainTopNew/MoneyText\nwait 2\n"
                              "expect-text UIMainTopNew/MoneyText " +
                              game::kit::Amount(Big(start.at("Money"))) +
                              "\nexpect-text UIMainTopNew/PremiumText " +
                              std::to_string(start.at("UserData").at("CurrentPremium").get<int>()) +
                              "\nexpect-text UIMainTopNew/BossText " +
                              game::kit::Amount(Big(start.at("UserData").at("CurrentBossPoints"))) + "\n";
    ASSERT_EQ(Script(data, fresh), 0) << ReadFile(last.err);

    json record = ReadRecord(data);
    record["Money"] = {{"Number", 5.25}, {"Exponent", 4}};
    record["UserData"]["CurrentPremium"] = 345;
    record["UserData"]["CurrentBossPoints"] = {{"Number", 6.789}, {"Exponent", 1}};
    WriteRecord(data, record);
    const std::string relaunched = "wait-for UIMainTopNew/MoneyText\nwait 2\n"
                                   "expect-text UIMainTopNew/MoneyText " +
                                   game::kit::Amount(HexavigesimalNumber::Raw(5.25, 4)) +
                                   "\nexpect-text UIMainTopNew/PremiumText 345\n"
                                   "expect-text UIMainTopNew/BossText " +
                                   game::kit::Amount(HexavigesimalNumber::Raw(6.789, 1)) + "\n";
    ASSERT_EQ(Script(data, relaunched), 0) << ReadFile(last.err);
    // A wrong expectation fails the run, naming what the bar showed.
    ASSERT_EQ(Script(data, "wait-for UIMainTopNew/PremiumText\nexpect-text UIMainTopNew/PremiumText 346\n"), 2);
    EXPECT_NE(ReadFile(last.err).find("shows \"345\""), std::string::npos) << ReadFile(last.err);
}

TEST_F(TopBarRunTest, AResetFromThePopupHappensOnceTappedTwiceOrCutShortByAQuit) {
    ASSERT_EQ(Script(data, "wait-for UIMainTopNew\nwait 2\n"), 0) << ReadFile(last.err);
    json record = ReadRecord(data);
    record["Money"] = {{"Number", 5.0}, {"Exponent", 4}};
    // Past the tutorial, whose speech bubble would keep the back key from the quit question.
    record["UserData"]["TutorialStep"] = 45;
    record["UserData"]["TutorialDone"] = true;
    record["UserData"]["TimedOfferStarted"] = json::array({0});
    WriteRecord(data, record);
    const double pointsBefore = Big(record.at("UserData").at("CurrentBossPoints")).GetDouble();
    const fs::path twice = dir / "twice", quit = dir / "quit";
    fs::copy(data, twice, fs::copy_options::recursive);
    fs::copy(data, quit, fs::copy_options::recursive);

    // The reset button sits at the bottom of the popup, above its edge.
    // Whatever the launch opened (the time away) is closed first.
    const std::string open = "wait-for UIMainTopNew/BossBar\nwait 200\nkey back until UICloseGamePopup\n"
                             "press UICloseGamePopup/CloseButton\nwait 5\npress UIMainTopNew/BossBar\n"
                             "wait-for UIReset/ResetButton\nwait 20\npress UIReset/ResetButton\n";
    // The reset screen tears the tower down about 5.5 s after it starts; taps skip ahead.
    ASSERT_EQ(Script(data, open + "wait 420\n"), 0) << ReadFile(last.err);
    ASSERT_EQ(Script(twice, open + "tap 270 835\ntap 270 835\nwait 420\n"), 0) << ReadFile(last.err);
    ASSERT_EQ(Script(quit, open + "wait 40\n"), 0) << ReadFile(last.err);

    const json once = ReadRecord(data);
    const double paid = Big(once.at("UserData").at("CurrentBossPoints")).GetDouble() - pointsBefore;
    EXPECT_GT(paid, 0);
    EXPECT_EQ(once.at("UserData").at("AmountResets"), 1);
    for (const fs::path& folder : {twice, quit}) {
        SCOPED_TRACE(folder.filename().string());
        const json r = ReadRecord(folder);
        EXPECT_EQ(r.at("UserData").at("AmountResets"), 1);
        EXPECT_DOUBLE_EQ(Big(r.at("UserData").at("CurrentBossPoints")).GetDouble(), pointsBefore + paid);
        EXPECT_EQ(r.at("BuildLevels"), once.at("BuildLevels")) << "the new run's tower";
        EXPECT_LT(Big(r.at("Money")).GetDouble(), 5.0e12) << "the old run's money is gone";
    }

    // Relaunched, the popup shows the cooldown and the reset button pays nothing.
    ASSERT_EQ(Script(quit, open + "wait 30\n"), 0) << ReadFile(last.err);
    const json after = ReadRecord(quit);
    EXPECT_EQ(after.at("UserData").at("AmountResets"), 1);
    EXPECT_DOUBLE_EQ(Big(after.at("UserData").at("CurrentBossPoints")).GetDouble(), pointsBefore + paid);
}

}  // namespace
