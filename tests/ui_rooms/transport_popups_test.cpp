// The shaft's popups: each transport step is researched with boss points and then bought with
// money for the tower; the lift adds its cabins the same way; the hypertube is the last.
#include <gtest/gtest.h>

#include <string>

#include "config/load_parts_of_config.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "rooms_fixture.h"
#include "simulation/factory_service.h"
#include "ui/kit/format.h"
#include "ui/rooms/ui_stairs_upgrade.h"

namespace ui_rooms {
namespace {

using game::ElevatorType;
using Config = game::LoadPartsOfConfig;

// Expected texts go through the same lookup as the interface, so the checks hold in whichever
// language is loaded and change with the wording.
std::string T(const std::string& key) { return game::TranslationManager::GetTranslation(key); }

// The meaning of the argument depends on the type: the tests pass the floor limit for a transport,
// but the present number of cabins for LiftCabin.
double MoneyPrice(ElevatorType type, int argument) { return Config::GetElevatorPrice(type, argument); }
double ResearchPrice(int type) { return Config::LiftUnlockCost.at(type).GetDouble(); }

class TransportPopupTest : public RoomsTest {
  protected:
    /// Researches every type below the given one, as the boss shop would have.
    void ResearchUpTo(ElevatorType type) {
        // Enough points for the steps below, so that a purchase in the loop does not fail for want
        // of them.
        SetBossPoints(1e9);
        // Research is bought strictly one step after another, so reaching the lift from nothing
        // means buying the paternoster first. For Stairs the loop does not run at all, which is
        // how a case asks for "nothing researched".
        while (!boss->IsLiftUnlocked(type)) {
            bool ok = false;
            boss->TryBuyNextLiftUnlock([&](bool r) { ok = r; });
            // The flag is read right after the call, so the callback has to run before
            // TryBuyNextLiftUnlock returns. The assertion also ends the loop: a refused purchase
            // would otherwise leave the type locked and repeat forever. It leaves only this
            // helper, which must return void for it to compile.
            ASSERT_TRUE(ok);
        }
        // Leftover points would blur the later balance checks. A test that spends points therefore
        // has to call SetBossPoints after this helper, not before it.
        SetBossPoints(0);
    }
};

// One step of the shaft. The starting transport is both the installed one and the highest
// researched one, so the following type is always still locked when the popup opens.
struct StepCase {
    const char* name;
    ElevatorType from;
    // Name of the popup expected for this step, also used as the path prefix of its texts and
    // button.
    const char* popup;
};

class TransportStepTest : public TransportPopupTest, public ::testing::WithParamInterface<StepCase> {};

// The first press researches the next type, the same popup then shows its money price (for the
// floor limit, not the built floors), and the second press buys it and closes the popup.
TEST_P(TransportStepTest, TheNextTransportIsResearchedThenBought) {
    const StepCase c = GetParam();
    // Relies on the enum listing the transports in upgrade order without gaps: Stairs gives
    // Paternoster, Paternoster gives Lift, Lift gives Hypertube.
    const auto next = static_cast<ElevatorType>(static_cast<int>(c.from) + 1);
    // Stops one short of the next type, so that the first press has research left to buy.
    ResearchUpTo(c.from);
    // A new tower already stands at Stairs, so only the later transports have to be installed.
    if (c.from != ElevatorType::Stairs) tower->UpgradeElevator(c.from);
    ui.Frames(2);
    SetBossPoints(1e6);
    SetMoney(1e15);
    TapShaft();
    ASSERT_TRUE(ui.Shows(c.popup));
    EXPECT_EQ(LayerOf(c.popup), 2);
    EXPECT_EQ(ui.Text(std::string(c.popup) + "/HeadText"), T(game::TranslationKeys::Unlock));
    EXPECT_EQ(ui.Text(std::string(c.popup) + "/LeftName"), T(game::TranslationKeys::GetElevatorTranslation(c.from)));
    EXPECT_EQ(ui.Text(std::string(c.popup) + "/RightName"), T(game::TranslationKeys::GetElevatorTranslation(next)));
    // While the type is locked the button carries the boss-point price, looked up by the number of
    // the next type rather than of the installed one.
    EXPECT_EQ(ui.Text(std::string(c.popup) + "/ConfirmButton"),
              game::kit::Amount(Config::LiftUnlockCost.at(static_cast<int>(next))));

    ASSERT_TRUE(ui.Press(std::string(c.popup) + "/ConfirmButton"));
    EXPECT_NEAR(BossPoints(), 1e6 - ResearchPrice(static_cast<int>(next)), 0.5);
    EXPECT_TRUE(boss->IsLiftUnlocked(next));
    EXPECT_EQ(tower->CurrentElevator, c.from) << "research buys no transport";
    ASSERT_TRUE(ui.Shows(c.popup)) << "the same popup now offers the purchase";
    EXPECT_EQ(ui.Text(std::string(c.popup) + "/HeadText"), T(game::TranslationKeys::StairsUpgradeHead));
    // Computed before the second press, because both the button text and the later money check are
    // compared with it.
    const double price = MoneyPrice(next, factory->MaxLevels());
    EXPECT_EQ(ui.Text(std::string(c.popup) + "/ConfirmButton"), game::kit::Amount(game::HexavigesimalNumber(price)));

    ASSERT_TRUE(ui.Press(std::string(c.popup) + "/ConfirmButton"));
    EXPECT_EQ(tower->CurrentElevator, next);
    // The tolerance is 1e15 * 1e-5 = 1e10, one part in 100,000 of the starting money, which leaves
    // room for rounding in the large-number type. Only a deviation above 1e10 fails here.
    EXPECT_NEAR(Money(), 1e15 - price, 1e15 * 1e-5);
    EXPECT_FALSE(ui.Shows(c.popup));
}

// From the lift on, the shaft opens UIStairsUpgradeElevator, the popup that also sells cabins; the
// two earlier steps share UIStairsUpgrade. The lambda turns the case name into the test's suffix,
// so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Steps, TransportStepTest,
                         ::testing::Values(StepCase{"StairsToPaternoster", ElevatorType::Stairs, "UIStairsUpgrade"},
                                           StepCase{"PaternosterToLift", ElevatorType::Paternoster, "UIStairsUpgrade"},
                                           StepCase{"LiftToHypertube", ElevatorType::Lift, "UIStairsUpgradeElevator"}),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// Whatever the research stands at beside the installed transport, the popup offers the step after
// the installed one, and its button buys exactly that: the research of it when it is not
// researched (also when the installed transport is ahead of the research), else the transport.
struct ShaftStateCase {
    const char* name;
    // Installed directly through the tower, without asking for research, which is what lets a case
    // put it ahead of the researched type.
    ElevatorType installed;
    ElevatorType researched;  // Stairs: nothing researched
};

class ShaftStateTest : public TransportPopupTest, public ::testing::WithParamInterface<ShaftStateCase> {};

TEST_P(ShaftStateTest, TheButtonBuysTheStepItShows) {
    const ShaftStateCase c = GetParam();
    // No case installs the hypertube: adding one to it would no longer give a transport.
    const auto next = static_cast<ElevatorType>(static_cast<int>(c.installed) + 1);
    ResearchUpTo(c.researched);
    if (c.installed != ElevatorType::Stairs) tower->UpgradeElevator(c.installed);
    ui.Frames(2);
    SetBossPoints(1e6);
    SetMoney(1e15);
    TapShaft();
    // The popup follows the installed transport alone; what has been researched plays no part in
    // the choice.
    const std::string popup = c.installed == ElevatorType::Lift ? "UIStairsUpgradeElevator" : "UIStairsUpgrade";
    ASSERT_TRUE(ui.Shows(popup));
    EXPECT_EQ(ui.Text(popup + "/RightName"), T(game::TranslationKeys::GetElevatorTranslation(next)));
    // Compares positions in the upgrade order. With a paternoster installed the next step is the
    // lift: research up to the hypertube covers it, while research up to the paternoster does not,
    // so the button must sell research first.
    const bool researched = static_cast<int>(c.researched) >= static_cast<int>(next);
    // Read before any press, since buying the research replaces this text with the money price.
    const std::string shown = ui.Text(popup + "/ConfirmButton");
    if (!researched) {
        const double price = ResearchPrice(static_cast<int>(next));
        // With a lift installed and nothing researched this must be the hypertube's price, not
        // that of the paternoster, although the paternoster is the first type still locked.
        EXPECT_EQ(shown, game::kit::Amount(Config::LiftUnlockCost.at(static_cast<int>(next))));
        ASSERT_TRUE(ui.Press(popup + "/ConfirmButton"));
        EXPECT_NEAR(BossPoints(), 1e6 - price, 0.5) << "the research shown is the one paid";
        EXPECT_TRUE(boss->IsLiftUnlocked(next));
        EXPECT_EQ(tower->CurrentElevator, c.installed);
        ASSERT_TRUE(ui.Shows(popup));
        EXPECT_EQ(ui.Text(popup + "/HeadText"), T(game::TranslationKeys::StairsUpgradeHead));
    }
    // Both ways meet here: the type is researched, either beforehand or by the press above, and
    // the popup is open with the money price on its button.
    const double money = MoneyPrice(next, factory->MaxLevels());
    EXPECT_EQ(ui.Text(popup + "/ConfirmButton"), game::kit::Amount(game::HexavigesimalNumber(money)));
    // Taken after the possible research payment, so the last check sees only what the transport
    // purchase does to the boss points.
    const double points = BossPoints();
    ASSERT_TRUE(ui.Press(popup + "/ConfirmButton"));
    EXPECT_EQ(tower->CurrentElevator, next);
    EXPECT_NEAR(Money(), 1e15 - money, 1e15 * 1e-5);
    EXPECT_DOUBLE_EQ(BossPoints(), points) << "the transport costs money only";
}

// Nine of the twelve pairings of three installed and four researched types. The three with the
// hypertube researched go straight to the money purchase; the other six have to buy research
// first.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ShaftStateTest,
    ::testing::Values(
        ShaftStateCase{"StairsNothingResearched", ElevatorType::Stairs, ElevatorType::Stairs},
        ShaftStateCase{"StairsHypertubeResearched", ElevatorType::Stairs, ElevatorType::Hypertube},
        ShaftStateCase{"PaternosterNothingResearched", ElevatorType::Paternoster, ElevatorType::Stairs},
        ShaftStateCase{"PaternosterPaternosterResearched", ElevatorType::Paternoster, ElevatorType::Paternoster},
        ShaftStateCase{"PaternosterHypertubeResearched", ElevatorType::Paternoster, ElevatorType::Hypertube},
        ShaftStateCase{"LiftNothingResearched", ElevatorType::Lift, ElevatorType::Stairs},
        ShaftStateCase{"LiftPaternosterResearched", ElevatorType::Lift, ElevatorType::Paternoster},
        ShaftStateCase{"LiftLiftResearched", ElevatorType::Lift, ElevatorType::Lift},
        ShaftStateCase{"LiftHypertubeResearched", ElevatorType::Lift, ElevatorType::Hypertube}),
    [](const ::testing::TestParamInfo<ShaftStateCase>& info) { return std::string(info.param.name); });

// One more floor in the boss shop changes the next transport's price, even with none built.
TEST_F(TransportPopupTest, TheTransportPriceFollowsTheFloorLimit) {
    // With the paternoster researched but not installed, the popup opens directly on the money
    // price.
    ResearchUpTo(ElevatorType::Paternoster);
    TapShaft();
    const std::string before = ui.Text("UIStairsUpgrade/ConfirmButton");
    EXPECT_EQ(before, game::kit::Amount(
                          game::HexavigesimalNumber(MoneyPrice(ElevatorType::Paternoster, factory->MaxLevels()))));
    // The popup is closed and opened again, so the second reading belongs to a fresh opening with
    // the new limit.
    ui.Back();
    ui.Frames(2);
    factory->set_MaxLevels(factory->MaxLevels() + 10);
    TapShaft();
    EXPECT_EQ(
        ui.Text("UIStairsUpgrade/ConfirmButton"),
        game::kit::Amount(game::HexavigesimalNumber(MoneyPrice(ElevatorType::Paternoster, factory->MaxLevels()))));
    // Guards the comparison above: if the limit had no influence on the price, both expected texts
    // would be equal and the earlier checks would still pass.
    EXPECT_NE(ui.Text("UIStairsUpgrade/ConfirmButton"), before);
    // Unaffordable: the message, nothing bought.
    SetMoney(0);
    // The press itself succeeds even without money, so the button stays usable and the refusal
    // arrives as a separate message popup.
    ASSERT_TRUE(ui.Press("UIStairsUpgrade/ConfirmButton"));
    EXPECT_EQ(tower->CurrentElevator, ElevatorType::Stairs);
    EXPECT_EQ(ui.Text("UIBasicPopup/TitleText"), T(game::TranslationKeys::NotEnoughCurrencyHead_SC));
}

// The cabin counter rises by one per purchase, each priced by the formula of the present count;
// the first purchase needs the cabin's research.
TEST_F(TransportPopupTest, TheLiftsCabinCounterRisesWithEachBoughtCabin) {
    // The loop in the helper ends as soon as the lift is unlocked, so the cabin's own research is
    // still open when the popup appears.
    ResearchUpTo(ElevatorType::Lift);
    tower->UpgradeElevator(ElevatorType::Lift);
    ui.Frames(2);
    // The starting number is read, not assumed; the later expectations are counted from it.
    const int cabins = tower->NumberOfCabins;
    SetBossPoints(1e6);
    SetMoney(1e15);
    TapShaft();
    ASSERT_TRUE(ui.Shows("UIStairsUpgradeElevator"));
    EXPECT_EQ(ui.Text("UIStairsUpgradeElevator/LiftCabinCounter"), std::to_string(cabins));
    EXPECT_EQ(ui.Text("UIStairsUpgradeElevator/CabinText"), T(game::TranslationKeys::ElevatorLiftCabin));
    EXPECT_EQ(ui.Text("BuyLiftCabinButton"), game::kit::Amount(Config::LiftUnlockCost.at(4)));
    ASSERT_TRUE(ui.Press("BuyLiftCabinButton"));
    EXPECT_TRUE(boss->IsLiftUnlocked(ElevatorType::LiftCabin));
    // Research only opens the sale: the number of cabins must not move until money is paid.
    EXPECT_EQ(tower->NumberOfCabins, cabins);
    for (int i = 1; i <= 2; ++i) {
        // Must be fetched before the press, which raises the count. The first round is priced for
        // the starting count, the second for one cabin more.
        const double price = MoneyPrice(ElevatorType::LiftCabin, tower->NumberOfCabins);
        EXPECT_EQ(ui.Text("BuyLiftCabinButton"), game::kit::Amount(game::HexavigesimalNumber(price)));
        const double money = Money();
        ASSERT_TRUE(ui.Press("BuyLiftCabinButton"));
        EXPECT_EQ(tower->NumberOfCabins, cabins + i);
        EXPECT_EQ(ui.Text("UIStairsUpgradeElevator/LiftCabinCounter"), std::to_string(cabins + i));
        // Compared with the balance just before this purchase, so each round checks its own
        // payment and not the sum of both.
        EXPECT_NEAR(Money(), money - price, 1e15 * 1e-5);
    }
    EXPECT_TRUE(ui.ScreenIsClean("UIStairsUpgradeElevator"));
}

TEST_F(TransportPopupTest, TheHypertubeShowsOnlyTheLastTransportsMessage) {
    // Installed straight from the stairs and without research: the message depends only on the
    // transport in place.
    tower->UpgradeElevator(ElevatorType::Hypertube);
    ui.Frames(2);
    TapShaft();
    EXPECT_FALSE(ui.Shows("UIStairsUpgrade"));
    EXPECT_FALSE(ui.Shows("UIStairsUpgradeElevator"));
    EXPECT_EQ(ui.Text("UIBasicPopup/TitleText"), T(game::TranslationKeys::ElevatorHypertube));
    EXPECT_EQ(ui.Text("UIBasicPopup/BodyText"), T(game::TranslationKeys::MaxElevatorReached));
}

}  // namespace
}  // namespace ui_rooms
