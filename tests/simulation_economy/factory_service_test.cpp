// The tower service: its counters' setter semantics, science points turning into slots, the counts
// over the tower, the new day and the forced kitchen visit.
#include <string>
#include <vector>

#include "economy_fixture.h"
#include "engine/core/random.h"
#include "simulation/tasks/task_need_room.h"
#include "simulation/user_service.h"

namespace economy_test {
namespace {

using game::HexavigesimalNumber;

// Logs the service's events as text, so that one comparison covers their order, their arguments
// and whether the property already held the new value when the event was raised.
class FactoryServiceTest : public EconomyTest {
  protected:
    /// Records every event of the service with the property's value at the moment it is raised.
    void Record() {
        // A local copy of the pointer lets the handlers capture the service by value. They also
        // capture the fixture, whose event list they append to.
        auto* s = factoryService;
        s->EventMaxEmployeesChanged.Add(engine::NewEventToken(), [this, s](int v) {
            events.push_back("MaxEmployeesChanged(" + std::to_string(v) + ") sees " +
                             std::to_string(s->MaxEmployees()));
        });
        s->EventMaxEmployeeGained.Add(engine::NewEventToken(), [this, s] {
            events.push_back("MaxEmployeeGained sees " + std::to_string(s->MaxEmployees()));
        });
        s->EventCurrentEmployeesChanged.Add(engine::NewEventToken(), [this, s](int v) {
            events.push_back("CurrentEmployeesChanged(" + std::to_string(v) + ") sees " +
                             std::to_string(s->CurrentEmployees()));
        });
        s->EventCurrentLevelsChanged.Add(engine::NewEventToken(), [this, s](int v) {
            events.push_back("CurrentLevelsChanged(" + std::to_string(v) + ") sees " +
                             std::to_string(s->CurrentLevels()));
        });
        s->EventMaxLevelsChanged.Add(engine::NewEventToken(), [this, s] {
            events.push_back("MaxLevelsChanged sees " + std::to_string(s->MaxLevels()));
        });
        s->EventDayChanged.Add(engine::NewEventToken(), [this, s](int v) {
            events.push_back("DayChanged(" + std::to_string(v) + ") sees " + std::to_string(s->currentDay()));
        });
        s->EventMoneyChanged.Add(engine::NewEventToken(), [this, s](HexavigesimalNumber v) {
            events.push_back("MoneyChanged(" + v.ToString() + ") sees " + s->currentMoney().ToString());
        });
        s->EventPointsChanged.Add(engine::NewEventToken(), [this, s](HexavigesimalNumber v) {
            events.push_back("PointsChanged(" + v.ToString() + ") sees " + s->currentPoints().ToString());
        });
    }

