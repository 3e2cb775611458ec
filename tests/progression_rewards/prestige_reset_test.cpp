// What a prestige reset keeps of the rewards: boss points with the payout, tickets, the boss shop
// and timed buffs; until-reset buffs and the premium boosts are used up.
#include <gtest/gtest.h>

#include "config/load_parts_of_config.h"
#include "rewards_fixture.h"

namespace rewards_test {
namespace {

using game::HexavigesimalNumber;
using game::LoadPartsOfConfig;

// Sets up one of each kind of reward, pays out, resets the factory and then checks which of them
// are left.
TEST_F(RewardsTest, APrestigeResetPaysOutAndKeepsTicketsShopAndTimedBuffs) {
    game::Ticket kind(92000, 10, 0, 0, "Kept");
    game::TicketEffect effect;
    effect.EffectId = 103;
    effect.Amount = 0.25f;
    // Each effect slot gets the same 0.25, so the boost does not depend on which slot the first
    // level uses.
    kind.Effects.fill(effect);
    tickets->AllTickets[92000] = kind;
    tickets->UpgradeTicket(92000);

    SetBossPoints(10000);
    factory->set_MaxLevels(13);
    boss->TryBuyGoldBoost({});
    boss->TryBuyNextLiftUnlock({});
    boss->TryBuyNeedRoomUnlock({}, game::RoomUpgradeStruct(0, game::OfficeType::Kitchen));
    // A copy, so the comparison after the reset is against the earlier state.
    const auto unlocked = boss->UnlockedEmployees();
    // GetBuff takes 3 and 13, while the same buffs are looked up as 2 and 8 in the checks below.
    buffs->GetBuff(3, false);   // timed
    buffs->GetBuff(13, false);  // until reset
    users->User()->set_CurrentPremium(1000);
    ASSERT_TRUE(boss->BuyPremiumResetBoost());

    HexavigesimalNumber start(LoadPartsOfConfig::GeneralFactory.StartMoney);
    factory->SetMoney(start + HexavigesimalNumber(10000));
    factory->set_CurrentEmployees(5);
    // Read after the purchases, so the points spent on them stay out of the difference.
    const double pointsBefore = BossPointsValue();
    // Must come before ResetFactory, which removes the staff that the payout counts.
    ASSERT_TRUE(boss->PayOutReset());
    // A base of 20, times 1.25 for the ticket's boost, times 2 for the premium boost, makes 50.
    EXPECT_NEAR(BossPointsValue() - pointsBefore, 20 * 1.25 * 2, 1e-3);
    users->ResetFactory();

    EXPECT_EQ(users->User()->CurrentPremiumResetCounter, 0);
    EXPECT_EQ(users->User()->AmountResets, 1);
    EXPECT_EQ(tickets->AllTickets.at(92000).Level, 1);
    EXPECT_NEAR(tickets->GetTotalBossPointBoost().GetDouble(), 0.25, 1e-6);
    EXPECT_EQ(factory->MaxLevels(), 13);
    EXPECT_EQ(boss->BoughtMoneyBoosts(), 1);
    EXPECT_EQ(boss->LiftLevel(), 1);
    EXPECT_TRUE(boss->IsNeedRoomUnlocked(game::RoomType::Diner));
    EXPECT_EQ(boss->UnlockedEmployees(), unlocked);
    EXPECT_TRUE(buffs->IsBuffActive(2));
    EXPECT_FALSE(buffs->IsBuffActive(8));
    EXPECT_DOUBLE_EQ(boss->GetBossPointsForEmployees().GetDouble(), 0) << "the next run starts without staff";
}

}  // namespace
}  // namespace rewards_test
