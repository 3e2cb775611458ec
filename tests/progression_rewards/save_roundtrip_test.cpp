// Tickets, the boss shop and running buffs through the save record's JSON form and back.
#include <gtest/gtest.h>

#include "config/load_parts_of_config.h"
#include "engine/io/json.h"
#include "rewards_fixture.h"
#include "simulation/save/save_data.h"

namespace rewards_test {
namespace {

using game::EmployeeSubType;
using game::OfficeType;
using game::RoomUpgradeStruct;

// Three services write into one record, which passes through JSON text, and new ticket and
// boss-point services load the result, so their state can only come from the record.
TEST_F(RewardsTest, ProgressSurvivesTheSaveRecordsJson) {
    // Tickets: one kind with cards and two levels reached.
    game::Ticket kind(91000, 0, 0, 0, "Round trip");
    game::TicketEffect effect;
    effect.EffectId = 103;
    effect.Amount = 0.1f;
    kind.Effects.fill(effect);
    tickets->AllTickets[91000] = kind;
    tickets->AddTicket(91000, 40);
    // The two levels cost 10 and 20 cards, so 40 cards end as level 2 with 10 left, the amount
    // expected after loading.
    tickets->UpgradeTicket(91000);
    tickets->UpgradeTicket(91000);
    ASSERT_EQ(tickets->AllTickets.at(91000).Level, 2);

    // Boss shop.
    SetBossPoints(1e6);
    factory->set_MaxLevels(14);
    boss->TryBuyGoldBoost({});
    boss->TryBuyNextLiftUnlock({});
    boss->TryBuyRoomUnlock({}, RoomUpgradeStruct(1, OfficeType::Programmer));
    boss->TryBuyNeedRoomUnlock({}, RoomUpgradeStruct(0, OfficeType::Toilet));
    boss->ForceUnlockEmployee(EmployeeSubType::Designer_Level);

    // Buffs: a timed one and an until-reset one.
    buffs->GetBuff(9, false);
    buffs->GetBuff(12, false);

    game::SaveData out;
    boss->SaveCurrentProgress(out);
    out.SavedBuffs = buffs->GetSaveBuffs();
    out.TicketSave = tickets->GetSaveData();
    game::SaveData in;
    engine::json::Read(engine::json::Parse(engine::json::Write(out).dump()), in);

    game::TicketService freshTickets;
    // The map received a copy of `kind`, so `kind` itself is still at level 0 without cards. The
    // boost of 2 x 0.1 = 0.2 therefore shows that loading applies the reached levels again.
    freshTickets.AllTickets[91000] = kind;
    freshTickets.LoadTickets(in.TicketSave);
    EXPECT_EQ(freshTickets.AllTickets.at(91000).Level, 2);
    EXPECT_EQ(freshTickets.AllTickets.at(91000).CurrentAmount, 10);
    EXPECT_NEAR(freshTickets.GetTotalBossPointBoost().GetDouble(), 0.2, 1e-6);

    game::BossPointService freshBoss;
    // Lowered from the 14 that was saved, so reading 14 after the load proves that the record
    // restored it.
    factory->set_MaxLevels(12);
    freshBoss.LoadSave(in);
    EXPECT_EQ(factory->MaxLevels(), 14);
    EXPECT_EQ(freshBoss.BoughtMoneyBoosts(), 1);
    EXPECT_EQ(freshBoss.LiftLevel(), 1);
    EXPECT_TRUE(freshBoss.IsRoomUpgradeUnlocked(RoomUpgradeStruct(1, OfficeType::Programmer)));
    EXPECT_TRUE(freshBoss.IsNeedRoomUnlocked(game::RoomType::Toilet));
    EXPECT_TRUE(freshBoss.IsEmployeeUnlocked(EmployeeSubType::Designer_Level));

    const auto saved = buffs->GetSaveBuffs();
    users->EventReset.Invoke();
    // Buff 6 has to be inactive first, or the checks below could pass on the buffs still running
    // from before the save.
    buffs->LoadSavedBuffs({{6, 0}});
    ASSERT_FALSE(buffs->IsBuffActive(6));
    buffs->LoadSavedBuffs(in.SavedBuffs);
    EXPECT_EQ(buffs->GetSaveBuffs(), saved);
    EXPECT_TRUE(buffs->IsBuffActive(6));
    EXPECT_TRUE(buffs->IsBuffActiveShopId(12));
}

}  // namespace
}  // namespace rewards_test
