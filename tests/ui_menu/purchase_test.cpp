// The purchase commands on the game's own tower: each kind's query (price, each refusal) and its
// execution (the balance after, the state after, and a refused execution that changes nothing).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "config/load_parts_of_config.h"
#include "menu_fixture.h"
#include "progression/boss_point_service.h"
#include "progression/purchase.h"
#include "simulation/factory_service.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/user_service.h"

namespace menu_test {
namespace {

using game::ElevatorType;
using game::Employee;
using game::EmployeeData;
using game::EmployeeSubType;
using game::HexavigesimalNumber;
using game::OfferType;
using game::PurchaseAnswer;
using game::PurchaseRefusal;
using game::RoomType;

// The case lambdas below are not members and get only a PurchaseFixture&, so the using
// declarations make the inherited members they need public. The setup helpers spend from the
// balances, so FillBalances() has to run before them.
class PurchaseFixture : public MenuTest {
  public:
    using MenuTest::boss;
    using MenuTest::factoryService;
    using MenuTest::Staff;
    using MenuTest::tower;
    using MenuTest::users;

    // The tower found by Find() is replaced with the fixture's own, so that a command changes the
    // same tower the state readers look at.
    game::PurchaseServices Services() const {
        game::PurchaseServices s = game::PurchaseServices::Find();
        s.tower = tower;
        return s;
    }
    // Converted to double so the tests can subtract prices from it. After a payment compare within
    // Precision(); after a refusal nothing was subtracted and the value must match exactly.
    double Balance(OfferType currency) const { return users->GetCurrency(currency).GetDouble(); }
    /// Big numbers keep about seven digits.
    static double Precision(double balance) { return balance * 1e-6; }
    /// Plenty of every currency, the setup of each case may take some away.
    void FillBalances() {
        SetMoney(1e7);
        users->User()->set_CurrentPremium(1000000);
        users->User()->set_CurrentBossPoints(HexavigesimalNumber(1e6));
    }
    // Takes away one currency and leaves the others filled, so a refusal for lack of currency can
    // only concern this one. A currency other than these three changes nothing.
    void Empty(OfferType currency) {
        if (currency == OfferType::SoftCurrencyOffer) SetMoney(0);
        if (currency == OfferType::HardCurrencyOffer) users->User()->set_CurrentPremium(0);
        if (currency == OfferType::BossPointOffer) users->User()->set_CurrentBossPoints(HexavigesimalNumber(0));
    }
    /// The floor of the first need room, one bought when the tower has none.
    int NeedRoomFloor() {
        // The lowest matching floor wins, so repeated calls agree on the floor. The command
        // builder and the state reader both rely on that, as each looks it up for itself.
        for (int f = 0; f < tower->BuildingLevel(); ++f)
            if (dynamic_cast<game::NeedRoomBehaviour*>(tower->MainRoomOnFloor(f))) return f;
        // A need room that is still locked is refused as Locked, so the unlock has to come before
        // the purchase.
        boss->ForceUnlockNeedRoom(RoomType::Toilet);
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot stand
        // in a function returning int. The purchase costs money, so call this before emptying the
        // balance.
        EXPECT_TRUE(game::FloorPurchase(Services(), RoomType::Toilet).Execute().Allowed());
        // A bought floor goes on top and floors count from 0: a tower grown from 5 to 6 levels has
        // its new room on floor 5.
        return tower->BuildingLevel() - 1;
    }
    // Gives the upgrade command and the level reader the same office, the first in AllRooms order.
    // The result is null in a tower without an office, and the level reader dereferences it
    // unchecked, so the upgrade cases need a tower that has one.
    game::OfficeRoomBehaviour* FirstOffice() const {
        for (auto& r : tower->AllRooms)
            if (auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(r.get())) return office;
        return nullptr;
    }
    // The callback is left empty, so the outcome is read back from the service. A failed ASSERT
    // leaves only this helper; the calling setup carries on, with the failure recorded.
    void Research(ElevatorType type) {
        boss->TryBuyLiftUnlock(type, {});
        ASSERT_TRUE(boss->IsLiftUnlocked(type));
    }
    // Research goes first because a transport that is not researched is refused as Locked. The
    // cabin cases use this, since without a lift a cabin is not offered at all.
    void BuildLift() {
        Research(ElevatorType::Lift);
        ASSERT_TRUE(game::TransportPurchase(Services(), ElevatorType::Lift).Execute().Allowed());
    }

