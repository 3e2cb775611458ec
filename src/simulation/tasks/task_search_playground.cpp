/*
 * Plans one round of an investor's stay and queues it: the walk to a free playground, the jump or
 * play there, and a fresh search behind them, so the rounds repeat until a search yields no
 * playground with a waypoint. The queue then gets the walk home and Task_KillSelf instead. All
 * planning happens in PickUp, and the task itself ends in its first DoTask.
 */
#include "simulation/tasks/task_search_playground.h"

#include <memory>

#include "simulation/employees/employee_behaviour.h"
#include "simulation/pathfinding/waypoint_room.h"
#include "simulation/rooms/investor_room_behaviour.h"
#include "simulation/tasks/task_get_fired.h"
#include "simulation/tasks/task_helpers.h"
#include "simulation/tasks/task_investor_jump.h"
#include "simulation/tasks/task_play_at_playground.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tower/factory_behaviour.h"

namespace game {

using task_detail::Enqueue;

Task_SearchPlayground::Task_SearchPlayground(EmployeeBehaviour* employee, TaskQueue& tasks)
    : Task(employee), factory(task_detail::CurrentTower()), Tasks(&tasks) {
    AnimationName = "walk";
    WorkState = EmployeeState::Work;
}

void Task_SearchPlayground::PickUp() {
    Task::PickUp();
    auto* e = Employee.get();
    if (!e) return;
    if (!factory) factory = task_detail::CurrentTower();
    auto* tower = factory.get();
    InvestorRoomBehaviour* chosen = tower ? tower->GetRandomFreePlayground() : nullptr;
    chosenRoom = engine::Ref<InvestorRoomBehaviour>(chosen);
    WaypointScript* entry = nullptr;
    // A playground without a waypoint set, or with an empty one, leaves entry null and so takes
    // the way out below; front() must not be called on an empty list.
    if (chosen)
        if (auto* set = chosen->WaypointRoom.get(); set && !set->GetAllWaypoints().empty())
            entry = set->GetAllWaypoints().front();
    if (chosen && entry) {
        // Marked while planning, not on arrival, so the room already counts as in use during the
        // walk.
        chosen->Status = InvestorRoomStatus::InUse;
        Enqueue(Tasks, std::make_shared<Task_WalkTo>(e, entry));
        if (chosen->InvestorType == InvestorType::Jump)
            Enqueue(Tasks, std::make_shared<Task_InvestorJump>(e, chosen));
        else
            Enqueue(Tasks, std::make_shared<Task_PlayAtPlayground>(e, chosen));
        Enqueue(Tasks, std::make_shared<Task_SearchPlayground>(e, *Tasks));
    } else {
        Enqueue(Tasks, std::make_shared<Task_WalkTo>(e, e->HomeWaypoint.get()));
        Enqueue(Tasks, std::make_shared<Task_KillSelf>(e));
    }
}

}  // namespace game
