// The next-floor panel above the tower, the floor counter of the head-up display, and the office
// upgrade overview with its confirmation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/core/templates.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "rooms_fixture.h"
#include "simulation/factory_service.h"
#include "ui/kit/format.h"
#include "ui/rooms/tower_popups.h"
#include "ui/rooms/ui_add_side_room.h"
#include "ui/rooms/ui_upgrade_room.h"

namespace ui_rooms {
namespace {

using game::OfficeType;
using Config = game::LoadPartsOfConfig;

std::string T(const std::string& key) { return game::TranslationManager::GetTranslation(key); }

class PanelsTest : public RoomsTest {};

// Each bought floor raises the panel by a floor's height and shows the next price; at the moon
// it is gone; without boss points the purchase shows the message.
TEST_F(PanelsTest, TheNextFloorPanelClimbsWithEveryBoughtFloorAndGoesAtTheMoon) {
    // The templates are registered before one is instantiated by its path. The null check on the
    // next lines turns a failed instantiation into a failed assertion instead of a crash.
    game::RegisterTowerPopupTemplates();
    engine::GameObject* go = engine::Templates::Instantiate(game::BuyNextLevelPanel::kTemplatePath);
    auto* panel = go ? go->GetComponent<game::BuyNextLevelPanel>() : nullptr;
    ASSERT_NE(panel, nullptr);
    ui.Frames(1);
    const int limit = factory->MaxLevels();
    // A floor is 1.5 high and the panel sits 1.9 below the top of the last allowed floor. With a
    // limit of 10 that is 15 - 1.9 = 13.1, and one more floor gives 14.6.
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, limit * 1.5f - 1.9f);
    EXPECT_EQ(panel->NextLevelBossPrice->text(), game::kit::Amount(boss->GetpriceMoreLevel()));

    SetBossPoints(1e9);
    panel->NextLevelButtonClick();
    EXPECT_EQ(factory->MaxLevels(), limit + 1);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, limit * 1.5f - 1.9f + 1.5f);
    // The price is asked from the service again, so the expectation is the price of the floor
    // after the one just bought.
    EXPECT_EQ(panel->NextLevelBossPrice->text(), game::kit::Amount(boss->GetpriceMoreLevel()));

    SetBossPoints(0);
    panel->NextLevelButtonClick();
    ui.Frames(2);
    // Still one above the starting limit: the refused purchase leaves the first one in place and
    // adds nothing.
    EXPECT_EQ(factory->MaxLevels(), limit + 1);
    EXPECT_EQ(ui.Text("UIBasicPopup/TitleText"), T(game::TranslationKeys::NotEnoughCurrencyHead_BP));

    // The limit is set directly instead of buying every floor up to the moon. No frame runs before
    // the check, so the panel has to hide within this call.
    factory->set_MaxLevels(Config::GeneralFactory.MaxLevelMoon);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(PanelsTest, TheFloorCounterFollowsPlacedAndSoldFloors) {
    game::HeigthCounter* counter = game::BuildHeigthCounter(HudCanvas());
    ui.Frames(1);
    // The new player's tower starts with five offices.
    EXPECT_EQ(counter->RoomCounterText->text(), "5");
    AddOffices(2);
    EXPECT_EQ(counter->RoomCounterText->text(), "7");
    // Floors count from 0, so floor 6 is the top one of seven.
    tower->SellLevel(6);
    ui.Frames(2);
    EXPECT_EQ(counter->RoomCounterText->text(), "6");
}

// The overview offers a role's first level once researched, and switches while open; its
// confirmation raises the one upgrade event, and shows a not-researched level without a button.
TEST_F(PanelsTest, TheUpgradeOverviewConfirmsThroughItsInfoPopupAndOnlyReportsTheUpgrade) {
    SetMoney(1e12);
    // Opened straight from its template, with no office behind it, so the upgrade can be observed
    // through the event alone.
    Open(game::LoadTowerPopupTemplate(game::UIUpgradeRoom::kTemplatePath), 3);
    auto* overview = OpenPopup<game::UIUpgradeRoom>();
    ASSERT_NE(overview, nullptr);
    std::vector<std::pair<OfficeType, int>> upgrades;
    // Records every report with its type and level, which lets the test check below that one
    // confirmation gives exactly one report.
    overview->UpgradeEvent.Add([&](OfficeType t, int level) { upgrades.emplace_back(t, level); });
    EXPECT_FALSE(ui.Shows("UIUpgradeRoom/Button_Programmer"));
    EXPECT_TRUE(ui.Shows("UIUpgradeRoom/NotResearched_Programmer"));
    // The price of level 1 is shown even while the role is not researched.
    EXPECT_EQ(ui.Text("UIUpgradeRoom/UpgradePrice_Programmer"),
              game::kit::Amount(Config::GetRoomupgradePrice(OfficeType::Programmer, 1)));
    SetBossPoints(1000);
    // Researches through the service and not through the overview, which has to notice the change
    // by itself within the next frames.
    boss->TryBuyRoomUnlock({}, {1, OfficeType::Programmer});
    ui.Frames(3);
    ASSERT_TRUE(ui.Shows("UIUpgradeRoom/Button_Programmer")) << "the buttons follow the research while open";
    EXPECT_FALSE(ui.Shows("UIUpgradeRoom/NotResearched_Programmer"));

    ASSERT_TRUE(ui.Press("UIUpgradeRoom/Button_Programmer"));
    ui.Frames(20);
    ASSERT_TRUE(ui.Shows("UIUpgradeInfoPopup"));
    // The heading names the office as it is now, not as it will be: before level 1 it is still the
    // basic office.
    EXPECT_EQ(ui.Text("UIUpgradeInfoPopup/HeadText"), T(game::TranslationKeys::BasicOffice));
    EXPECT_EQ(ui.Text("UIUpgradeInfoPopup/UpgradeLevelText"), T("level") + " 1");
    // Read after the research and directly before the confirmation, so the comparison covers
    // nothing but the purchase button.
    const double money = Money();
    ASSERT_TRUE(ui.Press("UIUpgradeInfoPopup/PurchaseButton"));
    ui.Frames(30);
    ASSERT_EQ(upgrades.size(), 1u);
    EXPECT_EQ(upgrades[0], std::make_pair(OfficeType::Programmer, 1));
    EXPECT_DOUBLE_EQ(Money(), money) << "the overview pays nothing itself";
    // Confirming closes the overview as well as the info popup's question, so what follows opens
    // on its own.
    EXPECT_FALSE(ui.Shows("UIUpgradeRoom"));

    // A level that is not researched.
    auto data = std::make_shared<game::UIUpgradeInfoPopupData>();
    // The data is filled in by hand to reach a state the overview was not brought to: a trainer
    // office at level 1 whose level 2 has not been researched in this test.
    data->Type = OfficeType::Trainer;
    data->CurrentLevel = 1;
    data->TargetLevel = 2;
    data->Price = game::HexavigesimalNumber(5.0);
    Open(game::LoadTowerPopupTemplate(game::UIUpgradeInfoPopup::kTemplatePath), 3, data);
    ui.Frames(20);
    EXPECT_FALSE(ui.Shows("UIUpgradeInfoPopup/PurchaseButton"));
    EXPECT_EQ(ui.Text("UIUpgradeInfoPopup/NotResearchedText"), T(game::TranslationKeys::NotResearchedYet));
    // The heading again follows the current level, which is 1 here, so it shows the trainer office
    // and not the basic one.
    EXPECT_EQ(ui.Text("UIUpgradeInfoPopup/HeadText"), T("office_trainer"));
}

}  // namespace
}  // namespace ui_rooms
