/*
 * Turns the running game's tower and player into a well-advanced demo state. All input is checked
 * first; then the player's progress and limits are raised, floors are stacked, the transport is
 * chosen, roles are unlocked and staff hired, and the balances come last. The order matters:
 * hiring needs the desks of the new offices and the unlocked roles. Existing floors and staff are
 * kept and count towards the requested numbers.
 */
#include "devtools/demo_tower.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "config/load_parts_of_config.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/registry/service_manager.h"
#include "progression/boss_point_service.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_data.h"
#include "simulation/factory_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/room_data.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"

namespace game {

namespace {

constexpr int kFirstOffices = 5;
constexpr int kLastTutorialStep = 45;

// Floors count from 0. Floors 0 to 4 are offices and 5, 6 and 7 are the three need rooms. After
// that every sixth floor is a need room, taking the kinds in turn: floor 10 has after = 5 and is a
// Diner, floor 16 a Toilet, floor 22 a Funzone and floor 28 a Diner again.
RoomType FloorKind(int floor) {
    static constexpr RoomType kNeeds[] = {RoomType::Diner, RoomType::Toilet, RoomType::Funzone};
    if (floor < kFirstOffices) return RoomType::Office;
    const int after = floor - kFirstOffices;
    if (after < 3) return kNeeds[after];
    return after % 6 == 5 ? kNeeds[(after / 6) % 3] : RoomType::Office;
}

}  // namespace

bool BuildDemoTower(const DemoTower& demo, std::string* error, int* hired) {
    // Set before any check, so a caller reads 0 whenever the build fails.
    if (hired) *hired = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    auto* factoryService = ServiceManager::TryGetService<FactoryService>();
    auto* users = ServiceManager::TryGetService<UserService>();
    FactoryBehaviour* tower = factoryService ? factoryService->CurrentFactory.get() : nullptr;
    UserData* user = users ? users->User() : nullptr;
    if (!tower || !user) return fail("the game has no tower or player yet");
    const auto money = HexavigesimalNumber::TryParse(demo.money);
    const auto science = HexavigesimalNumber::TryParse(demo.science);
    const auto bossPoints = HexavigesimalNumber::TryParse(demo.bossPoints);
    if (!money || !science || !bossPoints) return fail("a balance is not a number the game writes (\"2.5 B\")");
    // The tower ends at the moon: no floor is built above it.
    const int highest = LoadPartsOfConfig::GeneralFactory.MaxLevelMoon;
    // The larger of the two floor numbers is tested, because both feed the level limit below. A
    // configured maximum of 0 or less switches the check off.
    if (highest > 0 && std::max(demo.floors, demo.floorLimit) > highest)
        return fail("the highest tower has " + std::to_string(highest) + " floors, not " +
                    std::to_string(std::max(demo.floors, demo.floorLimit)));

    // A player past the tutorial, so that everything the demo shows is open.
    user->TutorialDone = true;
    user->TutorialStep = kLastTutorialStep;
    // ...who has had the first timed offer, so that no offer opens over the demo at its launch.
    if (std::find(user->TimedOfferStarted.begin(), user->TimedOfferStarted.end(), 0) == user->TimedOfferStarted.end())
        user->TimedOfferStarted.push_back(0);
    // Taking the maximum means that a limit the player already has is never lowered.
    factoryService->set_MaxLevels(std::max({factoryService->MaxLevels(), demo.floors, demo.floorLimit}));
    factoryService->set_MaxEmployees(std::max(factoryService->MaxEmployees(), demo.staff));
    // Starts at the present height, so a tower that is already tall enough gets no new floor.
    for (int floor = tower->BuildingLevel(); floor < demo.floors; ++floor) {
        const RoomType kind = FloorKind(floor);
        RoomDataPtr data = kind == RoomType::Office ? RoomDataPtr(std::make_shared<OfficeRoomData>(kind))
                                                    : RoomDataPtr(std::make_shared<NeedRoomData>(kind));
        if (!tower->PlaceRoom(data, {FactoryBehaviour::kMainColumn, tower->BuildingLevel()}, false, true))
            return fail("floor " + std::to_string(floor) + " could not be placed");
        // Must follow each placement: the next room is placed at BuildingLevel, which would
        // otherwise still be the row just filled. If a later floor fails, the floors placed before
        // it remain.
        tower->SetBuildingLevel(tower->BuildingLevel() + 1);
    }
    factoryService->set_CurrentLevels(tower->BuildingLevel());
    if (demo.transport != tower->CurrentElevator && demo.transport != ElevatorType::LiftCabin)
        tower->UpgradeElevator(demo.transport);
    // Independent of the upgrade above, so a tower that already had the lift gets a cabin too.
    if (demo.transport == ElevatorType::Lift) tower->AddCabin();

    static constexpr Employee kRoles[] = {Employee::Programmer, Employee::Marketing, Employee::Artist,
                                          Employee::Designer,   Employee::Trainer,   Employee::Janitor,
                                          Employee::Technician, Employee::Lead,      Employee::Support};
    // The demo player has bought the basic form of every role in the boss shop: a role still
    // locked would be skipped (trainers are, for a new player, and science would never move).
    auto* boss = ServiceManager::TryGetService<BossPointService>();
    // The basic form of a role is its number plus 10. The hiring loop uses the same sum, so the
    // forms unlocked here are the ones hired there.
    for (Employee role : kRoles)
        if (boss) boss->ForceUnlockEmployee(static_cast<EmployeeSubType>(static_cast<int>(role) + 10));
    // Roles the tower has nobody of come first (the new player's tower already has programmers).
    std::vector<Employee> order;
    // The first pass collects roles without staff and the second the rest, so each of the nine
    // roles enters the list once.
    for (bool missing : {true, false})
        for (Employee role : kRoles) {
            const bool none = std::none_of(tower->AllEmployees.begin(), tower->AllEmployees.end(),
                                           [role](const auto& e) { return e && e->Type == role; });
            if (none == missing) order.push_back(role);
        }
    // Staff already present count: with 3 employees and a target of 36, 33 more are hired.
    int count = static_cast<int>(tower->AllEmployees.size());
    // A refused hire uses up a turn without raising count. The limit of twice the target, 72 turns
    // for 36 staff, ends the loop even if hires keep failing.
    for (int turn = 0; count < demo.staff && turn < demo.staff * 2; ++turn) {
        const Employee role = order[static_cast<std::size_t>(turn) % order.size()];
        const auto subType = static_cast<EmployeeSubType>(static_cast<int>(role) + 10);
        if (!tower->NextFreeDesk(nullptr)) break;
        if (tower->HireWorker(EmployeeData(role, subType), false, nullptr, true, true)) ++count;
    }
    if (hired) *hired = count;

    factoryService->SetMoney(*money);
    // Science is added to what the player has, while the other balances are set outright.
    factoryService->AddSciencePoints(*science);
    user->set_CurrentPremium(demo.premium);
    user->set_CurrentBossPoints(*bossPoints);
    return true;
}

}  // namespace game
