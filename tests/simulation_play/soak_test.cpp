// A soak of many game days from a fresh game folder, with a player who keeps acting: it builds
// floors of every kind and side rooms, upgrades offices, researches and replaces the transport
// through every kind, buys cabins, hires and fires every role, sells floors, takes offline time,
// quits and relaunches, and resets the tower. It acts through the calls the game's buttons make;
// its choices come from a generator seeded per run. All along it checks:
//   - while earning staff sit at work, money or science rises within a few game minutes;
//   - nobody stays stuck (TowerWatch) and nobody stands outside the tower;
//   - every save the game writes reloads without a value held or a copy kept aside;
//   - no error line is logged;
//   - a relaunch gives back the same floors, staff and balances.
//
// CI runs a short set of seeds. By hand, for the long run:
//   HM_SOAK_SEEDS=40 HM_SOAK_DAYS=10 build/tests/test_simulation_play --gtest_filter='Soak*'
// and a failing seed alone (the failure prints it): HM_SOAK_SEED=N HM_SOAK_DAYS=D ...
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/io/datetime.h"
#include "framework/registry/service_manager.h"
#include "play_fixture.h"
#include "progression/boss_point_service.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_data.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_behaviour.h"
#include "simulation/tower/room_data.h"
#include "tower_watch.h"

namespace play_test {
namespace {

using game::ElevatorType;
using game::Employee;
using game::HexavigesimalNumber;
using game::RoomType;

constexpr Employee kRoles[] = {Employee::Programmer, Employee::Artist,  Employee::Designer,
                               Employee::Marketing,  Employee::Support, Employee::Trainer,
                               Employee::Lead,       Employee::Janitor, Employee::Technician};

/// Programmers earn money and trainers science; the other roles raise happiness or the others'
/// earnings (marketing sells what programmers make), or keep the tower.
bool Earns(Employee role) { return role == Employee::Programmer || role == Employee::Trainer; }

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

class SoakTest : public PlayTest, public ::testing::WithParamInterface<int> {
  protected:
    std::mt19937 rng;
    std::vector<std::string> faults, actions;
    game::BossPointService* shop = nullptr;
    HexavigesimalNumber spent;  // by the player, all along

    int Pick(int n) { return n <= 1 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n)); }
    void Fault(const std::string& what) {
        if (faults.size() < 20) faults.push_back("hour " + std::to_string(static_cast<int>(hours)) + ": " + what);
    }
    void Did(const std::string& what) {
        ++acts[what.substr(
            0, what.find_first_of("0123456789") == std::string::npos ? what.size() : what.find_first_of("0123456789"))];
        mostFloors = std::max(mostFloors, Floors());
        mostStaff = std::max(mostStaff, Staff());
        actions.push_back(std::to_string(static_cast<int>(hours)) + " " + what);
        if (actions.size() > 12) actions.erase(actions.begin());
    }
    bool Pay(const HexavigesimalNumber& price) {
        if (Money() < price) return false;
        factoryService->UseMoney(price);
        spent = spent + price;
        return true;
    }
    void TakeTower() {
        tower = factoryService->CurrentFactory.get();
        shop = game::ServiceManager::GetService<game::BossPointService>();
    }
    int RoomsOf(RoomType type) const {
        int n = 0;
        for (auto& room : tower->AllRooms) n += room && room->Type == type;
        return n;
    }
    std::vector<game::OfficeRoomBehaviour*> Offices() const {
        std::vector<game::OfficeRoomBehaviour*> out;
        for (auto& room : tower->AllRooms)
            if (auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(room.get());
                office && !office->IsPendingDestroy())
                out.push_back(office);
        return out;
    }

    // ---- the player's acts -------------------------------------------------------------------

    /// The developer panel's cash, for a transport or a cabin the run could not afford yet (their
    /// prices follow the floor limit and would keep most runs on the stairs).
    void Grant(const HexavigesimalNumber& price) {
        if (Money() < price) factoryService->AddMoney(price - Money() + HexavigesimalNumber(1));
    }

