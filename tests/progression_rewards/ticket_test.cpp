// Tickets: effect parsing, the upgrade ladder, every effect getter, adding cards with the upgrade
// popup, restore and save.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "config/load_parts_of_config.h"
#include "framework/popup/popup_module.h"
#include "framework/registry/module_manager.h"
#include "rewards_fixture.h"
#include "ui/shop/ticket_upgrade_popups.h"

namespace rewards_test {
namespace {

using game::Employee;
using game::EmployeeSubType;
using game::OfferType;
using game::RoomType;
using game::Ticket;
using game::TicketEffect;

// Fills the fields directly instead of parsing text, so tests can also build combinations that
// cannot be recorded and see how an upgrade deals with them.
game::TicketEffect Effect(int effectId, int employeeId, float amount) {
    TicketEffect e;
    e.EffectId = effectId;
    e.EmployeeId = employeeId;
    e.Amount = amount;
    return e;
}

// Gives tests tickets of their own, with chosen effects, cards and levels. Their ids lie far above
// those of the shipped tickets used in these tests, so the two do not mix.
class TicketTest : public RewardsTest {
  protected:
    /// A ticket whose five levels all carry the same effect.
    Ticket& AddKind(int id, const TicketEffect& effect, int cards = 0, int level = 0) {
        Ticket ticket(id, cards, level, 0, "Test ticket " + std::to_string(id));
        ticket.Effects.fill(effect);
        // Returns the element inside the service's map and not the local copy, so a test sees
        // later upgrades and can change cards or level directly. An existing ticket with the same
        // id is replaced.
        return tickets->AllTickets[id] = ticket;
    }
    game::PopupModule* RegisterPopups() {
        auto* module = game::PopupModule::CreateInScene();
        game::ModuleManager::RegisterModule<game::IPopupModule>(module);
        return module;
    }
};

// --- Parsing -----------------------------------------------------------------------------

TEST_F(TicketTest, EffectTextTakesDecimalPointOrCommaAndThePercentageFlagOfItsEffect) {
    TicketEffect point("103;0;0.1");
    // The comma form has to give 0.15; a parser that stopped at the comma would read 0 and
    // silently make the ticket worthless.
    TicketEffect comma("103;0;0,15");
    TicketEffect capacity("121;0;2");
    EXPECT_EQ(point.EffectId, 103);
    EXPECT_FLOAT_EQ(point.Amount, 0.1f);
    EXPECT_FLOAT_EQ(comma.Amount, 0.15f);
    // The text has only three fields, effect, employee and amount, so the flag must follow from
    // the effect id: 103 is a percentage, while the capacity effect 121 is a plain number.
    EXPECT_TRUE(point.Percentage);
    EXPECT_FALSE(capacity.Percentage);
    TicketEffect bubble("7;62;0.5");
    EXPECT_EQ(bubble.EmployeeId, 62);
}

TEST_F(TicketTest, MalformedEffectTextsAreRejected) {
    // In order: a missing amount, an empty text, a non-numeric effect, employee and amount, and an
    // effect id that is not known.
    for (const char* text : {"103;0", "", "x;0;1", "103;y;1", "103;0;much", "999;0;1"})
        EXPECT_THROW(TicketEffect{text}, std::invalid_argument) << text;
}

// --- Upgrades ----------------------------------------------------------------------------

TEST_F(TicketTest, ClimbFromLevelZeroToFiveCosts10_20_50_100_150Cards) {
    // The five prices add up to 10 + 20 + 50 + 100 + 150 = 330, so the last upgrade must leave
    // exactly no cards.
    AddKind(90001, Effect(103, 0, 0.01f), 330);
    int changed = 0;
    // The change event has to name the upgraded ticket, and its count shows one call per
    // successful upgrade.
    tickets->EventTicketChanged.Add([&](int id) {
        EXPECT_EQ(id, 90001);
        ++changed;
    });
    const int expectedCards[] = {320, 300, 250, 150, 0};
    for (int level = 0; level < 5; ++level) {
        tickets->UpgradeTicket(90001);
        const Ticket& t = tickets->AllTickets.at(90001);
        EXPECT_EQ(t.Level, level + 1);
        EXPECT_EQ(t.CurrentAmount, expectedCards[level]) << "after the upgrade to level " << level + 1;
    }
    EXPECT_EQ(changed, 5);
    // Each of the five levels adds 0.01, so the getter holds the sum of all levels and not just
    // the latest amount.
    EXPECT_NEAR(tickets->GetTotalBossPointBoost().GetDouble(), 0.05, 1e-6);

    Ticket& top = tickets->AllTickets.at(90001);
    // Far more cards than any level costs, so only the level limit can stop this upgrade. The
    // event count stays at 5 as well.
    top.CurrentAmount = 1000;
    EXPECT_FALSE(top.CanBeUpgraded());
    tickets->UpgradeTicket(90001);
    EXPECT_EQ(top.Level, 5);
    EXPECT_EQ(top.CurrentAmount, 1000) << "a ticket at the top level keeps its cards";
    EXPECT_EQ(changed, 5);
}

TEST_F(TicketTest, TooFewCardsChangeNothing) {
    // Going from level 1 to 2 costs 20 cards, so 19 is one short. The boost must stay at 0 too: a
    // refused upgrade applies no effect.
    Ticket& t = AddKind(90002, Effect(103, 0, 0.1f), 19, 1);
    EXPECT_FALSE(t.CanBeUpgraded());
    EXPECT_FALSE(t.Upgrade());
    EXPECT_EQ(t.Level, 1);
    EXPECT_EQ(t.CurrentAmount, 19);
    EXPECT_DOUBLE_EQ(tickets->GetTotalBossPointBoost().GetDouble(), 0.0);
}

TEST_F(TicketTest, StillNeedsTicketsCountsTheCardsOfTheRemainingLevels) {
    // From level 3 the remaining levels cost 100 + 150 = 250 cards. 249 still leaves a need, 250
    // does not, and at level 5 there is none even without cards.
    Ticket& t = AddKind(90003, Effect(103, 0, 0.1f), 249, 3);
    EXPECT_TRUE(t.StillNeedsTickets());
    t.CurrentAmount = 250;
    EXPECT_FALSE(t.StillNeedsTickets());
    t.Level = 5;
    t.CurrentAmount = 0;
    EXPECT_FALSE(t.StillNeedsTickets());
}

TEST_F(TicketTest, AnEffectThatCannotBeRecordedKeepsTheCards) {
    // Effect 8 has no table, role 0 is no role of the role tables, 13 maps to no bubble sub-type.
    const TicketEffect faulty[] = {Effect(8, 0, 0.1f), Effect(1, 0, 0.1f), Effect(7, 13, 0.1f), Effect(110, 0, 0.1f)};
    int id = 90010;
    for (const TicketEffect& e : faulty) {
        // Ten cards pay for the first level, so nothing but the effect can hold the upgrade back.
        // Level and cards are both checked because a half-done upgrade would cost the player cards
        // for nothing.
        Ticket& t = AddKind(id, e, 10);
        tickets->UpgradeTicket(id);
        EXPECT_EQ(t.Level, 0) << "effect " << e.EffectId;
        EXPECT_EQ(t.CurrentAmount, 10) << "effect " << e.EffectId;
        ++id;
    }
    // A lower bound, one message for each of the four effects; further matching lines in the log
    // do not matter.
    EXPECT_GE(log().Count("Ticket effect not applied", engine::LogType::Error), 4);
    EXPECT_TRUE(log().Contains(game::TicketService::WrongEmployeeIdError));
}

// Unlike the faulty effects above, an effect that leaves no table entry is accepted here: the
// level rises and the ten cards are spent.
TEST_F(TicketTest, SpyEffectsRecordNothingButTheLevelCounts) {
    Ticket& t = AddKind(90020, Effect(301, 0, 5), 10);
    tickets->UpgradeTicket(90020);
    EXPECT_EQ(t.Level, 1);
    EXPECT_EQ(t.CurrentAmount, 0);
}

// A ticket id that is not in the map raises instead of creating an empty ticket, which a plain
// index into the map would do.
TEST_F(TicketTest, UnknownTicketIdsAreLookupErrors) {
    EXPECT_THROW(tickets->AddTicket(424242, 5), std::out_of_range);
    EXPECT_THROW(tickets->UpgradeTicket(424242), std::out_of_range);
}

TEST_F(TicketTest, TwoTicketsAddUpIntoOneEntry) {
    AddKind(90030, TicketEffect("103;0;0.1"), 10);
    // The second amount comes from a text with a decimal comma, so 0.1 + 0.15 = 0.25 also shows
    // both notations ending up in the same sum.
    AddKind(90031, TicketEffect("103;0;0,15"), 10);
    tickets->UpgradeTicket(90030);
    tickets->UpgradeTicket(90031);
    EXPECT_NEAR(tickets->GetTotalBossPointBoost().GetDouble(), 0.25, 1e-6);
}

// --- Getters -----------------------------------------------------------------------------

TEST_F(TicketTest, WithoutTicketsTheGettersGiveTheirNeutralValues) {
    // The offline multipliers start at 1.5 and 1.7, and ticket amounts are added to these bases;
    // the getter cases further down expect 1.5 + 0.25 = 1.75 and 1.7 + 0.3 = 2.
    EXPECT_NEAR(tickets->GetOfflineCashMulti().GetDouble(), 1.5, 1e-6);
    EXPECT_NEAR(tickets->GetOfflineScienceMulti().GetDouble(), 1.7, 1e-6);
    EXPECT_DOUBLE_EQ(tickets->GetTotalBossPointBoost().GetDouble(), 0);
    EXPECT_DOUBLE_EQ(tickets->GetTotalScienceBoost().GetDouble(), 0);
    // Walks the numeric values 0 to 19 of the sub-type enum, so a value without a table entry must
    // also give the neutral factor 1 and not raise.
    for (int v = 0; v <= 19; ++v) EXPECT_FLOAT_EQ(tickets->GetBubbleBonus(static_cast<EmployeeSubType>(v)), 1.f);
    EXPECT_FLOAT_EQ(tickets->GetMovementSpeed(Employee::Lead), 1.5f);
    EXPECT_FLOAT_EQ(tickets->GetMovementSpeed(Employee::Default), 1.5f);
    EXPECT_FLOAT_EQ(tickets->GetWorkTimeMultiplier(Employee::Artist), 1.f);
    for (RoomType room : {RoomType::Diner, RoomType::Toilet, RoomType::Funzone, RoomType::Office})
        EXPECT_FLOAT_EQ(tickets->GetSpecialRoomModifier(room, Employee::Artist), 1.f);
    EXPECT_EQ(tickets->GetNeedRoomUpgrades(RoomType::Office), 0);
    EXPECT_FLOAT_EQ(tickets->GetGoodieBoxOfferBonusValue(OfferType::HardCurrencyOffer), 0);
    EXPECT_FLOAT_EQ(tickets->GetInvestorBonus(503), 0);
    // The investor getter gives 0 for a known effect without tickets but raises for an id outside
    // its table, so callers must pass one of the effect ids.
    EXPECT_THROW(tickets->GetInvestorBonus(505), std::out_of_range);
    // The walking speed accepts the Default role and returns the base speed, whereas the work
    // multiplier has no entry for that role and raises.
    EXPECT_THROW(tickets->GetWorkMulti(Employee::Default), std::out_of_range);
}

TEST_F(TicketTest, TheWalkingSpeedFollowsEachLevelAndTheBaseSpeedAfterBeingRead) {
    // Read first, so that a speed worked out before a change would be handed out again.
    ASSERT_FLOAT_EQ(tickets->GetMovementSpeed(Employee::Programmer), 1.5f);
    AddKind(90045, Effect(1, 6, 0.2f), 1000);
    tickets->UpgradeTicket(90045);
    EXPECT_FLOAT_EQ(tickets->GetMovementSpeed(Employee::Programmer), 1.5f * 1.2f);
    // Levels add up before they multiply the base: two levels of 0.2 give 1.5 x 1.4, not 1.5 x 1.2
    // x 1.2.
    tickets->UpgradeTicket(90045);
    EXPECT_FLOAT_EQ(tickets->GetMovementSpeed(Employee::Programmer), 1.5f * 1.4f);
    EXPECT_FLOAT_EQ(tickets->GetMovementSpeed(Employee::Artist), 1.5f);

    // A reference into the shared configuration, so the changes below affect the whole process and
    // the old value has to be put back. The checks in between are EXPECTs, which do not leave the
    // test when they fail, so the restoring line is still reached.
    float& base = game::LoadPartsOfConfig::GeneralEmployee.BaseMovementSpeed;
    const float saved = base;
    base = 2.f;
    // The two levels reached earlier stay in force while the base changes, so the speed must
    // combine the current base with the stored sum.
    EXPECT_FLOAT_EQ(tickets->GetMovementSpeed(Employee::Programmer), 2.f * 1.4f);
    EXPECT_FLOAT_EQ(tickets->GetMovementSpeed(Employee::Artist), 2.f);
    base = -0.f;
    // Negative and positive zero compare equal, so only the sign bit can tell whether the base
    // value was passed through unchanged.
    EXPECT_TRUE(std::signbit(tickets->GetMovementSpeed(Employee::Artist))) << "the base's sign is kept";
    base = saved;
}

TEST_F(TicketTest, CriticalChanceIsComparedWithAUniformDraw) {
    // A chance of 1 for role 6, the programmer, must succeed on every draw, while the artist keeps
    // a chance of 0.
    AddKind(90040, Effect(3, 6, 1.f), 10);
    tickets->UpgradeTicket(90040);
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(tickets->GetCrit(Employee::Programmer));
    int crits = 0;
    // The comparison counts a draw equal to the chance as a success, so a chance of 0 can succeed
    // on a draw of exactly 0. The limit of 2 in 200 allows for that without hiding a real chance.
    for (int i = 0; i < 200; ++i) crits += tickets->GetCrit(Employee::Artist) ? 1 : 0;
    EXPECT_LE(crits, 2) << "a chance of 0 is a critical success only on a draw of exactly 0";
}

// One effect and the getter it must reach.
struct GetterCase {
    std::string name;
    TicketEffect effect;
    // Returns double whatever the getter's own type is, so integers, floats and big numbers can
    // share one comparison.
    std::function<double(const game::TicketService&)> read;
    double expected;
};

class TicketGetterTest : public TicketTest, public ::testing::WithParamInterface<GetterCase> {};

TEST_P(TicketGetterTest, ALevelAddsItsAmountToItsGetter) {
    const GetterCase& c = GetParam();
    // Ten cards pay for exactly one level, so the expected value contains the effect's amount
    // once.
    AddKind(90050, c.effect, 10);
    tickets->UpgradeTicket(90050);
    ASSERT_EQ(tickets->AllTickets.at(90050).Level, 1);
    EXPECT_NEAR(c.read(*tickets), c.expected, 1e-5);
}

using TS = game::TicketService;
// The getters combine the amount in different ways. Speed multiplies the base by 1 + amount, room
// times use 1 - amount and stop at 0 (1 - 1.2 gives 0), bubbles give 1 + amount, and capacities
// drop the fraction, so 2.7 counts as 2. The cases for another role or room check that an effect
// does not spill over to its neighbours.
INSTANTIATE_TEST_SUITE_P(
    EveryGetter, TicketGetterTest,
    ::testing::Values(
        GetterCase{"MovementSpeed", Effect(1, 6, 0.2f),
                   [](const TS& s) { return s.GetMovementSpeed(Employee::Programmer); }, 1.5 * 1.2},
        GetterCase{"MovementSpeedOfOtherRole", Effect(1, 6, 0.2f),
                   [](const TS& s) { return s.GetMovementSpeed(Employee::Artist); }, 1.5},
        GetterCase{"WorkMulti", Effect(2, 6, 0.3f), [](const TS& s) { return s.GetWorkMulti(Employee::Programmer); },
                   0.3},
        GetterCase{"ToiletTime", Effect(4, 5, 0.25f),
                   [](const TS& s) { return s.GetSpecialRoomModifier(RoomType::Toilet, Employee::Marketing); }, 0.75},
        GetterCase{"FunZoneTime", Effect(5, 5, 0.4f),
                   [](const TS& s) { return s.GetSpecialRoomModifier(RoomType::Funzone, Employee::Marketing); }, 0.6},
        GetterCase{"KitchenTimeNeverBelowZero", Effect(6, 5, 1.2f),
                   [](const TS& s) { return s.GetSpecialRoomModifier(RoomType::Diner, Employee::Marketing); }, 0.0},
        GetterCase{"KitchenTimeLeavesToilets", Effect(6, 5, 0.5f),
                   [](const TS& s) { return s.GetSpecialRoomModifier(RoomType::Toilet, Employee::Marketing); }, 1.0},
        GetterCase{"BubbleOfSpecialisation", Effect(7, 62, 0.5f),
                   [](const TS& s) { return s.GetBubbleBonus(EmployeeSubType::Programmer_Backend); }, 1.5},
        GetterCase{"BubbleOfBasicSubType", Effect(7, 4, 0.25f),
                   [](const TS& s) { return s.GetBubbleBonus(EmployeeSubType::Basis_Lead); }, 1.25},
        GetterCase{"OfflineCash", Effect(101, 0, 0.25f),
                   [](const TS& s) { return s.GetOfflineCashMulti().GetDouble(); }, 1.75},
        GetterCase{"OfflineScience", Effect(102, 0, 0.3f),
                   [](const TS& s) { return s.GetOfflineScienceMulti().GetDouble(); }, 2.0},
        GetterCase{"BossPointBoost", Effect(103, 0, 0.1f),
                   [](const TS& s) { return s.GetTotalBossPointBoost().GetDouble(); }, 0.1},
        GetterCase{"ScienceBoost", Effect(104, 0, 0.2f),
                   [](const TS& s) { return s.GetTotalScienceBoost().GetDouble(); }, 0.2},
        GetterCase{"KitchenCapacityTruncated", Effect(121, 0, 2.7f),
                   [](const TS& s) { return s.GetNeedRoomUpgrades(RoomType::Diner); }, 2},
        GetterCase{"ToiletCapacity", Effect(122, 0, 1.f),
                   [](const TS& s) { return s.GetNeedRoomUpgrades(RoomType::Toilet); }, 1},
        GetterCase{"FunZoneCapacity", Effect(123, 0, 3.f),
                   [](const TS& s) { return s.GetNeedRoomUpgrades(RoomType::Funzone); }, 3},
        GetterCase{"GoodyBoxWait", Effect(201, 0, 30.f), [](const TS& s) { return s.GetGoodieBoxtimeReduction(); }, 30},
        GetterCase{"GoodyBoxBossPoints", Effect(202, 0, 5.f),
                   [](const TS& s) { return s.GetGoodieBoxOfferBonusValue(OfferType::BossPointOffer); }, 5},
        GetterCase{"GoodyBoxMoney", Effect(203, 0, 6.f),
                   [](const TS& s) { return s.GetGoodieBoxOfferBonusValue(OfferType::SoftCurrencyOffer); }, 6},
        GetterCase{"GoodyBoxScience", Effect(204, 0, 7.f),
                   [](const TS& s) { return s.GetGoodieBoxOfferBonusValue(OfferType::ScienceOffer); }, 7},
        GetterCase{"VendingCharges", Effect(401, 0, 2.f), [](const TS& s) { return s.GetVendingMachineBonus(401); }, 2},
        GetterCase{"VendingPrice", Effect(402, 0, 0.1f), [](const TS& s) { return s.GetVendingMachineBonus(402); },
                   0.1},
        GetterCase{"InvestorChance", Effect(501, 0, 0.05f), [](const TS& s) { return s.GetInvestorBonus(501); }, 0.05},
        GetterCase{"InvestorPoints", Effect(502, 0, 3.f), [](const TS& s) { return s.GetInvestorBonus(502); }, 3},
        GetterCase{"InvestorTicks", Effect(503, 0, 2.f), [](const TS& s) { return s.GetInvestorBonus(503); }, 2},
        GetterCase{"InvestorCooldown", Effect(504, 0, 60.f), [](const TS& s) { return s.GetInvestorBonus(504); }, 60}),
    [](const ::testing::TestParamInfo<GetterCase>& info) { return info.param.name; });

// Covers roles 1 to 9; the Default role is not read here.
TEST_F(TicketTest, WorkingHoursEntryIsReadAsAFactor) {
    // No effect id raises the working-hours table, so the factor stays 1 for every role.
    for (int role = 1; role <= 9; ++role)
        EXPECT_FLOAT_EQ(tickets->GetWorkTimeMultiplier(static_cast<Employee>(role)), 1.f);
}

// A one-digit id names a role's basic sub-type. In a two-digit id the first digit is the role and
// the second one of its specialisations: 6 is the basic programmer, 61 the frontend and 62 the
// backend one.
TEST_F(TicketTest, EmployeeIdsMapToSubTypes) {
    const std::pair<int, EmployeeSubType> cases[] = {
        {1, EmployeeSubType::Basis_Artist},         {2, EmployeeSubType::Basis_Designer},
        {4, EmployeeSubType::Basis_Lead},           {5, EmployeeSubType::Basis_Marketing},
        {6, EmployeeSubType::Basis_Programmer},     {9, EmployeeSubType::Basis_Support},
        {11, EmployeeSubType::Artist_3D},           {12, EmployeeSubType::Artist_Sound},
        {21, EmployeeSubType::Designer_Level},      {22, EmployeeSubType::Designer_Writer},
        {51, EmployeeSubType::Marketing_Online},    {52, EmployeeSubType::Marketing_Social},
        {61, EmployeeSubType::Programmer_Frontend}, {62, EmployeeSubType::Programmer_Backend},
        {91, EmployeeSubType::Support_QA},          {92, EmployeeSubType::Support_Admin}};
    for (auto [id, type] : cases) EXPECT_EQ(game::TicketService::GetSubTypeByEmployeeId(id), type) << id;
    // An id outside the table falls back to Other and logs an error instead of raising. The count
    // of 1 also shows that the ids in the loop above were mapped without any message.
    EXPECT_EQ(game::TicketService::GetSubTypeByEmployeeId(3), EmployeeSubType::Other);
    EXPECT_EQ(log().Count(game::TicketService::WrongEmployeeIdError, engine::LogType::Error), 1);
}

// --- Adding cards and the popup ----------------------------------------------------------

TEST_F(TicketTest, AddingEnoughCardsOpensTheUpgradePopupOnLayerFour) {
    // Registered before cards are added, because the popup can only be created through the module.
    RegisterPopups();
    AddKind(90060, Effect(103, 0, 0.1f));
    AddKind(90061, Effect(103, 0, 0.1f));
    std::vector<int> changed;
    std::vector<game::IPopup*> opened;
    tickets->EventTicketChanged.Add([&](int id) { changed.push_back(id); });
    tickets->EventTicketPopupOpened.Add([&](game::IPopup* p) { opened.push_back(p); });

    // Nine cards are one short of the first level's price, so the change is announced but no popup
    // opens.
    tickets->AddTicket(90061, 9);
    EXPECT_EQ(changed, std::vector<int>{90061});
    EXPECT_TRUE(opened.empty());

    // Ten cards reach the price exactly, and that is already enough to open the popup.
    tickets->AddTicket(90060, 10);
    EXPECT_EQ(changed, (std::vector<int>{90061, 90060}));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->Layer(), 4);
    EXPECT_EQ(opened[0]->GetGameObject()->name(), "UITicketUpgradeNew");
    // The event hands out the popup interface; the cast gives access to the ticket and the text it
    // shows.
    auto* upgrade = dynamic_cast<game::UITicketUpgradeNew*>(opened[0]);
    ASSERT_NE(upgrade, nullptr);
    // The popup points at the ticket in the service's map and not at a copy, so an upgrade from
    // the popup acts on the real ticket.
    EXPECT_EQ(upgrade->ticket, &tickets->AllTickets.at(90060));
    // Shows the cards held against the price of the next level.
    EXPECT_EQ(upgrade->ProgressText.get()->text(), "10 / 10");
}

TEST_F(TicketTest, ATopLevelTicketOpensTheMaxPopup) {
    RegisterPopups();
    // At level 5 there is no next level to pay for, so OpenUpgradePopup has to choose the other
    // popup, whatever number of cards is held.
    Ticket& t = AddKind(90070, Effect(103, 0, 0.1f), 3, 5);
    game::IPopup* popup = tickets->OpenUpgradePopup(t);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetGameObject()->name(), "UITicketUpgradeMax");
}

