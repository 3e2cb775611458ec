// Boss points: the prestige payout, the premium boost price, the boss shop's offers, purchases,
// unlock queries and its save.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "config/load_parts_of_config.h"
#include "framework/translation/translation_keys.h"
#include "rewards_fixture.h"
#include "simulation/save/save_data.h"

namespace rewards_test {
namespace {

using game::BossShopOfferEmployee;
using game::BossShopOfferRoom;
using game::EmployeeSubType;
using game::HexavigesimalNumber;
using game::LoadPartsOfConfig;
using game::OfficeType;
using game::RoomType;
using game::RoomUpgradeStruct;

// Checks what the boss point service pays out, charges, unlocks, offers and saves. Most purchase
// tests follow one pattern: SetBossPoints gives slightly less than the price and the purchase must
// change nothing, then slightly more, and the exact remainder proves what was charged. Bought
// turns the result callback into a return value, SetRun prepares the money and staff that a payout
// is based on, and Load puts the shop into a chosen unlock state through its normal save path.
// Prices are read from the loaded configuration where possible, so the tests follow changes to it.
class BossPointTest : public RewardsTest {
  protected:
    void SetUp() override {
        RewardsTest::SetUp();
        // The configuration is static and shared by all tests in the process, and several tests
        // here overwrite this value, so it is kept and put back in TearDown.
        savedStartValue = LoadPartsOfConfig::FactoryReset.PremiumResetStartValue;
    }
    void TearDown() override {
        LoadPartsOfConfig::FactoryReset.PremiumResetStartValue = savedStartValue;
        RewardsTest::TearDown();
    }

    void SetRun(double moneyAboveStart, int employees) {
        HexavigesimalNumber start(LoadPartsOfConfig::GeneralFactory.StartMoney);
        // The amount is relative to the start money, since only what lies above it earns points.
        // Negative values are allowed and put the tower below its start.
        factory->SetMoney(start + HexavigesimalNumber(moneyAboveStart, true));
        factory->set_CurrentEmployees(employees);
    }
    /// Buys through the callback and returns what it reported (false when it was never called).
    template <class Buy>
    bool Bought(Buy buy) {
        // Both locals are captured by reference, so the service has to report before the purchase
        // call returns. The count catches a missing report as well as a double one.
        int calls = 0;
        bool result = false;
        buy([&](bool ok) {
            ++calls;
            result = ok;
        });
        EXPECT_EQ(calls, 1) << "the result callback runs exactly once";
        return result;
    }
    /// A state loaded from a record: transports, lists and counts.
    void Load(int liftLevel, std::vector<EmployeeSubType> employees, std::vector<RoomUpgradeStruct> upgrades = {},
              std::vector<RoomType> needRooms = {}) {
        game::SaveData data;
        // Carries over the current floor limit, because LoadSave sets the limit from the record
        // and would otherwise change it as a side effect.
        data.MaxLevels = factory->MaxLevels();
        data.UnlockedLift = liftLevel;
        data.UnlockedEmployees = std::move(employees);
        data.UnlockedRoomUpgrades = std::move(upgrades);
        data.UnlockedNeedRooms = std::move(needRooms);
        boss->LoadSave(data);
    }