    void BuildFloor() {
        if (Floors() >= factoryService->MaxLevels()) {
            // The boss shop's next floor slot, paid in boss points.
            users->User()->set_CurrentBossPoints(users->User()->CurrentBossPoints() + HexavigesimalNumber(1000));
            shop->TryBuyMaxLevel([](bool) {});
            if (Floors() >= factoryService->MaxLevels()) return;
        }
        const RoomType kinds[] = {RoomType::Office, RoomType::Office, RoomType::Diner, RoomType::Toilet,
                                  RoomType::Funzone};
        const RoomType type = kinds[Pick(5)];
        if (type != RoomType::Office) shop->ForceUnlockNeedRoom(type);
        const HexavigesimalNumber price = game::LoadPartsOfConfig::GetRoomPrice(Floors(), RoomsOf(type), type);
        if (Money() < price) return;
        game::RoomDataPtr data = type == RoomType::Office
                                     ? game::RoomDataPtr(std::make_shared<game::OfficeRoomData>(type))
                                     : game::RoomDataPtr(std::make_shared<game::NeedRoomData>(type));
        if (!tower->PlaceRoom(data, {game::FactoryBehaviour::kMainColumn, Floors()}, false, true)) return;
        tower->SetBuildingLevel(Floors() + 1);
        factoryService->set_CurrentLevels(Floors());
        Pay(price);
        Did("build floor " + std::to_string(Floors()) + " kind " + std::to_string(static_cast<int>(type)));
    }
    void Hire() {
        game::DeskBehaviour* desk = tower->NextFreeDesk(nullptr);
        if (!desk) return;
        if (!factoryService->CanBuyEmployee()) factoryService->set_MaxEmployees(factoryService->MaxEmployees() + 1);
        const Employee role = kRoles[Pick(static_cast<int>(std::size(kRoles)))];
        shop->ForceUnlockEmployee(game::BasicSubType(role));
        const HexavigesimalNumber price(
            game::LoadPartsOfConfig::GetEmployeePrice(role, factoryService->CountEmployeeType(role)));
        if (Money() < price) return;
        if (!tower->HireWorker(game::EmployeeData(role, game::BasicSubType(role)), false, desk, true, true)) return;
        Pay(price);
        Did("hire role " + std::to_string(static_cast<int>(role)));
    }
    void Fire() {
        std::vector<game::DeskBehaviour*> taken;
        for (auto* office : Offices())
            for (auto& desk : office->Desks)
                if (desk && !desk->Free && desk->Worker) taken.push_back(desk.get());
        if (taken.empty()) return;
        taken[static_cast<std::size_t>(Pick(static_cast<int>(taken.size())))]->SellEmployee();
        Did("fire");
    }
    void SellTop() {
        const int top = Floors() - 1;
        if (top < 1 || !tower->CanSellLevel(top)) return;
        tower->SellLevel(top);
        factoryService->set_CurrentLevels(Floors());
        Did("sell floor " + std::to_string(top + 1));
    }
    void UpgradeOffice() {
        auto offices = Offices();
        if (offices.empty()) return;
        game::OfficeRoomBehaviour* office = offices[static_cast<std::size_t>(Pick(static_cast<int>(offices.size())))];
        const int level = office->OfficeLevel() + 1;
        if (level > 3) return;
        auto type = office->OfficeType;
        if (type == game::OfficeType::Default) type = static_cast<game::OfficeType>(kRoles[Pick(6)]);
        const game::RoomUpgradeStruct key(level, type);
        if (!shop->IsRoomUpgradeUnlocked(key)) {
            users->User()->set_CurrentBossPoints(users->User()->CurrentBossPoints() + HexavigesimalNumber(1000));
            shop->TryBuyRoomUnlock([](bool) {}, key);
        }
        if (!shop->IsRoomUpgradeUnlocked(key) || !Pay(game::LoadPartsOfConfig::GetRoomupgradePrice(type, level)))
            return;
        office->UpgradeRoom(type, level);
        Did("upgrade office to level " + std::to_string(level));
    }
    void NextTransport() {
        const int next = static_cast<int>(tower->CurrentElevator) + 1;
        if (next > static_cast<int>(ElevatorType::Hypertube) || Floors() < 2) return;
        const auto type = static_cast<ElevatorType>(next);
        if (!shop->IsLiftUnlocked(type)) {
            users->User()->set_CurrentBossPoints(users->User()->CurrentBossPoints() + HexavigesimalNumber(1000));
            shop->TryBuyNextLiftUnlock([](bool) {});
        }
        if (!shop->IsLiftUnlocked(type)) return;
        const HexavigesimalNumber price(game::LoadPartsOfConfig::GetElevatorPrice(type, factoryService->MaxLevels()));
        Grant(price);
        if (!Pay(price)) return;
        tower->UpgradeElevator(type);
        Did("transport " + std::to_string(next));
    }
    void BuyCabin() {
        if (tower->CurrentElevator != ElevatorType::Lift) return;
        if (!shop->IsLiftUnlocked(ElevatorType::LiftCabin)) {
            users->User()->set_CurrentBossPoints(users->User()->CurrentBossPoints() + HexavigesimalNumber(1000));
            shop->TryBuyLiftCabinUnlock([](bool) {});
        }
        if (!shop->IsLiftUnlocked(ElevatorType::LiftCabin)) return;
        const HexavigesimalNumber price(
            game::LoadPartsOfConfig::GetElevatorPrice(ElevatorType::LiftCabin, tower->NumberOfCabins));
        Grant(price);
        if (!Pay(price)) return;
        tower->AddCabin();
        Did("cabin");
    }
    /// Quits and starts again, after `awayHours` of real time (offline earnings for them).
    void Relaunch(double awayHours) {
        const int floors = Floors(), staff = Staff();
        const HexavigesimalNumber money = Money(), science = Science();
        if (awayHours > 0)
            engine::DateTime::SetUtcNowForTests(engine::DateTime::UtcNow() + engine::TimeSpan::FromHours(awayHours));
        PlayTest::Relaunch(static_cast<int>(rng() % 100000));
        TakeTower();
        Did(awayHours > 0 ? "away " + std::to_string(awayHours) + " h" : std::string("relaunch"));
        if (Floors() != floors) Fault("relaunch: floors " + std::to_string(floors) + " -> " + std::to_string(Floors()));
        if (Staff() != staff) Fault("relaunch: staff " + std::to_string(staff) + " -> " + std::to_string(Staff()));
        if (Science() < science) Fault("relaunch: science " + science.ToString() + " -> " + Science().ToString());
        // Offline earnings may add; nothing is lost (a thousandth for the save's rounding).
        if (Money() < money * 0.999) Fault("relaunch: money " + money.ToString() + " -> " + Money().ToString());
        if (awayHours == 0 && Money() > money * 1.001 + HexavigesimalNumber(1))
            Fault("relaunch without time away: money " + money.ToString() + " -> " + Money().ToString());
    }
    void Reset() {
        if (!shop->PayOutReset()) return;
        users->ResetFactory();
        TakeTower();
        ++resets;
        Did("reset");
    }