    std::vector<std::string> events;
};

// Checks the state straight after start-up, before any save is loaded: money and slots come from
// the config, while the day starts at 1 and the science points at 0.
TEST_F(FactoryServiceTest, InitialisationTakesTheConfiguredStartAndDayOne) {
    const auto& general = game::LoadPartsOfConfig::GeneralFactory;
    EXPECT_EQ(factoryService->GetCurrentMoney(), HexavigesimalNumber(general.StartMoney));
    EXPECT_EQ(factoryService->MaxEmployees(), general.StartMaxEmployees);
    EXPECT_EQ(factoryService->MaxLevels(), 8);
    EXPECT_EQ(factoryService->currentDay(), 1);
    EXPECT_EQ(factoryService->GetSciencePoints(), HexavigesimalNumber(0));
}

TEST_F(FactoryServiceTest, SettersRaiseInTheirOwnOrder) {
    // These values are set before Record, so they leave no entries and the log starts from a known
    // state.
    factoryService->set_MaxEmployees(20);
    factoryService->set_CurrentLevels(3);
    factoryService->set_MaxLevels(8);
    Record();

    // MaxEmployees raises its event before it stores the value, so the handler for 21 still sees
    // 20. Going up also raises MaxEmployeeGained, again before the store; going back down to 20
    // raises the change event alone.
    factoryService->set_MaxEmployees(21);
    factoryService->set_MaxEmployees(20);
    // CurrentEmployees raises before storing as well: the argument is 5 while the property still
    // reads 0. Levels, day and money store first, so their handlers see the new value.
    factoryService->set_CurrentEmployees(5);
    factoryService->set_CurrentLevels(3);  // unchanged: silent
    factoryService->set_CurrentLevels(4);
    factoryService->set_MaxLevels(8);  // unchanged: raised all the same
    factoryService->set_currentDay(7);
    factoryService->SetMoney(HexavigesimalNumber(500));
    factoryService->AddMoney(HexavigesimalNumber(250));
    // Spending 1000 from 750 goes through and leaves -250, so a caller that must not overdraw has
    // to check the balance itself.
    factoryService->UseMoney(HexavigesimalNumber(1000));  // no balance test

    EXPECT_EQ(events, (std::vector<std::string>{
                          "MaxEmployeesChanged(21) sees 20",
                          "MaxEmployeeGained sees 20",
                          "MaxEmployeesChanged(20) sees 21",
                          "CurrentEmployeesChanged(5) sees 0",
                          "CurrentLevelsChanged(4) sees 4",
                          "MaxLevelsChanged sees 8",
                          "DayChanged(7) sees 7",
                          "MoneyChanged(500) sees 500",
                          "MoneyChanged(750) sees 750",
                          "MoneyChanged(-250) sees -250",
                      }));
}

// The price is (slots / 4) to the power e. With 20 slots that is 5^e, about 79.43, and with 22
// slots 5.5^e, about 102.92.
TEST_F(FactoryServiceTest, SlotPriceIsAQuarterOfTheSlotsToThePowerE) {
    factoryService->set_MaxEmployees(20);
    EXPECT_NEAR(factoryService->GetNewEmployeeCost().GetDouble(), 79.43, 0.01);
    factoryService->set_MaxEmployees(22);
    EXPECT_NEAR(factoryService->GetNewEmployeeCost().GetDouble(), 102.92, 0.01);
}

// Adding points keeps buying slots at a rising price until the balance no longer exceeds it. From
// 200, the slot at 79.43 leaves 120.57 and the next at 90.70 leaves 29.87, which is below the
// 102.92 asked at 22 slots.
TEST_F(FactoryServiceTest, SciencePointsBuySlotsWhileAboveThePrice) {
    factoryService->set_MaxEmployees(20);
    Record();
    factoryService->AddSciencePoints(HexavigesimalNumber(200));

    EXPECT_EQ(factoryService->MaxEmployees(), 22);
    // 200 - 79.43 - 90.70
    EXPECT_NEAR(factoryService->GetSciencePoints().GetDouble(), 29.87, 0.01);
    EXPECT_NEAR(factoryService->GetNewEmployeeCost().GetDouble(), 102.92, 0.01);
    int gained = 0;
    // rfind with position 0 matches at the start of the text alone, so this counts the events by
    // name whatever value they saw.
    for (const auto& e : events) gained += e.rfind("MaxEmployeeGained", 0) == 0;
    EXPECT_EQ(gained, 2);
}

// The comparison is strict: a balance exactly at the price stays whole and the slot count does not
// move.
TEST_F(FactoryServiceTest, ABalanceEqualToThePriceBuysNothing) {
    factoryService->set_MaxEmployees(20);
    const HexavigesimalNumber price = factoryService->GetNewEmployeeCost();
    factoryService->AddSciencePoints(price);
    EXPECT_EQ(factoryService->MaxEmployees(), 20);
    EXPECT_EQ(factoryService->GetSciencePoints(), price);
}

TEST_F(FactoryServiceTest, ResetScienceClearsHiresAndPointsAndRestoresTheStartSlots) {
    factoryService->set_CurrentEmployees(12);
    factoryService->set_MaxEmployees(50);
    // Five points are far below the price at 50 slots, so they stay in the balance and are not
    // turned into a slot. Spending 2.5 then leaves 2.5.
    factoryService->AddSciencePoints(HexavigesimalNumber(5));
    factoryService->UseSciencePoints(2.5f);
    EXPECT_NEAR(factoryService->GetSciencePoints().GetDouble(), 2.5, 1e-9);

    factoryService->ResetScience();
    EXPECT_EQ(factoryService->CurrentEmployees(), 0);
    EXPECT_EQ(factoryService->GetSciencePoints(), HexavigesimalNumber(0));
    EXPECT_EQ(factoryService->MaxEmployees(), game::LoadPartsOfConfig::GeneralFactory.StartMaxEmployees);
    // With no hires and the start slots back, there must be room for an employee again.
    EXPECT_TRUE(factoryService->CanBuyEmployee());
}

TEST_F(FactoryServiceTest, CountsWalkTheCurrentTower) {
    // The counts must give 0 and not fail when no tower has registered yet; the first AddOffice
    // creates it.
    EXPECT_EQ(factoryService->GetNumberBrokenComputer(), 0);  // no tower yet
    EXPECT_EQ(factoryService->CountEmployeeType(game::Employee::Artist), 0);

    auto* office = AddOffice();
    auto* broken = AddDesk(office);
    auto* whole = AddDesk(office);
    // One of the two artists gets a subtype, so the count by role gives 2 while the count by
    // subtype gives 1.
    Hire(game::Employee::Artist, broken)->SubType = game::EmployeeSubType::Artist_3D;
    Hire(game::Employee::Artist, whole);
    Hire(game::Employee::Lead);
    // The count goes by the desk's state. The second desk is breakable too but not broken, and
    // must be left out.
    broken->State = game::DeskState::Broken;

    EXPECT_EQ(factoryService->CountEmployeeType(game::Employee::Artist), 2);
    EXPECT_EQ(factoryService->CountEmployeeType(game::Employee::Lead), 1);
    EXPECT_EQ(factoryService->CountEmployeeSubType(game::EmployeeSubType::Artist_3D), 1);
    EXPECT_EQ(factoryService->GetNumberBrokenComputer(), 1);
    EXPECT_EQ(factoryService->GetNumberOfDirt(), 0);
}

TEST_F(FactoryServiceTest, NewDayCountsTheDayAndAZeroChanceNeverAsksForAnInvestor) {
    auto* userService = game::ServiceManager::GetService<game::UserService>();
    userService->InitializedLoad();
    ASSERT_NE(userService->User(), nullptr);
    // The investor is unlocked so that the zero chance is what holds the visit back, not the lock.
    userService->User()->InvestorUnlocked = true;
    const engine::DateTime ready = userService->User()->InvestorReady;
    game::LoadPartsOfConfig::GeneralFactory.InvestorChance = 0;
    Tower();

    // Day 1 plus 50 new days gives 51. The repeated draws make it likely that a chance of zero
    // which could still pass would be noticed.
    for (int day = 0; day < 50; ++day) factoryService->NewDay();

    EXPECT_EQ(factoryService->currentDay(), 51);
    EXPECT_EQ(userService->User()->InvestorReady, ready);  // the cooldown was never started
    EXPECT_TRUE(game::FactoryBehaviour::AllInvestors().empty());
}

TEST_F(FactoryServiceTest, APassedInvestorDrawStartsTheCooldownOnce) {
    auto* userService = game::ServiceManager::GetService<game::UserService>();
    userService->InitializedLoad();
    userService->User()->InvestorUnlocked = true;
    // The earliest possible date means that no cooldown is running when the first day begins.
    userService->User()->InvestorReady = engine::DateTime::MinValue();
    // With the clock fixed, Now gives the same instant in the service and in the test, so the end
    // of the cooldown can be compared exactly.
    engine::DateTime::SetUtcNowForTests(engine::DateTime(2026, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc));
    // A chance of 1 makes the draw pass, which takes the randomness out of the test.
    game::LoadPartsOfConfig::GeneralFactory.InvestorChance = 1;
    game::LoadPartsOfConfig::GeneralFactory.InvestorCooldown = 900;
    Tower();

    factoryService->NewDay();
    const engine::DateTime cooldownEnd = engine::DateTime::Now().AddSeconds(900);
    EXPECT_EQ(userService->User()->InvestorReady, cooldownEnd);
    // The clock has not moved, so the 900 seconds are still running. A restart would compute the
    // same end at this fixed time; the check shows that the date is not pushed further or cleared.
    factoryService->NewDay();  // still cooling down: asked, but nothing moves
    EXPECT_EQ(userService->User()->InvestorReady, cooldownEnd);
}

TEST_F(FactoryServiceTest, TheClockDrivesTheDayCounter) {
    // Starts 0.01 before the end of the day, so a step of 0.02 crosses the boundary once and takes
    // the counter from 1 to 2.
    timeService->set_CurrentTime(game::TimeService::MaximumTimeDay - 0.01f);
    timeService->Step(0.02f);
    EXPECT_EQ(factoryService->currentDay(), 2);
}

// With the argument true the choice is fixed: index 15, or the last employee when there are fewer
// than sixteen. With false it may be any member of staff.
TEST_F(FactoryServiceTest, ForcedKitchenVisitGoesToTheSixteenthEmployeeOrTheLastOne) {
    EXPECT_EQ(factoryService->ForceEmployeeHungry(true), nullptr);  // no tower
    Tower();
    EXPECT_EQ(factoryService->ForceEmployeeHungry(true), nullptr);  // a tower without staff

    auto* office = AddOffice();
    std::vector<game::EmployeeBehaviour*> staff;
    for (int i = 0; i < 3; ++i) staff.push_back(Hire(game::Employee::Programmer, AddDesk(office)));
    game::EmployeeBehaviour* hungry = factoryService->ForceEmployeeHungry(true);
    ASSERT_EQ(hungry, staff.back());
    ASSERT_FALSE(hungry->tasks.empty());
    // The visit is looked for at the back of the task list. It must aim at the diner with no
    // fallback, and its failCounter already stands at 1000 when it is queued.
    auto* visit = dynamic_cast<game::Task_NeedRoom*>(hungry->tasks.back().get());
    ASSERT_NE(visit, nullptr);
    EXPECT_EQ(visit->type, game::RoomType::Diner);
    EXPECT_EQ(visit->failCounter, 1000);
    EXPECT_FALSE(visit->fallback);

    // Brings the staff to 20, so that index 15 exists and differs from the last employee, index
    // 19.
    for (int i = 3; i < 20; ++i) staff.push_back(Hire(game::Employee::Programmer, AddDesk(office)));
    EXPECT_EQ(factoryService->ForceEmployeeHungry(true), staff[15]);
    // The draw is random, so the test can ask no more than that the result belongs to the staff.
    game::EmployeeBehaviour* random = factoryService->ForceEmployeeHungry(false);
    EXPECT_NE(std::find(staff.begin(), staff.end(), random), staff.end());
}

}  // namespace
}  // namespace economy_test
