// Replacing the transport of a working tower: whatever the old transport was doing with its riders
// (walking the stairs, waiting at the shaft on several floors, riding a cabin or a capsule, hopping
// in or out), every employee is back at work within a game minute of the change, and the tower
// earns on. At the player's speeds and at the fastest developer speed.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <typeinfo>

#include "engine/core/world.h"
#include "play_fixture.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/tasks/task_walk_to.h"
#include "tower_watch.h"

namespace play_test {
namespace {

using game::ElevatorType;

const char* Name(ElevatorType t) {
    switch (t) {
        case ElevatorType::Stairs:
            return "Stairs";
        case ElevatorType::Paternoster:
            return "Paternoster";
        case ElevatorType::Lift:
            return "Lift";
        case ElevatorType::Hypertube:
            return "Hypertube";
        default:
            break;
    }
    return "?";
}

struct ChangeCase {
    ElevatorType from, to;
    float timeScale;
    std::string name() const {
        return std::string(Name(from)) + "To" + Name(to) + "AtX" + std::to_string(static_cast<int>(timeScale));
    }
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name(); }
};

std::vector<ChangeCase> EveryChange() {
    const ElevatorType kinds[] = {ElevatorType::Stairs, ElevatorType::Paternoster, ElevatorType::Lift,
                                  ElevatorType::Hypertube};
    std::vector<ChangeCase> out;
    for (float scale : {20.f, 100.f})
        for (ElevatorType from : kinds)
            for (ElevatorType to : kinds)
                if (from != to) out.push_back({from, to, scale});
    return out;
}

/// Staff on the move: walking, handed to the transport at the shaft (by floor), riding under it.
struct OnTheWay {
    int walking = 0, riding = 0;
    std::set<int> waitingFloors;
};

class TransportChangeTest : public PlayTest, public ::testing::WithParamInterface<ChangeCase> {
  protected:
    OnTheWay Look() const {
        OnTheWay out;
        engine::Transform* shaft = tower->ElevatorObject ? tower->ElevatorObject->transform() : nullptr;
        for (auto& ref : tower->AllEmployees) {
            game::EmployeeBehaviour* e = ref.get();
            auto* walk = e ? dynamic_cast<game::Task_WalkTo*>(e->currentTask.get()) : nullptr;
            if (!walk || walk->Finished) continue;
            ++out.walking;
            bool under = false;
            for (engine::Transform* t = e->transform()->parent(); t && shaft; t = t->parent()) under |= t == shaft;
            if (under)
                ++out.riding;
            else if (walk->WaitsForTransport() && e->currentWaypoint)
                out.waitingFloors.insert(e->currentWaypoint->Level);
        }
        return out;
    }
    /// Whether the employee is past its walk: at work, at a need or home visit, waiting for an
    /// errand. A walk that lasts the whole minute has the employee stand at or in the transport.
    static bool OffTheWay(game::EmployeeBehaviour* e) {
        auto* walk = dynamic_cast<game::Task_WalkTo*>(e->currentTask.get());
        return !walk || walk->Finished;
    }
};

TEST_P(TransportChangeTest, EveryEmployeeWorksAgainWithinAGameMinute) {
    const ChangeCase& c = GetParam();
    const game::SaveData save = MixedTower(10, 28, c.from, 0).Build();
    Launch(&save);
    ASSERT_EQ(Floors(), 10);
    timeScale = c.timeScale;
    maximumStep = engine::World::kDefaultMaximumStep;
    // The morning rush: staff walk to their desks and the first needs begin. The change comes when
    // the old transport is busiest: riders aboard and staff waiting on two floors or more (on the
    // stairs, when most walk).
    const bool shaft = c.from != ElevatorType::Stairs;
    RunGame(0.5);
    RunGame(12, [&] {
        const OnTheWay now = Look();
        return shaft ? now.riding > 0 && (now.waitingFloors.size() >= 2 || c.from == ElevatorType::Hypertube)
                     : now.walking >= 4;
    });
    const OnTheWay before = Look();
    ASSERT_GT(before.walking, 0) << "nobody on the way when the transport changed";

    tower->UpgradeElevator(c.to);
    ASSERT_EQ(tower->CurrentElevator, c.to);
    const double money = Money().GetDouble();

    // Each employee is off the way at least once in the minute: nobody stays handed to a transport
    // that is gone, nor waits at the new one for the whole minute.
    std::map<game::EmployeeBehaviour*, bool> worked;
    for (auto& ref : tower->AllEmployees)
        if (ref) worked[ref.get()] = false;
    ASSERT_FALSE(worked.empty());
    const double minute = 60;
    RunGame(minute / HourSeconds(), {}, [&] {
        for (auto& [e, yes] : worked) yes = yes || OffTheWay(e);
    });
    std::vector<std::string> idle;
    for (auto& [e, yes] : worked)
        if (!yes) {
            std::string what = e->gameObject()->name() + " #" + std::to_string(e->Id);
            if (auto* t = e->currentTask.get()) what += std::string(" in ") + typeid(*t).name();
            if (auto* w = e->currentWaypoint.get()) what += " at floor " + std::to_string(w->Level);
            what += " state " + std::to_string(static_cast<int>(e->currentState()));
            idle.push_back(what);
        }
    EXPECT_TRUE(idle.empty()) << "riding " << before.riding << ", waiting on " << before.waitingFloors.size()
                              << " floors at the change; still on the way: " << ::testing::PrintToString(idle);
    EXPECT_GT(Money().GetDouble(), money);
    // And the new transport goes on serving: nobody stuck on one task or waypoint for a minute.
    TowerWatch watch(minute);
    RunGame(2 * minute / HourSeconds(), {}, [&] { watch.Look(tower, GameHours() * HourSeconds(), Happiness()); });
    EXPECT_TRUE(watch.stuck().empty()) << ::testing::PrintToString(watch.stuck());
    EXPECT_TRUE(ErrorLines().empty()) << ::testing::PrintToString(ErrorLines());
}

INSTANTIATE_TEST_SUITE_P(EachKindToEachKind, TransportChangeTest, ::testing::ValuesIn(EveryChange()),
                         [](const auto& info) { return info.param.name(); });

}  // namespace
}  // namespace play_test