    /// One act, chosen by the generator.
    void Act() {
        // The developer panel's grant, now and then: the soak reaches big towers in a few days.
        if (Pick(6) == 0)
            factoryService->AddMoney(
                game::LoadPartsOfConfig::GetRoomPrice(Floors(), RoomsOf(RoomType::Office), RoomType::Office) * 3.0 +
                HexavigesimalNumber(2000));
        const int roll = Pick(100);
        if (roll < 22)
            BuildFloor();
        else if (roll < 50)
            Hire();
        else if (roll < 56)
            Fire();
        else if (roll < 61)
            SellTop();
        else if (roll < 68)
            UpgradeOffice();
        else if (roll < 76)
            NextTransport();
        else if (roll < 80)
            BuyCabin();
        else if (roll < 84)
            Relaunch(0);
        else if (roll < 87)
            Relaunch(1 + Pick(8));
        else if (roll < 88)
            Reset();
        // else: the player only looks
    }

    // ---- the checks --------------------------------------------------------------------------

    bool EarningStaffAtWork() const {
        for (auto& e : tower->AllEmployees)
            if (e && !e->Fired && e->Desk && Earns(e->Type) && e->currentState() == game::EmployeeState::Work &&
                !dynamic_cast<game::Task_WalkTo*>(e->currentTask.get()))
                return true;
        return false;
    }
    void CheckPlaces() {
        const game::WaypointScript* left = tower->LeftHome.get();
        const game::WaypointScript* right = tower->RightHome.get();
        const float top =
            tower->transform()->position().y + game::FactoryBehaviour::kFloorHeight * static_cast<float>(Floors() + 1);
        for (auto& ref : tower->AllEmployees) {
            game::EmployeeBehaviour* e = ref.get();
            if (!e || e->Fired || e->IsPendingDestroy()) continue;
            const engine::Vector3 at = e->transform()->position();
            const bool inX = (!left || at.x >= left->transform()->position().x - 1.f) &&
                             (!right || at.x <= right->transform()->position().x + 1.f);
            const bool inY = at.y <= top + 1.f && at.y >= tower->transform()->position().y - 4.f;
            if (!inX || !inY)
                Fault("employee #" + std::to_string(e->Id) + " stands outside the tower at (" + std::to_string(at.x) +
                      ", " + std::to_string(at.y) + ")");
        }
    }
    void CheckLog() {
        for (const auto& line : log().lines()) {
            if (line.type == engine::LogType::Error || line.type == engine::LogType::Exception ||
                line.type == engine::LogType::Assert)
                Fault("log: " + line.text);
            else if (line.type == engine::LogType::Warning &&
                     (line.text.rfind("Save value", 0) == 0 || line.text.find("kept as") != std::string::npos))
                Fault("save: " + line.text);
        }
        log().Clear();
    }

