// The bottom menu pressed as a player presses it: the fold-outs, buying floors, transports and
// staff, selling the top floor and firing.
#include <gtest/gtest.h>

#include "backend/backend_core_module.h"
#include "config/load_parts_of_config.h"
#include "engine/store/store.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "menu_fixture.h"
#include "minigames/olympia_service.h"
#include "progression/boss_point_service.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_behaviour.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "support/scripted_store.h"
#include "ui/menu/highlight_fade_controller.h"
#include "ui/menu/ui_purchase_popup.h"
#include "ui/menu/ui_sell_popup.h"
#include "ui/rooms/ui_stairs_upgrade.h"
#include "ui/tower_view.h"

namespace menu_test {
namespace {

using game::Employee;
using game::EmployeeSubType;
using game::GameMode;
using game::GameModeManager;
using game::RoomType;
// Indices into the menu's animators, as FoldOut and IsOpen take them. Index 1 has no name here
// because it is checked only in the loop over all four.
constexpr int kRooms = 0, kStaff = 2, kSell = 3;

/// The basic-message popups on screen.
std::vector<game::UIBasicPopup*> Messages(game::FactoryPopups* popups) {
    // Popups of other kinds fail the cast and are left out, so the size of the result counts
    // messages only.
    std::vector<game::UIBasicPopup*> out;
    for (game::IPopup* p : popups->ActivePopups())
        if (auto* m = dynamic_cast<game::UIBasicPopup*>(p)) out.push_back(m);
    return out;
}

std::string MessageBody(game::FactoryPopups* popups) {
    // Gives an empty string for no message, for more than one, and for a message without data.
    // Comparing the result with a text that is not empty therefore also checks that exactly one
    // message is open.
    auto open = Messages(popups);
    return open.size() == 1 && open[0]->popupData() ? open[0]->popupData()->BodyText : std::string();
}

// ---------------------------------------------------------------- fold-outs

TEST_F(MenuTest, FoldOutButtonsToggleOneFoldOutAtATime) {
    ASSERT_TRUE(ui.Press("ButtonRooms"));
    // The same twelve frames that PressItem waits between opening a fold-out and pressing an item
    // in it.
    ui.Frames(12);
    EXPECT_TRUE(IsOpen(kRooms));
    EXPECT_TRUE(BlockerShown());
    EXPECT_TRUE(ui.Shows("RoomsMenu/Office"));

    // Another fold-out's button switches over (the blocker covers the bar but not its buttons'
    // events: they are raised by the view, which the tutorial and the layer blocker call too).
    bar->OnClickEmployeesMenu();
    ui.Frames(12);
    EXPECT_FALSE(IsOpen(kRooms));
    EXPECT_TRUE(IsOpen(kStaff));
    EXPECT_FALSE(ui.Shows("RoomsMenu/Office"));

    // A second tap on the open fold-out closes it together with the blocker.
    bar->OnClickEmployeesMenu();
    ui.Frames(12);
    EXPECT_FALSE(IsOpen(kStaff));
    EXPECT_FALSE(BlockerShown());

    // The sell button always leaves its fold-out open; a tap on the blocker closes everything.
    for (int i = 0; i < 2; ++i) {
        // The second pass calls the handler while the fold-out is already open, the situation in
        // which the staff button above closed its own.
        bar->OnClickSellMenu();
        ui.Frames(12);
        EXPECT_TRUE(IsOpen(kSell));
        EXPECT_TRUE(BlockerShown());
    }
    ASSERT_TRUE(ui.Press("UIMainBottom/LayerBlocker"));
    ui.Frames(12);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(IsOpen(i)) << i;
    EXPECT_FALSE(BlockerShown());
}

TEST_F(MenuTest, TheShopButtonOpensTheCompleteShopAndLeavesNoBarBlockerForTheNextTap) {
    // The control named ButtonSell opens the shop; the fold-out for selling belongs to
    // ButtonSellMenu.
    ASSERT_TRUE(ui.Press("ButtonSell"));
    ui.Frames(3);
    ASSERT_NE(Shop(), nullptr);
    // The pair -1, -1 is what FakeCompleteShop starts with, so finding it unchanged shows that no
    // shop or tab was asked for through ShowShopTab.
    EXPECT_EQ(Shop()->shown, std::make_pair(-1, -1)) << "no shop is chosen for it";
    EXPECT_FALSE(BlockerShown()) << "the shop closes without the bar's blocker left up";
}

TEST_F(MenuTest, AFoldOutButtonRemovesThePreviewAndClosesThePurchasePopupAtOnce) {
    ASSERT_TRUE(PressItem("ButtonRooms", "RoomsMenu/Office"));
    ui.Frames(3);
    ASSERT_TRUE(menu->HasPreview());
    ASSERT_TRUE(ui.Shows("UIPurchasePopup"));
    // The handler is called directly, without a press on the bar, while the offer is still open.
    // Nothing was bought, so the tower must keep the five floors from SetUp.
    bar->OnClickElevatorsMenu();
    ui.Frames(2);
    EXPECT_FALSE(ui.Shows("UIPurchasePopup"));
    EXPECT_FALSE(menu->HasPreview());
    EXPECT_EQ(Floors(), 5);
}

// ---------------------------------------------------------------- floors

TEST_F(MenuTest, TheThirdKitchenIsPricedWithTwoAndBuyingItPaysOnceAndAddsTheFloor) {
    // A need room that is still locked leads to the boss shop, as the toilet shows further down,
    // so the diner is unlocked before it is offered.
    boss->ForceUnlockNeedRoom(RoomType::Diner);
    // The two diners go on floors 5 and 6 and raise the level to 7, so the one offered next is the
    // third.
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(tower->PlaceRoom(std::make_shared<game::NeedRoomData>(RoomType::Diner),
                                   {game::FactoryBehaviour::kMainColumn, tower->BuildingLevel()}, false, true),
                  nullptr);
        tower->SetBuildingLevel(tower->BuildingLevel() + 1);
    }
    const double before = Money();
    ASSERT_TRUE(PressItem("ButtonRooms", "RoomsMenu/Kitchen"));
    ui.Frames(3);
    auto* popup = menu->uiPurchasePopup.get();
    ASSERT_NE(popup, nullptr);
    // The price is copied before the buy, because the popup is gone by the time the money is
    // compared.
    const game::HexavigesimalNumber price = popup->GetData()->Purchasable->Price;
    // The 7 matches the level after the loop and the 2 the diners already placed. The check with 1
    // proves that the count changes the price, so the first check cannot pass on a price that
    // ignores it.
    EXPECT_EQ(price, game::LoadPartsOfConfig::GetRoomPrice(7, 2, RoomType::Diner));
    EXPECT_NE(price, game::LoadPartsOfConfig::GetRoomPrice(7, 1, RoomType::Diner));

