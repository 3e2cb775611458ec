// Buffs: the two tables, buying and granting, the real-time countdown, the effect factors, the
// one-time TripleA, until-reset buffs, quest offers, save and restore.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/core/time.h"
#include "rewards_fixture.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/tower/factory_behaviour.h"

namespace rewards_test {
namespace {

using game::BuffService;
using game::EffectType;
using game::Employee;
using game::HexavigesimalNumber;
using game::LoadPartsOfConfig;
using game::MiniQuestTrigger;

// Records the ids raised by the start and end events, in order, so tests can check both which
// buffs reported and how often. These are internal buff ids; BuyBuff and GetBuff take shop ids
// instead, and the two differ: shop 3 and 4 both feed internal 2.
class BuffTest : public RewardsTest {
  protected:
    void SetUp() override {
        RewardsTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the lines below would go on to use a service that may not have been set up.
        if (HasFatalFailure()) return;
        buffs->EventNewBuffStarted.Add([this](int id) { started.push_back(id); });
        buffs->EventBuffEnded.Add([this](int id) { ended.push_back(id); });
    }
    // Takes an internal id; passing a shop id would read a different buff or throw from at().
    float Remaining(int internalId) const { return buffs->GetAllInternalBuffs().at(internalId).RemainingDuration; }
    void SetPremium(int value) { users->User()->set_CurrentPremium(value); }
    int Premium() const { return users->User()->CurrentPremium(); }

