// The popups of need rooms, vending machines and playgrounds, and the side-room purchase, as a
// player reaches them by tapping the tower.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/load_parts_of_config.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/buff_service.h"
#include "progression/ticket_service.h"
#include "rooms_fixture.h"
#include "simulation/factory_service.h"
#include "simulation/pillars/ui_add_room_pillar.h"
#include "simulation/rooms/investor_room_behaviour.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/rooms/vending_machine_room_behaviour.h"
#include "simulation/user_service.h"
#include "ui/kit/format.h"
#include "ui/rooms/tower_popups.h"
#include "ui/rooms/ui_add_side_room.h"
#include "ui/rooms/ui_side_room_popups.h"

namespace ui_rooms {
namespace {

using game::InvestorType;
using game::RoomType;
using game::VendingMachineType;
using Config = game::LoadPartsOfConfig;

std::string T(const std::string& key) { return game::TranslationManager::GetTranslation(key); }

class SideRoomPopupTest : public RoomsTest {
  protected:
    // Puts a diner on a new top floor and the machine in the side column at the same height. Null
    // when the diner could not be placed, and callers also assert on the machine itself.
    game::VendingMachineRoomBehaviour* AddMachine(VendingMachineType type) {
        game::NeedRoomBehaviour* room = AddNeedRoom(RoomType::Diner);
        if (!room) return nullptr;
        auto* machine = tower->PlaceVendingRoom({game::FactoryBehaviour::kSideColumn, room->HeigthLevel}, type, true);
        ui.Frames(3);
        return machine;
    }
    // Aims at the middle of the room and slightly above its position, while TapRoom moves to the
    // left to miss the desks.
    void TapSideRoom(engine::Component* room) {
        const engine::Vector3 p = room->transform()->position();
        controller->SnapTo(p.y);
        ui.Frames(1);
        ui.TapWorld({p.x, p.y + 0.3f, p.z});
        ui.Frames(2);
    }
    /// The add-room button on the pillar of a floor.
    game::UIAddRoomPillar* Pillar(int floor) {
        // A button waiting to be destroyed can still be found among the objects, so it is skipped.
        // Without this a pillar could seem to remain after its floor was bought.
        for (auto* p : engine::Object::FindObjectsOfType<game::UIAddRoomPillar>())
            if (p->YPosition == floor && !p->IsPendingDestroy()) return p;
        return nullptr;
    }
    /// Opens the side-room popup by tapping the pillar's button.
    void TapPillar(int floor) {
        game::UIAddRoomPillar* pillar = Pillar(floor);
        // A failed assertion leaves this helper but not the test that called it, which goes on
        // with its next line.
        ASSERT_NE(pillar, nullptr);
        controller->SnapTo(pillar->transform()->position().y);
        ui.Frames(1);
        ui.TapWorld(pillar->transform()->position());
        ui.Frames(2);
        ASSERT_TRUE(ui.Shows("UIAddSideRoom"));
    }
    // The two lists are replaced, not extended, and only after UnlockInvestors has run. Exactly
    // the given types are therefore unlocked, and an empty list keeps that whole kind locked.
    void UnlockSideRooms(std::vector<VendingMachineType> machines, std::vector<InvestorType> playgrounds) {
        user->UnlockInvestors();
        user->User()->UnlockedVendingMachines = std::move(machines);
        user->User()->UnlockedInvestor = std::move(playgrounds);
    }
};

// ---------------------------------------------------------------- need room

TEST_F(SideRoomPopupTest, ANeedRoomShowsItsCapacityAndItsUpgradeAndSellsOnlyOnTop) {
    game::NeedRoomBehaviour* kitchen = AddNeedRoom(RoomType::Diner);
    ASSERT_NE(kitchen, nullptr);
    // Without premium currency the upgrade is still offered, but its price has to look
    // unaffordable.
    user->User()->set_CurrentPremium(0);
    TapRoom(kitchen);
    ASSERT_TRUE(ui.Shows("UISpecialRoomPopup"));
    EXPECT_EQ(LayerOf("UISpecialRoomPopup"), 2);
    EXPECT_EQ(ui.Text("UISpecialRoomPopup/HeadText"), T("kitchen_0"));
    EXPECT_EQ(ui.Text("UISpecialRoomPopup/CapacityValue"), std::to_string(kitchen->GetMaxCapacity()));
    const auto* buffs = game::ServiceManager::GetService<game::BuffService>();
    // Taken from the shop's table, so the label and the charge below are checked against the same
    // configured price.
    const int price = buffs->GetAllShopBuffs().at(13).Price;
    EXPECT_TRUE(ui.Shows("UISpecialRoomPopup/UpgradeReadyBanner"));
    EXPECT_FALSE(ui.Shows("UISpecialRoomPopup/UpgradeDoneBanner"));
    EXPECT_EQ(ui.Text("UISpecialRoomPopup/UpgradeButton"), game::kit::Count(price));
    auto* popup = OpenPopup<game::UISpecialRoomPopup>();
    EXPECT_FALSE(popup->UpgradePriceLook->affordable()) << "red without premium currency";
    // The kitchen has just been added as the top floor, so it may be sold.
    EXPECT_TRUE(ui.Interactable("UISpecialRoomPopup/SellButton"));
    EXPECT_TRUE(ui.ScreenIsClean("UISpecialRoomPopup"));

    // Bought: every kitchen is upgraded and the popup shows the done banner.
    user->User()->set_CurrentPremium(price);
    // The player holds exactly the price, so a balance of 0 afterwards means it was charged once
    // and in full.
    ASSERT_TRUE(ui.Press("UISpecialRoomPopup/UpgradeButton"));
    EXPECT_EQ(kitchen->NeedRoomLevel(), 1);
    EXPECT_TRUE(ui.Shows("UISpecialRoomPopup/UpgradeDoneBanner"));
    EXPECT_FALSE(ui.Shows("UISpecialRoomPopup/UpgradeButton"));
    EXPECT_EQ(user->User()->CurrentPremium(), 0);
    // Closes the popup so that the next tap reaches the kitchen and opens it anew, with the sale
    // judged again.
    ui.Back();
    ui.Frames(2);

    // Below the top floor the sale is off and says why.
    AddOffices(1);
    // The kitchen is on floor 5 and the new office on floor 6, so the kitchen is no longer on top.
    TapRoom(kitchen);
    EXPECT_FALSE(ui.Interactable("UISpecialRoomPopup/SellButton"));
    EXPECT_TRUE(ui.Shows("UISpecialRoomPopup/RemoveRoomInfo"));
}

TEST_F(SideRoomPopupTest, SellingANeedRoomsFloorAsksFirst) {
    game::NeedRoomBehaviour* toilet = AddNeedRoom(RoomType::Toilet);
    ASSERT_NE(toilet, nullptr);
    TapRoom(toilet);
    ASSERT_TRUE(ui.Press("UISpecialRoomPopup/SellButton"));
    // Five offices and the toilet make six floors. Pressing the sale has removed nothing yet, and
    // the floor goes after the confirmation.
    EXPECT_EQ(tower->BuildingLevel(), 6);
    ASSERT_TRUE(ui.Press("UIConfirmPopup/ConfirmButton"));
    ui.Frames(30);
    EXPECT_EQ(tower->BuildingLevel(), 5);
    EXPECT_FALSE(ui.Shows("UISpecialRoomPopup"));
}

// ---------------------------------------------------------------- vending machine

struct RefillCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters and
    // digits.
    const char* name;
    int charges;   // below the sheet's maximum; -1 for the maximum with the bonus
    int bonus;     // extra charges of the tickets (bonus 401)
    double share;  // of the refill price
};

class RefillTest : public SideRoomPopupTest, public ::testing::WithParamInterface<RefillCase> {};

// One price is shown and charged: the missing share of the machine's real maximum, never below 0.
TEST_P(RefillTest, TheRefillShowsAndChargesTheMissingShareOfTheRealMaximum) {
    const RefillCase c = GetParam();
    // The ticket is upgraded before the machine is placed, so the bonus already applies when the
    // machine is created.
    if (c.bonus) {
        ASSERT_TRUE(tickets->UpgradeTicket(401, 0, static_cast<float>(c.bonus)));
    }
    game::VendingMachineRoomBehaviour* machine = AddMachine(VendingMachineType::Chocolate);
    ASSERT_NE(machine, nullptr);
    const auto& row = Config::VendingMachineData.at(VendingMachineType::Chocolate);
    // The real maximum is the sheet's value plus the bonus. The cases count on a sheet value of
    // 20, so changing that value in the config would break the shares of the half-full and bonus
    // cases.
    const int maximum = row.MaxCharges + c.bonus;
    const int charges = c.charges < 0 ? maximum : c.charges;
    machine->SetCharges(charges);
    // The share is the missing charges divided by the real maximum: 10 of 20 leaves half of the
    // full price to pay.
    const double expected = row.RechargePrice.GetDouble() * c.share;
    SetMoney(1e6);
    TapSideRoom(machine);
    ASSERT_TRUE(ui.Shows("UIRefillMachine"));
    EXPECT_EQ(ui.Text("UIRefillMachine/CurrentCharges"), std::to_string(charges));
    EXPECT_EQ(ui.Text("UIRefillMachine/MaximumCharges"), T("of") + " " + std::to_string(maximum));
    // The out-of-order block belongs to an empty machine alone. One with a few charges left is
    // still in order.
    EXPECT_EQ(ui.Shows("UIRefillMachine/OutOfOrderBlock"), charges == 0);
    auto* popup = OpenPopup<game::UIRefillMachine>();
    // The tolerance is a fraction of the full price and not of the expected one, which is 0 for a
    // full machine and would leave no room for rounding.
    EXPECT_NEAR(popup->refillPrice.GetDouble(), expected, 1e-6 * row.RechargePrice.GetDouble());
    EXPECT_EQ(ui.Text("UIRefillMachine/RefillButton"), game::kit::Amount(popup->refillPrice));
    // The machine is asked too, because the popup's stored price and the machine's own calculation
    // have to agree.
    EXPECT_NEAR(machine->GetRefillPrice().GetDouble(), expected, 1e-6 * row.RechargePrice.GetDouble());

    // The button also works on a full machine: it charges nothing and closes the popup.
    ASSERT_TRUE(ui.Press("UIRefillMachine/RefillButton"));
    EXPECT_NEAR(Money(), 1e6 - expected, 0.5);
    // The tolerance above would let a gain of up to 0.5 through, so the direction is checked
    // separately.
    EXPECT_LE(Money(), 1e6) << "a refill never pays the player";
    EXPECT_EQ(machine->currentCharges(), maximum);
    EXPECT_FALSE(ui.Shows("UIRefillMachine"));
}

// The last case tells the two maxima apart. With 20 charges and a bonus of 5 the share is (25 -
// 20) / 25 = 0.2, while counting against the sheet's 20 would make the refill free.
INSTANTIATE_TEST_SUITE_P(Charges, RefillTest,
                         ::testing::Values(RefillCase{"Empty", 0, 0, 1.0}, RefillCase{"Full", -1, 0, 0.0},
                                           RefillCase{"Half", 10, 0, 0.5}, RefillCase{"FullWithBonus", -1, 5, 0.0},
                                           RefillCase{"SheetMaximumWithBonus", 20, 5, 5.0 / 25.0}),
                         [](const ::testing::TestParamInfo<RefillCase>& info) { return std::string(info.param.name); });

// While open the popup follows the machine; hidden by another popup it lets go of it.
TEST_F(SideRoomPopupTest, TheRefillPopupFollowsTheMachineOnlyWhileItShows) {
    game::VendingMachineRoomBehaviour* machine = AddMachine(VendingMachineType::Energy);
    ASSERT_NE(machine, nullptr);
    // Taken from the machine itself, so the test does not depend on the number of charges an
    // energy machine starts with.
    const int full = machine->currentCharges();
    TapSideRoom(machine);
    ASSERT_TRUE(ui.Shows("UIRefillMachine"));
    // No frame runs between using the charge and reading the text, so the change has to arrive
    // through the machine's event and not through a later update.
    machine->UseCharge(nullptr);
    EXPECT_EQ(ui.Text("UIRefillMachine/CurrentCharges"), std::to_string(full - 1));
    // The open popup is the one subscriber. A count of 2 would mean it had subscribed twice.
    EXPECT_EQ(machine->EventCurrentChargesChanged.size(), 1u);
    // Opened with the flag that closes the others, which takes the refill popup away without its
    // own button being used.
    popups->OpenPopup(game::LoadTowerPopupTemplate("Prefabs/Popups/UIRepairRoom"), nullptr, game::popup_layer::kScreen,
                      game::kCloseOthers, game::kShowBlocker);
    ui.Frames(2);
    EXPECT_FALSE(ui.Shows("UIRefillMachine"));
    EXPECT_EQ(machine->EventCurrentChargesChanged.size(), 0u) << "a hidden popup keeps no subscription";
}

// ---------------------------------------------------------------- playground

TEST_F(SideRoomPopupTest, ABrokenPlaygroundIsRepairedForItsPrice) {
    // The playground goes in the side column, beside a need room at the same height.
    game::NeedRoomBehaviour* toilet = AddNeedRoom(RoomType::Toilet);
    ASSERT_NE(toilet, nullptr);
    auto* playground =
        tower->PlaceInvestorRoom({game::FactoryBehaviour::kSideColumn, toilet->HeigthLevel}, InvestorType::Bow, true);
    ASSERT_NE(playground, nullptr);
    ui.Frames(3);
    TapSideRoom(playground);
    // The same tap is repeated below after the room has been broken, so the difference comes from
    // the room's state and not from where the tap landed.
    EXPECT_FALSE(ui.Shows("UIRepairRoom")) << "a playground in order opens nothing";
    playground->BreakRoom();
    const auto& row = Config::InvestorData.at(InvestorType::Bow);
    SetMoney(1e6);
    TapSideRoom(playground);
    ASSERT_TRUE(ui.Shows("UIRepairRoom"));
    EXPECT_TRUE(ui.Shows("UIRepairRoom/OutOfOrderBlock"));
    EXPECT_EQ(ui.Text("UIRepairRoom/RepairButton"), game::kit::Amount(row.RefillPrice));
    ASSERT_TRUE(ui.Press("UIRepairRoom/RepairButton"));
    // The repair puts the playground back in order at once, and the popup closes with it.
    EXPECT_EQ(playground->Status, game::InvestorRoomStatus::Ready);
    EXPECT_NEAR(Money(), 1e6 - row.RefillPrice.GetDouble(), 1);
    EXPECT_FALSE(ui.Shows("UIRepairRoom"));
}

// ---------------------------------------------------------------- side-room purchase

TEST_F(SideRoomPopupTest, ABoughtSideRoomLandsAtThePopupsFloorAndItsPillarGoes) {
    UnlockSideRooms({VendingMachineType::Energy}, {InvestorType::Golf});
    AddNeedRoom(RoomType::Toilet);
    AddNeedRoom(RoomType::Diner);
    // The tower starts with floors 0 to 4, so the two need rooms stand on 5 and 6, each with its
    // own pillar.
    ASSERT_TRUE(Pillar(5) && Pillar(6));
    const auto& row = Config::VendingMachineData.at(VendingMachineType::Energy);
    SetMoney(1e6);
    TapPillar(5);
    EXPECT_EQ(ui.Text("UIAddSideRoom/Header/HeadText"), T("add_room_head"));
    // The first machine card is the energy drink's, the one machine unlocked here.
    ASSERT_TRUE(ui.Press("MachineCard0/BuyButton"));
    ui.Frames(3);
    EXPECT_FALSE(ui.Shows("UIAddSideRoom"));
    EXPECT_TRUE(tower->HasSideRoom(5));
    // The other floor could take a room as well, so this shows that the purchase went to the floor
    // whose pillar was tapped.
    EXPECT_FALSE(tower->HasSideRoom(6));
    EXPECT_NEAR(Money(), 1e6 - row.PurchasePrice.GetDouble(), 1);
    EXPECT_EQ(Pillar(5), nullptr);
    EXPECT_NE(Pillar(6), nullptr);

    // Unaffordable: the message, nothing placed, the pillar kept.
    SetMoney(0);
    TapPillar(6);
    // The golf playground is unlocked, so the lack of money is what stops this purchase.
    ASSERT_TRUE(ui.Press("PlaygroundCard0/BuyButton"));
    // The popup closes on a failed purchase too, and the message takes its place.
    EXPECT_FALSE(ui.Shows("UIAddSideRoom"));
    EXPECT_EQ(ui.Text("UIBasicPopup/TitleText"), T(game::TranslationKeys::NotEnoughCurrencyHead_SC));
    EXPECT_FALSE(tower->HasSideRoom(6));
    EXPECT_NE(Pillar(6), nullptr);
}

// A floor that cannot take the room (here an office's) costs nothing and keeps the pillar.
TEST_F(SideRoomPopupTest, APurchaseForAFloorThatCannotTakeItPaysNothing) {
    UnlockSideRooms({VendingMachineType::Energy}, {});
    AddNeedRoom(RoomType::Toilet);
    SetMoney(1e6);
    TapPillar(5);
    auto* popup = OpenPopup<game::UIAddSideRoom>();
    ASSERT_NE(popup, nullptr);
    int bought = 0;
    popup->EventRoomBought.Add([&] { ++bought; });
    // The popup keeps the floor it was opened for, and the purchase uses that value. Changing it
    // from 5 to 2 after opening aims the purchase at an office's floor.
    popup->lastOpenedHeight = 2;
    ASSERT_TRUE(ui.Press("MachineCard0/BuyButton"));
    // Compared exactly, so the money must not have been taken at any point without being given
    // back in full.
    EXPECT_DOUBLE_EQ(Money(), 1e6);
    // The event means a completed purchase, so a refused placement must not raise it.
    EXPECT_EQ(bought, 0);
    EXPECT_FALSE(tower->HasSideRoom(2));
    EXPECT_NE(Pillar(5), nullptr);
}

// The ticket discount is applied to the table price each time, never to the table itself.
TEST_F(SideRoomPopupTest, ADiscountOfATenthPartTwoShowsAndCharges800EveryTime) {
    UnlockSideRooms({VendingMachineType::Energy}, {});
    // A round price in soft currency is written into the table, so the expected figures do not
    // depend on the shipped config: 1000 less 20 percent is 800.
    Config::VendingMachineData.at(VendingMachineType::Energy).PurchasePrice = game::HexavigesimalNumber(1000.0);
    Config::VendingMachineData.at(VendingMachineType::Energy).PurchaseCurrency = game::OfferType::SoftCurrencyOffer;
    ASSERT_TRUE(tickets->UpgradeTicket(402, 0, 0.2f));
    AddNeedRoom(RoomType::Toilet);
    SetMoney(5000);
    // Opening the popup repeatedly would reveal a discount that builds up: 800 would become 640
    // and then 512.
    for (int i = 0; i < 3; ++i) {
        TapPillar(5);
        EXPECT_EQ(ui.Text("MachineCard0/BuyButton"), "800");
        ui.Back();
        ui.Frames(2);
    }
    TapPillar(5);
    ASSERT_TRUE(ui.Press("MachineCard0/BuyButton"));
    // 5000 - 800 = 4200: the charge is the discounted price that was shown.
    EXPECT_NEAR(Money(), 4200, 0.01);
    EXPECT_DOUBLE_EQ(Config::VendingMachineData.at(VendingMachineType::Energy).PurchasePrice.GetDouble(), 1000);
}

// Locked cards offer nothing: "???", the bubble tea's unlock floor, and no visible button, for a
// machine and for a playground alike.
TEST_F(SideRoomPopupTest, LockedCardsShowQuestionMarksAndNoButton) {
    UnlockSideRooms({VendingMachineType::Energy}, {});
    AddNeedRoom(RoomType::Toilet);
    TapPillar(5);
    EXPECT_EQ(ui.Text("MachineCard5/HeadText"), "???");
    EXPECT_EQ(ui.Text("MachineCard5/UnlockText"),
              T("level_short") + " " + std::to_string(Config::GetVendingBubbleUnlockLevel()));
    EXPECT_EQ(ui.Text("MachineCard1/HeadText"), "???");
    EXPECT_EQ(ui.Text("MachineCard1/UnlockText"), "");
    EXPECT_EQ(ui.Text("MachineCard0/HeadText"), Config::VendingMachineData.at(VendingMachineType::Energy).Name);
    for (const char* card : {"MachineCard1", "PlaygroundCard0"}) {
        // Names the card in a failure message, since both pass through the same checks.
        SCOPED_TRACE(card);
        EXPECT_EQ(ui.Text(std::string(card) + "/PriceText"), "???");
        EXPECT_FALSE(ui.Interactable(std::string(card) + "/BuyButton"));
        // The locked button stays in the card and can still be found, so its image is examined
        // directly: it is hidden by an alpha of 0.
        auto* image = ui.Find(std::string(card) + "/BuyButton")->GetComponent<engine::ui::Image>();
        EXPECT_EQ(image->color.a, 0.f);
    }
    // With this much money the refusal below can come only from the lock.
    SetMoney(1e12);
    popups->CloseAllPopups();
    ui.Frames(2);
    TapPillar(5);
    // Calls the purchase directly, past the button that cannot be pressed, to show that the lock
    // is also checked in the purchase itself.
    OpenPopup<game::UIAddSideRoom>()->BuildInvestorPlayground(0);
    EXPECT_FALSE(tower->HasSideRoom(5)) << "a locked playground is not sold";
}

}  // namespace
}  // namespace ui_rooms
