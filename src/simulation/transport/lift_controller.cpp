/*
 * Runs the lift with the cabins made in Start, which share the queues of the base class.
 * RegisterEmployee puts a caller straight into an idle cabin on the same floor; otherwise it
 * queues the caller and, if too few cabins are coming, sends the nearest idle one. Update moves
 * the busy cabins floor by floor, boards on arrival and lets empty standing cabins look for work
 * through IdleMessage. cabinsOnTheWay counts the cabins sent to a floor: it goes up when NextGoal
 * is set and down on arrival, so the two must change together.
 */
#include "simulation/transport/lift_controller.h"

#include <cstdlib>

#include "engine/core/time.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/transport/transport_helpers.h"
#include "simulation/transport/transport_templates.h"

namespace game {

namespace {
/// Riders one cabin is reckoned to carry when deciding whether to send another.
constexpr int kRidersPerCabin = 4;

/// Boards waiting employees from the queue while the cabin has room.
void BoardFrom(LiftCabinBehaviour* cabin, BaseLiftController::Queue& queue) {
    // RegisterPassanger makes the cabin Full at its limit, which ends the loop. An employee that
    // no longer exists is dropped from the queue without taking a seat.
    while (cabin->State() != LiftStates::Full && !queue.empty()) {
        engine::Ref<EmployeeBehaviour> next = queue.front();
        queue.pop_front();
        if (next) cabin->RegisterPassanger(next.get());
    }
}
}  // namespace

// Uses find so that asking adds no entry; a floor not in the map has no cabin coming.
int LiftController::OnTheWay(int level) const {
    auto it = cabinsOnTheWay.find(level);
    return it == cabinsOnTheWay.end() ? 0 : it->second;
}

void LiftController::RegisterEmployee(EmployeeBehaviour* target) {
    if (!target) return;
    Task_WalkTo* walk = transport::CurrentWalk(target);
    WaypointScript* boarding = walk ? walk->GetCurrentwaypoint() : nullptr;
    WaypointScript* destination = walk ? walk->TargetWaypoint.get() : nullptr;
    if (boarding && destination && boarding->Level == destination->Level) {
        // Neither sends a cabin nor queues: the base logs it and lets the employee walk on.
        BaseLiftController::RegisterEmployee(target);
        return;
    }
    WaypointScript* standing = target->currentWaypoint.get();
    // The waypoint the employee stands on decides the floor, then the boarding point of its walk,
    // and floor 0 if both are missing.
    const int level = standing ? standing->Level : (boarding ? boarding->Level : 0);
    cabinsOnTheWay.try_emplace(level, 0);
    const int waiting = WaitingAt(level);
    // The added 1 is the new caller, who is not queued yet. With one cabin coming and 3 waiting, 4
    // < 4 is false and no other is sent; with 4 waiting, 4 < 5 calls another.
    if (cabinsOnTheWay[level] * kRidersPerCabin < waiting + 1) {
        LiftCabinBehaviour* nearest = nullptr;
        for (LiftCabinBehaviour* cabin : allLiftCabins) {
            if (cabin->State() != LiftStates::Idle) continue;
            // Boards directly and returns, so this employee never enters a queue.
            if (cabin->LastCheckedLevel == level) {
                cabin->RegisterPassanger(target);
                return;
            }
            // On a tie the cabin listed first wins: for a call from floor 3, cabins at 1 and 5 are
            // equally near.
            if (!nearest || std::abs(level - cabin->LastCheckedLevel) < std::abs(level - nearest->LastCheckedLevel))
                nearest = cabin;
        }
        if (nearest) {
            nearest->CurrentDirectionUp = level >= nearest->LastCheckedLevel;
            // Busy takes the cabin out of the standing branch of Update, which then drives it
            // towards NextGoal.
            nearest->_state = LiftStates::Busy;
            nearest->NextGoal = level;
            cabinsOnTheWay[level] += 1;
        }
    }
    BaseLiftController::RegisterEmployee(target);
}

void LiftController::SetSize(int newSize) {
    // Heigth is still the old size here, so this has to run before the base class overwrites it.
    if (init && newSize < Heigth) {
        for (LiftCabinBehaviour* cabin : allLiftCabins) {
            if (cabin->LastCheckedLevel < newSize) continue;
            // Level and height drop together, so a cabin between two floors keeps its distance to
            // the next one.
            cabin->LastCheckedLevel -= 1;
            cabin->SetHeight(cabin->Height() - transport::kFloorHeight);
        }
    }
    if (!init) {
        auto* factory = ServiceManager::TryGetService<FactoryService>();
        // newSize is the index of the top floor, so 5 levels match a newSize of 4. Until that
        // match the size can change without moving cabins, and the shrinking above starts with the
        // next call.
        if (factory && factory->CurrentLevels() == newSize + 1) init = true;
    }
    BaseLiftController::SetSize(newSize);
}

// Loads the template on first use and keeps it for later cabins. Returns null and lists nothing if
// the template is missing or has no LiftCabinBehaviour.
LiftCabinBehaviour* LiftController::AddCabin() {
    if (!CabinTemplate) {
        RegisterTransportTemplates();
        CabinTemplate = engine::Templates::Load(kCabinTemplatePath);
    }
    engine::GameObject* object = CabinTemplate ? CabinTemplate->Instantiate(transform()) : nullptr;
    LiftCabinBehaviour* cabin = object ? object->GetComponent<LiftCabinBehaviour>() : nullptr;
    if (!cabin) return nullptr;
    object->transform()->SetParent(transform(), false);
    object->transform()->set_localPosition({-0.0525f, 0, 0});
    cabin->Controller = this;
    allLiftCabins.push_back(cabin);
    return cabin;
}

bool LiftController::IdleCall(LiftCabinBehaviour* cabin, int level) {
    // Refuses a floor whose waiting people fit into the cabins already sent: one cabin covers up
    // to 4, while a fifth person makes the call go through.
    if (OnTheWay(level) * kRidersPerCabin >= WaitingAt(level)) return false;
    cabinsOnTheWay[level] += 1;
    cabin->NextGoal = level;
    cabin->CurrentDirectionUp = level > cabin->LastCheckedLevel;
    cabin->_state = LiftStates::Busy;
    return true;
}

// A cabin in the lower half first tries people going up, from the bottom floor, then those going
// down, from the top; in the upper half the order is reversed. With a top of 5, the lower half is
// floors 0 to 2.
void LiftController::IdleMessage(LiftCabinBehaviour* cabin) {
    const int top = Heigth;
    // The floors in order through the maps themselves (a call changes neither map): the same
    // floors are tried in the same order as one look-up a floor would, at a fraction of the cost.
    auto upFromBottom = [&] {
        // Ends below the top floor, from which no ride leads up. The bound also matters because
        // queues of removed floors stay in the map.
        for (auto it = WaitingForUp.lower_bound(0); it != WaitingForUp.end() && it->first <= top - 1; ++it)
            if (!it->second.empty() && IdleCall(cabin, it->first)) return true;
        return false;
    };
    auto downFromTop = [&] {
        // upper_bound gives the entry just after the top floor, so the iterator steps back before
        // it is read.
        for (auto it = WaitingForDown.upper_bound(top); it != WaitingForDown.begin();) {
            --it;
            if (it->first < 0) break;
            if (!it->second.empty() && IdleCall(cabin, it->first)) return true;
        }
        return false;
    };
    const bool found =
        cabin->LastCheckedLevel <= top / 2 ? (upFromBottom() || downFromTop()) : (downFromTop() || upFromBottom());
    if (!found) cabin->SetState(LiftStates::Idle);
}

bool LiftController::HasRiderAbove(const LiftCabinBehaviour* cabin, int top) {
    for (const CabinPassanger& p : cabin->exitPoints)
        if (p.ExitLevel > top) return true;
    return false;
}

void LiftController::DropGoalsAbove(LiftCabinBehaviour* cabin) {
    const int top = Heigth;
    // Riders bound for a floor that is gone go back to their desks.
    for (std::size_t i = cabin->exitPoints.size(); i-- > 0;) {
        if (i >= cabin->exitPoints.size() || cabin->exitPoints[i].ExitLevel <= top) continue;
        // Held in a ref of its own, since the seat is erased before the rider is reset.
        engine::Ref<EmployeeBehaviour> rider = cabin->exitPoints[i].Passanger;
        cabin->exitPoints.erase(cabin->exitPoints.begin() + static_cast<std::ptrdiff_t>(i));
        transport::ResetRider(rider.get());
    }
    if (cabin->exitPoints.empty() && cabin->State() == LiftStates::Full) cabin->_state = LiftStates::Busy;
    // The count moves with the goal: with a goal of 5 and a top of 4, floor 5 loses one cabin and
    // floor 4 gains one.
    if (cabin->NextGoal > top) {
        if (auto it = cabinsOnTheWay.find(cabin->NextGoal); it != cabinsOnTheWay.end() && it->second > 0)
            it->second -= 1;
        cabin->NextGoal = top;
        cabinsOnTheWay[top] += 1;
    }
    // Already at the highest floor: it arrives there now instead of leaving the shaft.
    if (cabin->NextGoal == top && cabin->LastCheckedLevel == top) {
        cabin->SetHeight(static_cast<float>(top) * transport::kFloorHeight);
        // Taken back before Checkpoint, which clears NextGoal.
        cabinsOnTheWay[top] -= 1;
        cabin->Checkpoint(top);
    }
}

void LiftController::Start() {
    AddCabin();
    AddCabin();
}

void LiftController::Update() {
    if (gameObject()->IsPendingDestroy()) return;  // the transport is being replaced
    const float dt = engine::Time::deltaTime();
    for (std::size_t i = 0; i < allLiftCabins.size(); ++i) {
        LiftCabinBehaviour* cabin = allLiftCabins[i];
        const LiftStates state = cabin->State();
        if (state == LiftStates::Idle || state == LiftStates::Waiting) {
            const int level = cabin->LastCheckedLevel;
            Queue& up = WaitingForUp[level];
            Queue& down = WaitingForDown[level];
            // Only one direction boards, because the first passenger sets the course for all. The
            // longer queue goes first, and a tie goes to those heading down.
            BoardFrom(cabin, up.size() > down.size() ? up : down);
            if (cabin->GetNumberOfPassangers() == 0) IdleMessage(cabin);
            continue;
        }
        // Busy or full. A sold top floor leaves the shaft: the cabin stops at the highest floor left.
        if (cabin->NextGoal > Heigth || HasRiderAbove(cabin, Heigth)) {
            DropGoalsAbove(cabin);
            // DropGoalsAbove can end in a Checkpoint that makes the cabin Idle, and an idle cabin
            // must not be moved.
            if (cabin->State() == LiftStates::Idle) continue;
        }
        // An empty cabin whose goal lies behind it turns.
        if (cabin->NextGoal != -1 && cabin->GetNumberOfPassangers() == 0) {
            if ((cabin->CurrentDirectionUp && cabin->NextGoal < cabin->LastCheckedLevel) ||
                (!cabin->CurrentDirectionUp && cabin->NextGoal > cabin->LastCheckedLevel))
                cabin->CurrentDirectionUp = !cabin->CurrentDirectionUp;
        }
        const bool upward = cabin->CurrentDirectionUp;
        cabin->SetHeight(cabin->Height() + (upward ? 1.f : -1.f) * dt * CabinSpeed);
        const int next = cabin->LastCheckedLevel + (upward ? 1 : -1);
        // Past either end the cabin only turns. One with its class defaults starts this way: at
        // level -1 heading down, next is -2, so it turns and then arrives at floor 0.
        if (next > Heigth || next < 0) {
            cabin->CurrentDirectionUp = !cabin->CurrentDirectionUp;
            continue;
        }
        const float floorHeight = static_cast<float>(next) * transport::kFloorHeight;
        // Strict, so the cabin has to pass the floor before it counts as arrived; the overshoot is
        // then taken back.
        const bool arrived = upward ? cabin->Height() > floorHeight : cabin->Height() < floorHeight;
        if (!arrived) continue;
        cabin->SetHeight(floorHeight);
        // Has to come before Checkpoint, which sets NextGoal to -1 and would hide that the cabin
        // was sent here.
        if (next == cabin->NextGoal) cabinsOnTheWay[next] -= 1;
        cabin->Checkpoint(next);
        // With riders aboard, only people going the same way may board. An empty cabin takes the
        // longer queue: two up and one down means up.
        const bool boardUp = cabin->GetNumberOfPassangers() > 0
                                 ? cabin->CurrentDirectionUp
                                 : WaitingForUp[next].size() > WaitingForDown[next].size();
        BoardFrom(cabin, boardUp ? WaitingForUp[next] : WaitingForDown[next]);
    }
}

void LiftController::OnEnable() {
    // The first enabling comes before any ride, so there is nothing to reset.
    if (!wasEnabled_) {
        wasEnabled_ = true;
        return;
    }
    // Back from being hidden: the hops that ran on the cabins are gone.
    auto hopping = HoppingEmployees;
    HoppingEmployees.clear();
    for (auto& e : hopping) transport::ResetRider(e.get());
    // Seated riders are sent back too, so the cabins return empty but keep their place and goal.
    for (LiftCabinBehaviour* cabin : allLiftCabins) cabin->ResetAllPassangers();
}

}  // namespace game
