// The shops through the built executable: a returning player reaches the complete shop, buys in
// the boss shop and a daily ticket offer with boss points, and the purchases are in the save once,
// also after a relaunch.
#include <cmath>
#include <string>
#include <vector>

#include "app_run_fixture.h"
#include "engine/io/datetime.h"
#include "engine/io/json.h"
#include "support/local_save.h"

namespace {

using namespace app_runs;
namespace fs = std::filesystem;
using nlohmann::json;

const std::string kNotAvailable = "Purchases are not available on this device.";

double Big(const json& n) { return n.at("Number").get<double>() * std::pow(1000.0, n.at("Exponent").get<int>()); }

/// Cards held over every ticket of the record.
int Cards(const json& record) {
    int n = 0;
    for (const json& t : record.at("TicketSave")) n += t.at("CurrentAmount").get<int>();
    return n;
}

class ShopPathTest : public AppRunTest {
  protected:
    void SetUp() override {
        AppRunTest::SetUp();
        runAssets = engine::Resources::SourceAssetsDir();
        data = dir / "game";
    }
    void Play(const std::string& script) {
        const fs::path file = dir / "script.txt";
        std::ofstream(file) << script;
        ASSERT_EQ(RunToEnd({"--headless", "--ui-script", file.string()}, data), 0) << ReadFile(last.err);
        const std::string log = ReadFile(data / "hollowmarch.log");
        EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    }
    fs::path data;
};

// The timed offer, too dear for a new player's premium currency, leads through the message to
// the premium shop (the back key puts the offer away); from there the player switches to the boss
// shop and the office shop.
TEST_F(ShopPathTest, BossShopAndDailyOfferPurchasesAreSavedOnce) {
    ASSERT_EQ(RunToEnd({"--headless", "--frames", "120"}, data), 0) << ReadFile(last.err);
    json record = ReadRecord(data);
    json& user = record.at("UserData");
    // Past the tutorial's end (the timed offer starts) with 200 boss points.
    user["TutorialStep"] = 45;
    user["CurrentBossPoints"] = {{"Number", 200}, {"Exponent", 0}};
    // Last seen a little ahead: however long the relaunch takes, no offline earnings popup covers
    // the offer (a clock ahead pays nothing).
    user["LastTime"] = engine::json::Write(engine::DateTime::Now().AddSeconds(600));
    WriteRecord(data, record);
    const int cards = Cards(record);

    Play(
        "wait-for UITimedOffer 900\nwait 200\npress UITimedOffer/PurchaseButton\nwait 5\n"
        "press UIBasicPopup/ConfirmButton\nwait 5\nkey back\nwait-for UICompleteShop/PremiumPlane 60\nwait 5\n"
        "press UICompleteShop/BossShop\nwait 5\npress BossPlane/BuyMoneyButton\nwait 5\n"
        "press UICompleteShop/OfficeShop\nwait 5\npress Offer_0/PurchaseButton\nwait 5\n"
        "press UICompleteShop/CloseButton\nwait 5\n");
    record = ReadRecord(data);
    const json& bought = record.at("UserData").at("TodaysOffersBought");
    ASSERT_EQ(bought.size(), 10u);
    EXPECT_TRUE(bought[0].get<bool>());
    EXPECT_EQ(Cards(record), cards + 3);
    const double left = Big(record.at("UserData").at("CurrentBossPoints"));
    EXPECT_LT(left, 200 - 25) << "the offer (25) and the money boost";
    EXPECT_EQ(record.at("MoneyBoosts").get<int>(), 1);

    // A relaunch keeps both and grants nothing again.
    ASSERT_EQ(RunToEnd({"--headless", "--frames", "240"}, data), 0) << ReadFile(last.err);
    record = ReadRecord(data);
    EXPECT_TRUE(record.at("UserData").at("TodaysOffersBought")[0].get<bool>());
    EXPECT_EQ(Cards(record), cards + 3);
    EXPECT_DOUBLE_EQ(Big(record.at("UserData").at("CurrentBossPoints")), left);
    EXPECT_EQ(record.at("MoneyBoosts").get<int>(), 1);
}

// The desktop has no store: the premium shop opens on its currency tab saying that purchases are
// not available on this device, its buff tab shows the buff cards, its package tab says the same
// as the currency tab, and so does the sell menu's way in; nothing of it writes an error.
TEST_F(ShopPathTest, ThePremiumShopShowsItsTabsWithoutAStore) {
    ASSERT_EQ(RunToEnd({"--headless", "--frames", "120"}, data), 0) << ReadFile(last.err);
    json record = ReadRecord(data);
    record.at("UserData")["TutorialStep"] = 45;
    WriteRecord(data, record);

    Play(
        "wait-for UITimedOffer 900\nwait 200\npress UITimedOffer/PurchaseButton\nwait 5\n"
        "press UIBasicPopup/ConfirmButton\nwait 5\nkey back\nwait-for UICompleteShop/PremiumPlane 60\n"
        "wait-for PremiumPlane/Tab2Selected 5\nwait-for UICompleteShop/ShopEmptyNotReadyText 5\n"
        "expect-text UICompleteShop/ShopEmptyNotReadyText " +
        kNotAvailable +
        "\n"
        "press PremiumPlane/Tab0\nwait-for PremiumPlane/Buff_0 5\nwait-for Buff_0/PurchaseButton 5\n"
        "press PremiumPlane/Tab1\nwait-for UICompleteShop/ShopEmptyNotReadyText 5\n"
        "expect-text UICompleteShop/ShopEmptyNotReadyText " +
        kNotAvailable +
        "\n"
        "press UICompleteShop/CloseButton\nwait 5\n"
        "press UIMainBottom/ButtonSellMenu\nwait-for ShopPremium 60\nwait 10\npress ShopPremium\n"
        "wait-for UICompleteShop/ShopEmptyNotReadyText 60\n"
        "expect-text UICompleteShop/ShopEmptyNotReadyText " +
        kNotAvailable +
        "\n"
        "press UICompleteShop/CloseButton\nwait 5\n");
}

// Each boss-shop boost shows the share it adds to its yield now and after the next purchase, for
// the first purchases and again after a relaunch (a whole number would round the first ones away).
struct BoostCase {
    const char* name;
    const char* row;     // the row of the boss shop's first tab
    const char* button;  // its price button
    const char* saveField;
    std::vector<std::string> shown;  // "now > next" after 0, 1, 2 and 3 purchases
};

class BoostTextRun : public ShopPathTest, public ::testing::WithParamInterface<BoostCase> {};

TEST_P(BoostTextRun, ShowsTheShareBeforeAndAfterEachPurchase) {
    const BoostCase& c = GetParam();
    ASSERT_EQ(RunToEnd({"--headless", "--frames", "120"}, data), 0) << ReadFile(last.err);
    json record = ReadRecord(data);
    json& user = record.at("UserData");
    user["TutorialStep"] = 45;
    user["TutorialDone"] = true;
    user["TimedOfferStarted"] = json::array({0});
    user["CurrentBossPoints"] = {{"Number", 5}, {"Exponent", 1}};
    user["LastTime"] = engine::json::Write(engine::DateTime::Now().AddSeconds(600));
    WriteRecord(data, record);

    const std::string row = std::string("BossPlane/") + c.row;
    auto expect = [&](std::size_t bought) {
        const std::string& pair = c.shown[bought];
        const std::size_t cut = pair.find(" > ");
        return "expect-text " + row + "/Current " + pair.substr(0, cut) + "\nexpect-text " + row + "/Next " +
               pair.substr(cut + 3) + "\n";
    };
    // Whatever the launch opened (the time away) is closed first.
    const std::string open =
        "wait-for UIMainTopNew/PremiumButton 900\nwait 200\nkey back until UICloseGamePopup\n"
        "press UICloseGamePopup/CloseButton\nwait 5\npress UIMainTopNew/PremiumButton\n"
        "wait-for UICompleteShop/BossShop 60\npress UICompleteShop/BossShop\nwait 5\n";
    std::string script = open + expect(0);
    for (std::size_t bought = 1; bought < c.shown.size(); ++bought)
        script += "press BossPlane/" + std::string(c.button) + "\nwait 5\n" + expect(bought);
    script += "press UICompleteShop/CloseButton\nwait 5\n";
    Play(script);
    EXPECT_EQ(ReadRecord(data).at(c.saveField).get<int>(), 3);

    Play(open + expect(3) + "press UICompleteShop/CloseButton\nwait 5\n");
}

INSTANTIATE_TEST_SUITE_P(Boosts, BoostTextRun,
                         ::testing::Values(BoostCase{"Money",
                                                     "MoneyRow",
                                                     "BuyMoneyButton",
                                                     "MoneyBoosts",
                                                     {"+0% > +50%", "+50% > +100%", "+100% > +150%", "+150% > +200%"}},
                                           BoostCase{"Science",
                                                     "ScienceRow",
                                                     "BuyScienceButton",
                                                     "ScienceBoosts",
                                                     {"+0% > +20%", "+20% > +40%", "+40% > +60%", "+60% > +80%"}}),
                         [](const ::testing::TestParamInfo<BoostCase>& info) { return std::string(info.param.name); });

}  // namespace
