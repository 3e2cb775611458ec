// Spies: the spawn loop in game time, the spy's flight, landing and walk between the desks, the
// office's slower work while it is there, catching it from the office tap, and its reward.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/core/random.h"
#include "framework/feedback/ui_effects.h"
#include "framework/registry/service_manager.h"
#include "goals_fixture.h"
#include "progression/spy_behaviour.h"
#include "progression/spy_service.h"
#include "simulation/happiness_service.h"
#include "simulation/tasks/task_programmer_work.h"
#include "simulation/tower/room_upgrade.h"

namespace goals_test {
namespace {

using game::HexavigesimalNumber;
using game::OfferType;
using game::SpyBehaviour;

::Spy Row(float reduction, const char* currency = "SC", const char* amount = "10", bool percent = false) {
    ::Spy row;
    // Equal limits take the chance out of the stay: it is 30 seconds each time.
    row.SpyDurationMin = row.SpyDurationMax = 30;
    // Long pauses: only the spies a test sends come.
    row.SpyMinPause = row.SpyMaxPause = 100000;
    // The part of the speed that is lost, not the part that remains: 0.7 leaves an office at 0.3.
    row.SpyProductivityReduction = reduction;
    row.SpyRewardType = currency;
    row.SpyRewardAmount = amount;
    // With this set the amount is a fraction of the balance, so "0.05" pays five per cent;
    // otherwise it is a plain sum.
    row.PercentReward = percent;
    return row;
}

class SpyTest : public GoalsTest {
  protected:
    void SetUp() override {
        GoalsTest::SetUp();
        if (HasFatalFailure()) return;
        spies = game::ServiceManager::GetService<game::SpyService>();
    }
    /// The spy service on these rows only.
    void UseRows(std::vector<::Spy> rows) {
        // The rows must be in the configuration before the service initialises, and the wait is
        // started anew after that, so it follows the new rows.
        game::LoadPartsOfConfig::AllSpys = std::move(rows);
        spies->OnInitializedAll();
        spies->StartNewSpy();
    }
    SpyBehaviour* SpyIn(game::OfficeRoomBehaviour* office) const {
        // The argument true includes inactive objects, so a hidden spy is found as well.
        return office ? office->GetComponentInChildren<SpyBehaviour>(true) : nullptr;
    }
    int LiveSpies() const {
        int n = 0;
        // A spy that has left stays in the scene while it vanishes, so it is found here but adds
        // 0.
        for (auto* spy : engine::Object::FindObjectsOfType<SpyBehaviour>(true)) n += !spy->vanished;
        return n;
    }
    /// The effective length of a one-second work cycle of the employee picked up now.
    float CycleSeconds(game::EmployeeBehaviour* e) {
        // Happiness is set to the same value before each measurement, so two results differ only
        // by what the spy does to the office.
        happiness()->SetHappiness(50);
        game::Task_ProgrammerWork cycle(e, 1.f);
        cycle.PickUp();
        return cycle.IdleTime;
    }
    game::HappinessService* happiness() { return game::ServiceManager::GetService<game::HappinessService>(); }
    double Money() const { return factoryService->GetCurrentMoney().GetDouble(); }

