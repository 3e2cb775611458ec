/*
 * Carries travellers in capsules of their own. RegisterEmployee creates the capsule and starts
 * EmployeeHopIn; Update moves the listed capsules to their floor and ends a ride up with
 * EmployeeHopOut, but a ride down by putting the rider straight back on its walk. An upward
 * capsule is listed in Capsules at once and moves during the hop, while a downward one is listed
 * only after the rider has landed. hoppingEmployees holds those in mid-hop, so that OnEnable can
 * reset them after their routines were stopped.
 */
#include "simulation/transport/hypertube_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/transport/transport_helpers.h"
#include "simulation/transport/transport_templates.h"

namespace game {

namespace {
constexpr float kCapsuleDepth = -0.2f;
constexpr float kCapsuleLinger = 0.1f;
}  // namespace

// Needs a current walk with both a current and a target waypoint; without them it returns and no
// capsule is made.
void HypertubeController::RegisterEmployee(EmployeeBehaviour* target) {
    Task_WalkTo* walk = transport::CurrentWalk(target);
    if (!walk) return;
    WaypointScript* entry = walk->GetCurrentwaypoint();
    WaypointScript* destination = walk->TargetWaypoint.get();
    if (!entry || !destination) return;
    const int from = entry->Level, to = destination->Level;
    if (from == to) {
        engine::Log::Error("Pathfinding Error in Controller!");
        transport::WalkOnWithoutBoarding(target);
        return;
    }
    engine::GameObject* object = engine::GameObject::Create("Capsule", transform());
    auto* capsule = object->AddComponent<HypertubeCapsule>();
    capsule->GoUp = from < to;
    capsule->Passanger = target;
    capsule->FinishLevel = to;
    // Has to come before RiderPoint is worked out, because that conversion depends on where the
    // capsule stands.
    object->transform()->set_localPosition({0, static_cast<float>(from) * transport::kFloorHeight, kCapsuleDepth});
    // The rider hops in where the walk enters the tube; the capsule's picture stands around it.
    capsule->RiderPoint = object->transform()->InverseTransformPoint(entry->transform()->position());
    AddCabinPicture(object, "Graphics/Elevators/hypertube_capsule", 1.2f, capsule->RiderPoint);
    capsule->ExitWaypoint = transport::ExitWaypointOf(*walk);
    if (capsule->GoUp) Capsules.push_back(capsule);
    StartRoutine(EmployeeHopIn(target->transform()->position(), entry->transform()->position(),
                               engine::Ref<EmployeeBehaviour>(target), engine::Ref<HypertubeCapsule>(capsule),
                               capsule->GoUp));
}

// The refs are held by value, since the routine runs over many frames and the rider or the capsule
// may be destroyed meanwhile. That is why both are tested again before they are used.
engine::Routine HypertubeController::EmployeeHopIn(engine::Vector3 start, engine::Vector3 end,
                                                   engine::Ref<EmployeeBehaviour> passanger,
                                                   engine::Ref<HypertubeCapsule> capsule, bool up) {
    if (!passanger) co_return;
    hoppingEmployees.push_back(passanger);
    float elapsed = 0;
    for (;;) {
        if (!passanger) co_return;
        elapsed += engine::Time::deltaTime();
        // A capsule going up leaves at once: the hop follows it, so that the rider lands inside.
        if (HypertubeCapsule* c = capsule.get(); c && !c->gameObject()->IsPendingDestroy())
            end = c->transform()->TransformPoint(c->RiderPoint);
        passanger->transform()->set_position(transport::HopPoint(start, end, elapsed));
        co_await engine::WaitForEndOfFrame();
        if (transport::Going(this)) co_return;
        // Tested after the wait, so the final position of the hop is still shown for a frame.
        if (elapsed >= transport::kHopSeconds) break;
    }
    if (!passanger) co_return;
    if (HypertubeCapsule* c = capsule.get(); c && !c->gameObject()->IsPendingDestroy()) {
        // From here the capsule carries the rider: Update moves the capsule alone.
        passanger->transform()->SetParent(c->transform(), true);
        // Where it stands in the capsule, which may have moved on since the hop's last step.
        passanger->transform()->set_localPosition(c->RiderPoint);
        // Upward capsules were listed in RegisterEmployee; adding one here too would move it twice
        // a frame.
        if (!up) Capsules.push_back(c);
    }
    std::erase(hoppingEmployees, passanger);
}

engine::Routine HypertubeController::EmployeeHopOut(engine::Ref<EmployeeBehaviour> passanger,
                                                    engine::Ref<WaypointScript> exitWaypoint,
                                                    engine::Ref<engine::GameObject> capsule) {
    if (!passanger) {
        if (capsule) engine::Object::Destroy(capsule.get());
        co_return;
    }
    hoppingEmployees.push_back(passanger);
    const engine::Vector3 start = passanger->transform()->position();
    // Without an exit waypoint the hop starts and ends on the same spot but still takes its full
    // time.
    const engine::Vector3 end = exitWaypoint ? exitWaypoint->transform()->position() : start;
    transport::FaceTowards(passanger.get(), end.x);
    float elapsed = 0;
    for (;;) {
        // Leaves the loop rather than the routine: with the rider gone, the capsule still has to
        // be destroyed below.
        if (!passanger) break;
        elapsed += engine::Time::deltaTime();
        passanger->transform()->set_position(transport::HopPoint(start, end, elapsed));
        co_await engine::WaitForEndOfFrame();
        if (transport::Going(this)) co_return;
        if (elapsed >= transport::kHopSeconds) break;
    }
    if (passanger) {
        // Without an exit waypoint the walk is finished at its target if possible; if that fails,
        // the employee goes back to its basis.
        if (exitWaypoint)
            transport::DropOff(passanger.get(), exitWaypoint.get(), exitWaypoint->transform());
        else if (!transport::FinishWalkAtTarget(passanger.get(), transform()->parent()))
            passanger->ResetToBasis();
        std::erase(hoppingEmployees, passanger);
    }
    // Left to the end, because the rider became a child of the capsule in EmployeeHopIn and hops
    // out from inside it.
    if (capsule) {
        if (auto* c = capsule->GetComponent<HypertubeCapsule>()) c->Finished = true;
        engine::Object::Destroy(capsule.get());
    }
}

void HypertubeController::Update() {
    if (gameObject()->IsPendingDestroy()) return;  // the transport is being replaced
    const float dt = engine::Time::deltaTime();
    // Runs backwards because an arrival erases its entry, which then shifts only capsules already
    // moved. The index is tested again in case a call made on arrival shortens the list further.
    for (std::size_t i = Capsules.size(); i-- > 0;) {
        if (i >= Capsules.size()) continue;
        HypertubeCapsule* capsule = Capsules[i];
        const float goal = static_cast<float>(capsule->FinishLevel) * transport::kFloorHeight;
        // A step can overshoot: at speed 12 and a frame of 0.05 s it is 0.6 units. Arrival is
        // therefore a comparison with the goal, after which the height is set to it exactly.
        capsule->SetHeight(capsule->Height() + (capsule->GoUp ? 1.f : -1.f) * dt * Speed);
        if (capsule->GoUp) {
            if (capsule->Height() < goal) continue;
            capsule->SetHeight(goal);
            // Taken off the list before the hop out starts, so that later updates do not move the
            // capsule the rider is leaving.
            Capsules.erase(Capsules.begin() + static_cast<std::ptrdiff_t>(i));
            StartRoutine(EmployeeHopOut(capsule->Passanger, capsule->ExitWaypoint,
                                        engine::Ref<engine::GameObject>(capsule->gameObject())));
            continue;
        }
        if (capsule->Height() > goal) continue;
        capsule->SetHeight(goal);
        Capsules.erase(Capsules.begin() + static_cast<std::ptrdiff_t>(i));
        if (EmployeeBehaviour* rider = capsule->Passanger.get()) {
            // The rider must not stay a child of the capsule, which is destroyed below. Its new
            // parent is that of its desk or, without a desk, its home waypoint; if that yields
            // none, the parent of this transport is used.
            engine::Transform* parent = nullptr;
            if (DeskBehaviour* desk = rider->Desk.get())
                parent = desk->transform()->parent();
            else if (rider->HomeWaypoint)
                parent = rider->HomeWaypoint->transform();
            rider->transform()->SetParent(parent ? parent : transform()->parent(), true);
            // Without an exit waypoint the rider still gets off on its target floor: it walks on
            // from the tube towards the rest of its path.
            if (WaypointScript* exit = capsule->ExitWaypoint.get()) {
                // Set before the walk is told to go on, so that the employee already counts as
                // standing at the exit.
                rider->currentWaypoint = exit;
                if (Task_WalkTo* walk = transport::CurrentWalk(rider))
                    walk->SetNextWalkPoint();
                else
                    rider->ResetToBasis();
            } else if (!transport::FinishWalkAtTarget(rider, parent ? parent : transform()->parent())) {
                rider->ResetToBasis();
            }
        }
        // No longer in Capsules, the empty capsule stands still on the floor until the delay is
        // over.
        engine::Object::Destroy(capsule->gameObject(), kCapsuleLinger);
    }
}

void HypertubeController::OnEnable() {
    // The first call belongs to the component's creation, when there is nothing to undo yet, so it
    // only sets the flag.
    if (!wasEnabled_) {
        wasEnabled_ = true;
        return;
    }
    // Back from being hidden: the hops and journeys were stopped with the routines.
    auto capsules = Capsules;
    Capsules.clear();
    for (HypertubeCapsule* capsule : capsules) {
        if (EmployeeBehaviour* rider = capsule->Passanger.get()) {
            // Moves the rider out first, as its capsule is destroyed right after.
            rider->transform()->SetParent(transform()->parent(), true);
            transport::ResetRider(rider);
        }
        engine::Object::Destroy(capsule->gameObject());
    }
    // Also covers those without a listed capsule: hopping into a downward one, or out of an upward
    // one that has arrived.
    auto hopping = hoppingEmployees;
    hoppingEmployees.clear();
    for (auto& e : hopping) transport::ResetRider(e.get());
}

}  // namespace game