    std::map<std::string, int> acts;
    int mostFloors = 0, mostStaff = 0;
    double hours = 0, clock = 0;
    int resets = 0;
    /// Game seconds: one task or waypoint held this long is stuck; staff at work this long
    /// without any earning is a stalled tower.
    static constexpr double kStuckSeconds = 180, kQuietSeconds = 180;
};

TEST_P(SoakTest, APlayerWhoKeepsActingNeverStallsTheTower) {
    const int seed = GetParam();
    const int days = EnvInt("HM_SOAK_DAYS", 2);
    rng.seed(static_cast<unsigned>(seed));
    maximumStep = engine::World::kDefaultMaximumStep;
    Launch(nullptr, seed);
    TakeTower();
    shop->UnlockTutorialEmployees(true);
    factoryService->AddMoney(HexavigesimalNumber(20000));

    auto watch = std::make_unique<TowerWatch>(kStuckSeconds);
    int cleaned = 0, repaired = 0;
    auto renew = [&] {
        cleaned += watch->dirtCleaned();
        repaired += watch->desksRepaired();
        watch = std::make_unique<TowerWatch>(kStuckSeconds);
    };
    // Earnings: the seconds earning staff sat at work since money (with what the player spent) or
    // science last rose. A launch or a reset starts the count again.
    double seatedSinceRise = 0;
    // Compared as plain numbers: the big numbers' comparison overlooks a rise of a few parts in
    // a hundred thousand.
    double lastWorth = Money().GetDouble(), lastScience = Science().GetDouble();
    clock = engine::World::Get().time();
    const game::FactoryBehaviour* watched = tower;
    auto look = [&] {
        const double dt = engine::World::Get().time() - clock;
        clock += dt;
        if (tower != watched) return;
        watch->Look(tower, clock, Happiness());
        const double worth = Money().GetDouble() + spent.GetDouble(), science = Science().GetDouble();
        if (worth > lastWorth || science > lastScience)
            seatedSinceRise = 0;
        else if (EarningStaffAtWork())
            seatedSinceRise += dt;
        lastWorth = worth;
        lastScience = science;
    };
    for (int hour = 0; hour < days * 24 && faults.empty(); ++hour) {
        // The player acts at a random moment of the hour; the hour is watched all through.
        const double actAt = 0.1 + 0.8 * (Pick(1000) / 1000.0);
        RunGame(actAt, {}, look);
        hours = hour + actAt;
        const game::FactoryBehaviour* before = tower;
        Act();
        if (tower != before) {
            // A relaunch or a reset: new employees, a new watch, the earnings counted anew.
            renew();
            watched = tower;
            seatedSinceRise = 0;
            clock = engine::World::Get().time();
        }
        lastWorth = Money().GetDouble() + spent.GetDouble();
        lastScience = Science().GetDouble();
        RunGame(1.0 - actAt, {}, look);
        hours = hour + 1;
        CheckPlaces();
        CheckLog();
        if (seatedSinceRise > kQuietSeconds) {
            Fault("staff sat at work for " + std::to_string(static_cast<int>(seatedSinceRise)) +
                  " game seconds and neither money (" + Money().ToString() + ") nor science (" + Science().ToString() +
                  ") rose");
            seatedSinceRise = 0;
        }
        for (const auto& st : watch->stuck()) Fault("stuck: " + st);
        if (!watch->stuck().empty()) renew();
    }
    // What the run did, for the long run's note.
    renew();
    std::ostringstream summary;
    summary << "seed " << seed << ": " << hours / 24 << " days, most floors " << mostFloors << ", most staff "
            << mostStaff << ", dirt cleaned " << cleaned << ", repairs " << repaired << ";";
    for (const auto& [what, n] : acts) summary << " " << what << "x" << n;
    std::printf("%s\n", summary.str().c_str());
    std::ostringstream story;
    for (const auto& a : actions) story << "\n  " << a;
    EXPECT_TRUE(faults.empty()) << "seed " << seed << " (replay: HM_SOAK_SEED=" << seed << " HM_SOAK_DAYS=" << days
                                << " test_simulation_play --gtest_filter='Soak*')\n"
                                << ::testing::PrintToString(faults) << "\nlast acts (hour, act):" << story.str();
}

std::vector<int> Seeds() {
    if (const int one = EnvInt("HM_SOAK_SEED", 0); one > 0) return {one};
    std::vector<int> out;
    for (int s = 1; s <= EnvInt("HM_SOAK_SEEDS", 3); ++s) out.push_back(s);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Soak, SoakTest, ::testing::ValuesIn(Seeds()),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
}  // namespace play_test