    /// The desk a case took before it asks for it.
    game::DeskBehaviour* takenDesk = nullptr;
};

// One row of the command table. The rows are built before any fixture exists, so each function
// receives the fixture as an argument and must not capture one.
struct CommandCase {
    // Becomes the last part of the gtest name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    std::string name;
    /// Brings the tower and the balances to the case (after every balance was filled).
    std::function<void(PurchaseFixture&)> setup;
    // Called once per test, after the setup. It may change the tower while building the command,
    // as the machine and playground builders do when they first need a need room.
    std::function<std::unique_ptr<game::Purchase>(PurchaseFixture&)> command;
    /// The state the purchase changes, as a number.
    std::function<int(PurchaseFixture&)> state;
    // None means the purchase must go through. Any other value must come back from both the query
    // and the execution.
    PurchaseRefusal refusal;
    /// The state's change when bought.
    int change = 1;
};

// gtest prints the parameter through this when a case fails; without it the output would be a dump
// of the object's bytes.
std::ostream& operator<<(std::ostream& out, const CommandCase& c) { return out << c.name; }

// PurchaseFixture is already a gtest fixture, so only the parameter interface is added. That keeps
// the fixture usable for the plain TEST_F cases too.
class PurchaseCommandTest : public PurchaseFixture, public testing::WithParamInterface<CommandCase> {};

// The side room on a floor (1 a machine or a playground, 0 none).
int SideRoomOn(PurchaseFixture& f, int floor) { return f.tower->HasSideRoom(floor) ? 1 : 0; }

// The lambdas at the top are the parts the rows share. They outlive this function inside the
// returned rows, so whatever they capture is captured by value.
std::vector<CommandCase> CommandCases() {
    using P = PurchaseFixture;
    auto floors = [](P& f) { return f.tower->BuildingLevel(); };
    auto office = [](P& f) { return std::make_unique<game::FloorPurchase>(f.Services(), RoomType::Office); };
    auto machine = [](P& f) {
        // Finding the floor may buy a need room. That happens while the command is built, so its
        // cost is already gone when the test reads the balance.
        const int floor = f.NeedRoomFloor();
        return std::make_unique<game::SideRoomPurchase>(
            game::SideRoomPurchase::Machine(f.Services(), floor, game::VendingMachineType::Energy));
    };
    // Goes from 0 to 1 when the side room is bought, which fits the default change of 1. On a
    // floor already taken it reads 1 before and after.
    auto machineState = [](P& f) { return SideRoomOn(f, f.NeedRoomFloor()); };
    // Writes the unlock straight into the user's data, so no currency is spent on it.
    auto unlockMachine = [](P& f) {
        f.users->User()->UnlockedVendingMachines.push_back(game::VendingMachineType::Energy);
    };
    auto transport = [](ElevatorType type) {
        return [type](P& f) { return std::make_unique<game::TransportPurchase>(f.Services(), type); };
    };
    // The elevator kind as its enum value. A purchase may skip kinds, so the row that buys one
    // works out its own change from the two enum values.
    auto elevator = [](P& f) { return static_cast<int>(f.tower->CurrentElevator); };
    auto cabin = [](P& f) { return std::make_unique<game::CabinPurchase>(f.Services()); };
    auto cabins = [](P& f) { return f.tower->NumberOfCabins; };
    auto hire = [](EmployeeSubType sub) {
        return [sub](P& f) {
            return std::make_unique<game::HirePurchase>(f.Services(), EmployeeData(Employee::Programmer, sub));
        };
    };
    auto staff = [](P& f) { return f.Staff(); };
    // Set relative to the present staff, so it holds whatever the tower starts with. With 10
    // employees the limit becomes 15, enough for a setup that hires one before the case hires
    // another.
    auto slots = [](P& f) { f.factoryService->set_MaxEmployees(f.factoryService->CurrentEmployees() + 5); };
    auto upgrade = [](int level) {
        return [level](P& f) {
            return std::make_unique<game::OfficeUpgradePurchase>(f.Services(), f.FirstOffice(),
                                                                 game::OfficeType::Programmer, level);
        };
    };
    auto officeLevel = [](P& f) { return f.FirstOffice()->OfficeLevel(); };
    // Nothing is asserted here. If the research did not take effect, the upgrade would be refused
    // as Locked and the case would fail on that.
    auto researchLevel1 = [](P& f) {
        f.boss->TryBuyRoomUnlock({}, game::RoomUpgradeStruct(1, game::OfficeType::Programmer));
    };
    // Order of a row: name, setup, command, state, expected refusal, and the change where it is
    // not 1. A refusal row should meet the other conditions, or a different refusal may be
    // reported in place of the expected one.
    return {
        {"Floor_Office_Bought", [](P&) {}, office, floors, PurchaseRefusal::None},
        {"Floor_NotEnoughMoney", [](P& f) { f.Empty(OfferType::SoftCurrencyOffer); }, office, floors,
         PurchaseRefusal::NotEnoughCurrency},
        {"Floor_AtTheFloorLimit", [](P& f) { f.factoryService->set_MaxLevels(f.factoryService->CurrentLevels()); },
         office, floors, PurchaseRefusal::FloorLimit},
        {"Floor_AtTheTopOfTheTower",
         [](P& f) { game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon = f.factoryService->CurrentLevels(); }, office,
         floors, PurchaseRefusal::TowerTop},
        {"Floor_NeedRoomLocked", [](P&) {},
         [](P& f) { return std::make_unique<game::FloorPurchase>(f.Services(), RoomType::Diner); }, floors,
         PurchaseRefusal::Locked},
        {"SideRoom_Machine_Bought", unlockMachine, machine, machineState, PurchaseRefusal::None},
        {"SideRoom_Machine_Locked", [](P&) {}, machine, machineState, PurchaseRefusal::Locked},
        {"SideRoom_Machine_NotEnoughCurrency",
         [unlockMachine](P& f) {
             unlockMachine(f);
             // Has to stand before the emptying: if the tower has no need room yet, one is bought
             // here, and that takes money.
             f.NeedRoomFloor();
             // The currency comes from the machine's configuration, so the case still empties the
             // right balance if the configured currency changes.
             f.Empty(game::LoadPartsOfConfig::VendingMachineData.at(game::VendingMachineType::Energy).PurchaseCurrency);
         },
         machine, machineState, PurchaseRefusal::NotEnoughCurrency},
        {"SideRoom_Machine_FloorTaken",
         [unlockMachine](P& f) {
             // Both kinds are unlocked: Coffee so that it can take the place, Energy so that the
             // tested command is refused for the taken place and not as Locked.
             unlockMachine(f);
             f.users->User()->UnlockedVendingMachines.push_back(game::VendingMachineType::Coffee);
             ASSERT_TRUE(
                 game::SideRoomPurchase::Machine(f.Services(), f.NeedRoomFloor(), game::VendingMachineType::Coffee)
                     .Execute()
                     .Allowed());
         },
         machine, machineState, PurchaseRefusal::NoRoom},
        {"SideRoom_Machine_BesideAnOffice", unlockMachine,
         [](P& f) {
             // Floor 0 is named directly instead of searching for a need room, and the state
             // reader of this row looks at the same floor. The machine is unlocked, so the place
             // alone decides.
             return std::make_unique<game::SideRoomPurchase>(
                 game::SideRoomPurchase::Machine(f.Services(), 0, game::VendingMachineType::Energy));
         },
         [](P& f) { return SideRoomOn(f, 0); }, PurchaseRefusal::NoRoom},
        {"SideRoom_Playground_Bought",
         [](P& f) { f.users->User()->UnlockedInvestor.push_back(game::InvestorType::Golf); },
         [](P& f) {
             const int floor = f.NeedRoomFloor();
             return std::make_unique<game::SideRoomPurchase>(
                 game::SideRoomPurchase::Playground(f.Services(), floor, game::InvestorType::Golf));
         },
         machineState, PurchaseRefusal::None},
        {"Transport_Researched_Bought", [](P& f) { f.Research(ElevatorType::Paternoster); },
         transport(ElevatorType::Paternoster), elevator, PurchaseRefusal::None,
         static_cast<int>(ElevatorType::Paternoster) - static_cast<int>(ElevatorType::Stairs)},
        {"Transport_NotResearched", [](P&) {}, transport(ElevatorType::Paternoster), elevator, PurchaseRefusal::Locked},
        {"Transport_NotAboveThePresentOne", [](P&) {}, transport(ElevatorType::Stairs), elevator,
         PurchaseRefusal::MaxLevel},
        {"Transport_NotEnoughMoney",
         [](P& f) {
             // Without the research the answer would be Locked, and the price would not be what is
             // tested.
             f.Research(ElevatorType::Paternoster);
             f.Empty(OfferType::SoftCurrencyOffer);
         },
         transport(ElevatorType::Paternoster), elevator, PurchaseRefusal::NotEnoughCurrency},
        {"Transport_CabinIsNoTransport", [](P&) {}, transport(ElevatorType::LiftCabin), elevator,
         PurchaseRefusal::NotOffered},
        {"Cabin_Bought",
         [](P& f) {
             // A cabin needs both the lift and its own research. The two rows after this one leave
             // out one each and expect Locked and NotOffered.
             f.BuildLift();
             f.boss->TryBuyLiftCabinUnlock({});
         },
         cabin, cabins, PurchaseRefusal::None},
        {"Cabin_NotResearched", [](P& f) { f.BuildLift(); }, cabin, cabins, PurchaseRefusal::Locked},
        {"Cabin_WithoutALift", [](P& f) { f.boss->TryBuyLiftCabinUnlock({}); }, cabin, cabins,
         PurchaseRefusal::NotOffered},
        {"Hire_Bought", slots, hire(EmployeeSubType::Basis_Programmer), staff, PurchaseRefusal::None},
        {"Hire_NotEnoughMoney",
         [slots](P& f) {
             slots(f);
             f.Empty(OfferType::SoftCurrencyOffer);
         },
         hire(EmployeeSubType::Basis_Programmer), staff, PurchaseRefusal::NotEnoughCurrency},
        {"Hire_NoEmployeeSlot", [](P& f) { f.factoryService->set_MaxEmployees(f.factoryService->CurrentEmployees()); },
         hire(EmployeeSubType::Basis_Programmer), staff, PurchaseRefusal::NoEmployeeSlot},
        {"Hire_SubTypeLocked", slots, hire(EmployeeSubType::Programmer_Backend), staff, PurchaseRefusal::Locked},
        {"Hire_AtATakenDesk",
         [slots](P& f) {
             // The free slots matter twice: the first hire needs one, and the second must not fail
             // with NoEmployeeSlot before its desk is looked at.
             slots(f);
             const EmployeeData programmer(Employee::Programmer, EmployeeSubType::Basis_Programmer);
             game::HirePurchase first(f.Services(), programmer);
             ASSERT_TRUE(first.Execute().Allowed());
             // Kept in the fixture because setup and command are separate functions. The pointer
             // does not own the desk, which belongs to the employee just hired.
             f.takenDesk = first.Hired()->GetComponent<game::DeskBehaviour>();
         },
         [](P& f) {
             return std::make_unique<game::HirePurchase>(
                 f.Services(), EmployeeData(Employee::Programmer, EmployeeSubType::Basis_Programmer), f.takenDesk);
         },
         staff, PurchaseRefusal::NoFreeDesk},
        {"OfficeUpgrade_Researched_Bought", researchLevel1, upgrade(1), officeLevel, PurchaseRefusal::None},
        {"OfficeUpgrade_NotResearched", [](P&) {}, upgrade(1), officeLevel, PurchaseRefusal::Locked},
        {"OfficeUpgrade_AboveTheHighestLevel", researchLevel1, upgrade(4), officeLevel, PurchaseRefusal::MaxLevel},
        {"OfficeUpgrade_NotEnoughMoney",
         [researchLevel1](P& f) {
             researchLevel1(f);
             f.Empty(OfferType::SoftCurrencyOffer);
         },
         upgrade(1), officeLevel, PurchaseRefusal::NotEnoughCurrency},
    };
}

// Runs each row in a fixed order: fill, setup, build the command, query, note balance and state,
// execute, compare. Whatever setup and building spend is thus left out of the comparison.
TEST_P(PurchaseCommandTest, AsksThenPaysTheQuotedPriceOrChangesNothing) {
    const CommandCase& c = GetParam();
    // One row lowers this limit in the static configuration, which outlives the test, so the old
    // value is put back at the end. The checks between are EXPECTs, which do not leave the test
    // early.
    const int moon = game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon;
    FillBalances();
    c.setup(*this);
    std::unique_ptr<game::Purchase> command = c.command(*this);
    const PurchaseAnswer asked = command->Query();
    // The names are compared and not the enum values, so a failure shows readable text.
    EXPECT_EQ(game::PurchaseRefusalName(asked.refusal), game::PurchaseRefusalName(c.refusal));
    const double before = Balance(asked.currency);
    // The machine state looks up the need room again. The command builder has made sure that there
    // is one, so this reading buys nothing.
    const int stateBefore = c.state(*this);
    const PurchaseAnswer done = command->Execute();
    EXPECT_EQ(game::PurchaseRefusalName(done.refusal), game::PurchaseRefusalName(c.refusal));
    // Exact equality, also for refusals: the execution must report the same price as the query,
    // whether or not it was paid.
    EXPECT_EQ(done.price.GetDouble(), asked.price.GetDouble()) << "the price paid is the one asked";
    if (c.refusal == PurchaseRefusal::None) {
        EXPECT_GT(asked.price.GetDouble(), 0);
        // With 1e7 money the tolerance is 10, with 1000000 premium it is 1.
        EXPECT_NEAR(Balance(asked.currency), before - asked.price.GetDouble(), Precision(before));
        EXPECT_EQ(c.state(*this), stateBefore + c.change);
    } else {
        EXPECT_DOUBLE_EQ(Balance(asked.currency), before);
        EXPECT_EQ(c.state(*this), stateBefore);
        if (c.refusal == PurchaseRefusal::NotEnoughCurrency) {
            // Even a refusal for lack of currency carries the price. The balance was emptied, so
            // this also demands a price above zero.
            EXPECT_GT(asked.price.GetDouble(), before);
        }
    }
    game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon = moon;
}

INSTANTIATE_TEST_SUITE_P(Kinds, PurchaseCommandTest, testing::ValuesIn(CommandCases()),
                         [](const auto& info) { return info.param.name; });

// The floor bought and the next one: the quoted price rises with the floors and each is paid as quoted.
TEST_F(PurchaseFixture, EachFloorIsPaidAtItsOwnQuotedPrice) {
    FillBalances();
    // One command object serves both purchases, so its query must work out the price from the
    // tower as it stands at that moment and not keep the first quote.
    game::FloorPurchase floor(Services(), RoomType::Office);
    const double first = floor.Query().price.GetDouble();
    ASSERT_TRUE(floor.Execute().Allowed());
    const double second = floor.Query().price.GetDouble();
    EXPECT_GT(second, first);
    const double before = Balance(OfferType::SoftCurrencyOffer);
    ASSERT_TRUE(floor.Execute().Allowed());
    EXPECT_NEAR(Balance(OfferType::SoftCurrencyOffer), before - second, Precision(before));
    EXPECT_NE(tower->Data->Rooms[tower->Data->Rooms.size() - 1], tower->Data->Rooms[tower->Data->Rooms.size() - 2])
        << "every floor keeps data of its own";
}

// An act that fails after the query allowed it (a broken template) costs nothing and gives
// nothing back: the payment comes after the act.
TEST_F(PurchaseFixture, AFailedActIsNotPaid) {
    FillBalances();
    const double before = Balance(OfferType::BossPointOffer);
    // Shows that the act really ran. Without it, a refusal before the act would also leave the
    // balance unchanged.
    bool acted = false;
    const PurchaseAnswer answer =
        game::ItemPurchase::Buy(users, game::Quoted(HexavigesimalNumber(100), OfferType::BossPointOffer), [&acted] {
            // The balance of 1e6 easily covers the price of 100, so the false returned here is
            // what makes the purchase fail.
            acted = true;
            return false;
        });
    EXPECT_TRUE(acted);
    EXPECT_EQ(game::PurchaseRefusalName(answer.refusal), "Failed");
    EXPECT_DOUBLE_EQ(Balance(OfferType::BossPointOffer), before);
}

// The boss shop's items and research: the service's query, then its purchase through the command.
struct ItemCase {
    std::string name;
    std::function<void(PurchaseFixture&)> setup;
    std::function<PurchaseAnswer(PurchaseFixture&)> query;
    // Tells only whether the item was bought, not why it was refused. The reason is checked
    // through the query.
    std::function<bool(PurchaseFixture&)> buy;
    // Only has to rise when bought and stay equal when refused, so a row gives no exact change.
    std::function<int(PurchaseFixture&)> state;
    PurchaseRefusal refusal;
};

std::ostream& operator<<(std::ostream& out, const ItemCase& c) { return out << c.name; }

class PurchaseItemTest : public PurchaseFixture, public testing::WithParamInterface<ItemCase> {};

std::vector<ItemCase> ItemCases() {
    using P = PurchaseFixture;
    // Turns a purchase that reports through a callback into one that returns bool. The flag starts
    // as false, so a callback that is not called counts as not bought. The callback refers to a
    // local variable, so it has to run before the call returns.
    auto result = [](std::function<void(game::BossPointService*, game::BossShopResult)> call) {
        return [call](P& f) {
            bool bought = false;
            call(f.boss, [&bought](bool r) { bought = r; });
            return bought;
        };
    };
    auto goldQuery = [](P& f) { return f.boss->QueryGoldBoost(); };
    auto gold = result([](game::BossPointService* b, game::BossShopResult cb) { b->TryBuyGoldBoost(cb); });
    auto golds = [](P& f) { return static_cast<int>(f.boss->BoughtMoneyBoosts()); };
    auto liftQuery = [](P& f) { return f.boss->QueryLiftUnlock(ElevatorType::Paternoster); };
    auto lift = result(
        [](game::BossPointService* b, game::BossShopResult cb) { b->TryBuyLiftUnlock(ElevatorType::Paternoster, cb); });
    auto liftLevel = [](P& f) { return f.boss->LiftLevel(); };
    auto employeeQuery = [](P& f) { return f.boss->QueryEmployeeUnlock(EmployeeSubType::Programmer_Backend); };
    auto employee = result([](game::BossPointService* b, game::BossShopResult cb) {
        b->TryBuyEmployeeUnlock(cb, EmployeeSubType::Programmer_Backend);
    });
    auto employees = [](P& f) { return static_cast<int>(f.boss->UnlockedEmployees().size()); };
    auto levelQuery = [](P& f) { return f.boss->QueryMaxLevel(); };
    auto level = result([](game::BossPointService* b, game::BossShopResult cb) { b->TryBuyMaxLevel(cb); });
    auto levels = [](P& f) { return f.factoryService->MaxLevels(); };
    auto boostQuery = [](P& f) { return f.boss->QueryPremiumResetBoost(); };
    // This purchase returns its outcome directly, so it needs no callback adapter.
    auto boost = [](P& f) { return f.boss->BuyPremiumResetBoost(); };
    auto boosts = [](P& f) { return f.users->User()->CurrentPremiumResetCounter; };
    // The rows ending in Again obtain the item in their setup and expect MaxLevel, the answer for
    // something that cannot be bought a second time.
    return {
        {"GoldBoost_Bought", [](P&) {}, goldQuery, gold, golds, PurchaseRefusal::None},
        {"GoldBoost_NotEnoughBossPoints", [](P& f) { f.Empty(OfferType::BossPointOffer); }, goldQuery, gold, golds,
         PurchaseRefusal::NotEnoughCurrency},
        {"FloorLimit_Bought", [](P&) {}, levelQuery, level, levels, PurchaseRefusal::None},
        {"FloorLimit_AtTheHighestTower",
         [](P& f) { f.factoryService->set_MaxLevels(game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon); },
         levelQuery, level, levels, PurchaseRefusal::MaxLevel},
        {"TransportResearch_Bought", [](P&) {}, liftQuery, lift, liftLevel, PurchaseRefusal::None},
        {"TransportResearch_Again", [](P& f) { f.Research(ElevatorType::Paternoster); }, liftQuery, lift, liftLevel,
         PurchaseRefusal::MaxLevel},
        {"EmployeeUnlock_Bought", [](P&) {}, employeeQuery, employee, employees, PurchaseRefusal::None},
        {"EmployeeUnlock_Again", [](P& f) { f.boss->ForceUnlockEmployee(EmployeeSubType::Programmer_Backend); },
         employeeQuery, employee, employees, PurchaseRefusal::MaxLevel},
        {"PremiumResetBoost_Bought", [](P&) {}, boostQuery, boost, boosts, PurchaseRefusal::None},
        {"PremiumResetBoost_NotEnoughPremium", [](P& f) { f.Empty(OfferType::HardCurrencyOffer); }, boostQuery, boost,
         boosts, PurchaseRefusal::NotEnoughCurrency},
    };
}

TEST_P(PurchaseItemTest, AsksThenPaysTheQuotedPriceOrChangesNothing) {
    const ItemCase& c = GetParam();
    FillBalances();
    c.setup(*this);
    const PurchaseAnswer quote = c.query(*this);
    // The service's quote leaves the balance to the command; the balance check is the command's.
    const bool affordable = users->CanAfford(quote.price, quote.currency);
    // A refusal by the service takes precedence over a short balance: an allowed quote with a
    // balance of 0 becomes NotEnoughCurrency, while MaxLevel stays MaxLevel whatever the balance.
    const PurchaseRefusal asked = quote.Allowed() && !affordable ? PurchaseRefusal::NotEnoughCurrency : quote.refusal;
    EXPECT_EQ(game::PurchaseRefusalName(asked), game::PurchaseRefusalName(c.refusal));
    // Read after the setup, because a setup may itself buy something, as the repeated transport
    // research does.
    const double before = Balance(quote.currency);
    const int stateBefore = c.state(*this);
    EXPECT_EQ(c.buy(*this), c.refusal == PurchaseRefusal::None);
    if (c.refusal == PurchaseRefusal::None) {
        EXPECT_GT(quote.price.GetDouble(), 0);
        EXPECT_NEAR(Balance(quote.currency), before - quote.price.GetDouble(), Precision(before));
        EXPECT_GT(c.state(*this), stateBefore);
    } else {
        EXPECT_DOUBLE_EQ(Balance(quote.currency), before);
        EXPECT_EQ(c.state(*this), stateBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(BossShop, PurchaseItemTest, testing::ValuesIn(ItemCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace menu_test