    game::SpyService* spies = nullptr;
};

// ---- The spy's stay --------------------------------------------------------------------------

struct StayCase {
    const char* name;
    friend void PrintTo(const StayCase& c, std::ostream* os) { *os << c.name; }
    bool caught;
};

class SpyStayTest : public SpyTest, public ::testing::WithParamInterface<StayCase> {};

TEST_P(SpyStayTest, HalfTheWorkSpeedDoublesTheCycleUntilTheSpyLeavesOrIsCaught) {
    UseRows({Row(0.5f)});
    AddOffices(2);
    game::EmployeeBehaviour* worker = Hire(Office(0), game::Employee::Programmer);
    ASSERT_NE(worker, nullptr);
    RunFrames(2);
    // Measured before a spy comes, as the base for the comparisons below.
    const float plain = CycleSeconds(worker);

    spies->SpyUnlocked();
    RunFrames(2);
    game::OfficeRoomBehaviour* top = Office(1);
    SpyBehaviour* spy = SpyIn(top);
    ASSERT_NE(spy, nullptr) << "unlocking sends a spy into the highest office";
    EXPECT_EQ(top->ActiveSpy.get(), spy);
    EXPECT_EQ(SpyIn(Office(0)), nullptr);
    // The spy may enter from either side, hence the absolute value. The tolerance allows for the
    // two frames it has already flown.
    EXPECT_NEAR(std::abs(spy->transform()->position().x - top->transform()->position().x), SpyBehaviour::kEntryOffset,
                0.1);

    // Its own office slows down, the other one does not.
    game::EmployeeBehaviour* spied = Hire(top, game::Employee::Programmer);
    ASSERT_NE(spied, nullptr);
    RunFrames(1);
    // A reduction of 0.5 leaves half the speed, and the same work then takes 1 / 0.5 = 2 times as
    // long.
    EXPECT_FLOAT_EQ(CycleSeconds(spied), 2 * plain);
    EXPECT_FLOAT_EQ(CycleSeconds(worker), plain);

    // Ten units at two units a second: it lands after five seconds and walks on.
    RunSeconds(4);
    // After four seconds it has flown about 8 of the 10 units.
    EXPECT_FALSE(spy->landed);
    RunSeconds(2);
    ASSERT_TRUE(spy->landed);
    EXPECT_EQ(spy->SkeletonRig->AnimationName(), SpyBehaviour::kWalkAnimation);
    RunSeconds(10);
    EXPECT_FLOAT_EQ(CycleSeconds(spied), 2 * plain) << "still there";

    if (GetParam().caught) {
        // The catch goes through the office's own tap handler, so the link from the room to its
        // spy is tested too.
        top->GetComponent<game::RoomUpgrade>()->OnShowRoomUIClick();
    } else {
        // The 16 seconds so far and these 21 make 37, which is past the stay of 30 even if that
        // were counted from the landing at about five seconds.
        RunSeconds(21);
    }
    EXPECT_TRUE(spy->vanished);
    EXPECT_EQ(top->ActiveSpy.get(), nullptr);
    // The office is back at full speed as soon as the spy leaves or is caught, while its object is
    // still vanishing.
    EXPECT_FLOAT_EQ(CycleSeconds(spied), plain);
    EXPECT_EQ(spy->SkeletonRig->AnimationName(), SpyBehaviour::kVanishAnimation);
    // A Ref turns false when its object is destroyed. The plain pointer could not be checked after
    // that.
    engine::Ref<SpyBehaviour> gone(spy);
    RunSeconds(SpyBehaviour::kVanishSeconds + 0.5);
    EXPECT_FALSE(gone) << "the spy object goes five seconds after it left";
    EXPECT_EQ(LiveSpies(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, SpyStayTest,
                         ::testing::Values(StayCase{"LeavesAfterItsTime", false}, StayCase{"Caught", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DeskCase {
    const char* name;
    friend void PrintTo(const DeskCase& c, std::ostream* os) { *os << c.name; }
    std::size_t desks;
};

class FewDesksTest : public SpyTest, public ::testing::WithParamInterface<DeskCase> {};

TEST_P(FewDesksTest, AnOfficeWithFewerThanTwoDeskPlacesKeepsTheSpyStandingUntilItLeaves) {
    UseRows({Row(0.5f)});
    AddOffices(1);
    game::OfficeRoomBehaviour* office = Office(0);
    // Cuts the list down after the office is built, so the spy finds one place or none to walk
    // between.
    office->WaypointDesks.resize(GetParam().desks);
    // With no desk place the spy is expected at the office's own position.
    const engine::Vector3 stand =
        GetParam().desks ? office->WaypointDesks[0]->position() : office->transform()->position();
    spies->SpyUnlocked();
    RunSeconds(8);
    SpyBehaviour* spy = SpyIn(office);
    ASSERT_NE(spy, nullptr);
    EXPECT_TRUE(spy->landed);
    EXPECT_LT(engine::Vector3::Distance(spy->transform()->position(), stand), SpyBehaviour::kLandingDistance);
    RunSeconds(30);
    EXPECT_TRUE(spy->vanished) << "it still leaves after its time";
    // The speed must return to exactly 1 here too, although the spy never had a walk to finish.
    EXPECT_FLOAT_EQ(office->RoomWorkSpeedMultiplier, 1);
}

INSTANTIATE_TEST_SUITE_P(Desks, FewDesksTest,
                         ::testing::Values(DeskCase{"OneDeskPlace", 1}, DeskCase{"NoDeskPlace", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReductionCase {
    const char* name;
    friend void PrintTo(const ReductionCase& c, std::ostream* os) { *os << c.name; }
    float configured, speed;
    bool warned;
};

class ReductionTest : public SpyTest, public ::testing::WithParamInterface<ReductionCase> {};

TEST_P(ReductionTest, AReductionOfOneOrMoreIsHeldBelowOneWithAConfigurationWarning) {
    UseRows({Row(GetParam().configured)});
    // The warning comes while the rows are read, before there is an office or a spy. The message
    // is expected only for reductions of 1 or more.
    EXPECT_EQ(log().Count("of an office's work speed", engine::LogType::Warning), GetParam().warned ? 1 : 0);
    AddOffices(1);
    spies->SpyUnlocked();
    RunFrames(2);
    // For 1 and 1.5 the reduction is held at the service's maximum. Unlimited, they would give a
    // speed of 0 or -0.5, with which no work cycle could end.
    EXPECT_FLOAT_EQ(Office(0)->RoomWorkSpeedMultiplier, GetParam().speed);
}

INSTANTIATE_TEST_SUITE_P(
    Reductions, ReductionTest,
    ::testing::Values(ReductionCase{"SevenTenths", 0.7f, 0.3f, false},
                      ReductionCase{"One", 1.f, 1 - game::SpyService::kMaxProductivityReduction, true},
                      ReductionCase{"OneAndAHalf", 1.5f, 1 - game::SpyService::kMaxProductivityReduction, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The spawn loop ----------------------------------------------------------------------------

TEST_F(SpyTest, TheLoopPlacesNothingWhileLockedAndOnlyOfficesWithoutASpyOnceUnlocked) {
    ::Spy row = Row(0.5f);
    // Short pauses bring many spawns into the test, and the very long stay below keeps any spy
    // from leaving by itself.
    row.SpyMinPause = 20, row.SpyMaxPause = 40;
    row.SpyDurationMin = row.SpyDurationMax = 100000;
    UseRows({row});
    AddOffices(2);
    ASSERT_NE(AddFloor(game::RoomType::Diner), nullptr);
    // Five times the longest pause of 40 seconds, so several waits have run out without a spy.
    RunSeconds(200, 2);
    EXPECT_EQ(LiveSpies(), 0) << "spies are locked";

    // The flag is set directly because SpyUnlocked would also send a spy at once, and here the
    // loop has to do it.
    spies->spyUnlocked = true;
    // Just over the longest pause, so at least one wait has ended.
    RunSeconds(42, 2);
    EXPECT_GE(LiveSpies(), 1);
    // Many more waits: every office gets one spy, none gets a second, the kitchen none.
    RunSeconds(400, 2);
    // At least ten more waits have passed with two offices to fill, so the loop must have skipped
    // the occupied ones.
    EXPECT_EQ(LiveSpies(), 2);
    for (game::OfficeRoomBehaviour* office : Offices()) {
        ASSERT_NE(office->ActiveSpy.get(), nullptr);
        EXPECT_EQ(office->GetComponentsInChildren<SpyBehaviour>(true).size(), 1u);
    }
    // Caught, the office takes a spy again.
    Office(0)->ActiveSpy->FoundSpy();
    RunSeconds(42, 2);
    // The caught spy no longer counts, so a total of 2 means that the free office has a new one.
    EXPECT_EQ(LiveSpies(), 2);
    EXPECT_TRUE(ErrorLines().empty()) << ::testing::PrintToString(ErrorLines());
}

// ---- Rewards ----------------------------------------------------------------------------------

TEST_F(SpyTest, AFivePercentRewardShowsTheShareAtTheTapAndPaysTheShareOfTheBalanceOnArrival) {
    UseRows({Row(0.5f, "SC", "0.05", true)});
    AddOffices(1);
    spies->SpyUnlocked();
    RunSeconds(6);
    factoryService->SetMoney(HexavigesimalNumber(40000));
    int found = 0;
    auto token = engine::NewEventToken();
    spies->EventSpyFound.Add(token, [&] { ++found; });

    Office(0)->ActiveSpy->FoundSpy();
    EXPECT_EQ(found, 1);
    auto* sparkle = engine::Object::FindObjectOfType<game::BlimpSparkle>();
    ASSERT_NE(sparkle, nullptr);
    // The label is worked out at the tap: 0.05 of 40000 is 2000.
    EXPECT_EQ(sparkle->Text->text(), HexavigesimalNumber(2000).ToString());
    // The balance grows while the reward flies: the share is taken on arrival.
    factoryService->SetMoney(HexavigesimalNumber(60000));
    // Any change of the balance ends the wait, so the check below sees the first payment: 60000 +
    // 0.05 * 60000 = 63000.
    ASSERT_TRUE(RunUntil([&] { return Money() != 60000; }, 600));
    EXPECT_DOUBLE_EQ(Money(), 63000);
    // The waiting reward must leave the list when it is paid, or a later arrival could pay it
    // again.
    EXPECT_TRUE(spies->rewardValues.empty());
}

TEST_F(SpyTest, TwoSpiesCaughtOneAfterTheOtherPayTheirRowsInTheOrderCaught) {
    UseRows({Row(0.5f)});
    AddOffices(2);
    spies->spyUnlocked = true;
    // Each spy gets its own row here, so the payments can be told apart by currency and amount.
    SpyBehaviour* first = spies->PlaceSpy(Office(1), Row(0.5f, "BP", "5"));
    SpyBehaviour* second = spies->PlaceSpy(Office(0), Row(0.5f, "HC", "2"));
    RunSeconds(6);
    std::vector<std::pair<OfferType, double>> paid;
    auto token = engine::NewEventToken();
    users->EventAddedCurrency.Add(
        token, [&](OfferType type, HexavigesimalNumber amount) { paid.emplace_back(type, amount.GetDouble()); });
    second->FoundSpy();
    first->FoundSpy();
    // A second catch of the same spy has to do nothing. A repeated reward would appear as a third
    // entry in the list.
    first->FoundSpy();
    ASSERT_TRUE(RunUntil([&] { return paid.size() >= 2; }, 600));
    // Extra frames after the second payment give an unwanted third one time to arrive.
    RunFrames(60);
    EXPECT_EQ(paid, (std::vector<std::pair<OfferType, double>>{{OfferType::HardCurrencyOffer, 2},
                                                               {OfferType::BossPointOffer, 5}}))
        << "in the order caught, each once";
    EXPECT_EQ(users->User()->CurrentPremium(), 2);
}

}  // namespace
}  // namespace goals_test
