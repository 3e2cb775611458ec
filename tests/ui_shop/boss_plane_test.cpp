// The boss shop's plane: the floor at the highest tower, the employee cards before and after the
// daily projects, a research that brings the next level's card, and the bonus texts.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/enum_names.h"
#include "framework/resources/resources_helper.h"
#include "shop_fixture.h"

namespace shop_test {
namespace {

using game::BossShopPlaneController;
using game::EmployeeSubType;

class BossPlaneTest : public ShopTest {
  protected:
    // The page is selected before the tab, because the tab belongs to the boss page at index 1.
    // The frame at the end lets the interface settle before a test reads cards or texts.
    BossShopPlaneController* OpenPlane(int tab) {
        game::UICompleteShopController* shop = OpenShop();
        shop->OnShopButtonClick(1);
        shop->Plane(1)->OnTabClicked(tab);
        ui.Frames(1);
        return BossPlane();
    }
    /// The sub-types of the shown employee cards, in the order they stand.
    std::vector<EmployeeSubType> ShownEmployeeCards(BossShopPlaneController* plane) {
        std::vector<EmployeeSubType> out;
        engine::Transform* parent = plane->EmployeeParent.get();
        // The order of the children is the order on screen, so the first entry of the result is
        // the first card shown.
        for (int i = 0; i < parent->childCount(); ++i) {
            auto* card = parent->GetChild(i)->GetComponent<game::EmployeeItem>();
            // Cards can stay in the hierarchy while hidden, and other children may carry no
            // EmployeeItem; both are left out.
            if (card && card->gameObject()->activeSelf()) out.push_back(card->Offer->EmployeeToUnlock);
        }
        return out;
    }
};

TEST_F(BossPlaneTest, TheFloorOfferStopsAtTheMoon) {
    // The second argument is a power of 1000, so this grants 1 * 1000^20 = 1e60 points. Lack of
    // points can then not be the reason why a purchase stops.
    users->AddCurrency(game::HexavigesimalNumber(1.0, 20), game::OfferType::BossPointOffer);
    const int moon = game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon;
    // One floor below the highest, so that exactly one purchase is left. It has to be set before
    // the plane opens and fills its row.
    factory->set_MaxLevels(moon - 1);
    OpenPlane(BossShopPlaneController::kPermanentTab);
    EXPECT_EQ(ui.Text("LevelRow/Next"), std::to_string(moon));
    EXPECT_FALSE(ui.Shows("LevelRow/LevelMoonBlock"));
    ASSERT_TRUE(ui.Press("BossPlane/BuyLevelButton"));
    EXPECT_EQ(factory->MaxLevels(), moon);

    EXPECT_EQ(ui.Text("LevelRow/Current"), std::to_string(moon));
    EXPECT_EQ(ui.Text("LevelRow/Next"), "Coming Soon");
    EXPECT_TRUE(ui.Shows("LevelRow/LevelMoonBlock"));
    EXPECT_FALSE(ui.Interactable("BossPlane/BuyLevelButton"));
    const double before = Balance(game::OfferType::BossPointOffer);
    // The disabled button cannot be used for this, so its handler is called directly: the limit
    // has to hold in the purchase itself, not just in the look of the button.
    BossPlane()->OnPermanentButtonClick(0);
    EXPECT_EQ(factory->MaxLevels(), moon);
    // Exact comparison is fine here, as a refused purchase must not touch the balance at all.
    EXPECT_EQ(Balance(game::OfferType::BossPointOffer), before);
    EXPECT_TRUE(ui.ScreenIsClean("BossPlane"));
}

TEST_F(BossPlaneTest, SpecialisedEmployeesJoinInPriceOrderOnceTheDailyProjectsUnlock) {
    // Set before the opening, because the cards are chosen from this flag when the tab is shown.
    user->QuestsUnlocked = false;
    BossShopPlaneController* plane = OpenPlane(BossShopPlaneController::kEmployeesTab);
    const std::vector<EmployeeSubType> before = ShownEmployeeCards(plane);
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(before.empty());
    for (EmployeeSubType t : before) EXPECT_TRUE(game::ResourcesHelper::IsBasicEmployee(t)) << game::EnumName(t);
    EXPECT_TRUE(ui.Shows("BossPlane/MoreEmployeePart"));
    EXPECT_NE(ui.Text("MoreEmployeePart/MoreEmployeeDescription")
                  .find(std::to_string(game::LoadPartsOfConfig::GetQuestUnlockLevel())),
              std::string::npos);

    // The change of the flag is followed by a visit to the office shop and back, which makes the
    // plane choose its cards anew. The same plane object is read before and after.
    user->QuestsUnlocked = true;
    ASSERT_TRUE(ui.Press("UICompleteShop/OfficeShop"));
    ASSERT_TRUE(ui.Press("UICompleteShop/BossShop"));
    const std::vector<EmployeeSubType> after = ShownEmployeeCards(plane);
    // A greater number alone could come from more basic employees, so the next check also asks for
    // at least one specialised card.
    EXPECT_GT(after.size(), before.size());
    EXPECT_TRUE(std::any_of(after.begin(), after.end(),
                            [](EmployeeSubType t) { return !game::ResourcesHelper::IsBasicEmployee(t); }));
    std::vector<double> prices;
    for (EmployeeSubType t : after) {
        const auto p = game::LoadPartsOfConfig::EmployeeUnlockCost.at(t).Normalized();
        // Turns number and exponent into one comparable value: 2.5 with exponent 1 becomes 2.5 *
        // 1000 = 2500. Comparing the number parts alone would put 2.5 thousand below 900.
        prices.push_back(p.Number * std::pow(1000.0, p.Exponent));
    }
    // Equal prices may stand side by side; only a cheaper card after a dearer one fails.
    EXPECT_TRUE(std::is_sorted(prices.begin(), prices.end()));
    EXPECT_FALSE(ui.Shows("BossPlane/MoreEmployeePart"));
}

TEST_F(BossPlaneTest, BuyingAnEmployeeHidesItsCardAndPaysOnce) {
    BossShopPlaneController* plane = OpenPlane(BossShopPlaneController::kEmployeesTab);
    const std::vector<EmployeeSubType> cards = ShownEmployeeCards(plane);
    ASSERT_FALSE(cards.empty());
    const EmployeeSubType first = cards.front();
    const std::string name = "Employee_" + std::string(game::EnumName(first));
    // Makes sure the purchase below is what unlocks the employee.
    ASSERT_FALSE(bossPoints->IsEmployeeUnlocked(first));
    ASSERT_TRUE(ui.Press(name + "/PurchaseButton")) << "pressed without the boss points: nothing happens";
    EXPECT_FALSE(bossPoints->IsEmployeeUnlocked(first));
    EXPECT_TRUE(ui.Shows(name));

    Give(100000, game::OfferType::BossPointOffer);
    // The points were granted from outside the shop, so the buttons are refreshed by hand before
    // the next press.
    BossPlane()->UpdateEmployeeButtons();
    // Read after the grant, so the difference at the end is the price alone.
    const double before = Balance(game::OfferType::BossPointOffer);
    ASSERT_TRUE(ui.Press(name + "/PurchaseButton"));
    EXPECT_TRUE(bossPoints->IsEmployeeUnlocked(first));
    EXPECT_FALSE(ui.Shows(name));
    // The same conversion to a plain value as in the sorting test. A second charge would double
    // the difference and fail.
    const auto price = game::LoadPartsOfConfig::EmployeeUnlockCost.at(first).Normalized();
    EXPECT_DOUBLE_EQ(before - Balance(game::OfferType::BossPointOffer),
                     price.Number * std::pow(1000.0, price.Exponent));
}

// Every level of an office type has the type's title and often the price of another type's
// level: each card stands for its (level, type), so the researched level's card goes and the
// next level's card comes.
TEST_F(BossPlaneTest, ResearchingALevelShowsTheNextLevelsCard) {
    // Both preparations come before the opening, so the rooms tab is built with them in place.
    bossPoints->ForceUnlockEmployee(EmployeeSubType::Basis_Marketing);
    Give(100000, game::OfferType::BossPointOffer);
    OpenPlane(BossShopPlaneController::kRoomsTab);
    ASSERT_TRUE(ui.Shows("BossPlane/Room_Marketing_1"));
    EXPECT_FALSE(ui.Shows("BossPlane/Room_Marketing_2"));
    // The card shows the effect before and after its own level: nothing yet, then 5%. After the
    // purchase the level 2 card promises 10%.
    EXPECT_EQ(ui.Text("Room_Marketing_1/CurrentBonus"), "+0%");
    EXPECT_EQ(ui.Text("Room_Marketing_1/NextBonus"), "+5%");
    ASSERT_TRUE(ui.Press("Room_Marketing_1/PurchaseButton"));
    EXPECT_TRUE(bossPoints->IsRoomUpgradeUnlocked({1, game::OfficeType::Marketing}));
    EXPECT_FALSE(ui.Shows("BossPlane/Room_Marketing_1"));
    ASSERT_TRUE(ui.Shows("BossPlane/Room_Marketing_2"));
    EXPECT_EQ(ui.Text("Room_Marketing_2/NextBonus"), "+10%");
    // A second purchase shows that the replacement repeats from level to level and is not special
    // to the first card.
    ASSERT_TRUE(ui.Press("Room_Marketing_2/PurchaseButton"));
    EXPECT_FALSE(ui.Shows("BossPlane/Room_Marketing_2"));
    EXPECT_TRUE(ui.Shows("BossPlane/Room_Marketing_3"));
    EXPECT_TRUE(ui.ScreenIsClean("BossPlane"));
}

// The level is the one offered for research, so the first text is the effect of the level below it
// and the second the effect once it is bought.
struct BonusCase {
    const char* name;
    game::OfficeType type;
    int level;
    const char* now;
    const char* next;
    // GoogleTest finds this function when it prints a parameter; without it a failure would show
    // the raw bytes of the struct.
    friend void PrintTo(const BonusCase& c, std::ostream* os) { *os << c.name; }
};

class BonusTextTest : public ShopTest, public testing::WithParamInterface<BonusCase> {};

TEST_P(BonusTextTest, ShowsTheEffectNowAndAfterTheResearch) {
    const BonusCase& c = GetParam();
    // The texts come from a static function of type and level alone, so no shop has to be opened
    // for these cases.
    const auto [now, next] = BossShopPlaneController::BonusTexts(c.type, c.level);
    EXPECT_EQ(now, c.now);
    EXPECT_EQ(next, c.next);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, BonusTextTest,
    testing::Values(BonusCase{"FractionsAsPercentages", game::OfficeType::Programmer, 2, "+25%", "+50%"},
                    BonusCase{"AWholeNextValueAsItIs", game::OfficeType::Programmer, 3, "+0.5", "+1"},
                    BonusCase{"TheFirstLevelFromNothing", game::OfficeType::Support, 1, "+0%", "+5%"},
                    BonusCase{"DesignersInMinutes", game::OfficeType::Designer, 2, "10 min", "20 min"}),
    [](const testing::TestParamInfo<BonusCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shop_test
