// The office popups as a player reaches them: a tap on an office opens the popup of its state,
// slots research and then specialise, upgrades lead to the last level, staff are fired from the
// desk cards, and the floor is sold only after a question.
#include <gtest/gtest.h>

#include <string>

#include "config/load_parts_of_config.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "rooms_fixture.h"
#include "simulation/factory_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_upgrade.h"
#include "simulation/user_service.h"
#include "ui/hud/ui_main_bottom.h"
#include "ui/kit/format.h"
#include "ui/rooms/tower_popups.h"
#include "ui/rooms/ui_room_popup.h"

namespace ui_rooms {
namespace {

using game::OfficeType;
using game::RoomUpgradeStruct;
using Config = game::LoadPartsOfConfig;

std::string T(const std::string& key) { return game::TranslationManager::GetTranslation(key); }

double Research(int level, OfficeType type) { return Config::RoomUpgradeUnlockPrices.at({level, type}).GetDouble(); }
double Cost(int level, OfficeType type) { return Config::GetRoomupgradePrice(type, level).GetDouble(); }

class OfficePopupTest : public RoomsTest {};

struct StateCase {
    const char* name;
    OfficeType type;
    int level;
    const char* popup;
    const char* title;  // translation key
};

class OfficeStateTest : public OfficePopupTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(OfficeStateTest, ATapOpensThePopupOfTheOfficesStateBoundToThatOffice) {
    const StateCase c = GetParam();
    game::OfficeRoomBehaviour* office = Office(3);
    office->UpgradeRoom(c.type, c.level);
    TapRoom(office);
    ASSERT_TRUE(ui.Shows(c.popup));
    EXPECT_EQ(LayerOf(c.popup), 2);
    EXPECT_EQ(ui.Text(std::string(c.popup) + "/Header/HeadText"), T(c.title));
    auto* popup = OpenPopup<game::UIRoomPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->ThisRoom.get(), office);
    // Only a level below the last offers an upgrade.
    EXPECT_EQ(ui.Shows(std::string(c.popup) + "/UpgradeButton"), c.level == 1 || c.level == 2);
    EXPECT_TRUE(ui.ScreenIsClean(c.popup));
}

INSTANTIATE_TEST_SUITE_P(
    States, OfficeStateTest,
    ::testing::Values(StateCase{"NotSpecialised", OfficeType::Default, 0, "UIRoomPopupBasic", "office_0"},
                      StateCase{"LevelOne", OfficeType::Programmer, 1, "UIRoomPopupAdvanced", "office_programmer"},
                      StateCase{"LevelTwo", OfficeType::Trainer, 2, "UIRoomPopupAdvanced", "office_trainer"},
                      StateCase{"LastLevel", OfficeType::Artist, 3, "UIRoomPopupMax", "office_artist"},
                      StateCase{"SupportLevelOne", OfficeType::Support, 1, "UIRoomPopupAdvanced", "office_support"}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

// A support office's upgrade texts ship with the others: no key text reaches the screen.
TEST_F(OfficePopupTest, ASupportOfficeDescribesItsLevels) {
    game::OfficeRoomBehaviour* office = Office(3);
    office->UpgradeRoom(OfficeType::Support, 1);
    TapRoom(office);
    EXPECT_EQ(ui.Text("UIRoomPopupAdvanced/CurrentDescription"), T("office_support_description_1"));
    EXPECT_EQ(ui.Text("UIRoomPopupAdvanced/NextLevelDescription"), T("office_support_description_2"));
    EXPECT_EQ(ui.Text("UIRoomPopupAdvanced/NextLevelDescription").find("no translation"), std::string::npos);
}

// The first tap on a slot researches level 1 for boss points only; the second pays money and
// specialises the office, which then shows its popup on layer 3.
TEST_F(OfficePopupTest, ASlotResearchesOnTheFirstTapAndSpecialisesOnTheSecond) {
    game::OfficeRoomBehaviour* office = Office(3);
    SetBossPoints(1000);
    SetMoney(1e6);
    TapRoom(office);
    const std::string slot = "UIRoomPopupBasic/SlotProgrammer";
    ASSERT_TRUE(ui.Shows(slot + "/PurchaseButton"));
    EXPECT_EQ(ui.Text(slot + "/HeadText"), T("office_programmer"));
    EXPECT_EQ(ui.Text(slot + "/PriceText"),
              game::kit::Amount(Config::RoomUpgradeUnlockPrices.at({1, OfficeType::Programmer})));

    ASSERT_TRUE(ui.Press(slot + "/PurchaseButton"));
    EXPECT_DOUBLE_EQ(BossPoints(), 1000 - Research(1, OfficeType::Programmer));
    EXPECT_NEAR(Money(), 1e6, 1);
    EXPECT_EQ(office->OfficeType, OfficeType::Default) << "researching specialises no office";
    EXPECT_TRUE(boss->IsRoomUpgradeUnlocked({1, OfficeType::Programmer}));
    EXPECT_EQ(ui.Text(slot + "/PriceText"), game::kit::Amount(Config::GetRoomupgradePrice(OfficeType::Programmer, 1)));

    ASSERT_TRUE(ui.Press(slot + "/PurchaseButton"));
    EXPECT_NEAR(Money(), 1e6 - Cost(1, OfficeType::Programmer), 1);
    EXPECT_EQ(office->OfficeType, OfficeType::Programmer);
    EXPECT_EQ(office->OfficeLevel(), 1);
    EXPECT_FALSE(ui.Shows("UIRoomPopupBasic"));
    ASSERT_TRUE(ui.Shows("UIRoomPopupAdvanced"));
    EXPECT_EQ(LayerOf("UIRoomPopupAdvanced"), 3);
    EXPECT_EQ(OpenPopup<game::UIRoomPopupAdvanced>()->ThisRoom.get(), office);
}

// A role whose basic employee is locked shows the lock and offers nothing; without boss points
// a research shows the message and charges nothing.
TEST_F(OfficePopupTest, ALockedRoleShowsTheLockAndAnUnaffordableResearchOnlyTheMessage) {
    boss->LockAllEmployees();
    boss->ForceUnlockEmployee(game::EmployeeSubType::Basis_Programmer);
    SetBossPoints(0);
    TapRoom(Office(3));
    EXPECT_TRUE(ui.Shows("SlotArtist/Lock"));
    EXPECT_FALSE(ui.Shows("SlotArtist/PurchaseButton"));
    EXPECT_FALSE(ui.Shows("SlotProgrammer/Lock"));
    ASSERT_TRUE(ui.Press("SlotProgrammer/PurchaseButton"));
    EXPECT_TRUE(ui.Shows("UIBasicPopup"));
    EXPECT_EQ(ui.Text("UIBasicPopup/TitleText"), T(game::TranslationKeys::NotEnoughCurrencyHead_BP));
    EXPECT_FALSE(boss->IsRoomUpgradeUnlocked({1, OfficeType::Programmer}));
}

// Level 2 to 3: the upgrade researches first, then buys; the last level replaces the advanced
// popup with the one without an upgrade, on layer 2, leaving the layer's other popups open.
TEST_F(OfficePopupTest, UpgradingFromTwoToThreeOpensTheLastLevelsPopupOnLayerTwo) {
    game::OfficeRoomBehaviour* office = Office(3);
    office->UpgradeRoom(OfficeType::Programmer, 2);
    SetBossPoints(1e6);
    SetMoney(1e12);
    // Another popup of layer 2 under the office's (a tap on the tower would hit its blocker).
    Open(game::LoadTowerPopupTemplate("Prefabs/Popups/UIRepairRoom"), 2);
    office->GetComponent<game::RoomUpgrade>()->OnShowRoomUIClick();
    ui.Frames(2);
    ASSERT_TRUE(ui.Shows("UIRoomPopupAdvanced"));
    EXPECT_EQ(ui.Text("UIRoomPopupAdvanced/UpgradeToText"), T("upgrade_to_level") + " 3");
    ASSERT_TRUE(ui.Press("UIRoomPopupAdvanced/UpgradeButton"));
    EXPECT_TRUE(boss->IsRoomUpgradeUnlocked({3, OfficeType::Programmer}));
    EXPECT_EQ(office->OfficeLevel(), 2);
    EXPECT_EQ(ui.Text("UIRoomPopupAdvanced/UpgradeButton/PriceText"),
              game::kit::Amount(Config::GetRoomupgradePrice(OfficeType::Programmer, 3)));
    ASSERT_TRUE(ui.Press("UIRoomPopupAdvanced/UpgradeButton"));
    EXPECT_EQ(office->OfficeLevel(), 3);
    EXPECT_NEAR(Money(), 1e12 - Cost(3, OfficeType::Programmer), 1e12 * 1e-5);
    EXPECT_FALSE(ui.Shows("UIRoomPopupAdvanced"));
    ASSERT_TRUE(ui.Shows("UIRoomPopupMax"));
    EXPECT_EQ(LayerOf("UIRoomPopupMax"), 2);
    EXPECT_TRUE(ui.Shows("UIRepairRoom")) << "the layer's other popups stay";
    EXPECT_EQ(ui.Text("UIRoomPopupMax/Level"), "3");
}

// Removing a specialisation asks, refunds nothing, keeps the research and reopens the chooser.
TEST_F(OfficePopupTest, RemovingASpecialisationKeepsTheResearchAndReopensTheChooser) {
    game::OfficeRoomBehaviour* office = Office(3);
    SetBossPoints(1000);
    boss->TryBuyRoomUnlock({}, {1, OfficeType::Programmer});
    office->UpgradeRoom(OfficeType::Programmer, 1);
    SetMoney(5000);
    TapRoom(office);
    ASSERT_TRUE(ui.Press("UIRoomPopupAdvanced/RemoveSpecialisationButton"));
    EXPECT_EQ(office->OfficeType, OfficeType::Programmer) << "nothing happens before the answer";
    EXPECT_EQ(ui.Text("UIBasicPopup/TitleText"), T("reset_office_head"));
    ASSERT_TRUE(ui.Press("UIBasicPopup/ConfirmButton"));
    EXPECT_EQ(office->OfficeType, OfficeType::Default);
    EXPECT_EQ(office->OfficeLevel(), 0);
    EXPECT_TRUE(boss->IsRoomUpgradeUnlocked({1, OfficeType::Programmer}));
    EXPECT_DOUBLE_EQ(Money(), 5000);
    ASSERT_TRUE(ui.Shows("UIRoomPopupBasic"));
    EXPECT_EQ(OpenPopup<game::UIRoomPopupBasic>()->ThisRoom.get(), office);
    EXPECT_EQ(ui.Text("SlotProgrammer/PriceText"),
              game::kit::Amount(Config::GetRoomupgradePrice(OfficeType::Programmer, 1)));
}

// Firing keeps the popup open and turns the desk's card into the hire card; the card of a free
// desk closes the popup and opens the employees fold-out of the bottom menu.
TEST_F(OfficePopupTest, FiringKeepsThePopupAndAFreeDesksCardLeadsToHiring) {
    auto* bottom = engine::GameObject::Create("UIMainBottom")->AddComponent<game::UIMainBottom>();
    int foldOuts = 0;
    bottom->EmployeesMenuClickEvent.Add([&] { ++foldOuts; });
    game::OfficeRoomBehaviour* office = Office(0);
    ASSERT_FALSE(office->Desks[1]->Free);
    const int staff = factory->CurrentEmployees();
    TapRoom(office);
    auto* popup = OpenPopup<game::UIRoomPopupBasic>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(ui.Press("UIRoomPopupBasic/Desk1"));
    EXPECT_EQ(ui.Text("UIBasicPopup/TitleText"), T("fire_employee_head"));
    ASSERT_TRUE(ui.Press("UIBasicPopup/ConfirmButton"));
    ui.Frames(2);
    EXPECT_TRUE(office->Desks[1]->Free);
    EXPECT_EQ(factory->CurrentEmployees(), staff - 1);
    EXPECT_TRUE(ui.Shows("UIRoomPopupBasic"));
    EXPECT_EQ(popup->EmployeePart[1].EmployeeCard->sprite, popup->HireEmployeeSprite);
    EXPECT_EQ(popup->EmployeePart[0].EmployeeCard->sprite, popup->FireEmployeeSprite);
    EXPECT_EQ(foldOuts, 0);

    ASSERT_TRUE(ui.Press("UIRoomPopupBasic/Desk1"));
    EXPECT_FALSE(ui.Shows("UIRoomPopupBasic"));
    EXPECT_EQ(foldOuts, 1);
}

// The sale of a floor takes the office with its upgrades and pays nothing back: it is asked
// first, and a floor that may not go gets the message.
TEST_F(OfficePopupTest, SellingTheFloorAsksFirstAndOnlyTheEmptyTopFloorGoes) {
    game::OfficeRoomBehaviour* top = Office(4);
    top->UpgradeRoom(OfficeType::Programmer, 2);
    TapRoom(top);
    ASSERT_TRUE(ui.Press("UIRoomPopupAdvanced/SellButton"));
    ASSERT_TRUE(ui.Shows("UIConfirmPopup"));
    EXPECT_EQ(tower->BuildingLevel(), 5) << "one tap sells nothing";
    ASSERT_TRUE(ui.Press("UIConfirmPopup/DeclineButton"));
    ui.Frames(30);
    EXPECT_EQ(tower->BuildingLevel(), 5);
    ASSERT_TRUE(ui.Shows("UIRoomPopupAdvanced"));
    ASSERT_TRUE(ui.Press("UIRoomPopupAdvanced/SellButton"));
    ASSERT_TRUE(ui.Press("UIConfirmPopup/ConfirmButton"));
    ui.Frames(30);
    EXPECT_EQ(tower->BuildingLevel(), 4);
    EXPECT_FALSE(ui.Shows("UIRoomPopupAdvanced"));

    // A staffed floor below the top one.
    TapRoom(Office(1));
    ASSERT_TRUE(ui.Press("UIRoomPopupBasic/SellButton"));
    EXPECT_FALSE(ui.Shows("UIConfirmPopup"));
    EXPECT_EQ(ui.Text("UIBasicPopup/TitleText"), T("sell_room_not_possible_head"));
    EXPECT_EQ(tower->BuildingLevel(), 4);
}

// A popup left open while its office goes closes, and its buttons act on nothing.
TEST_F(OfficePopupTest, APopupClosesWhenItsOfficeIsSold) {
    game::OfficeRoomBehaviour* top = Office(4);
    TapRoom(top);
    auto* popup = OpenPopup<game::UIRoomPopupBasic>();
    ASSERT_NE(popup, nullptr);
    tower->SellLevel(4);
    ui.Frames(3);
    EXPECT_FALSE(ui.Shows("UIRoomPopupBasic"));
    EXPECT_EQ(popup->ThisRoom.get(), nullptr);
    SetBossPoints(1000);
    popup->UpgradeResponse(OfficeType::Programmer);
    EXPECT_DOUBLE_EQ(BossPoints(), 1000);
}

// The overlay chooser: research on the first choice, then the choice is reported (and paid by
// nobody: it only reports).
TEST_F(OfficePopupTest, TheOverlayChooserResearchesThenReportsTheChosenType) {
    SetBossPoints(1000);
    boss->LockAllEmployees();
    boss->ForceUnlockEmployee(game::EmployeeSubType::Basis_Programmer);
    Open(game::LoadTowerPopupTemplate(game::UISpecialiseOverlay::kTemplatePath), 3);
    auto* overlay = OpenPopup<game::UISpecialiseOverlay>();
    ASSERT_NE(overlay, nullptr);
    std::vector<OfficeType> reported;
    overlay->EventUpgradeResponse.Add([&](OfficeType t) { reported.push_back(t); });
    EXPECT_FALSE(ui.Interactable("UISpecialiseOverlay/SpecialiseButton1")) << "artists are locked";
    EXPECT_TRUE(ui.Shows("SpecialiseButton1/Lock"));
    ASSERT_TRUE(ui.Press("UISpecialiseOverlay/SpecialiseButton6"));
    EXPECT_TRUE(reported.empty());
    EXPECT_TRUE(boss->IsRoomUpgradeUnlocked({1, OfficeType::Programmer}));
    ASSERT_TRUE(ui.Press("UISpecialiseOverlay/SpecialiseButton6"));
    EXPECT_EQ(reported, std::vector<OfficeType>{OfficeType::Programmer});
}

}  // namespace
}  // namespace ui_rooms
