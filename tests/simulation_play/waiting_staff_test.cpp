// Staff whose frame would do nothing but count a timed task (or wait for the transport) leave the
// Update calls; whatever happens to one of them meanwhile must come out exactly as if it had run
// every frame. Each case plays the same tower twice from the same seed, once with the waiting lists
// and once with every employee updated every frame, does the same thing to the same desk worker in
// the same frame of both, at one of three moments (between frames, at the start of a frame before
// any Update, after every employee's Update), and compares money, science, happiness and every
// employee's place, state, lock and task timer bit for bit.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "framework/registry/service_manager.h"
#include "play_fixture.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/lead_behaviour.h"
#include "simulation/employees/vending_buffs.h"
#include "simulation/happiness_service.h"
#include "simulation/tasks/task_idle.h"
#include "simulation/tasks/task_programmer_work.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"

namespace play_test {
namespace {

using game::EmployeeBehaviour;

std::string Hex(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

enum class Moment { BetweenFrames, FrameStart, AfterUpdates };

/// Does `act` in the Update phase after every employee: added once the staff is there, it comes
/// last in registration order.
class LateActor : public engine::Component {
  public:
    std::function<void()> act;
    void Update() override {
        if (act) std::exchange(act, nullptr)();
    }
};

struct Meddling {
    const char* name;
    /// Done to the chosen desk worker; `second` is the follow-up some cases do later.
    std::function<void(game::FactoryBehaviour& tower, EmployeeBehaviour& target, bool second)> act;
    bool followUp = false;
};

game::LeadBehaviour* SomeLead(game::FactoryBehaviour& tower) {
    for (auto& ref : tower.AllEmployees)
        if (auto* lead = dynamic_cast<game::LeadBehaviour*>(ref.get())) return lead;
    return nullptr;
}

/// Locked by a lead first; `release` is the follow-up that ends the lock one way or another.
template <typename Release>
auto LockedThen(Release release) {
    return [release](game::FactoryBehaviour& tower, EmployeeBehaviour& e, bool second) {
        if (second)
            release(tower, e);
        else
            e.LockBy(SomeLead(tower));
    };
}

const std::vector<Meddling>& Meddlings() {
    static const std::vector<Meddling> all = {
        {"Fired", [](auto&, EmployeeBehaviour& e, bool) { e.Fire(); }},
        {"LockedAndUnlocked", LockedThen([](auto&, EmployeeBehaviour& e) { e.Unlock(); }), true},
        {"LockedThenLockerFired", LockedThen([](auto& tower, auto&) { SomeLead(tower)->Fire(); }), true},
        {"LockedThenLockerDestroyed",
         LockedThen([](auto& tower, auto&) { engine::Object::Destroy(SomeLead(tower)->gameObject()); }), true},
        {"LockedThenLockerDestroyedAtOnce",
         LockedThen([](auto& tower, auto&) { engine::Object::DestroyImmediate(SomeLead(tower)->gameObject()); }), true},
        {"GivenAVendingBuff",
         [](auto&, EmployeeBehaviour& e, bool) {
             auto& data = game::LoadPartsOfConfig::VendingMachineData[game::VendingMachineType::Coffee];
             e.AddBuff(game::MakeVendingBuff(game::VendingMachineType::Coffee, &e, &data));
         }},
        {"SwitchedOffAndOn", [](auto&, EmployeeBehaviour& e, bool second) { e.gameObject()->SetActive(second); }, true},
        {"ForcedToRestart", [](auto&, EmployeeBehaviour& e, bool) { e.ForceTask(e.noUrgentTask); }},
        {"SentToANewDay", [](game::FactoryBehaviour& tower, auto&, bool) { tower.ForceNewDayOnEmployees(); }},
        {"OfficeUpgraded",
         [](auto&, EmployeeBehaviour& e, bool) {
             game::OfficeRoomBehaviour* office = e.Desk ? e.Desk->Office() : nullptr;
             ASSERT_NE(office, nullptr);
             office->UpgradeRoom(office->OfficeType, office->OfficeLevel() + 1);
         }},
        {"CallsALead", [](auto&, EmployeeBehaviour& e, bool) { e.ChangeState(game::EmployeeState::Idle); }},
        {"TowerLosesHappiness",
         [](auto&, auto&, bool) {
             if (auto* happiness = game::ServiceManager::TryGetService<game::HappinessService>())
                 happiness->ConsumeHappiness(nullptr, 30.f);
         }},
    };
    return all;
}

const char* MomentName(Moment moment) {
    switch (moment) {
        case Moment::BetweenFrames:
            return "BetweenFrames";
        case Moment::FrameStart:
            return "AtFrameStart";
        case Moment::AfterUpdates:
            return "AfterUpdates";
    }
    return "?";
}

struct WaitingCase {
    std::size_t meddling;
    Moment moment;
    friend void PrintTo(const WaitingCase& c, std::ostream* os) {
        *os << Meddlings()[c.meddling].name << "_" << MomentName(c.moment);
    }
};

class WaitingStaffTest : public PlayTest, public ::testing::WithParamInterface<WaitingCase> {
  protected:
    void TearDown() override {
        EmployeeBehaviour::ParkIdleStaff = true;
        PlayTest::TearDown();
    }

    /// A programmer in the middle of a work cycle that has well over the frames to go.
    EmployeeBehaviour* CountingProgrammer() const {
        for (auto& ref : tower->AllEmployees) {
            EmployeeBehaviour* e = ref.get();
            if (!e || e->Type != game::Employee::Programmer || e->Locked) continue;
            auto* work = dynamic_cast<game::Task_ProgrammerWork*>(e->currentTask.get());
            if (work && !work->Finished && work->IdleTime - work->ElapsedIdleTime() > 0.5f) return e;
        }
        return nullptr;
    }

    std::vector<std::string> Outcome() const {
        std::vector<std::string> out;
        const auto money = Money(), science = Science();
        out.push_back("money " + Hex(money.Number) + " " + std::to_string(money.Exponent));
        out.push_back("science " + Hex(science.Number) + " " + std::to_string(science.Exponent));
        out.push_back("happiness " + Hex(Happiness()));
        for (const auto& ref : tower->AllEmployees) {
            const EmployeeBehaviour* e = ref.get();
            if (!e) continue;
            const engine::Vector3 p = e->transform()->position();
            std::string line = "employee " + std::to_string(e->Id) + " " + Hex(p.x) + " " + Hex(p.y) + " state " +
                               std::to_string(static_cast<int>(e->currentState())) + " locked " +
                               std::to_string(e->Locked) + " fired " + std::to_string(e->Fired) + " queued " +
                               std::to_string(e->tasks.size());
            if (const auto* timed = dynamic_cast<const game::Task_Idle*>(e->currentTask.get()))
                line += std::string(" ") + typeid(*timed).name() + " " + Hex(timed->ElapsedIdleTime()) + "/" +
                        Hex(timed->IdleTime);
            out.push_back(line);
        }
        return out;
    }

    /// The tower played to mid-morning, then the meddling done, then an hour on.
    std::vector<std::string> Play(bool parking) {
        EmployeeBehaviour::ParkIdleStaff = parking;
        const game::SaveData save = MixedTower(12, 40, game::ElevatorType::Lift, 2).Build();
        Launch(&save, 4242);
        timeScale = 4;
        RunGame(11.5);
        EmployeeBehaviour* target = CountingProgrammer();
        if (!target) {
            ADD_FAILURE() << "no programmer at work";
            return {};
        }
        const Meddling& meddling = Meddlings()[GetParam().meddling];
        auto* lateObject = engine::GameObject::Create("LateActor");
        auto* late = lateObject->AddComponent<LateActor>();
        RunGame(0.001);  // the actor starts
        engine::Ref<EmployeeBehaviour> who(target);
        auto meddle = [&](bool second) {
            auto act = [this, &meddling, who, second] {
                if (EmployeeBehaviour* e = who.get()) meddling.act(*tower, *e, second);
            };
            switch (GetParam().moment) {
                case Moment::BetweenFrames:
                    act();
                    break;
                case Moment::FrameStart: {
                    // Added now, it runs after the timers' step, which exists since the first
                    // waiting employee.
                    bool done = false;
                    const int id = engine::FrameSystems::Add(engine::FramePhase::Input, [&done, act] {
                        if (!done) act();
                        done = true;
                    });
                    RunGame(0.001);
                    engine::FrameSystems::Remove(id);
                    break;
                }
                case Moment::AfterUpdates:
                    late->act = act;
                    RunGame(0.001);
                    break;
            }
        };
        meddle(false);
        RunGame(0.05);
        if (meddling.followUp) meddle(true);
        RunGame(1);
        return Outcome();
    }
};

TEST_P(WaitingStaffTest, ComesOutAsWithEveryoneUpdatedEveryFrame) {
    const std::vector<std::string> everyFrame = Play(false);
    ASSERT_FALSE(HasFatalFailure());
    Restart();
    const std::vector<std::string> waiting = Play(true);
    ASSERT_EQ(waiting.size(), everyFrame.size());
    int differences = 0;
    for (std::size_t i = 0; i < waiting.size() && differences < 10; ++i)
        if (waiting[i] != everyFrame[i]) {
            ++differences;
            ADD_FAILURE() << "waiting:     " << waiting[i] << "\nevery frame: " << everyFrame[i];
        }
    EXPECT_EQ(differences, 0);
}

std::vector<WaitingCase> AllCases() {
    std::vector<WaitingCase> cases;
    for (std::size_t m = 0; m < Meddlings().size(); ++m)
        for (Moment moment : {Moment::BetweenFrames, Moment::FrameStart, Moment::AfterUpdates})
            cases.push_back({m, moment});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Meddlings, WaitingStaffTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<WaitingCase>& info) {
                             return std::string(Meddlings()[info.param.meddling].name) + "_" +
                                    MomentName(info.param.moment);
                         });

}  // namespace
}  // namespace play_test
