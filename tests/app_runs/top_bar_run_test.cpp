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
    /// A player past the tutorial (whose speech bubble would keep the back key from the quit
    /// question) who has had the first timed offer.
    static void PastTheTutorial(json& record) {
        record["UserData"]["TutorialStep"] = 45;
        record["UserData"]["TutorialDone"] = true;
        record["UserData"]["TimedOfferStarted"] = json::array({0});
    }
    /// Opens the reset popup from the boss bar; whatever the launch opened (the time away) is
    /// closed first.
    static constexpr const char* kOpenResetPopup =
        "wait-for UIMainTopNew/BossBar\nwait 200\nkey back until UICloseGamePopup\n"
        "press UICloseGamePopup/CloseButton\nwait 5\npress UIMainTopNew/BossBar\n"
        "wait-for UIReset/ResetButton\nwait 20\n";
    fs::path data;
};

TEST_F(TopBarRunTest, TheBarShowsTheBalancesOfAFreshAndOfARelaunchedGame) {
    // What a new player starts with, as a first fresh game saved it...
    const fs::path first = dir / "first";
    ASSERT_EQ(Script(first, "wait-for UIMainTopNew\nwait 2\n"), 0) << ReadFile(last.err);
    const json start = ReadRecord(first);
    // ...is what the bar of another fresh game shows.
    const std::string fresh =
        "wait-for UIMainTopNew/MoneyText\nwait 2\n"
        "expect-text UIMainTopNew/MoneyText " +
        game::kit::Amount(Big(start.at("Money"))) + "\nexpect-text UIMainTopNew/PremiumText " +
        std::to_string(start.at("UserData").at("CurrentPremium").get<int>()) + "\nexpect-text UIMainTopNew/BossText " +
        game::kit::Amount(Big(start.at("UserData").at("CurrentBossPoints"))) + "\n";
    ASSERT_EQ(Script(data, fresh), 0) << ReadFile(last.err);

    json record = ReadRecord(data);
    record["Money"] = {{"Number", 5.25}, {"Exponent", 4}};
    record["UserData"]["CurrentPremium"] = 345;
    record["UserData"]["CurrentBossPoints"] = {{"Number", 6.789}, {"Exponent", 1}};
    WriteRecord(data, record);
    const std::string relaunched =
        "wait-for UIMainTopNew/MoneyText\nwait 2\n"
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
    PastTheTutorial(record);
    WriteRecord(data, record);
    const double pointsBefore = Big(record.at("UserData").at("CurrentBossPoints")).GetDouble();
    const fs::path twice = dir / "twice", quit = dir / "quit";
    fs::copy(data, twice, fs::copy_options::recursive);
    fs::copy(data, quit, fs::copy_options::recursive);

    // The reset button sits at the bottom of the popup, above its edge.
    const std::string open = std::string(kOpenResetPopup) + "press UIReset/ResetButton\n";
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

// The rating prompt comes when the reset screen ends (its new town's shield is tapped away);
// "later" closes it unrated, and a relaunch does not bring it back.
TEST_F(TopBarRunTest, TheRatingPromptComesAfterTheResetScreenAndLaterLeavesTheGameUnrated) {
    ASSERT_EQ(Script(data, "wait-for UIMainTopNew\nwait 2\n"), 0) << ReadFile(last.err);
    json record = ReadRecord(data);
    record["Money"] = {{"Number", 5.0}, {"Exponent", 4}};
    PastTheTutorial(record);
    WriteRecord(data, record);
    const fs::path picture = dir / "rating.png";
    ASSERT_EQ(
        Script(data, std::string(kOpenResetPopup) +
                         "press UIReset/ResetButton\nwait 600\ntap 270 645\nwait-for UIRatingPopup/RateButton "
                         "600\nwait 30\ncheck-screen\nscreenshot " +
                         picture.string() +
                         "\npress UIRatingPopup/LaterButton\nwait until gone UIRatingPopup/RateButton within 2s\n"),
        0)
        << ReadFile(last.err);
    EXPECT_TRUE(fs::exists(picture));
    json after = ReadRecord(data);
    EXPECT_EQ(after.at("UserData").at("AmountResets"), 1);
    EXPECT_FALSE(after.at("UserData").at("RatedGame").get<bool>());

    // Relaunched: no prompt without a reset; pressing it fails the run.
    ASSERT_EQ(Script(data, "wait-for UIMainTopNew/BossBar\nwait 200\npress UIRatingPopup/LaterButton\n"), 2);
    EXPECT_FALSE(ReadRecord(data).at("UserData").at("RatedGame").get<bool>());
}

// What the reset popup shows, what the reset screen counts up to and what the boss points get are
// one figure, also for a money part with a fraction and with a premium boost bought in the popup.
struct PayoutCase {
    const char* name;
    int premiumBoosts;
};

class ResetPayoutRun : public TopBarRunTest, public ::testing::WithParamInterface<PayoutCase> {
  protected:
    /// What the script's read-text of the path wrote into the log.
    std::string Read(const fs::path& folder, const std::string& path) {
        const std::string log = ReadFile(folder / "hollowmarch.log");
        const std::string key = ": " + path + " reads \"";
        const std::size_t at = log.rfind(key);
        if (at == std::string::npos) return "(not read)";
        const std::size_t from = at + key.size();
        return log.substr(from, log.find('"', from) - from);
    }
};

TEST_P(ResetPayoutRun, ShownCountedAndPaidAreOneFigure) {
    const PayoutCase& c = GetParam();
    ASSERT_EQ(Script(data, "wait-for UIMainTopNew\nwait 2\n"), 0) << ReadFile(last.err);
    json record = ReadRecord(data);
    // 87.437 boss points for the money above the start money of 1000.
    record["Money"] = {{"Number", 88.437}, {"Exponent", 1}};
    PastTheTutorial(record);
    record["UserData"]["CurrentPremium"] = 5000;
    record["UserData"]["CurrentBossPoints"] = {{"Number", 0}, {"Exponent", 0}};
    WriteRecord(data, record);

    std::string script = kOpenResetPopup;
    for (int i = 0; i < c.premiumBoosts; ++i) script += "press UIReset/PremiumButton\nwait 5\n";
    const std::string shownPath = c.premiumBoosts > 0 ? "UIReset/TotalPremiumResetValue" : "UIReset/TotalValue";
    const std::string countedPath =
        std::string("ScreenAnimationReset/") + (c.premiumBoosts > 0 ? "PremiumPoints" : "PremiumRegularPoints");
    // The count ends 3.5 s after the gate has dropped; the tower is reset at about 5.5 s.
    script += "read-text " + shownPath +
              "\nread-text UIReset/MoneyValue\npress UIReset/ResetButton\nwait 290\n"
              "read-text " +
              countedPath + "\nread-text ScreenAnimationReset/PointsForMoney\nwait 400\n";
    ASSERT_EQ(Script(data, script), 0) << ReadFile(last.err);

    const json after = ReadRecord(data);
    const std::string paid = game::kit::Amount(Big(after.at("UserData").at("CurrentBossPoints")));
    EXPECT_EQ(after.at("UserData").at("AmountResets"), 1);
    EXPECT_EQ(Read(data, shownPath), paid);
    EXPECT_EQ(Read(data, countedPath), paid);
    EXPECT_EQ(Read(data, "ScreenAnimationReset/PointsForMoney"), Read(data, "UIReset/MoneyValue"));
    const double points = Big(after.at("UserData").at("CurrentBossPoints")).GetDouble();
    EXPECT_DOUBLE_EQ(points, std::round(points)) << "whole boss points, as shown";
}

INSTANTIATE_TEST_SUITE_P(Boosts, ResetPayoutRun,
                         ::testing::Values(PayoutCase{"WithoutPremium", 0}, PayoutCase{"OnePremiumBoost", 1},
                                           PayoutCase{"TwoPremiumBoosts", 2}),
                         [](const ::testing::TestParamInfo<PayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
