/*
 * Plans how an employee satisfies a need and leaves the visit itself to other tasks. PickUp asks
 * the tower for a free room of the type and queues walking there, hiding for the length of the
 * visit and walking back to the desk. If no room is free, the same pattern is queued with the home
 * waypoint, at the cost of some happiness. DoTask has nothing left to do, so the queued tasks
 * carry on from there.
 */
#include "simulation/tasks/task_need_room.h"

#include "config/load_parts_of_config.h"
#include "engine/core/random.h"
#include "engine/gfx/renderer.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/happiness_service.h"
#include "simulation/pathfinding/waypoint_room.h"
#include "simulation/progress_effects.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/rooms/vending_machine_room_behaviour.h"
#include "simulation/tasks/task_helpers.h"
#include "simulation/tasks/task_hide.h"
#include "simulation/tasks/task_vending.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/time_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tutorial_gates.h"
#include "simulation/work_time_service.h"

namespace game {

using task_detail::Enqueue;

namespace {

// Returns null for a missing room, a room without waypoints or an empty list, so the caller can
// drop the stop with one check.
WaypointScript* FirstWaypoint(RoomBehaviour* room) {
    if (!room) return nullptr;
    auto* set = room->WaypointRoom.get();
    if (!set || set->GetAllWaypoints().empty()) return nullptr;
    return set->GetAllWaypoints().front();
}

}  // namespace

Task_NeedRoom::Task_NeedRoom(EmployeeBehaviour* employee, TaskQueue& employeeTasks, RoomType roomType,
                             std::function<void()> fallbackTask, int failcounter)
    : Task(employee),
      tasks(&employeeTasks),
      type(roomType),
      factory(task_detail::CurrentTower()),
      fallback(std::move(fallbackTask)),
      failCounter(failcounter),
      ticketService(ServiceManager::TryGetService<TowerBonuses>()),
      workTimeService(ServiceManager::TryGetService<WorkTimeService>()) {
    AnimationName = "walk";
    setState = true;
}

void Task_NeedRoom::PickUp() {
    auto* e = Employee.get();
    // Ends without queuing anything, changing the state or showing a bubble.
    if (!e || !TutorialGates::CanUseNeedRoom(type)) {
        Finished = true;
        return;
    }
    if (!factory) factory = task_detail::CurrentTower();
    if (!ticketService) ticketService = ServiceManager::TryGetService<TowerBonuses>();
    if (!workTimeService) workTimeService = ServiceManager::TryGetService<WorkTimeService>();
    // The modifier scales the visit's length: 30 minutes with a modifier of 0.5 become 15 before
    // the conversion to game time. Without the services the values are 1 and 30.
    const float modifier = ticketService ? ticketService->GetSpecialRoomModifier(type, e->Type) : 1.f;
    auto minutes = [&](bool homeTime) {
        const float sheet = workTimeService ? workTimeService->GetNeedRoomTime(type, homeTime) : 30.f;
        return TimeService::GetTimeForMinutes(sheet * modifier);
    };

    auto* room = factory ? factory->GetNextFreeNeedRoom(type, e) : nullptr;
    if (room) {
        // Rolled once while planning; a room without a machine set draws no random number.
        const bool vendingStop =
            room->VendingMachineSet && engine::Random::value() < LoadPartsOfConfig::GeneralFactory.BuffRoomChance;
        const float visit = minutes(false);
        SetEmployeeState();
        e->SetNeedRoom(room);
        Enqueue(tasks, std::make_shared<Task_WalkTo>(e, room->NeedWaypoint.get()));
        Enqueue(tasks, std::make_shared<Task_Hide>(e, room, visit));
        // A successful roll still needs a waypoint at the machine; otherwise the employee goes
        // straight back to the desk.
        if (vendingStop)
            if (auto* machineWaypoint = FirstWaypoint(room->VendingMachine.get())) {
                Enqueue(tasks, std::make_shared<Task_WalkTo>(e, machineWaypoint));
                Enqueue(tasks, std::make_shared<Task_Vending>(e, 1.f, room->VendingMachine.get()));
            }
        Enqueue(tasks, std::make_shared<Task_WalkTo>(e, task_detail::DeskWaypoint(e)));
        SetOverheadBubble(static_cast<int>(type));
    } else {
        failCounter += 2;
        const float home = minutes(true);
        // Going home replaces whatever was still queued, while a room visit is queued without
        // clearing.
        if (tasks) tasks->clear();
        SetEmployeeState();
        Enqueue(tasks, std::make_shared<Task_WalkTo>(e, e->HomeWaypoint.get()));
        Enqueue(tasks, std::make_shared<Task_Hide>(e, nullptr, home));
        Enqueue(tasks, std::make_shared<Task_WalkTo>(e, task_detail::DeskWaypoint(e)));
        // Bubble ids for a failed search lie 10 above those for a visit: a type with value 3 shows
        // 3 when a room was found and 13 when not.
        SetOverheadBubble(static_cast<int>(type) + 10);
        auto* happiness = ServiceManager::TryGetService<HappinessService>();
        if (happiness) happiness->ConsumeHappiness(e, LoadPartsOfConfig::Happiness.DecreaseNoNeedRoom);
    }
}

void Task_NeedRoom::DoTask() { Finished = true; }

void Task_NeedRoom::SetOverheadBubble(int ID) {
    auto* e = Employee.get();
    auto* bubble = e ? e->OverheadBubble.get() : nullptr;
    if (!bubble) return;
    const auto& sprites = ResourcesHelper::OverheadBubbles();
    auto it = sprites.find(ID);
    // An id without a sprite keeps the bubble's previous picture, and the bubble is shown all the
    // same.
    if (it != sprites.end()) bubble->sprite = it->second;
    bubble->set_enabled(true);
}

void Task_NeedRoom::SetEmployeeState() {
    // Must be set before the base pick-up, which would otherwise run with the old state.
    WorkState = EmployeeState::Needs;
    Task::PickUp();
}

}  // namespace game