    int savedStartValue = 0;
};

// --- Payout ------------------------------------------------------------------------------

struct PayoutCase {
    std::string name;
    float ticketBoost;
    int premiumBoosts;
    // The 20 base points times one plus the ticket boost times one plus the premium boosts. With
    // 0.25 and one boost that is 20 times 1.25 times 2, so 50.
    double expected;
};

class PayoutTest : public BossPointTest, public ::testing::WithParamInterface<PayoutCase> {};

TEST_P(PayoutTest, MoneyAndEmployeePartsTimesTicketAndPremiumBoosts) {
    const PayoutCase& c = GetParam();
    SetRun(10000, 5);
    // Zero stands for no ticket at all, so nothing is upgraded in that case.
    if (c.ticketBoost > 0) {
        ASSERT_TRUE(tickets->UpgradeTicket(103, 0, c.ticketBoost));
    }
    // The two parts are reported before any boost, so they stay at 10 each in every case; only the
    // total changes.
    EXPECT_NEAR(boss->GetBossPointsForMoney().GetDouble(), 10, 1e-6);
    EXPECT_NEAR(boss->GetBossPointsForEmployees().GetDouble(), 10, 1e-6);
    EXPECT_NEAR(boss->GetTotalBosspoints(c.premiumBoosts).GetDouble(), c.expected, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Examples, PayoutTest,
                         ::testing::Values(PayoutCase{"NoBoost", 0, 0, 20}, PayoutCase{"OnePremiumBoost", 0, 1, 40},
                                           PayoutCase{"TwoPremiumBoosts", 0, 2, 60},
                                           PayoutCase{"QuarterTicketBoost", 0.25f, 0, 25},
                                           PayoutCase{"TicketAndPremiumBoost", 0.25f, 1, 50}),
                         [](const ::testing::TestParamInfo<PayoutCase>& info) { return info.param.name; });

TEST_F(BossPointTest, NoMoneyAboveTheStartAndNoEmployeesPayNothing) {
    SetRun(0, 0);
    for (int boosts = 0; boosts < 3; ++boosts) EXPECT_DOUBLE_EQ(boss->GetTotalBosspoints(boosts).GetDouble(), 0);
    SetRun(-500, 0);
    EXPECT_DOUBLE_EQ(boss->GetBossPointsForMoney().GetDouble(), 0) << "money below the start pays no negative part";
    SetRun(-500, 3);
    // Three employees still pay their 6 points: the missing money counts as zero and isn't
    // deducted from the staff's part.
    EXPECT_NEAR(boss->GetTotalBosspoints(0).GetDouble(), 6, 1e-6);
}

TEST_F(BossPointTest, PremiumBoostPriceDoublesFromItsStartValue) {
    LoadPartsOfConfig::FactoryReset.PremiumResetStartValue = 50;
    EXPECT_EQ(boss->GetResetPremiumPrice(0), 50);
    EXPECT_EQ(boss->GetResetPremiumPrice(1), 100);
    EXPECT_EQ(boss->GetResetPremiumPrice(2), 200);
    users->User()->CurrentPremiumResetCounter = 2;
    // Called without an argument, the price is that of the next boost, taken from the user's
    // counter.
    EXPECT_EQ(boss->GetResetPremiumPrice(), 200);
}

TEST_F(BossPointTest, PremiumBoostPriceHoldsAtTheLargestIntInsteadOfWrapping) {
    LoadPartsOfConfig::FactoryReset.PremiumResetStartValue = 50;
    int previous = 0;
    // These counts lie around the points where doubling leaves the int range. From 50, 25
    // doublings give 1,677,721,600, which still fits; 26 would give 3,355,443,200, which doesn't,
    // so the price stays at INT_MAX from there on. Counts of 31 and more also cover shifts as wide
    // as the type.
    for (int count : {20, 25, 26, 31, 32, 40, 1000, INT_MAX}) {
        int price = boss->GetResetPremiumPrice(count);
        EXPECT_GT(price, 0) << count << " boosts";
        // A wrapped product could be positive by chance, but it would hardly keep rising, so each
        // price is also compared with the one before.
        EXPECT_GE(price, previous) << count << " boosts";
        previous = price;
    }
    EXPECT_EQ(boss->GetResetPremiumPrice(26), INT_MAX);
    EXPECT_EQ(boss->GetResetPremiumPrice(-3), 50) << "a negative count is no boost";
    LoadPartsOfConfig::FactoryReset.PremiumResetStartValue = 0;
    // A start value of zero stays zero however often it is doubled, so a large count alone must
    // not lead to the upper limit.
    EXPECT_EQ(boss->GetResetPremiumPrice(INT_MAX), 0);
}

TEST_F(BossPointTest, PremiumBoostsArePaidInPremiumAndRaiseThePayout) {
    LoadPartsOfConfig::FactoryReset.PremiumResetStartValue = 50;
    SetRun(10000, 5);
    // Enough for the boosts at 50 and 100 with 20 left over, and too little for the third.
    users->User()->set_CurrentPremium(170);
    EXPECT_TRUE(boss->BuyPremiumResetBoost());
    EXPECT_TRUE(boss->BuyPremiumResetBoost());
    EXPECT_EQ(users->User()->CurrentPremium(), 20);
    EXPECT_EQ(users->User()->CurrentPremiumResetCounter, 2);
    EXPECT_FALSE(boss->BuyPremiumResetBoost()) << "the third costs 200";
    EXPECT_EQ(users->User()->CurrentPremium(), 20);
    EXPECT_EQ(users->User()->CurrentPremiumResetCounter, 2);

    SetBossPoints(4);
    // Points ever gathered are a separate running total, compared by their difference so that an
    // earlier value doesn't matter.
    const double lifetime = users->User()->TotalGatheredBossPoints.GetDouble();
    ASSERT_TRUE(boss->PayOutReset());
    // 20 base points times 3 for the two boosts make 60, added to the 4 already there.
    EXPECT_NEAR(BossPointsValue(), 4 + 60, 1e-4);
    EXPECT_NEAR(users->User()->TotalGatheredBossPoints.GetDouble() - lifetime, 60, 1e-4);
    EXPECT_EQ(users->User()->AmountResets, 1);
}

TEST_F(BossPointTest, NoPayoutWhileTheResetCooldownRuns) {
    SetRun(10000, 5);
    // A reset stamped with the present moment starts the cooldown. The refused payout must leave
    // both the points and the number of resets alone.
    users->User()->LastReset = engine::DateTime::Now();
    SetBossPoints(4);
    EXPECT_FALSE(boss->PayOutReset());
    EXPECT_DOUBLE_EQ(BossPointsValue(), 4);
    EXPECT_EQ(users->User()->AmountResets, 0);
}

TEST_F(BossPointTest, FloorPointsFollowTheirFormula) {
    factory->set_CurrentLevels(7);
    // Two points per floor. Neither the payout cases nor their expected totals include this part.
    EXPECT_DOUBLE_EQ(boss->GetBossPointsForFactoryLevels().GetDouble(), 14);
}

// --- Boosts ------------------------------------------------------------------------------

TEST_F(BossPointTest, MoneyAndScienceBoostsArePaidCountedAndRefusedWhenUnaffordable) {
    // Puts both boosts through the same steps. Price, count and value are functions instead of
    // stored numbers because they have to be read again after the purchase.
    struct Boost {
        const char* name;
        std::function<HexavigesimalNumber()> price;
        std::function<void(const game::BossShopResult&)> buy;
        std::function<std::int64_t()> count;
        std::function<HexavigesimalNumber()> value;
        double perBoost;
    };
    const Boost boosts[] = {
        {"money", [&] { return boss->GetGoldBoostPrice(); }, [&](auto cb) { boss->TryBuyGoldBoost(cb); },
         [&] { return boss->BoughtMoneyBoosts(); }, [&] { return boss->GetGoldBoost(); }, 0.5},
        {"science", [&] { return boss->GetScienceBoostPrice(); }, [&](auto cb) { boss->TryBuyScienceBoost(cb); },
         [&] { return boss->BoughtScienceBoosts(); }, [&] { return boss->GetScienceBoost(); }, 0.2},
    };
    for (const Boost& b : boosts) {
        SCOPED_TRACE(b.name);
        EXPECT_DOUBLE_EQ(b.value().GetDouble(), 0) << "nothing bought, no boost";
        const double price = b.price().GetDouble();
        ASSERT_GT(price, 0);
        // One point short, the closest refusal in whole points. Points and count must both stay as
        // they were.
        SetBossPoints(price - 1);
        EXPECT_FALSE(Bought(b.buy));
        EXPECT_DOUBLE_EQ(BossPointsValue(), price - 1);
        EXPECT_EQ(b.count(), 0);

        // The 7 extra points make the charge visible: exactly 7 left means exactly the old price
        // was taken.
        SetBossPoints(price + 7);
        EXPECT_TRUE(Bought(b.buy));
        EXPECT_NEAR(BossPointsValue(), 7, 1e-6);
        EXPECT_EQ(b.count(), 1);
        EXPECT_NEAR(b.value().GetDouble(), b.perBoost, 1e-6);
        EXPECT_GT(b.price().GetDouble(), price) << "the next boost costs more";
    }
    // With one boost bought, passing 1 gives the value of two steps: 2 times 0.5 for money here
    // and 2 times 0.2 for science below.
    EXPECT_NEAR(boss->GetGoldBoostLevel(1).GetDouble(), 1.0, 1e-6);
    EXPECT_NEAR(boss->GetScienceBoostLevel(1).GetDouble(), 0.4, 1e-6);
}

// --- Floors ------------------------------------------------------------------------------

TEST_F(BossPointTest, OneMoreFloorRaisesTheLimitForItsLevelPrice) {
    factory->set_MaxLevels(12);
    const HexavigesimalNumber price = boss->GetpriceMoreLevel();
    ASSERT_GT(price.GetDouble(), 0);
    int limitEvents = 0;
    // Subscribed after the limit was set to 12, so the setup isn't counted. The refused attempt
    // must not raise the event either, which is why the final count is 1.
    factory->EventMaxLevelsChanged.Add([&] { ++limitEvents; });

    SetBossPoints(price.GetDouble() - 1);
    EXPECT_FALSE(Bought([&](auto cb) { boss->TryBuyMaxLevel(cb); }));
    EXPECT_EQ(factory->MaxLevels(), 12);

    SetBossPoints(price.GetDouble() + 3);
    EXPECT_TRUE(Bought([&](auto cb) { boss->TryBuyMaxLevel(cb); }));
    EXPECT_EQ(factory->MaxLevels(), 13);
    EXPECT_EQ(limitEvents, 1);
    EXPECT_NEAR(BossPointsValue(), 3, 1e-6);
}

TEST_F(BossPointTest, NoFloorIsSoldAboveTheHighestTheTowerCanBuild) {
    const int moon = LoadPartsOfConfig::GeneralFactory.MaxLevelMoon;
    ASSERT_GT(moon, 12);
    // One below the top, so exactly one more floor can be sold before the limit is reached.
    factory->set_MaxLevels(moon - 1);
    // Far more than any floor costs here, so the second refusal can only come from the limit and
    // not from a lack of points.
    SetBossPoints(1e30);
    EXPECT_TRUE(Bought([&](auto cb) { boss->TryBuyMaxLevel(cb); }));
    EXPECT_EQ(factory->MaxLevels(), moon);
    const double before = BossPointsValue();
    EXPECT_FALSE(Bought([&](auto cb) { boss->TryBuyMaxLevel(cb); }));
    EXPECT_EQ(factory->MaxLevels(), moon);
    EXPECT_DOUBLE_EQ(BossPointsValue(), before);
}

// --- Transports --------------------------------------------------------------------------

TEST_F(BossPointTest, TransportsAreBoughtInOrderUpToTheHypertubeAndTheCabinOnce) {
    SetBossPoints(5000);
    EXPECT_TRUE(boss->IsLiftUnlocked(game::ElevatorType::Stairs));
    EXPECT_FALSE(boss->IsLiftUnlocked(game::ElevatorType::Paternoster));
    // The level number serves as the key of the price table and as the value of the transport
    // type, so the order of that enum must match the table.
    for (int level = 1; level <= 3; ++level) {
        const double before = BossPointsValue();
        EXPECT_TRUE(Bought([&](auto cb) { boss->TryBuyNextLiftUnlock(cb); })) << level;
        EXPECT_EQ(boss->LiftLevel(), level);
        EXPECT_NEAR(before - BossPointsValue(), LoadPartsOfConfig::LiftUnlockCost.at(level).GetDouble(), 1e-3);
        EXPECT_TRUE(boss->IsLiftUnlocked(static_cast<game::ElevatorType>(level)));
    }
    // The table's entry after the hypertube is the cabin's price, not a fourth transport.
    const double before = BossPointsValue();
    EXPECT_FALSE(Bought([&](auto cb) { boss->TryBuyNextLiftUnlock(cb); }));
    // The refused call must not move the level past 3, where it would no longer name one of the
    // transports sold in order.
    EXPECT_EQ(boss->LiftLevel(), 3);
    EXPECT_DOUBLE_EQ(BossPointsValue(), before);

    EXPECT_FALSE(boss->IsLiftUnlocked(game::ElevatorType::LiftCabin));
    // The cabin is a separate flag beside the transport level, bought through its own call and
    // only once.
    EXPECT_TRUE(Bought([&](auto cb) { boss->TryBuyLiftCabinUnlock(cb); }));
    EXPECT_TRUE(boss->IsLiftUnlocked(game::ElevatorType::LiftCabin));
    const double afterCabin = BossPointsValue();
    EXPECT_FALSE(Bought([&](auto cb) { boss->TryBuyLiftCabinUnlock(cb); }));
    EXPECT_DOUBLE_EQ(BossPointsValue(), afterCabin);
}

TEST_F(BossPointTest, TransportPurchaseRefusedWithoutEnoughPoints) {
    SetBossPoints(0);
    EXPECT_FALSE(Bought([&](auto cb) { boss->TryBuyNextLiftUnlock(cb); }));
    EXPECT_FALSE(Bought([&](auto cb) { boss->TryBuyLiftCabinUnlock(cb); }));
    EXPECT_EQ(boss->LiftLevel(), 0);
    EXPECT_FALSE(boss->LiftCabinUnlocked());
}

// --- Employees ---------------------------------------------------------------------------

TEST_F(BossPointTest, FreeSubTypesAreUnlockedAtStart) {
    for (const auto& [type, price] : LoadPartsOfConfig::EmployeeUnlockCost)
        EXPECT_EQ(boss->IsEmployeeUnlocked(type), price == HexavigesimalNumber()) << game::EnumName(type);
}

TEST_F(BossPointTest, EmployeeUnlockPaysOnceRaisesItsEventAndRefusesWhatIsUnlocked) {
    // Locks everything first, so the purchase can be tested even if the configuration makes this
    // type free from the start.
    boss->LockAllEmployees();
    const EmployeeSubType type = EmployeeSubType::Artist_3D;
    const double price = LoadPartsOfConfig::EmployeeUnlockCost.at(type).GetDouble();
    std::vector<EmployeeSubType> events;
    boss->EventEmployeeSuccessfullyUnlocked.Add([&](EmployeeSubType t) { events.push_back(t); });

    // A free type has no amount that is too small, so the refusal is tried only when there is a
    // price above zero.
    SetBossPoints(price > 0 ? price - 1 : -1);
    if (price > 0) {
        EXPECT_FALSE(Bought([&](auto cb) { boss->TryBuyEmployeeUnlock(cb, type); }));
    }
    EXPECT_FALSE(boss->IsEmployeeUnlocked(type) && price > 0);

    SetBossPoints(price + 2);
    EXPECT_TRUE(Bought([&](auto cb) { boss->TryBuyEmployeeUnlock(cb, type); }));
    EXPECT_TRUE(boss->IsEmployeeUnlocked(type));
    EXPECT_NEAR(BossPointsValue(), 2, 1e-6);
    // The event carries the unlocked type. The list must stay at one entry after the refused
    // second purchase below.
    EXPECT_EQ(events, std::vector<EmployeeSubType>{type});

    EXPECT_FALSE(Bought([&](auto cb) { boss->TryBuyEmployeeUnlock(cb, type); }));
    EXPECT_NEAR(BossPointsValue(), 2, 1e-6);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(BossPointTest, RoleUnlockFollowsItsBasicSubType) {
    boss->LockAllEmployees();
    // This overload asks about a role and not a subtype; the answer depends on whether the role's
    // basic subtype is unlocked.
    EXPECT_FALSE(boss->IsEmployeeUnlocked(game::Employee::Programmer));
    boss->ForceUnlockEmployee(EmployeeSubType::Basis_Programmer);
    // Repeated on purpose: unlocking something already unlocked must not add a second entry to the
    // list.
    boss->ForceUnlockEmployee(EmployeeSubType::Basis_Programmer);
    EXPECT_TRUE(boss->IsEmployeeUnlocked(game::Employee::Programmer));
    EXPECT_EQ(boss->UnlockedEmployees().size(), 1u);
    // The argument decides about the trainer: false leaves that type locked, true unlocks it as
    // well.
    boss->UnlockTutorialEmployees(false);
    EXPECT_TRUE(boss->IsEmployeeUnlocked(EmployeeSubType::Basis_Technician));
    EXPECT_FALSE(boss->IsEmployeeUnlocked(EmployeeSubType::Basis_Trainer));
    boss->UnlockTutorialEmployees(true);
    EXPECT_TRUE(boss->IsEmployeeUnlocked(EmployeeSubType::Basis_Trainer));
}

// --- Office upgrades and need rooms ------------------------------------------------------

TEST_F(BossPointTest, OfficeUpgradeLevelIsBoughtOnceAndNeverLowered) {
    // Upgrades are keyed by level and office type together, so each level has its own price and
    // its own unlock. Level 2 can be bought here without owning level 1.
    const RoomUpgradeStruct two(2, OfficeType::Artist), one(1, OfficeType::Artist);
    const double priceTwo = LoadPartsOfConfig::RoomUpgradeUnlockPrices.at(two).GetDouble();
    const double priceOne = LoadPartsOfConfig::RoomUpgradeUnlockPrices.at(one).GetDouble();

    SetBossPoints(priceTwo - 1);
    EXPECT_FALSE(Bought([&](auto cb) { boss->TryBuyRoomUnlock(cb, two); }));
    EXPECT_FALSE(boss->IsRoomUpgradeUnlocked(two));

    // Covers both levels and leaves 100, which the last balance check uses to show that each was
    // charged once.
    SetBossPoints(priceTwo + priceOne + 100);
    EXPECT_TRUE(Bought([&](auto cb) { boss->TryBuyRoomUnlock(cb, two); }));
    EXPECT_TRUE(boss->IsRoomUpgradeUnlocked(two));
    // Next to the set of owned keys the service keeps the highest level per office type, and the
    // two have to stay in step.
    EXPECT_EQ(boss->UpgradedRoomLevels.at(OfficeType::Artist), 2);
    EXPECT_TRUE(boss->IsAnyRoomUpgradeUnlocked());

    const double beforeAgain = BossPointsValue();
    EXPECT_FALSE(Bought([&](auto cb) { boss->TryBuyRoomUnlock(cb, two); })) << "an owned level is not sold again";
    EXPECT_DOUBLE_EQ(BossPointsValue(), beforeAgain);
    EXPECT_EQ(boss->UnlockedRoomUpgrades().size(), 1u);

    // Buying the lower level afterwards is still a valid sale, since its own key isn't owned yet.
    EXPECT_TRUE(Bought([&](auto cb) { boss->TryBuyRoomUnlock(cb, one); }));
    EXPECT_EQ(boss->UpgradedRoomLevels.at(OfficeType::Artist), 2) << "a lower level never lowers the highest";
    EXPECT_NEAR(BossPointsValue(), 100, 1e-3);
    boss->TryBuyRoomUnlock({}, RoomUpgradeStruct(3, OfficeType::Artist));  // no callback: no crash
}

TEST_F(BossPointTest, NeedRoomIsBoughtOnceAndAnnounced) {
    const double price = LoadPartsOfConfig::NeedRoomUnlockCost.at(RoomType::Diner).GetDouble();
    // Need rooms are sold under an office type with level 0. The kitchen key belongs to the room
    // type Diner, for both its price and its unlock.
    const RoomUpgradeStruct kitchen(0, OfficeType::Kitchen);
    int events = 0;
    boss->EventNeedRoomUnlocked.Add([&] { ++events; });
    // Rooms the boss shop doesn't sell count as unlocked from the start, so the question can be
    // asked for any of these types.
    EXPECT_TRUE(boss->IsNeedRoomUnlocked(RoomType::Office));
    EXPECT_TRUE(boss->IsNeedRoomUnlocked(RoomType::Elevator));
    EXPECT_TRUE(boss->IsNeedRoomUnlocked(RoomType::Investor));
    EXPECT_FALSE(boss->IsNeedRoomUnlocked(RoomType::Diner));

    SetBossPoints(price - 1);
    if (price > 0) {
        EXPECT_FALSE(Bought([&](auto cb) { boss->TryBuyNeedRoomUnlock(cb, kitchen); }));
    }
    SetBossPoints(price + 5);
    EXPECT_TRUE(Bought([&](auto cb) { boss->TryBuyNeedRoomUnlock(cb, kitchen); }));
    EXPECT_TRUE(boss->IsNeedRoomUnlocked(RoomType::Diner));
    EXPECT_FALSE(boss->IsNeedRoomUnlocked(RoomType::Toilet));
    EXPECT_EQ(events, 1);

    EXPECT_FALSE(Bought([&](auto cb) { boss->TryBuyNeedRoomUnlock(cb, kitchen); })) << "owned: no second charge";
    EXPECT_NEAR(BossPointsValue(), 5, 1e-6);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(boss->UnlockedNeedRooms().size(), 1u);

    // A forced unlock of an owned room stays silent; for a room that is new, as with the fun zone
    // below, it raises the same event as a purchase.
    boss->ForceUnlockNeedRoom(RoomType::Diner);
    EXPECT_EQ(events, 1);
    boss->ForceUnlockNeedRoom(RoomType::Funzone);
    EXPECT_TRUE(boss->IsNeedRoomUnlocked(RoomType::Funzone));
    EXPECT_EQ(events, 2);
}

TEST_F(BossPointTest, UnpricedItemsAreRefusedWithAClearError) {
    // Plenty of points, so the refusals below come from the missing price and not from the
    // balance.
    SetBossPoints(1e7);
    const double before = BossPointsValue();
    EXPECT_FALSE(Bought([&](auto cb) { boss->TryBuyEmployeeUnlock(cb, EmployeeSubType::Default); }));
    EXPECT_FALSE(Bought([&](auto cb) { boss->TryBuyRoomUnlock(cb, RoomUpgradeStruct(7, OfficeType::Artist)); }));
    // The artist office has upgrade prices but is no need room, so this key has no entry in the
    // table asked here.
    EXPECT_FALSE(Bought([&](auto cb) { boss->TryBuyNeedRoomUnlock(cb, RoomUpgradeStruct(0, OfficeType::Artist)); }));
    EXPECT_DOUBLE_EQ(BossPointsValue(), before);
    // One error for each refused purchase; the callbacks still ran, each with false.
    EXPECT_EQ(log().Count("Boss shop:", engine::LogType::Error), 3);
    EXPECT_TRUE(log().Contains("EmployeeUnlockCost has no price for Default"));
}

// --- Offer lists -------------------------------------------------------------------------

TEST_F(BossPointTest, BossOffersStartWithBoostsAndFloorThenTransportsThenEmployeesAndUpgrades) {
    Load(0, {EmployeeSubType::Basis_Artist});
    auto offers = boss->GetAllBossOffers();
    // Fatal, because the lines below read the first four offers by index.
    ASSERT_GE(offers.size(), 4u);
    EXPECT_EQ(offers[0]->Name, game::TranslationKeys::BossMoneyBoost);
    EXPECT_EQ(offers[0]->OrderValue, 0);
    EXPECT_EQ(offers[1]->Name, game::TranslationKeys::BossScienceBoost);
    EXPECT_EQ(offers[1]->OrderValue, 1);
    EXPECT_EQ(offers[2]->Name, game::TranslationKeys::BossLevelBoost);
    EXPECT_EQ(offers[2]->OrderValue, 2);
    EXPECT_TRUE(offers[2]->Price == boss->GetpriceMoreLevel());
    EXPECT_EQ(offers[3]->Name, game::TranslationKeys::GetElevatorTranslation(game::ElevatorType::Paternoster));
    // Transports start at order value 100, which leaves a gap after the boosts and the floor at 0
    // to 2.
    EXPECT_EQ(offers[3]->OrderValue, 100);
    for (const auto& offer : offers) {
        // The list mixes offer types, and the cast gives null for those that aren't rooms. Office
        // types below 10 are real offices; the need rooms come from 10 on.
        auto* room = dynamic_cast<BossShopOfferRoom*>(offer.get());
        if (room) {
            EXPECT_LT(static_cast<int>(room->RoomStruct.Type), 10) << "need rooms are not boss offers";
        }
    }
}

TEST_F(BossPointTest, CabinIsOfferedFromTheLiftOnUntilBoughtAndNoTransportAfterTheHypertube) {
    // Asks the service anew on each call, because offers reflect the state at the time the list
    // was built and don't change afterwards.
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& o : boss->GetAllBossOffers()) out.push_back(o->Name);
        return out;
    };
    auto has = [](const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    };
    const std::string cabin = game::TranslationKeys::ElevatorLiftCabin;
    const std::string hypertube = game::TranslationKeys::GetElevatorTranslation(game::ElevatorType::Hypertube);
    // The cabin depends on the lift, which is level 2, so at level 1 it must not be offered yet.
    Load(1, {});
    EXPECT_FALSE(has(names(), cabin));
    Load(2, {});
    EXPECT_TRUE(has(names(), cabin));
    EXPECT_TRUE(has(names(), hypertube));
    Load(3, {});
    auto atTop = names();
    EXPECT_TRUE(has(atTop, cabin));
    EXPECT_FALSE(has(atTop, hypertube));
    int nonEmployeeOffers = 0;
    for (const auto& o : boss->GetAllBossOffers())
        if (!dynamic_cast<BossShopOfferEmployee*>(o.get()) && !dynamic_cast<BossShopOfferRoom*>(o.get()))
            ++nonEmployeeOffers;
    EXPECT_EQ(nonEmployeeOffers, 4) << "boosts, floor and cabin only";
    SetBossPoints(1e7);
    ASSERT_TRUE(Bought([&](auto cb) { boss->TryBuyLiftCabinUnlock(cb); }));
    EXPECT_FALSE(has(names(), cabin));
}

TEST_F(BossPointTest, SpecialisedSubTypesAreOfferedOnceDailyProjectsAreUnlocked) {
    Load(0, {});
    // Builds the list again each time, so the same question can be repeated after each change of
    // state.
    auto offered = [&](EmployeeSubType type) {
        for (const auto& o : boss->GetAllEmployeeOffers())
            if (o->EmployeeToUnlock == type) return true;
        return false;
    };
    EXPECT_TRUE(offered(EmployeeSubType::Basis_Artist));
    EXPECT_FALSE(offered(EmployeeSubType::Artist_3D));
    // Specialised subtypes stay hidden until this flag is set, while basic ones are offered from
    // the start.
    users->User()->QuestsUnlocked = true;
    EXPECT_TRUE(offered(EmployeeSubType::Artist_3D));
    boss->ForceUnlockEmployee(EmployeeSubType::Artist_3D);
    EXPECT_FALSE(offered(EmployeeSubType::Artist_3D));
    const auto offers = boss->GetAllEmployeeOffers();
    ASSERT_FALSE(offers.empty());
    EXPECT_TRUE(offers[0]->Price == LoadPartsOfConfig::EmployeeUnlockCost.at(offers[0]->EmployeeToUnlock));
    EXPECT_EQ(offers[0]->Name, game::TranslationKeys::GetEmployeeSubTranslation(offers[0]->EmployeeToUnlock));
}

TEST_F(BossPointTest, UpgradeOffersNeedTheRoleAndTheLevelBelowThenNeedRoomsInOrder) {
    Load(0, {EmployeeSubType::Basis_Artist}, {RoomUpgradeStruct(1, OfficeType::Artist)});
    std::vector<RoomUpgradeStruct> keys;
    for (const auto& o : boss->GetAllRoomOffers()) keys.push_back(o->RoomStruct);
    // Owning level 1 brings up level 2 and nothing higher. Other office types are missing because
    // their roles aren't unlocked, and the need rooms follow in their fixed order.
    const std::vector<RoomUpgradeStruct> expected = {
        RoomUpgradeStruct(2, OfficeType::Artist), RoomUpgradeStruct(0, OfficeType::Kitchen),
        RoomUpgradeStruct(0, OfficeType::Toilet), RoomUpgradeStruct(0, OfficeType::FunZone)};
    EXPECT_EQ(keys, expected);

    // The lead is listed first in the record, yet the designer's offer comes first, so the order
    // doesn't follow the record. The owned toilet drops out of the need rooms.
    Load(0, {EmployeeSubType::Basis_Lead, EmployeeSubType::Basis_Designer}, {}, {RoomType::Toilet});
    keys.clear();
    for (const auto& o : boss->GetAllRoomOffers()) keys.push_back(o->RoomStruct);
    const std::vector<RoomUpgradeStruct> expected2 = {
        RoomUpgradeStruct(1, OfficeType::Designer), RoomUpgradeStruct(1, OfficeType::Lead),
        RoomUpgradeStruct(0, OfficeType::Kitchen), RoomUpgradeStruct(0, OfficeType::FunZone)};
    EXPECT_EQ(keys, expected2);
}

TEST_F(BossPointTest, AnOffersBuyButtonReportsThroughItsCallback) {
    Load(0, {EmployeeSubType::Basis_Artist});
    SetBossPoints(1e7);
    auto offers = boss->GetAllBossOffers();
    bool reported = false;
    // The offer passes the result on to whatever callback is set at the time of purchase.
    offers[0]->Callback = [&](bool ok) { reported = ok; };
    offers[0]->InvokeBuyEvent();
    EXPECT_TRUE(reported);
    EXPECT_EQ(boss->BoughtMoneyBoosts(), 1);

    auto rooms = boss->GetAllRoomOffers();
    ASSERT_FALSE(rooms.empty());
    rooms[0]->InvokeBuyEvent();  // no callback set: buys all the same
    EXPECT_TRUE(boss->IsRoomUpgradeUnlocked(rooms[0]->RoomStruct));
    // The next level of the same office has the same name but another price.
    EXPECT_FALSE(rooms[0]->Equals(*boss->GetAllRoomOffers().front()));
    EXPECT_TRUE(rooms[0]->Equals(*rooms[0]));
}

// --- Save --------------------------------------------------------------------------------

TEST_F(BossPointTest, SavedShopStateComesBackWhole) {
    SetBossPoints(1e7);
    // Unlike the 12 set before loading, so the value found afterwards must come from the record.
    factory->set_MaxLevels(15);
    boss->TryBuyGoldBoost({});
    boss->TryBuyGoldBoost({});
    boss->TryBuyScienceBoost({});
    boss->TryBuyNextLiftUnlock({});
    boss->TryBuyNextLiftUnlock({});
    boss->TryBuyLiftCabinUnlock({});
    // Buys level 3 directly, which makes the highest level differ from the number of owned keys.
    boss->TryBuyRoomUnlock({}, RoomUpgradeStruct(3, OfficeType::Trainer));
    boss->TryBuyNeedRoomUnlock({}, RoomUpgradeStruct(0, OfficeType::FunZone));
    boss->ForceUnlockEmployee(EmployeeSubType::Support_QA);

    game::SaveData data;
    boss->SaveCurrentProgress(data);
    EXPECT_EQ(data.MaxLevels, 15);
    EXPECT_EQ(data.MoneyBoosts, 2);
    EXPECT_EQ(data.ScienceBoosts, 1);
    EXPECT_EQ(data.UnlockedLift, 2);
    EXPECT_TRUE(data.LiftCabinUnlocked);

    // A second service begins with its own start state but works with the same factory. Whatever
    // it knows about purchases can only have come through the record.
    game::BossPointService restored;
    factory->set_MaxLevels(12);
    restored.LoadSave(data);
    EXPECT_EQ(factory->MaxLevels(), 15);
    EXPECT_EQ(restored.BoughtMoneyBoosts(), 2);
    EXPECT_EQ(restored.BoughtScienceBoosts(), 1);
    EXPECT_EQ(restored.LiftLevel(), 2);
    EXPECT_TRUE(restored.LiftCabinUnlocked());
    EXPECT_EQ(restored.UnlockedEmployees(), boss->UnlockedEmployees());
    EXPECT_TRUE(restored.IsEmployeeUnlocked(EmployeeSubType::Support_QA));
    EXPECT_TRUE(restored.IsRoomUpgradeUnlocked(RoomUpgradeStruct(3, OfficeType::Trainer)));
    // The record holds the owned keys, and the highest level per office is worked out from them on
    // loading.
    EXPECT_EQ(restored.UpgradedRoomLevels.at(OfficeType::Trainer), 3) << "the highest level follows the keys";
    EXPECT_TRUE(restored.IsNeedRoomUnlocked(RoomType::Funzone));
    EXPECT_FALSE(restored.IsNeedRoomUnlocked(RoomType::Diner));
}

TEST_F(BossPointTest, ARecordWithoutListsKeepsTheStartUnlocks) {
    const auto startUnlocked = boss->UnlockedEmployees();
    game::SaveData data;
    data.MaxLevels = 20;
    boss->LoadSave(data);
    // Fields the record does carry are applied, like the floor limit below, while missing lists
    // leave the start unlocks as they are and don't clear them.
    EXPECT_EQ(boss->UnlockedEmployees(), startUnlocked);
    EXPECT_EQ(factory->MaxLevels(), 20);
}

}  // namespace
}  // namespace rewards_test
