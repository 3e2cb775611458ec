/*
 * Plans and carries out desk repairs. Task_TechnicianWork does its planning in PickUp: it queues
 * the walk to a broken desk, the repair and the walk back to the technician's own desk, or a short
 * wait if no desk qualifies. Task_TechnicianRepair then runs an idle timer at the target and
 * repairs the desk once, when the timer ends or when the desk's worker is fired.
 */
#include "simulation/tasks/task_technician_work.h"

#include "engine/anim/skeleton.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/tasks/task_helpers.h"
#include "simulation/tasks/task_wait_for_work.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/work_time_service.h"

namespace game {

using task_detail::Enqueue;

Task_TechnicianWork::Task_TechnicianWork(EmployeeBehaviour* employee, TaskQueue& queue)
    : Task(employee),
      tasks(&queue),
      factoryService(ServiceManager::TryGetService<FactoryService>()),
      workTimeService(ServiceManager::TryGetService<WorkTimeService>()) {
    WorkState = EmployeeState::Work;
    setState = true;
    AnimationName = "still";
}

void Task_TechnicianWork::PickUp() {
    Task::PickUp();
    auto* e = Employee.get();
    if (!e) return;
    if (!factoryService) factoryService = ServiceManager::TryGetService<FactoryService>();
    if (!workTimeService) workTimeService = ServiceManager::TryGetService<WorkTimeService>();
    auto* tower = factoryService ? factoryService->CurrentFactory.get() : nullptr;

    // Desks with a repair already on the way are passed over, so one broken desk does not draw
    // several technicians; without a tower there is no candidate and the technician waits.
    DeskBehaviour* desk =
        tower ? task_detail::NearestIn<DeskBehaviour>(
                    tower->BreakableDesks, task_detail::PositionOf(e),
                    [](DeskBehaviour* d) { return d->State == DeskState::Broken && !d->GetRepairOnTheWay(); })
              : nullptr;
    if (desk) {
        const float repairTime = workTimeService ? workTimeService->GetTechnicianWorkTime(e->RoomLevel) : 0.f;
        auto walk = std::make_shared<Task_WalkTo>(e, desk->HomeWaypoint.get());
        auto repair = std::make_shared<Task_TechnicianRepair>(e, repairTime, desk);
        Enqueue(tasks, walk);
        Enqueue(tasks, repair);
        // The desk receives the same walk and repair objects that went into the queue, which is
        // why both are kept in variables instead of being created inside the Enqueue calls.
        desk->RegisterRepair(e, walk, repair);
        Enqueue(tasks, std::make_shared<Task_WalkTo>(e, task_detail::DeskWaypoint(e)));
    } else {
        Enqueue(tasks, std::make_shared<Task_WaitForWork>(e, 2.f, "still", EmployeeState::WaitingForWork));
    }
}

void Task_TechnicianWork::DoTask() { Finished = true; }

Task_TechnicianRepair::Task_TechnicianRepair(EmployeeBehaviour* employee, float idleTime, DeskBehaviour* desk)
    : Task_Idle(employee, idleTime), target(desk) {
    WorkState = EmployeeState::Work;
    setState = true;
    AnimationName = "work_technician";
    parking = Parking::None;  // watches the desk's worker every frame
    if (employee) animation = task_detail::SkeletonOf(employee);
}

void Task_TechnicianRepair::PickUp() {
    Task_Idle::PickUp();
    repaired_ = false;
    auto* e = Employee.get();
    if (!e) return;
    // A critical roll ends the timer before it starts, so the first DoTask already repairs the
    // desk.
    if (task_detail::RollCrit(Employee::Technician)) {
        task_detail::ShowCritical(e);
        Finished = true;
    }
    PlayJobSound();
    if (auto* r = animation.get()) {
        // The old order is kept so that DoTask can put it back: 4 becomes 5 during the repair and
        // 4 again afterwards.
        previousSortingOrder = r->sortingOrder;
        r->sortingOrder = previousSortingOrder + 1;
    }
}

void Task_TechnicianRepair::DoTask() {
    Task_Idle::DoTask();
    auto* desk = target.get();
    const bool workerFired = desk && desk->Worker && desk->Worker->Fired;
    // A fired worker brings the repair forward but does not set Finished, so the task can run on;
    // repaired_ keeps later frames from repairing the desk and resetting the order again.
    if ((!Finished && !workerFired) || repaired_) return;
    repaired_ = true;
    if (desk) desk->RepairDesk();
    if (auto* r = animation.get()) r->sortingOrder = previousSortingOrder;
}

}  // namespace game