TEST_F(TicketTest, WithoutAPopupModuleAddingCardsStillWorks) {
    AddKind(90080, Effect(103, 0, 0.1f));
    // Ten cards are enough for an upgrade, so the code that would open the popup is reached. With
    // no module registered by this test, the cards must still be booked.
    tickets->AddTicket(90080, 10);
    EXPECT_EQ(tickets->AllTickets.at(90080).CurrentAmount, 10);
}

// --- Restore and save --------------------------------------------------------------------

TEST_F(TicketTest, RestoreSetsCardsAndLevelsAppliesReachedLevelsAndDropsUnknownTickets) {
    Ticket& t = AddKind(90090, Effect(103, 0, 0.1f));
    // Gives the third level a different effect, so that applying the first level's effect three
    // times would be noticed.
    t.Effects[2] = Effect(121, 0, 2);
    AddKind(90091, Effect(104, 0, 0.5f));
    // Each record holds ticket id, cards and level. The unknown ticket stands between two known
    // ones, so dropping it must not end the loading early.
    tickets->LoadTickets({{90090, 7, 3}, {777777, 50, 2}, {90091, 12, 0}});

    EXPECT_EQ(t.Level, 3);
    EXPECT_EQ(t.CurrentAmount, 7);
    // Levels 1 and 2 add 0.1 each, and level 3 adds the kitchen capacity of 2. Restoring spends no
    // cards: the 7 from the record stay.
    EXPECT_NEAR(tickets->GetTotalBossPointBoost().GetDouble(), 0.2, 1e-6);
    EXPECT_EQ(tickets->GetNeedRoomUpgrades(RoomType::Diner), 2);
    EXPECT_DOUBLE_EQ(tickets->GetTotalScienceBoost().GetDouble(), 0) << "level 0 applies nothing";

    // Saving writes one record per known ticket, including those without cards, so the count
    // equals the map's size and the dropped ticket does not return.
    std::vector<game::TicketSaveData> saved = tickets->GetSaveData();
    EXPECT_EQ(saved.size(), tickets->AllTickets.size());
    bool found = false;
    for (const auto& record : saved) {
        EXPECT_NE(record.TicketId, 777777);
        if (record.TicketId == 90090) {
            found = true;
            // The record comes back exactly as it was loaded, so loading and saving again does not
            // change a ticket.
            EXPECT_EQ(record, (game::TicketSaveData{90090, 7, 3}));
        }
    }
    EXPECT_TRUE(found);
}