    std::vector<int> started, ended;
};

TEST_F(BuffTest, TablesHoldNineRunningBuffsAndFourteenOffers) {
    std::vector<int> saveOrder;
    for (const auto& entry : buffs->GetSaveBuffs()) {
        saveOrder.push_back(entry.BuffId);
        EXPECT_FLOAT_EQ(entry.RemainingTime, 0);
    }
    // The save order is not numeric: 7 comes last, after 9, and there is no internal buff 1. Idle
    // buffs are listed too, with zero time left.
    EXPECT_EQ(saveOrder, (std::vector<int>{0, 2, 3, 4, 5, 6, 8, 9, 7}));

    const auto& offers = buffs->GetAllShopBuffs();
    EXPECT_EQ(offers.size(), 14u);
    // Shop id 2 is a gap in the numbering, which the tests for unknown ids rely on.
    EXPECT_EQ(offers.count(2), 0u);
    const auto& p = LoadPartsOfConfig::PremiumPrice;
    EXPECT_EQ(offers.at(4).Price, p.ABDarkMagicFourPack);
    EXPECT_FLOAT_EQ(offers.at(4).Duration, 4 * p.ABDarkMagicDuration);
    EXPECT_EQ(offers.at(4).InternalBuffId, 2);
    EXPECT_TRUE(offers.at(4).ShowDiscountBadge);
    EXPECT_EQ(offers.at(11).InternalBuffId, 5);
    EXPECT_EQ(offers.at(11).EffectType, EffectType::OneTime);
    EXPECT_EQ(offers.at(12).InternalBuffId, 7);
    EXPECT_EQ(offers.at(13).InternalBuffId, 8);
    EXPECT_EQ(offers.at(14).InternalBuffId, 9);
    for (const auto& [id, offer] : offers) EXPECT_EQ(offer.Type, game::OfferType::HardCurrencyOffer) << id;
}

TEST_F(BuffTest, BuyingTwiceExtendsOneRunningBuffAndAppliesEachTime) {
    const auto& offer = buffs->GetAllShopBuffs().at(0);
    // Pays for two purchases and leaves 3 over, so a missed or doubled charge shows in the
    // balance.
    SetPremium(2 * offer.Price + 3);
    EXPECT_TRUE(buffs->BuyBuff(0));
    EXPECT_TRUE(buffs->BuyBuff(0));
    EXPECT_EQ(Premium(), 3);
    EXPECT_NEAR(Remaining(0), 2 * offer.Duration, 1e-4);
    // The start event comes with each purchase, also when the buff is already running and just
    // gets longer.
    EXPECT_EQ(started, (std::vector<int>{0, 0}));
    EXPECT_TRUE(buffs->IsBuffActive(0));
    EXPECT_TRUE(buffs->IsBuffActiveShopId(1)) << "the week offer feeds the same running buff";
    EXPECT_FLOAT_EQ(BuffService::SpeedModifier, LoadPartsOfConfig::PremiumPrice.SkipASpeedboost);
    EXPECT_EQ(buffs->GetEmployeeBuffEffectId(Employee::Janitor), 4);
}

TEST_F(BuffTest, AnUnaffordableOfferGrantsNothing) {
    // One short of the price is the closest failing balance; the refused purchase must leave it
    // untouched, raise no event and keep the factor at its neutral 1.
    SetPremium(buffs->GetAllShopBuffs().at(3).Price - 1);
    EXPECT_FALSE(buffs->BuyBuff(3));
    EXPECT_EQ(Premium(), buffs->GetAllShopBuffs().at(3).Price - 1);
    EXPECT_FALSE(buffs->IsBuffActive(2));
    EXPECT_TRUE(started.empty());
    EXPECT_FLOAT_EQ(BuffService::ProgrammerExtraSpeed, 1);
}

TEST_F(BuffTest, AFourPackLastsAsLongAsFourSingles) {
    buffs->GetBuff(4, false);
    const float pack = Remaining(2);
    for (int i = 0; i < 4; ++i) buffs->GetBuff(3, false);
    // Grants add to the time left: the pack plus four singles of a quarter pack each make two
    // packs.
    EXPECT_NEAR(Remaining(2), 2 * pack, 1e-4);
}

TEST_F(BuffTest, UnknownIdsAndRoomTypes) {
    EXPECT_THROW(buffs->BuyBuff(2), std::out_of_range);
    EXPECT_THROW(buffs->GetBuff(99, false), std::out_of_range);
    EXPECT_THROW(buffs->IsBuffActiveShopId(2), std::out_of_range);
    // Shop id -1 is answered with false, while the gap at 2 throws. IsBuffActive, which takes
    // internal ids, answers false for -1 and for the missing 1.
    EXPECT_FALSE(buffs->IsBuffActiveShopId(-1));
    EXPECT_FALSE(buffs->IsBuffActive(-1));
    EXPECT_FALSE(buffs->IsBuffActive(1));
    // An office has no upgrade offer and throws; the diner's leads to internal buff 8, the one
    // behind shop id 13.
    EXPECT_THROW(buffs->TryBuyRoomUpgradeBuff(game::RoomType::Office), std::out_of_range);
    SetPremium(1000);
    EXPECT_TRUE(buffs->TryBuyRoomUpgradeBuff(game::RoomType::Diner));
    EXPECT_TRUE(buffs->IsBuffActive(8));
}

TEST_F(BuffTest, BuffsCountDownInRealTimeAlsoWhileTheGameStandsStill) {
    buffs->GetBuff(7, false);  // artists
    const float duration = Remaining(3);
    // The buff has to outlast the one second run below with some margin, or the check that it is
    // still active would mean nothing.
    ASSERT_GT(duration, 1.5f);
    EXPECT_FLOAT_EQ(BuffService::ArtistExtraSpeed, LoadPartsOfConfig::PremiumPrice.ABUnicornBoost);
    engine::Time::SetTimeScale(0);
    RunFrames(20, 0.05);  // one second of real time
    // Time comes off in passes of at least 0.2 s, so the value may lag real time by about one
    // pass; the tolerance of 0.25 covers that.
    EXPECT_NEAR(Remaining(3), duration - 1.0f, 0.25f);
    EXPECT_TRUE(buffs->IsBuffActive(3));
    // Ten seconds at 20 frames a second take ten seconds off, although each wait overshoots.
    if (duration > 12) {
        const float before = Remaining(3);
        RunFrames(200, 0.05);
        EXPECT_NEAR(Remaining(3), before - 10.0f, 0.25f);
    }

    // Shortened to one more second: it ends after five or six passes of at least 0.2 s each.
    buffs->LoadSavedBuffs({{3, 1.0f}});
    // The predicate counts its own calls, one step of 0.05 s each. Five passes of four frames make
    // 20, six passes of five frames make 30; the bounds 18 and 32 leave a little room on both
    // sides.
    int frames = 0;
    ASSERT_TRUE(RunUntil([&] { return ++frames, !ended.empty(); }, 100, 0.05));
    EXPECT_GE(frames, 18);
    EXPECT_LE(frames, 32);
    EXPECT_EQ(ended, std::vector<int>{3});
    EXPECT_FLOAT_EQ(Remaining(3), 0);
    EXPECT_FLOAT_EQ(BuffService::ArtistExtraSpeed, 1);
    engine::Time::SetTimeScale(1);
}

TEST_F(BuffTest, ABuffWithATenthOfASecondLeftIsInactiveButKeepsItsFactorUntilItEnds) {
    // A pass of 0.2 s brings 0.28 down to about 0.08, which is under the tenth of a second that
    // counts as active but not yet ended. The next pass ends the buff and puts the factor back to
    // 1.
    buffs->LoadSavedBuffs({{2, 0.28f}});
    EXPECT_TRUE(buffs->IsBuffActive(2));
    buffs->CountdownPass();
    EXPECT_FALSE(buffs->IsBuffActive(2));
    EXPECT_FLOAT_EQ(BuffService::ProgrammerExtraSpeed, LoadPartsOfConfig::PremiumPrice.ABDarkMagicBoost);
    EXPECT_TRUE(ended.empty());
    buffs->CountdownPass();
    EXPECT_EQ(ended, std::vector<int>{2});
    EXPECT_FLOAT_EQ(BuffService::ProgrammerExtraSpeed, 1);
}

TEST_F(BuffTest, TripleATurnsMoneyIntoBossPointsOnceAndEndsAfterItsSecond) {
    HexavigesimalNumber start(LoadPartsOfConfig::GeneralFactory.StartMoney);
    // Money is set relative to the configured start money, so the expected 20 points before the
    // multiplier hold for 10000 above the start and five employees.
    factory->SetMoney(start + HexavigesimalNumber(10000));
    factory->set_CurrentEmployees(5);
    SetBossPoints(0);
    const double expected = 20.0 * LoadPartsOfConfig::PremiumPrice.TripleAMultiplier;
    EXPECT_NEAR(buffs->GetBosspointsForTripleA().GetDouble(), expected, 1e-4);
    std::vector<int> listed;
    // Each published list replaces the previous one, so listed always shows the latest state and
    // an empty publication clears it.
    buffs->OnUpdateList.Add([&](std::vector<game::InternalBuffs*> list) {
        listed.clear();
        for (auto* b : list) listed.push_back(b->BuffId);
    });

    SetPremium(buffs->GetAllShopBuffs().at(11).Price);
    ASSERT_TRUE(buffs->BuyBuff(11));
    EXPECT_NEAR(BossPointsValue(), expected, 1e-4);
    // The conversion takes all the money, the start amount included, not just the 10000 on top.
    EXPECT_DOUBLE_EQ(factory->GetCurrentMoney().GetDouble(), 0);
    EXPECT_EQ(listed, std::vector<int>{5});

    for (int pass = 1; pass <= 5; ++pass) {
        buffs->CountdownPass();
        EXPECT_TRUE(ended.empty()) << "pass " << pass;
    }
    // The fifth pass uses up the second without ending the buff; the sixth raises the end event
    // and publishes the now empty list.
    buffs->CountdownPass();
    EXPECT_EQ(ended, std::vector<int>{5});
    EXPECT_TRUE(listed.empty());
    EXPECT_NEAR(BossPointsValue(), expected, 1e-4) << "paid once";
}

TEST_F(BuffTest, RestoringARunningTripleADoesNotPayAgain) {
    factory->SetMoney(HexavigesimalNumber(LoadPartsOfConfig::GeneralFactory.StartMoney) + HexavigesimalNumber(50000));
    SetBossPoints(7);
    const double money = factory->GetCurrentMoney().GetDouble();
    // Loading makes the buff active and raises its start event as a purchase does, but skips the
    // one-time payout: points stay at 7 and the money is unchanged.
    buffs->LoadSavedBuffs({{5, 0.6f}});
    EXPECT_TRUE(buffs->IsBuffActive(5));
    EXPECT_EQ(started, std::vector<int>{5});
    EXPECT_DOUBLE_EQ(BossPointsValue(), 7);
    EXPECT_DOUBLE_EQ(factory->GetCurrentMoney().GetDouble(), money);
}

TEST_F(BuffTest, UntilResetBuffsNeverCountDownAndEndAtThePrestigeReset) {
    buffs->GetBuff(13, false);
    buffs->GetBuff(13, false);
    for (int i = 0; i < 20; ++i) buffs->CountdownPass();
    // For an until-reset buff the remaining value is no time: two grants add up to 2, and twenty
    // passes take nothing off.
    EXPECT_FLOAT_EQ(Remaining(8), 2);
    EXPECT_TRUE(buffs->IsBuffActiveShopId(13));
    // Shop id 12, which feeds internal buff 7, the second until-reset buff here.
    buffs->GetBuff(2 + 10, false);
    buffs->GetBuff(0, false);
    users->EventReset.Invoke();
    EXPECT_FALSE(buffs->IsBuffActive(8));
    EXPECT_FALSE(buffs->IsBuffActive(7));
    EXPECT_TRUE(buffs->IsBuffActive(0)) << "timed buffs run on across the reset";
    EXPECT_TRUE(ended.empty()) << "the reset raises no end event";
}

TEST_F(BuffTest, RunningBuffsArePublishedUntilResetFirstThenLongestFirst) {
    std::vector<int> listed;
    buffs->OnUpdateList.Add([&](std::vector<game::InternalBuffs*> list) {
        listed.clear();
        for (auto* b : list) listed.push_back(b->BuffId);
    });
    // Buff 9 has the smallest value, 1, yet must come first because it lasts until the reset. The
    // timed ones follow by time left: 30, 10, 3. The input order differs from the result, so the
    // sorting is really tested.
    buffs->LoadSavedBuffs({{0, 3}, {6, 30}, {9, 1}, {2, 10}});
    buffs->UpdateAllBuffs();
    EXPECT_EQ(listed, (std::vector<int>{9, 6, 2, 0}));
}

TEST_F(BuffTest, SavedBuffsComeBackWithTheirRemainingTimesAndEffects) {
    buffs->GetBuff(0, false);
    buffs->GetBuff(9, false);
    buffs->GetBuff(14, false);
    // One pass before saving makes the timed values differ from full durations, so a restore that
    // merely granted the buffs afresh would fail the comparison.
    buffs->CountdownPass();
    const std::vector<game::BuffDataStruct> saved = buffs->GetSaveBuffs();
    ASSERT_EQ(saved.size(), 9u);

    // A fresh start: the factors idle, then the record restores the buffs.
    users->EventReset.Invoke();
    // The reset ends buff 9 but leaves the timed 0 and 6 running, so those are set to zero by
    // hand.
    buffs->LoadSavedBuffs({{0, 0}, {6, 0}});
    // The factors are static and outlive a buff's state; at 1, they can pass the checks below only
    // if the restore applies them again.
    BuffService::SpeedModifier = 1;
    BuffService::BubbleBoost = 1;
    started.clear();
    buffs->LoadSavedBuffs(saved);
    EXPECT_EQ(buffs->GetSaveBuffs(), saved);
    EXPECT_TRUE(buffs->IsBuffActive(0));
    EXPECT_TRUE(buffs->IsBuffActive(6));
    EXPECT_TRUE(buffs->IsBuffActive(9));
    EXPECT_FLOAT_EQ(BuffService::SpeedModifier, LoadPartsOfConfig::PremiumPrice.SkipASpeedboost);
    EXPECT_FLOAT_EQ(BuffService::BubbleBoost, LoadPartsOfConfig::PremiumPrice.BubbleTeaBoost);
    // Just the three running buffs report a start, in save order; the six saved with zero time
    // stay silent.
    EXPECT_EQ(started, (std::vector<int>{0, 6, 9}));
    EXPECT_TRUE(buffs->LoadDone());
}

TEST_F(BuffTest, UnknownSavedBuffsAreDropped) {
    // Ids 1 and 42 are each dropped with a log line, and the valid entry after them still loads.
    buffs->LoadSavedBuffs({{1, 5}, {42, 5}, {3, 2}});
    EXPECT_TRUE(buffs->IsBuffActive(3));
    EXPECT_EQ(started, std::vector<int>{3});
    EXPECT_EQ(log().Count("is unknown and was dropped"), 2);
}

TEST_F(BuffTest, MiniQuestOffersFollowTheirConfiguredNames) {
    // A copy, since the configuration is static and shared with other tests; it is put back at the
    // end.
    auto saved = LoadPartsOfConfig::MiniQuestBuffOffers;
    LoadPartsOfConfig::MiniQuestBuffOffers = {
        {MiniQuestTrigger::Level, "Programmer"}, {MiniQuestTrigger::Hire, "Skip"},
        {MiniQuestTrigger::Box, "Trainer"},      {MiniQuestTrigger::BP, "TripleA"},
        {MiniQuestTrigger::SC, "Context"},       {MiniQuestTrigger::Science, "Bogus"}};
    // Four names lead to their own offers. "Context", the unknown "Bogus" and Spy, which has no
    // entry at all, each end at shop id 3.
    const std::pair<MiniQuestTrigger, int> cases[] = {{MiniQuestTrigger::Level, 3}, {MiniQuestTrigger::Hire, 0},
                                                      {MiniQuestTrigger::Box, 5},   {MiniQuestTrigger::BP, 11},
                                                      {MiniQuestTrigger::SC, 3},    {MiniQuestTrigger::Science, 3},
                                                      {MiniQuestTrigger::Spy, 3}};
    for (auto [trigger, shopId] : cases)
        EXPECT_EQ(buffs->GetBuffForQuestTrigger(trigger).BuffShopId, shopId) << game::EnumName(trigger);
    LoadPartsOfConfig::MiniQuestBuffOffers = saved;
}

TEST_F(BuffTest, EmployeesShowTheBuffOfTheirRole) {
    EXPECT_EQ(buffs->GetEmployeeBuffEffectId(Employee::Artist), -1);
    buffs->GetBuff(0, false);
    buffs->GetBuff(9, false);
    buffs->GetBuff(3, false);
    // Buffs 0, 6 and 2 all run now; the programmer shows the one for the own role ahead of the
    // general ones.
    EXPECT_EQ(buffs->GetEmployeeBuffEffectId(Employee::Programmer), 2);
    EXPECT_EQ(buffs->GetEmployeeBuffEffectId(Employee::Janitor), 4) << "janitors make no bubbles";
    EXPECT_EQ(buffs->GetEmployeeBuffEffectId(Employee::Designer), 3);
    EXPECT_TRUE(buffs->IsEmployeeBuffActive(Employee::Programmer));
    // Asks for the role's own buff: the general buffs 0 and 6 running do not make it true for
    // artists.
    EXPECT_FALSE(buffs->IsEmployeeBuffActive(Employee::Artist));
    EXPECT_FLOAT_EQ(buffs->GetEmployeeSpecificBoost(Employee::Programmer),
                    LoadPartsOfConfig::PremiumPrice.ABDarkMagicBoost);
    EXPECT_FLOAT_EQ(buffs->GetEmployeeSpecificBoost(Employee::Lead), 1);
    // This number belongs to the role and needs no running buff, as no trainer buff was granted
    // here; a lead has none and gets -1.
    EXPECT_EQ(buffs->GetEmployeeEffectId(Employee::Trainer), 1);
    EXPECT_EQ(buffs->GetEmployeeEffectId(Employee::Lead), -1);
}

TEST_F(BuffTest, PurchasesAfterTheLoadPlayTheirAnimations) {
    // Marks the load as finished, which is when purchases start to play animations.
    buffs->ForceSetLoaded(true);
    SetPremium(1000);
    EXPECT_TRUE(buffs->BuyBuff(11));
    EXPECT_TRUE(buffs->BuyBuff(9));
    EXPECT_TRUE(buffs->IsBuffActive(6));
    // Gives the animations a few frames to run; nothing is asserted afterwards, so this step just
    // has to get through without failing.
    RunFrames(3);
}

TEST_F(BuffTest, AnUntilResetBuffUpgradesTheNeedRoomsWhosePremiumUpgradeItIs) {
    auto* tower = engine::GameObject::Create("Factory")->AddComponent<game::FactoryBehaviour>();
    // Adding the component must have made this tower the current factory, or the rooms added below
    // would belong to a tower the service does not see.
    ASSERT_EQ(factory->CurrentFactory.get(), tower);
    auto room = [&](game::RoomType type, int upgradeBuffId) {
        auto* r = engine::GameObject::Create("NeedRoom")->AddComponent<game::NeedRoomBehaviour>();
        r->Type = type;
        // Holds a shop id, 13 or 12, and not the internal id 8 or 7.
        r->UpgradeBuffId = upgradeBuffId;
        tower->AllRooms.push_back(engine::Ref<game::RoomBehaviour>(r));
        return r;
    };
    game::NeedRoomBehaviour* kitchen = room(game::RoomType::Diner, 13);
    game::NeedRoomBehaviour* toilet = room(game::RoomType::Toilet, 12);
    buffs->GetBuff(13, false);
    // Granting shop buff 13 raises the matching kitchen by one level and leaves the toilet, tied
    // to 12, at zero.
    EXPECT_EQ(kitchen->NeedRoomLevel(), 1);
    EXPECT_EQ(toilet->NeedRoomLevel(), 0);
}

}  // namespace
}  // namespace rewards_test
