#pragma once
// Employees from their templates in a world with every game service, and small stand-ins for the
// tower pieces a test needs (desks, waypoints, rooms) without building a tower.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_skeleton_controller.h"
#include "simulation/employees/employee_templates.h"
#include "simulation/pathfinding/waypoint_room.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/tasks/task.h"
#include "simulation/time_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "support/game_fixture.h"

namespace staff_test {

/// A task that counts its pick-ups and steps and finishes after a given number of steps.
class ProbeTask : public game::Task {
  public:
    explicit ProbeTask(game::EmployeeBehaviour* owner, int finishAfterSteps = -1,
                       game::EmployeeState state = game::EmployeeState::Work)
        : Task(owner), finishAfter(finishAfterSteps) {
        WorkState = state;
    }
    int picks = 0, steps = 0, stepsSincePick = 0;
    int finishAfter;
    void PickUp() override {
        Task::PickUp();
        ++picks;
        stepsSincePick = 0;
    }
    void DoTask() override {
        ++steps;
        ++stepsSincePick;
        if (finishAfter >= 0 && stepsSincePick >= finishAfter) Finished = true;
    }
};

class StaffTest : public testing_support::GameTest {
  protected:
    /// An employee of the role's template at a position; not started (hiring calls Go).
    template <class R = game::EmployeeBehaviour>
    R* Spawn(game::Employee role, game::EmployeeSubType subType, engine::Vector3 at = {}) {
        auto* go = engine::Templates::Instantiate(game::EmployeeTemplatePath(role, subType));
        if (!go) return nullptr;
        go->transform()->set_position(at);
        return go->GetComponent<R>();
    }
    template <class R = game::EmployeeBehaviour>
    R* Spawn(game::Employee role, engine::Vector3 at = {}) {
        return Spawn<R>(role, game::BasicSubType(role), at);
    }

    /// An employee whose default task is a probe (so that no real work runs).
    template <class R = game::EmployeeBehaviour>
    R* SpawnWithProbe(game::Employee role, engine::Vector3 at = {}, ProbeTask** probe = nullptr) {
        R* e = Spawn<R>(role, at);
        auto task = std::make_shared<ProbeTask>(e);
        if (probe) *probe = task.get();
        e->noUrgentTask = task;
        return e;
    }

    game::WaypointScript* MakeWaypoint(engine::Vector3 at, game::WaypointRoom* room = nullptr) {
        auto* go = engine::GameObject::Create("Waypoint");
        go->transform()->set_position(at);
        auto* w = go->AddComponent<game::WaypointScript>();
        w->ParentRoom = room;
        return w;
    }

    /// An office (not placed in any tower) with its waypoint set.
    game::OfficeRoomBehaviour* MakeOffice(engine::Vector3 at) {
        auto* go = engine::GameObject::Create("Office");
        go->transform()->set_position(at);
        auto* office = go->AddComponent<game::OfficeRoomBehaviour>();
        auto* set = go->AddComponent<game::WaypointRoom>();
        set->RoomBehaviour = engine::Ref<game::RoomBehaviour>(office);
        office->WaypointRoom = engine::Ref<game::WaypointRoom>(set);
        return office;
    }

    /// A desk at a position with its own waypoint, in an office when one is given.
    game::DeskBehaviour* MakeDesk(engine::Vector3 at, game::OfficeRoomBehaviour* office = nullptr) {
        auto* go = engine::GameObject::Create("Desk");
        go->transform()->set_position(at);
        auto* desk = go->AddComponent<game::DeskBehaviour>();
        game::WaypointRoom* set = office ? office->WaypointRoom.get() : nullptr;
        desk->HomeWaypoint = engine::Ref<game::WaypointScript>(MakeWaypoint(at, set));
        if (office) desk->HomeRoom = engine::Ref<game::RoomBehaviour>(office);
        return desk;
    }

    /// Seats an employee at a desk: desk, waypoint and position as hiring leaves them.
    void Seat(game::EmployeeBehaviour* e, game::DeskBehaviour* desk) {
        e->Desk = engine::Ref<game::DeskBehaviour>(desk);
        e->currentWaypoint = desk->HomeWaypoint;
        e->HomeWaypoint = desk->HomeWaypoint;
        desk->Worker = engine::Ref<game::EmployeeBehaviour>(e);
        desk->Free = false;
        e->transform()->set_position(desk->transform()->position());
    }

    game::TimeService* Clock() { return game::ServiceManager::TryGetService<game::TimeService>(); }
    /// Sets the clock to an hour of the day and stops it, so that due times stay put.
    void StopClockAt(float hour) {
        auto* clock = Clock();
        clock->set_CurrentTime(game::TimeService::GetTimeAtHour(hour));
        clock->set_enabled(false);
    }
};

}  // namespace staff_test