// Levels come from the save record and may lie outside the ladder, while a ticket carries effects
// for only five levels. Level 9 is therefore held to 5, giving 5 x 0.1 = 0.5, and level -2 to 0,
// which applies nothing.
TEST_F(TicketTest, ARestoredLevelOutsideZeroToFiveIsHeldToTheLadder) {
    Ticket& high = AddKind(90100, Effect(103, 0, 0.1f));
    Ticket& low = AddKind(90101, Effect(104, 0, 0.1f));
    tickets->LoadTickets({{90100, 0, 9}, {90101, 0, -2}});
    EXPECT_EQ(high.Level, 5);
    EXPECT_EQ(low.Level, 0);
    EXPECT_NEAR(tickets->GetTotalBossPointBoost().GetDouble(), 0.5, 1e-6) << "five levels applied, no more";
    EXPECT_DOUBLE_EQ(tickets->GetTotalScienceBoost().GetDouble(), 0);
}

TEST_F(TicketTest, ShippedTicketsAreKnownAtLevelZeroWithoutCards) {
    // Without this check an empty map would let the loop below pass without having tested
    // anything.
    ASSERT_FALSE(tickets->AllTickets.empty());
    for (const auto& [id, ticket] : tickets->AllTickets) {
        // Key and ticket id must agree, because code that holds only a ticket, such as an offer,
        // uses its id to find the entry again.
        EXPECT_EQ(ticket.ID, id);
        EXPECT_EQ(ticket.Level, 0);
        EXPECT_EQ(ticket.CurrentAmount, 0);
    }
}

}  // namespace
}  // namespace rewards_test
