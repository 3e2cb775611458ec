// What employees cost in happiness while they stand in dirt or wait at a broken desk, and the
// periodic bubbles of leads and designers.
#include <cmath>
#include <vector>

#include "config/load_parts_of_config.h"
#include "progression/quest_service.h"
#include "simulation/happiness_service.h"
#include "simulation/tower/room_behaviour.h"
#include "staff_fixture.h"
#include "support/project_probe.h"

namespace {

using game::Employee;

// Measures what employees do to two running totals: happiness lost to dirt and to waiting at a
// broken desk, and bubbles added to the current project. Loss calls ConsumeHappiness directly to
// price one turn, while the pause test lets the frame loop take the turns and records their
// moments through EventHappinessChanged. The totals live in shared services, so a test sets the
// happiness or starts a project before it measures.
class HappinessLossTest : public staff_test::StaffTest {
  protected:
    game::HappinessService* Happiness() { return game::ServiceManager::GetService<game::HappinessService>(); }
    float Loss(game::EmployeeBehaviour* e) {
        float before = Happiness()->currentHappiness();
        e->ConsumeHappiness();
        return before - Happiness()->currentHappiness();
    }
};

TEST_F(HappinessLossTest, DirtInTheRoomAndWaitingAtABrokenDeskCost) {
    const auto& rates = game::LoadPartsOfConfig::Happiness;
    struct Case {
        const char* name;
        int dirt;
        bool broken, atDesk, inRoom, loved;
        float expected;
    };
    const Case cases[] = {
        {"clean room, working desk", 0, false, true, true, false, 0},
        {"two dirt spots", 2, false, true, true, false, 2 * rates.DecreaseDirt},
        {"waiting at the broken desk", 0, true, true, true, false, rates.DecreaseWaitForRepair},
        {"broken desk, standing elsewhere", 0, true, false, true, false, 0},
        {"both", 1, true, true, true, false, rates.DecreaseDirt + rates.DecreaseWaitForRepair},
        {"waypoint outside any room", 3, true, true, false, false, 0},
        {"feeling loved", 2, true, true, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Happiness()->SetHappiness(50);
        auto* office = MakeOffice({});
        office->NumberOfDirt = c.dirt;
        auto* e = SpawnWithProbe(Employee::Programmer);
        // Without an office the desk's waypoint belongs to no room, and then neither the three
        // dirt spots nor the broken desk cost anything.
        auto* desk = MakeDesk({}, c.inRoom ? office : nullptr);
        Seat(e, desk);
        desk->State = c.broken ? game::DeskState::Broken : game::DeskState::Ok;
        // Only the waypoint moves off the desk; it stays in the office, so dirt would still count
        // but the wait for repair does not.
        if (!c.atDesk)
            e->currentWaypoint = engine::Ref<game::WaypointScript>(MakeWaypoint({1, 0, 0}, office->WaypointRoom.get()));
        e->FeelsLoved = c.loved;
        // A float near 50 is only accurate to about 4e-6, so the difference of two such readings
        // gets a tolerance of 1e-5.
        EXPECT_NEAR(Loss(e), c.expected, 1e-5);
    }
}

// With a period of 10 s the first loss falls within the first period and the next ones follow
// every 10 s; an employee switched off misses its turns but keeps its rhythm.
TEST_F(HappinessLossTest, LossesFollowThePeriodAndKeepTheirRhythmOverAPause) {
    auto& timer = game::LoadPartsOfConfig::GeneralEmployee.HappinessTimer;
    float saved = timer;
    // The period has to be in place before spawning: it is put back before the first frame, and
    // the employee still keeps to 10 s.
    timer = 10;
    auto* office = MakeOffice({});
    office->NumberOfDirt = 1;
    Happiness()->SetHappiness(90);
    auto* e = SpawnWithProbe(Employee::Programmer);
    Seat(e, MakeDesk({}, office));
    timer = saved;
    double created = engine::World::Get().time();
    std::vector<double> losses;
    Happiness()->EventHappinessChanged.Add([&](float) { losses.push_back(engine::World::Get().time()); });

    const double dt = 0.05;
    RunFrames(500, dt);  // 25 s
    std::size_t beforePause = losses.size();
    double pauseStart = engine::World::Get().time();
    e->gameObject()->SetActive(false);
    RunFrames(300, dt);  // 15 s off
    double pauseEnd = engine::World::Get().time();
    EXPECT_EQ(losses.size(), beforePause) << "the turns while switched off are lost";
    e->gameObject()->SetActive(true);
    RunFrames(500, dt);

    // The first loss comes by 10 s and the second by 20 s, so 25 s hold at least two.
    EXPECT_GE(beforePause, 2u);
    EXPECT_GE(losses.size() - beforePause, 2u);
    EXPECT_GE(losses[0] - created, 0.1 - dt);
    EXPECT_LE(losses[0] - created, 10 + dt);
    for (double t : losses) {
        EXPECT_FALSE(t > pauseStart && t < pauseEnd) << t;
        // A loss one frame early has a remainder near 10, not near 0: 29.95 s after the first
        // gives 9.95, which passes the upper limit of 9.9.
        double phase = std::fmod(t - losses[0], 10.0);
        EXPECT_TRUE(phase < 2 * dt || phase > 10 - 2 * dt) << t;
    }
}

class BubbleTimerTest : public staff_test::StaffTest {};

TEST_F(BubbleTimerTest, LeadsAndDesignersEmitABubbleOnceMoreThanOneAndAHalfSecondsPassed) {
    struct Case {
        Employee role;
        bool emits;
    };
    for (const Case& c : {Case{Employee::Lead, true}, Case{Employee::Designer, true}, Case{Employee::Programmer, false},
                          Case{Employee::Janitor, false}}) {
        SCOPED_TRACE(game::EnumName(c.role));
        auto* quests = game::ServiceManager::GetService<game::QuestService>();
        testing_support::StartProbeProject(*quests);
        auto* e = SpawnWithProbe(c.role);
        e->ChangeState(game::EmployeeState::Home);  // plans nothing
        RunFrames(6, 0.25);                         // exactly 1.5 s
        EXPECT_EQ(testing_support::ProjectBubbles(*quests), 0.f);
        RunFrames(1, 0.25);
        EXPECT_EQ(testing_support::ProjectBubbles(*quests), c.emits ? 1.f : 0.f);
        // The excess carries over: the bubble at 1.75 s leaves 0.25 s, and six more frames bring
        // that to 1.75 s again. Starting from zero they would reach only 1.5 s and give no second
        // bubble.
        RunFrames(6, 0.25);
        EXPECT_EQ(testing_support::ProjectBubbles(*quests), c.emits ? 2.f : 0.f);
        // A lead left alive would add its bubbles to the next case's project.
        engine::Object::DestroyImmediate(e->gameObject());
    }
}

}  // namespace