    // Two presses before the popup reacts buy one floor.
    popup->OnClickPurchase();
    popup->OnClickPurchase();
    ui.Frames(2);
    // Five floors from SetUp, two diners placed directly and one bought make 8; a second purchase
    // would make 9.
    EXPECT_EQ(Floors(), 8);
    // The tolerance is a millionth of the money held before, about 10 for an amount near ten
    // million.
    EXPECT_NEAR(Money(), before - price.GetDouble(), 1e-6 * before);
    EXPECT_FALSE(menu->HasPreview());
    EXPECT_FALSE(ui.Shows("UIPurchasePopup"));
}

TEST_F(MenuTest, AFloorTheTowerRefusesCostsNothing) {
    // Offered below the floor limit; the limit is reached before the buy.
    ASSERT_TRUE(PressItem("ButtonRooms", "RoomsMenu/Office"));
    ui.Frames(3);
    const double before = Money();
    // The limit is set to exactly the present five floors while the offer is already open, so the
    // refusal has to come at the purchase and not when the item is pressed.
    factoryService->set_MaxLevels(Floors());
    ASSERT_TRUE(ui.Press("UIPurchasePopup/BuyButton"));
    ui.Frames(2);
    EXPECT_EQ(Floors(), 5);
    // The service has its own count of levels besides the tower's, and a refused floor must leave
    // both alone.
    EXPECT_EQ(factoryService->CurrentLevels(), 5);
    EXPECT_DOUBLE_EQ(Money(), before);
    EXPECT_FALSE(ui.Shows("UIPurchasePopup"));

    EXPECT_EQ(Messages(popups).size(), 1u) << "the tower says the limit is reached";
    // Closes the message, so that the count of one at the end of the test belongs to the second
    // refusal and not to this one.
    ui.Back();
    ui.Frames(2);
    // At the limit no offer opens.
    ASSERT_TRUE(PressItem("ButtonRooms", "RoomsMenu/Office"));
    ui.Frames(3);
    EXPECT_FALSE(ui.Shows("UIPurchasePopup"));
    EXPECT_EQ(Messages(popups).size(), 1u);
}

TEST_F(MenuTest, NotEnoughMoneyPaysNothingAndSaysSo) {
    ASSERT_TRUE(PressItem("ButtonRooms", "RoomsMenu/Office"));
    ui.Frames(3);
    // The money is taken away only after the offer has opened, so the purchase itself has to
    // notice that it is short.
    SetMoney(1);
    ASSERT_TRUE(ui.Press("UIPurchasePopup/BuyButton"));
    ui.Frames(2);
    EXPECT_EQ(Floors(), 5);
    EXPECT_DOUBLE_EQ(Money(), 1);
    EXPECT_EQ(MessageBody(popups), game::TranslationManager::GetTranslation(game::TranslationKeys::GetMoreCurrency_SC));
}

// ---------------------------------------------------------------- hires

class HireTest : public MenuTest {
  protected:
    /// Leaves exactly two free desks (both in the fifth office) and one employee slot.
    void TwoDesksOneSlot() {
        // The limit is first set to 100 so that it does not stop the hires that fill the desks.
        // Only when two desks are left is it pulled down to one more than the present staff.
        factoryService->set_MaxEmployees(100);
        // Each hire takes a desk and brings the count closer to two. A hire that fails ends the
        // helper through its assertion, so the loop cannot spin without progress.
        while (FreeDesks() > 2)
            ASSERT_NE(tower->HireWorker(game::EmployeeData(Employee::Programmer, EmployeeSubType::Basis_Programmer),
                                        false, nullptr, true, true),
                      nullptr);
        factoryService->set_MaxEmployees(Staff() + 1);
    }
    // Looks only at offices and adds 1 for each desk that exists and is free; an empty desk entry
    // adds 0.
    int FreeDesks() const {
        int n = 0;
        for (auto& r : tower->AllRooms)
            if (auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(r.get()))
                for (auto& d : office->Desks) n += d && d->Free;
        return n;
    }
    // The menu keeps its purchase popup under a general type. The cast gives null when there is
    // none or when it is not the one for employees.
    game::UIPurchaseEmployeePopup* HirePopup() const {
        return dynamic_cast<game::UIPurchaseEmployeePopup*>(menu->uiPurchasePopup.get());
    }
};

TEST_F(HireTest, TwoDesksAndOneSlotHireOnceAndTheSecondPurchasePaysNothing) {
    TwoDesksOneSlot();
    const int staff = Staff();
    const double before = Money();
    // Read before the hire, because afterwards the menu gives the price for the next employee,
    // which is compared with the popup further down.
    const game::HexavigesimalNumber first = menu->GetEmployeePrice(Employee::Programmer);
    ASSERT_TRUE(PressItem("ButtonEmployees", "EmployeesMenu/Programmer"));
    ui.Frames(3);
    ASSERT_NE(HirePopup(), nullptr);
    EXPECT_EQ(GameModeManager::CurrentMode, GameMode::RepositionEmployee);
    // Kept so that the popup can be shown to have moved to another desk after the first hire.
    game::DeskBehaviour* chosen = GameModeManager::ChosenDesk();
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(menu->HasPreview()) << "the preview desk stands at the chosen desk";

    ASSERT_TRUE(ui.Press("UIPurchaseEmployeePopup/BuyButton0"));
    ui.Frames(2);
    EXPECT_EQ(Staff(), staff + 1);
    EXPECT_NEAR(Money(), before - first.GetDouble(), 1e-6 * before);
    // The popup moves on to the next free desk with the next employee's price.
    ASSERT_TRUE(ui.Shows("UIPurchaseEmployeePopup"));
    ASSERT_NE(GameModeManager::ChosenDesk(), nullptr);
    EXPECT_NE(GameModeManager::ChosenDesk(), chosen);
    EXPECT_TRUE(GameModeManager::ChosenDesk()->Free);
    EXPECT_EQ(HirePopup()->purchasable->Price, menu->GetEmployeePrice(Employee::Programmer));
    // Compares the label the popup fills with the text found on the button on screen, so a price
    // that is updated but not displayed would be noticed.
    EXPECT_EQ(HirePopup()->EmployeePrices[0]->text(), ui.Text("UIPurchaseEmployeePopup/BuyButton0"));

    // One desk is still free at this point but the only slot is used up, so the next press is
    // refused for the staff limit and not for want of a desk.
    const double afterFirst = Money();
    ASSERT_TRUE(ui.Press("UIPurchaseEmployeePopup/BuyButton0"));
    ui.Frames(2);
    EXPECT_EQ(Staff(), staff + 1);
    EXPECT_DOUBLE_EQ(Money(), afterFirst);
    EXPECT_FALSE(ui.Shows("UIPurchaseEmployeePopup"));
    EXPECT_EQ(MessageBody(popups),
              game::TranslationManager::GetTranslation(game::TranslationKeys::AdditionalEmployeeScienceDescription));
    EXPECT_EQ(GameModeManager::CurrentMode, GameMode::Default);
}

TEST_F(HireTest, HiringAtTheLastFreeDeskClosesThePopupAndEndsTheHire) {
    TwoDesksOneSlot();
    // Lifts the one-slot limit the helper has just set, so that only the two free desks bound the
    // hires in this test.
    factoryService->set_MaxEmployees(100);
    ASSERT_TRUE(PressItem("ButtonEmployees", "EmployeesMenu/Programmer"));
    ui.Frames(3);
    const int staff = Staff();
    // A double click hires one.
    HirePopup()->OnBuyClick(0);
    // No frame runs between the two clicks, and the staff is counted right after them. The second
    // click has to be ignored at once, not undone later.
    HirePopup()->OnBuyClick(0);
    EXPECT_EQ(Staff(), staff + 1);
    // After these frames the popup takes a purchase again, so the next press is a new hire and not
    // part of the double click.
    ui.Frames(2);
    ASSERT_TRUE(ui.Press("UIPurchaseEmployeePopup/BuyButton0"));
    ui.Frames(2);
    EXPECT_EQ(Staff(), staff + 2);
    EXPECT_EQ(tower->NextFreeDesk(nullptr), nullptr);
    EXPECT_FALSE(ui.Shows("UIPurchaseEmployeePopup"));
    EXPECT_EQ(GameModeManager::CurrentMode, GameMode::Default);
    // The event is reached through the class and not through an object, so a listener left behind
    // would still be called during a later hire.
    EXPECT_TRUE(GameModeManager::OnDeskChange.empty());
}

// One way in which the chosen desk stops being free between the opening of the popup and the
// purchase.
struct RefusedHire {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // letters, digits or underscores.
    const char* name;
    bool deskGone;  // else taken
};

class RefusedHireTest : public HireTest, public ::testing::WithParamInterface<RefusedHire> {};

TEST_P(RefusedHireTest, AHireAtAChosenDeskThatIsNoLongerFreePaysNothing) {
    ASSERT_TRUE(PressItem("ButtonEmployees", "EmployeesMenu/Programmer"));
    ui.Frames(3);
    game::DeskBehaviour* chosen = GameModeManager::ChosenDesk();
    ASSERT_NE(chosen, nullptr);
    if (GetParam().deskGone) {
        // The desk behind the chosen pointer is gone after this, so the checks at the end ask
        // GameModeManager for the desk again.
        engine::Object::DestroyImmediate(chosen->gameObject());
    } else {
        // Fills the chosen desk through the tower itself, past the popup, which still has that
        // desk selected.
        ASSERT_NE(tower->HireWorker(game::EmployeeData(Employee::Programmer, EmployeeSubType::Basis_Programmer), false,
                                    chosen, true, true),
                  nullptr);
    }
    // Staff and money are read after the desk was taken or removed, so the worker hired just above
    // does not count as a result of the purchase.
    const int staff = Staff();
    const double before = Money();
    menu->uiPurchasePopup->OnClickPurchase();
    ui.Frames(2);
    EXPECT_EQ(Staff(), staff);
    EXPECT_DOUBLE_EQ(Money(), before);
    // The hire goes on at a desk that is free.
    ASSERT_NE(GameModeManager::ChosenDesk(), nullptr);
    EXPECT_TRUE(GameModeManager::ChosenDesk()->Free);
}

INSTANTIATE_TEST_SUITE_P(Desks, RefusedHireTest,
                         ::testing::Values(RefusedHire{"Taken", false}, RefusedHire{"Gone", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HireTest, ALockedSubTypeIsNotHiredNorPaid) {
    users->User()->QuestsUnlocked = true;
    ASSERT_TRUE(PressItem("ButtonEmployees", "EmployeesMenu/Programmer"));
    ui.Frames(3);
    ASSERT_TRUE(ui.Shows("UIPurchaseEmployeePopup/Slot1")) << "specialisations once projects are unlocked";
    // A precondition: were this specialisation already unlocked, the purchase below would be an
    // ordinary hire and prove nothing.
    ASSERT_FALSE(boss->IsEmployeeUnlocked(EmployeeSubType::Programmer_Frontend));
    // Selects the specialisation in slot 1 without buying it; the purchase that follows applies to
    // the selected slot.
    HirePopup()->OnEmployeeSpecialCircleClick(1);
    const int staff = Staff();
    const double before = Money();
    HirePopup()->OnClickPurchase();
    ui.Frames(2);
    EXPECT_EQ(Staff(), staff);
    EXPECT_DOUBLE_EQ(Money(), before);
    EXPECT_EQ(Messages(popups).size(), 1u) << "the tower says why";
    ui.Back();
    ui.Frames(2);

    // Its buy button unlocks it with boss points instead; then the hire takes it.
    users->User()->set_CurrentBossPoints(game::HexavigesimalNumber(1e9));
    ASSERT_TRUE(PressItem("ButtonEmployees", "EmployeesMenu/Programmer"));
    ui.Frames(3);
    ASSERT_TRUE(ui.Press("UIPurchaseEmployeePopup/BuyButton1"));
    ui.Frames(2);
    EXPECT_TRUE(boss->IsEmployeeUnlocked(EmployeeSubType::Programmer_Frontend));
    // The count was taken before the refused purchase, so this one comparison covers both the
    // refusal and the unlock.
    EXPECT_EQ(Staff(), staff) << "the unlock hires nobody";
    ASSERT_TRUE(ui.Press("UIPurchaseEmployeePopup/BuyButton1"));
    ui.Frames(2);
    ASSERT_EQ(Staff(), staff + 1);
    // A new employee is expected at the end of the list, so the last entry is the one just hired.
    EXPECT_EQ(tower->AllEmployees.back()->SubType, EmployeeSubType::Programmer_Frontend);
}

TEST_F(MenuTest, ALockedRoleOrNeedRoomOpensTheBossShopOnItsUnlockTab) {
    // Default serves as the mark for none found. The loop does not stop at a match, so the last
    // locked role in the bar's order is the one used.
    Employee locked = Employee::Default;
    for (Employee role : bar->EmployeeOrder)
        if (!boss->IsEmployeeUnlocked(role)) locked = role;
    ASSERT_NE(locked, Employee::Default) << "a new player has locked roles";
    const double before = Money();
    // The items of the staff fold-out carry the names of the roles, so the path is built from the
    // role that was found.
    ASSERT_TRUE(PressItem("ButtonEmployees", "EmployeesMenu/" + game::EnumToString(locked)));
    ui.Frames(3);
    ASSERT_NE(Shop(), nullptr);
    EXPECT_EQ(Shop()->shown, std::make_pair(game::GameMenu::kBossShop, game::GameMenu::kEmployeeUnlockTab));
    EXPECT_FALSE(ui.Shows("UIPurchaseEmployeePopup"));

    ASSERT_FALSE(boss->IsNeedRoomUnlocked(RoomType::Toilet));
    // The first shop has to go before the next press: Shop returns the first one it meets, and an
    // open one would still report the employee tab.
    Shop()->OnClickClose();
    ui.Frames(3);
    ASSERT_TRUE(PressItem("ButtonRooms", "RoomsMenu/Toilet"));
    ui.Frames(3);
    ASSERT_NE(Shop(), nullptr);
    EXPECT_EQ(Shop()->shown, std::make_pair(game::GameMenu::kBossShop, game::GameMenu::kRoomUnlockTab));
    EXPECT_FALSE(menu->HasPreview());
    EXPECT_DOUBLE_EQ(Money(), before);
}

// ---------------------------------------------------------------- transports

struct TransportCase {
    const char* name;
    int researched;          // transport steps researched
    game::ElevatorType now;  // the present transport
    // The item's name without its menu, which the test puts in front of it.
    const char* item;
    // True when the purchase popup is expected, false when the shaft's popup should open in its
    // place.
    bool offered;
};

class TransportTest : public MenuTest, public ::testing::WithParamInterface<TransportCase> {};

TEST_P(TransportTest, OnlyAResearchedHigherTransportIsOfferedAndPaid) {
    const TransportCase c = GetParam();
    // Plenty of boss points, so that research does not fail for its cost.
    users->User()->set_CurrentBossPoints(game::HexavigesimalNumber(1e12));
    // Each call researches the next step, so a case with 2 goes up two steps one after the other.
    for (int i = 0; i < c.researched; ++i) boss->TryBuyNextLiftUnlock([](bool ok) { ASSERT_TRUE(ok); });
    // The tower starts with stairs, so those cases need no upgrade. The others are upgraded on the
    // tower directly, before the money is read, so the menu's payment is not involved.
    if (c.now != game::ElevatorType::Stairs) tower->UpgradeElevator(c.now);
    ui.Frames(2);
    const double before = Money();
    ASSERT_TRUE(PressItem("ButtonTransport", std::string("TransportMenu/") + c.item));
    ui.Frames(3);
    EXPECT_EQ(ui.Shows("UIPurchasePopup"), c.offered);
    if (!c.offered) {
        // The popup is looked for by its type among all active ones, since others may be open
        // beside it.
        bool shaftPopup = false;
        for (game::IPopup* p : popups->ActivePopups())
            shaftPopup = shaftPopup || dynamic_cast<game::UIStairsUpgrade*>(p);
        EXPECT_TRUE(shaftPopup) << "the shaft's popup instead";
        EXPECT_EQ(tower->CurrentElevator, c.now);
        EXPECT_DOUBLE_EQ(Money(), before);
        return;
    }
    const double price = menu->uiPurchasePopup->GetData()->Purchasable->Price.GetDouble();
    ASSERT_TRUE(ui.Press("UIPurchasePopup/BuyButton"));
    ui.Frames(2);
    // The expected transport is fixed because the one case that is offered buys the paternoster. A
    // further offered case with another item would need its own expected value.
    EXPECT_EQ(tower->CurrentElevator, game::ElevatorType::Paternoster);
    EXPECT_NEAR(Money(), before - price, 1e-6 * before);
}

INSTANTIATE_TEST_SUITE_P(
    Transports, TransportTest,
    ::testing::Values(TransportCase{"NotResearched", 0, game::ElevatorType::Stairs, "Paternoster", false},
                      TransportCase{"Researched", 1, game::ElevatorType::Stairs, "Paternoster", true},
                      TransportCase{"ThePresentOne", 1, game::ElevatorType::Paternoster, "Paternoster", false},
                      TransportCase{"ALowerOne", 2, game::ElevatorType::Lift, "Paternoster", false},
                      TransportCase{"ACabinWithoutLift", 1, game::ElevatorType::Paternoster, "LiftCabin", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The explanation of a feature still locked says at which floor it unlocks.
struct LockedFeatureCase {
    const char* name;
    const char* button;
    const char* item;  // in the button's fold-out, or empty
    // A function and not a number, because the cases are built before any SetUp has run; the floor
    // is asked for only in the test body.
    int (*floor)();
};

class LockedFeatureTest : public MenuTest, public ::testing::WithParamInterface<LockedFeatureCase> {};

TEST_P(LockedFeatureTest, TheExplanationNamesTheFloor) {
    const LockedFeatureCase& c = GetParam();
    // Both features are locked here whatever the new player's data says, so each case meets the
    // explanation.
    users->User()->QuestsUnlocked = false;
    users->User()->OlympiaUnlocked = false;
    ui.Frames(2);
    if (*c.item)
        ASSERT_TRUE(PressItem(c.button, c.item));
    else
        ASSERT_TRUE(ui.Press(c.button));
    ui.Frames(3);
    ASSERT_TRUE(ui.Shows("UIUnlockExplanation"));
    const std::string body = ui.Text("UIUnlockExplanation/BodyText");
    // Both cases use the same translated words, followed by a space, the floor and a full stop.
    // The space and the stop keep floor 2 from matching inside 12 or 20.
    const std::string floor = game::TranslationManager::GetTranslation(game::TranslationKeys::OlympiaUnlock) + " " +
                              std::to_string(c.floor()) + ".";
    EXPECT_NE(body.find(floor), std::string::npos) << body;
}

INSTANTIATE_TEST_SUITE_P(Features, LockedFeatureTest,
                         ::testing::Values(LockedFeatureCase{"Projects", "ButtonProject", "",
                                                             &game::LoadPartsOfConfig::GetQuestUnlockLevel},
                                           LockedFeatureCase{"Olympia", "ButtonTransport", "TransportMenu/Olympia",
                                                             &game::LoadPartsOfConfig::GetOlympiaUnlockLevel}),
                         [](const auto& info) { return std::string(info.param.name); });

// The bottom menu's transport offer and the shaft's popup ask one price for the same step, whatever
// the floor limit and the rooms built.
TEST_F(MenuTest, TheMenuAndTheShaftShowOneTransportPrice) {
    users->User()->set_CurrentBossPoints(game::HexavigesimalNumber(1e12));
    // One step researched is enough for the paternoster to be offered and leaves the lift out of
    // reach, which the second half of the test relies on.
    boss->TryBuyNextLiftUnlock([](bool ok) { ASSERT_TRUE(ok); });
    // Moves the floor limit away from its starting value, so a price that depended on it in only
    // one of the two popups would show up as a difference.
    factoryService->set_MaxLevels(factoryService->MaxLevels() + 5);
    ui.Frames(2);
    ASSERT_TRUE(PressItem("ButtonTransport", "TransportMenu/Paternoster"));
    ui.Frames(3);
    ASSERT_TRUE(ui.Shows("UIPurchasePopup"));
    const std::string menuPrice = ui.Text("UIPurchasePopup/BuyButton");
    ui.Back();
    ui.Frames(3);
    // The lift, not researched, is not offered: the shaft's popup opens on the paternoster instead.
    ASSERT_TRUE(PressItem("ButtonTransport", "TransportMenu/Lift"));
    ui.Frames(3);
    ASSERT_TRUE(ui.Shows("UIStairsUpgrade"));
    // The texts on the two buttons are compared, so the prices must agree in the way they are
    // written as well as in value.
    EXPECT_EQ(ui.Text("UIStairsUpgrade/ConfirmButton"), menuPrice);
}

// ---------------------------------------------------------------- selling

TEST_F(MenuTest, TheTopFloorSaleAsksWithItsPriceLineShowsTheHighlightAndIsCancelledOrConfirmed) {
    ASSERT_TRUE(PressItem("ButtonSellMenu", "SellMenu/SellFloor"));
    ui.Frames(3);
    auto* confirm = engine::Object::FindObjectOfType<game::UIConfirmSalePopup>();
    ASSERT_NE(confirm, nullptr);
    // The value and its printed form are checked separately: -205 appears on screen as -205
    // followed by a comma and a dash.
    EXPECT_EQ(confirm->popupData->SaleValue, -205);
    EXPECT_EQ(ui.Text("UIConfirmSalePopup/Price"), "-205,-");
    // It asks what its confirm button does, not how to choose the floor.
    EXPECT_EQ(ui.Text("UIConfirmSalePopup/Body/Body"),
              game::TranslationManager::GetTranslation(game::TranslationKeys::SellRoomConfirm));
    auto* highlight = menu->highlighter.get();
    ASSERT_NE(highlight, nullptr);
    // The colour tells whether the highlight is on: it has the show colour while the question is
    // open and must return to the hide colour after a cancel and after a sale alike.
    EXPECT_EQ(highlight->MaterialColor, highlight->ShowColor);
    EXPECT_TRUE(ui.ScreenIsClean("UIConfirmSalePopup"));

    ASSERT_TRUE(ui.Press("UIConfirmSalePopup/CloseButton"));
    ui.Frames(2);
    EXPECT_EQ(Floors(), 5);
    EXPECT_EQ(highlight->MaterialColor, highlight->HideColor);
    EXPECT_FALSE(ui.Shows("UIConfirmSalePopup"));

    ASSERT_TRUE(PressItem("ButtonSellMenu", "SellMenu/SellFloor"));
    ui.Frames(3);
    // Read after the cancelled attempt and just before the confirmation, so the comparison below
    // covers the sale alone.
    const double before = Money();
    ASSERT_TRUE(ui.Press("UIConfirmSalePopup/ConfirmButton"));
    ui.Frames(2);
    EXPECT_EQ(Floors(), 4);
    EXPECT_EQ(factoryService->CurrentLevels(), 4);
    EXPECT_EQ(highlight->MaterialColor, highlight->HideColor);
    EXPECT_DOUBLE_EQ(Money(), before);
    EXPECT_EQ(GameModeManager::CurrentMode, GameMode::Default);
}

TEST_F(MenuTest, ATopFloorWithStaffIsNotOfferedForSale) {
    // Floors count from 0, so with five of them the top one is 4. Selling 4 and then 3 leaves
    // three, with floor 2, whose office has staff, at the top.
    tower->SellLevel(4);
    tower->SellLevel(3);
    ASSERT_EQ(Floors(), 3);
    ASSERT_TRUE(PressItem("ButtonSellMenu", "SellMenu/SellFloor"));
    ui.Frames(3);
    EXPECT_FALSE(ui.Shows("UIConfirmSalePopup"));
    EXPECT_EQ(Floors(), 3);
}

TEST_F(MenuTest, TheHighlightMaskFollowsTheCamera) {
    // The function is static and gets plain numbers, so no camera is moved. The expected x is the
    // x of the third argument and the expected z the z of the second; y is calculated, hence its
    // tolerance.
    const engine::Vector4 mask = game::HighlightFadeController::MaskFor(5, {0, 4, -10}, {-83, -75, 0}, -1.9f);
    EXPECT_FLOAT_EQ(mask.x, -83);
    EXPECT_NEAR(mask.y, 14.4f, 1e-4f);
    EXPECT_FLOAT_EQ(mask.z, -10);
    EXPECT_FLOAT_EQ(mask.w, 0);
}

TEST_F(MenuTest, EmployeesAreFiredInARowAndAnotherPopupEndsTheFiringMode) {
    // The office on floor 2 has staff from the start, which the loop below confirms for each desk
    // before it fires anyone.
    auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(2));
    ASSERT_NE(office, nullptr);
    ASSERT_TRUE(PressItem("ButtonSellMenu", "SellMenu/SellStaff"));
    ui.Frames(3);
    ASSERT_TRUE(ui.Shows("UISellPopup"));
    EXPECT_EQ(GameModeManager::CurrentMode, GameMode::SellEmployees);
    const int staff = Staff();
    const double before = Money();
    for (int desk = 0; desk < 2; ++desk) {
        SCOPED_TRACE(desk);
        ASSERT_FALSE(office->Desks[desk]->Free);
        // The desk is tapped at its place in the world, as a player would tap it, and not through
        // a button.
        ui.TapWorld(office->Desks[desk]->transform()->position());
        ui.Frames(3);
        ASSERT_TRUE(ui.Shows("UIConfirmSalePopup"));
        EXPECT_TRUE(ui.Shows("UISellPopup")) << "a confirmation leaves the firing notice open";
        ASSERT_TRUE(ui.Press("UIConfirmSalePopup/ConfirmButton"));
        ui.Frames(3);
        // The index starts at 0, so the first pass expects one employee fewer than at the start
        // and the second pass two fewer.
        EXPECT_EQ(Staff(), staff - desk - 1);
        EXPECT_TRUE(office->Desks[desk]->Free);
        EXPECT_EQ(GameModeManager::CurrentMode, GameMode::SellEmployees);
    }
    // Neither of the two confirmed firings may change the money.
    EXPECT_DOUBLE_EQ(Money(), before);

    // Opens the shop, as in the shop test above, and serves here as the other popup that has to
    // end the firing mode.
    ASSERT_TRUE(ui.Press("ButtonSell"));
    ui.Frames(3);
    EXPECT_NE(Shop(), nullptr);
    EXPECT_FALSE(ui.Shows("UISellPopup"));
    EXPECT_EQ(GameModeManager::CurrentMode, GameMode::Default);
}

// ---------------------------------------------------------------- shops and the bar

TEST_F(MenuTest, ThePremiumShopOfflineOpensOnlyTheNoConnectionPopup) {
    // A device with a store (without one the shop's premium tab says that nothing can be bought).
    engine::store::SetStandardPurchasingModule(std::make_shared<testing_support::ScriptedStore>());
    // The destructor puts the standard store back on every way out of the test, including an
    // assertion that fails, so the scripted store does not reach the tests that follow.
    struct DesktopAgain {
        ~DesktopAgain() { engine::store::SetStandardPurchasingModule(nullptr); }
    } desktopAgain;
    // MenuTest::TearDown sets this back to false, so the test need not do it.
    game::BackendCoreModule::Offline = true;
    menu->OnClickShopMenuItem(game::ShopMenuType::Premium);
    ui.Frames(3);
    EXPECT_TRUE(ui.Shows("NoConnectionPopup"));
    EXPECT_FALSE(ui.Shows("UIPremiumShop"));
    // The number 3 is converted to the menu type by force; the menu has to reject it with this
    // exception and not open something.
    EXPECT_THROW(menu->OnClickShopMenuItem(static_cast<game::ShopMenuType>(3)), std::out_of_range);
}

TEST_F(MenuTest, TheBarRaisesTheRoleWithItsBasicSubTypeAndTheProjectButtonNoShopEvent) {
    std::vector<std::pair<Employee, EmployeeSubType>> raised;
    bar->EmployeeMenuItemEvent.Add([&](Employee e, EmployeeSubType s) { raised.emplace_back(e, s); });
    // The argument is a position in the bar's employee order: 6 raises the programmer and 1 the
    // artist. The recorded list also checks that the events come in the order of the calls.
    bar->OnClickEmployeeItem(6);
    bar->OnClickEmployeeItem(1);
    EXPECT_EQ(raised, (std::vector<std::pair<Employee, EmployeeSubType>>{
                          {Employee::Programmer, EmployeeSubType::Basis_Programmer},
                          {Employee::Artist, EmployeeSubType::Basis_Artist}}));
    bool shop = false, project = false;
    bar->ShopsMenuClickEvent.Add([&] { shop = true; });
    bar->QuestMenuClickEvent.Add([&] { project = true; });
    // Despite its name this handler raises the event for projects, and the two flags make sure
    // that the shop event stays silent.
    bar->OnClickShopMenu();
    EXPECT_TRUE(project);
    EXPECT_FALSE(shop);
    EXPECT_FALSE(BlockerShown()) << "the project menu brings its own blocker";

    for (const char* name :
         {"ButtonEmployees", "ButtonSell", "Artist", "Programmer", "Technician", "Janitor", "Trainer"})
        EXPECT_NE(bar->Button(name), nullptr) << name;
    EXPECT_TRUE(bar->Button("ButtonEmployees")->gameObject()->CompareTag("EmployeeMenu"));
    EXPECT_TRUE(bar->Button("Programmer")->gameObject()->CompareTag("EmployeeMenu"));
    EXPECT_EQ(bar->transform()->GetSiblingIndex(), 0) << "every popup layer is drawn over the bar";

    // The two calls switch different entries of the same list: this one shows entry 0, the next
    // one hides entry 2.
    bar->ShowAttentionMarker(true);
    bar->ShowOlympiaMarker(false);
    EXPECT_TRUE(bar->AttentionMarker[0]->gameObject()->activeSelf());
    EXPECT_FALSE(bar->AttentionMarker[2]->gameObject()->activeSelf());
}

TEST_F(MenuTest, TheOlympiaMarkerShowsOnADayNotPlayedAndTheProjectEntryFollowsItsProgress) {
    game::UserData* user = users->User();
    // Reads the marker anew on each call, so the same check can be repeated after every change.
    auto marker = [&] { return bar->AttentionMarker[2]->gameObject()->activeSelf(); };
    menu->CheckOlympiaHighlight();
    EXPECT_FALSE(marker()) << "locked";
    menu->UnlockOlympia();
    EXPECT_FALSE(ui.Shows("TransportMenu/Olympia/OlympiaUnlockText"));
    user->OlympiaUnlocked = true;
    user->LastDayOlympiaPlayed = engine::DateTime::Now();
    menu->CheckOlympiaHighlight();
    EXPECT_FALSE(marker()) << "played today";
    // A full day back falls on yesterday's date at whatever hour the test runs.
    user->LastDayOlympiaPlayed = engine::DateTime::Now().AddDays(-1);
    menu->CheckOlympiaHighlight();
    EXPECT_TRUE(marker()) << "not played today";
    // Leaving a minigame checks it again.
    user->LastDayOlympiaPlayed = engine::DateTime::Now();
    // The marker is still shown from the check before, and changing the date alone does not hide
    // it. It disappears only if the event makes the menu check again.
    game::ServiceManager::GetService<game::OlympiaService>()->OlympiaGameDone.Invoke();
    EXPECT_FALSE(marker()) << "the menu hears a minigame left";

    user->QuestsUnlocked = true;
    menu->UnlockQuests();
    // With -1 no project is running, so the progress region is hidden and the available picture is
    // shown. From 0.5 the region appears with its bar half filled.
    menu->UpdateQuestProgress(-1);
    EXPECT_FALSE(bar->QuestRunningRegion->gameObject()->activeSelf());
    EXPECT_EQ(bar->QuestImage->sprite, bar->QuestAvailableImage);
    menu->UpdateQuestProgress(0.5f);
    EXPECT_TRUE(bar->QuestRunningRegion->gameObject()->activeSelf());
    EXPECT_EQ(bar->QuestImage->sprite, bar->QuestRunningImage);
    EXPECT_FLOAT_EQ(bar->QuestProgressBar->fillAmount, 0.5f);
}

TEST_F(MenuTest, TheNextHirePreviewFollowsTheNewTowerAfterAReset) {
    // A second tower made straight from the template, while the first one stays alive so that its
    // events can still be raised.
    engine::GameObject* next = engine::Templates::Instantiate(game::FactoryBehaviour::kTemplatePath);
    auto* fresh = next->GetComponent<game::FactoryBehaviour>();
    menu->SetFactory(fresh);
    // The two towers announce different specialisations, so the value the menu ends up with tells
    // which of them it listens to.
    tower->EventEmployeeHired.Invoke(Employee::Artist, EmployeeSubType::Artist_3D);
    EXPECT_NE(menu->currentSubType, EmployeeSubType::Artist_3D) << "the old tower is no longer followed";
    fresh->EventEmployeeHired.Invoke(Employee::Artist, EmployeeSubType::Artist_Sound);
    EXPECT_EQ(menu->currentSubType, EmployeeSubType::Artist_Sound);
    EXPECT_EQ(menu->towerView->Tower.get(), fresh);
}

TEST_F(MenuTest, AResetHandsTheMenuAndTheTowerViewTheNextRunsTower) {
    auto* users = game::ServiceManager::GetService<game::UserService>();
    auto* factories = game::ServiceManager::GetService<game::FactoryService>();
    users->ResetFactory();
    game::FactoryBehaviour* next = factories->CurrentFactory.get();
    ASSERT_NE(next, nullptr);
    // The fixture's pointer still names the tower from before the reset. It is used here only for
    // comparison, never to reach into that tower.
    ASSERT_NE(next, tower);
    // No frame runs after the reset, so the menu and the view must have received the new tower
    // within the call.
    EXPECT_EQ(menu->factory.get(), next);
    EXPECT_EQ(menu->towerView->Tower.get(), next);
}

}  // namespace
}  // namespace menu_test
