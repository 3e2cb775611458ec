/*
 * Walks an employee along a list of waypoints to a target, one step per frame. PickUp asks the
 * pathfinder for the way, and DoTask moves towards the waypoint at waypointId and advances the
 * index on arrival. Waypoints marked Autowalk belong to the transport: the walk registers there
 * and holds still until SetNextWalkPoint sets the index beyond them. If there is no way, or a
 * waypoint disappears, GetWay searches again from the last waypoint reached.
 */
#include "simulation/tasks/task_walk_to.h"

#include <algorithm>

#include "config/load_parts_of_config.h"
#include "engine/anim/skeleton.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "framework/feedback/sound_system.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_skeleton_controller.h"
#include "simulation/factory_service.h"
#include "simulation/pathfinding/waypoint_room.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/pathfinding_service.h"
#include "simulation/progress_effects.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/room_behaviour.h"
#include "simulation/transport/base_lift_controller.h"

namespace game {

namespace {

// A walking employee is drawn with the higher order; each path that ends the walk for a living
// owner sets the standing order again.
constexpr int kWalkingSortingOrder = 5;
constexpr int kStandingSortingOrder = 4;

void SetSortingOrder(EmployeeBehaviour* employee, int order) {
    if (auto* renderer = employee->GetComponentInChildren<engine::spine::SkeletonAnimation>(true))
        renderer->sortingOrder = order;
}

void PlayLooping(EmployeeBehaviour* employee, const char* animation) {
    if (auto* skeleton = employee->SkeletonController.get())
        skeleton->SetAnimation(animation, engine::World::Get().timeScale(), true);
}

// A null service is looked up for this call alone; the caller's pointer stays as it was.
FactoryBehaviour* CurrentTower(FactoryService* factoryService) {
    if (!factoryService) factoryService = ServiceManager::TryGetService<FactoryService>();
    return factoryService ? factoryService->CurrentFactory.get() : nullptr;
}

/// Walking speed of a role (with its ticket bonus) before the employee's own factor.
float RoleSpeed(TowerBonuses* tickets, Employee role) {
    if (!tickets) tickets = ServiceManager::TryGetService<TowerBonuses>();
    return tickets ? tickets->GetMovementSpeed(role) : LoadPartsOfConfig::GeneralEmployee.BaseMovementSpeed;
}

// The waypoint must not be null; one without a parent room counts as not on the shaft.
bool OnShaftRoom(const WaypointScript* waypoint) {
    const WaypointRoom* room = waypoint->ParentRoom;
    const RoomBehaviour* behaviour = room ? room->RoomBehaviour.get() : nullptr;
    return behaviour && behaviour->Type == RoomType::Elevator;
}

}  // namespace

Task_WalkTo::Task_WalkTo(EmployeeBehaviour* employee, WaypointScript* destination)
    : Task(employee), TargetWaypoint(destination) {
    setState = false;
    AnimationName = "walk";
    parking = Parking::WaitsForTransport;
    pathfinder = ServiceManager::TryGetService<PathfindingService>();
    ticketService = ServiceManager::TryGetService<TowerBonuses>();
    factoryService = ServiceManager::TryGetService<FactoryService>();
}

// Resets all progress, so a task that is picked up again starts with a fresh way.
void Task_WalkTo::PickUp() {
    WakeOwner();
    waypoints.clear();
    nextSlot_ = nullptr;
    waypointId = 0;
    idle = false;
    idleTimer = 0;
    retryTimer_ = 0;
    loggedNoWay_ = false;
    registered_ = false;
    EmployeeBehaviour* employee = Employee.get();
    if (employee) {
        if (!pathfinder) pathfinder = ServiceManager::TryGetService<PathfindingService>();
        if (pathfinder)
            for (WaypointScript* w : pathfinder->FindWay(employee->currentWaypoint.get(), TargetWaypoint.get()))
                waypoints.emplace_back(w);
        if (!waypoints.empty()) {
            LookToDirection(waypoints.front().get());
            foundPath = true;
        } else {
            foundPath = false;
        }
        // Standing on the target counts as a found way even with an empty list, so DoTask finishes
        // at once instead of searching again.
        if (employee->currentWaypoint == TargetWaypoint) foundPath = true;
        SetSortingOrder(employee, kWalkingSortingOrder);
    }
    Task::PickUp();
}

// Searches again during a walk. If nothing is found, foundPath keeps its value, so a walk that is
// waiting goes on waiting until the next retry.
void Task_WalkTo::GetWay() {
    EmployeeBehaviour* employee = Employee.get();
    if (!employee) return;
    employee->Wake();
    if (employee->currentWaypoint == TargetWaypoint) {
        foundPath = true;
        Finished = true;
        SetSortingOrder(employee, kStandingSortingOrder);
        return;
    }
    waypoints.clear();
    // Drops the cached waypoint. The refilled list can have the same address and length as the old
    // one, and NextWaypoint would then take the old entry for current.
    nextSlot_ = nullptr;
    waypointId = 0;
    registered_ = false;
    if (!pathfinder) pathfinder = ServiceManager::TryGetService<PathfindingService>();
    if (pathfinder)
        for (WaypointScript* w : pathfinder->FindWay(employee->currentWaypoint.get(), TargetWaypoint.get()))
            waypoints.emplace_back(w);
    if (!waypoints.empty()) {
        foundPath = true;
        LookToDirection(waypoints.front().get());
    }
}

// Defined inline: called every walking frame, and only here (a member of a shared library is not
// inlined otherwise).
inline WaypointScript* Task_WalkTo::NextWaypoint() {
    // Copies the reference again when the index or the list has changed. waypointId must be inside
    // the list, which DoTask checks before the call. The result can be null if the waypoint is
    // gone.
    const engine::Ref<WaypointScript>* slot = waypoints.data() + waypointId;
    if (slot != nextSlot_ || waypoints.size() != nextListSize_) {
        nextSlot_ = slot;
        nextListSize_ = waypoints.size();
        next_ = *slot;
    }
    return next_.get();
}

void Task_WalkTo::DoTask() {
    EmployeeBehaviour* employee = Employee.get();
    if (!employee) {
        Finished = true;
        return;
    }
    const float dt = static_cast<float>(engine::World::Get().deltaTime());

    if (!foundPath) {
        // Without a way the walk waits and looks again now and then, with one log line per walk.
        if (!loggedNoWay_) {
            engine::Log::Info("No way found?");
            loggedNoWay_ = true;
        }
        retryTimer_ += dt;
        if (retryTimer_ >= kRetryInterval) {
            retryTimer_ = 0;
            GetWay();
        }
        return;
    }
    if (Finished) return;
    // Also covers the empty list of a walk that began on its target.
    if (waypoints.empty() || waypointId >= static_cast<int>(waypoints.size())) {
        Finished = true;
        SetSortingOrder(employee, kStandingSortingOrder);
        return;
    }
    WaypointScript* next = NextWaypoint();
    if (!next) {
        // The waypoint went with its room: look for a new way from where the employee stands.
        foundPath = false;
        // GetWay never clears foundPath, so it is cleared beforehand; a failed search then leads
        // to the timed retries above.
        GetWay();
        return;
    }
    if (next->Autowalk) {
        // The transport carries the employee. A walk that starts right at the shaft (the street
        // points are linked to it) has reached no waypoint before it, so it boards from here.
        if (!registered_) RegisterToElevator();
        // The index stays on the shaft waypoint during the ride and moves on through
        // SetNextWalkPoint.
        return;
    }

    // A pause to catch breath on the stairs. In the frame in which the pause ends, the employee
    // already takes the next step.
    if (idle) {
        idleTimer += dt;
        if (idleTimer < LoadPartsOfConfig::GeneralEmployee.GaspTime) return;
        idle = false;
        PlayLooping(employee, "walk");
    }

    engine::Transform* body = employee->transform();
    // Distance for this frame: a role speed of 2, a frame of 0.02 seconds and a factor of 1.5 give
    // 0.06.
    const float step = RoleSpeed(ticketService, employee->Type) * dt * employee->MovementSpeed();
    const engine::Vector3 goal = next->transform()->position();
    body->set_position(engine::Vector3::MoveTowards(body->position(), goal, step));

    const engine::Vector3 at = body->position();
    const float dx = at.x - goal.x, dy = at.y - goal.y;
    // Depth is left out, so a waypoint with a different z still counts as reached.
    if (std::sqrt(dx * dx + dy * dy) > distanceToFinish) return;

    // Recorded at each waypoint, because a new search starts from here.
    employee->currentWaypoint = next;

    FactoryBehaviour* tower = CurrentTower(factoryService);
    WaypointScript* target = TargetWaypoint.get();
    // Employees tire on stairs alone, above the gasp level and while still climbing: with a gasp
    // level of 3 and a target on 6, level 3 is too low, 4 and 5 can trigger it, and 6 can't.
    if (tower && tower->CurrentElevator == ElevatorType::Stairs &&
        next->Level > LoadPartsOfConfig::GeneralEmployee.GaspLevel &&
        engine::Random::value() <= LoadPartsOfConfig::GeneralEmployee.GaspChance && OnShaftRoom(next) && target &&
        next->Level < target->Level) {
        idle = true;
        idleTimer = 0;
        PlayLooping(employee, "exhausted");
        if (employee->ExhaustedClip)
            SoundSystem::PlaySound(employee->ExhaustedClip, body->position(), 20, MixerGroups::Employees, 1);
    }

    ++waypointId;
    if (waypointId < static_cast<int>(waypoints.size())) {
        WaypointScript* following = waypoints[static_cast<std::size_t>(waypointId)].get();
        // A waypoint that is gone is left to the next DoTask, which looks for a new way.
        if (!following) return;
        LookToDirection(following);
        // Registers on arrival instead of one frame later; registered_ then keeps DoTask from
        // doing it twice.
        if (following->Autowalk) RegisterToElevator();
        return;
    }
    if (WaypointScript* last = waypoints.back().get()) employee->currentWaypoint = last;
    Finished = true;
    SetSortingOrder(employee, kStandingSortingOrder);
}

WaypointScript* Task_WalkTo::GetCurrentwaypoint() const {
    if (waypointId < 0 || waypointId >= static_cast<int>(waypoints.size())) return nullptr;
    return waypoints[static_cast<std::size_t>(waypointId)].get();
}

// The remaining way including the current waypoint, without those that no longer exist. The clamp
// keeps a negative index from turning into a huge unsigned one.
std::vector<WaypointScript*> Task_WalkTo::GetNextWaypoints() const {
    std::vector<WaypointScript*> out;
    for (std::size_t i = static_cast<std::size_t>(std::max(waypointId, 0)); i < waypoints.size(); ++i)
        if (WaypointScript* w = waypoints[i].get()) out.push_back(w);
    return out;
}

void Task_WalkTo::WakeOwner() {
    if (EmployeeBehaviour* employee = Employee.get()) employee->Wake();
}

// Moves the index to the first waypoint from the current one onwards that is walked on foot. With
// index 2 and Autowalk on 2 to 4, it becomes 5. If there is none, the index stays.
void Task_WalkTo::SetNextWalkPoint() {
    WakeOwner();
    for (std::size_t i = static_cast<std::size_t>(std::max(waypointId, 0)); i < waypoints.size(); ++i) {
        WaypointScript* w = waypoints[i].get();
        if (!w || w->Autowalk) continue;
        waypointId = static_cast<int>(i);
        // Lets a later shaft on the same way be registered again.
        registered_ = false;
        if (EmployeeBehaviour* employee = Employee.get()) PlayLooping(employee, "walk");
        return;
    }
}

void Task_WalkTo::LookToDirection(WaypointScript* waypoint) {
    EmployeeBehaviour* employee = Employee.get();
    if (!employee || !waypoint) return;
    // A waypoint straight above or below has the same x and makes the employee face right.
    employee->set_FacingRight(!(employee->transform()->position().x > waypoint->transform()->position().x));
}

void Task_WalkTo::RegisterToElevator() {
    EmployeeBehaviour* employee = Employee.get();
    if (!employee) return;
    FactoryBehaviour* tower = CurrentTower(factoryService);
    engine::GameObject* shaft = tower ? tower->ElevatorObject.get() : nullptr;
    BaseLiftController* controller = shaft ? shaft->GetComponent<BaseLiftController>() : nullptr;
    // Set before the calls below, since SetNextWalkPoint clears it; setting it afterwards would
    // undo that and block the next boarding.
    registered_ = true;
    // A way that only passes the shaft on one floor (the street to a room on the ground floor)
    // walks through it: the transport is not asked for a ride that goes nowhere.
    WaypointScript* boarding = GetCurrentwaypoint();
    // The first waypoint after the shaft that is walked on foot tells the floor of the exit.
    // Boarding on level 0 with an exit on 0 is walked through, while an exit on 4 needs the ride.
    WaypointScript* exit = nullptr;
    for (WaypointScript* w : GetNextWaypoints())
        if (!w->Autowalk) {
            exit = w;
            break;
        }
    if (boarding && exit && boarding->Level == exit->Level) {
        SetNextWalkPoint();
        return;
    }
    if (controller) controller->RegisterEmployee(employee);
    // A transport that lets the employee walk on (no change of floor) has moved the walk on.
    WaypointScript* current = GetCurrentwaypoint();
    // The waypoint is read again after registering, so "still" doesn't replace the "walk"
    // animation of an employee who has already moved on.
    if (current && current->Autowalk) PlayLooping(employee, "still");
}

}  // namespace game
