/*
 * Sends a janitor to the nearest unlocked dirt spot and has it removed after a timed clean. The
 * planning task fills the employee's queue in one go: walk to the spot, clean, walk back to the
 * desk, wait. The spot's locked flag is the state janitors share: it is set while planning and
 * cleared again by the cleaning task's destructor if the spot was not removed.
 */
#include "simulation/tasks/task_janitor_work.h"

#include "engine/anim/skeleton.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/tasks/task_helpers.h"
#include "simulation/tasks/task_wait_for_work.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tower/dirt_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/work_time_service.h"

namespace game {

using task_detail::Enqueue;

// The queue is kept as a plain pointer, so it must outlive the task. Either service may still be
// null here, which is why PickUp asks for them again.
Task_JanitorWork::Task_JanitorWork(EmployeeBehaviour* employee, TaskQueue& queue)
    : Task(employee),
      tasks(&queue),
      factoryService(ServiceManager::TryGetService<FactoryService>()),
      workTimeService(ServiceManager::TryGetService<WorkTimeService>()) {
    AnimationName = "still";
}

void Task_JanitorWork::PickUp() {
    Task::PickUp();
    auto* e = Employee.get();
    if (!e) return;
    if (!factoryService) factoryService = ServiceManager::TryGetService<FactoryService>();
    if (!workTimeService) workTimeService = ServiceManager::TryGetService<WorkTimeService>();
    auto* tower = factoryService ? factoryService->CurrentFactory.get() : nullptr;

    // The filter drops locked spots, so two janitors never plan for the same one. Without a tower
    // the result is null and the janitor just waits.
    DirtBehaviour* dirt = tower ? task_detail::NearestIn<DirtBehaviour>(tower->AllDirt, task_detail::PositionOf(e),
                                                                        [](DirtBehaviour* d) { return !d->locked; })
                                : nullptr;
    if (dirt) {
        // Locked before the walk starts, because another janitor planning in the meantime would
        // otherwise choose this spot too.
        dirt->locked = true;
        const float cleanTime = workTimeService ? workTimeService->GetJanitorWorkTime(e->RoomLevel) : 0.f;
        Enqueue(tasks, std::make_shared<Task_WalkTo>(e, dirt->DirtWaypoint.get()));
        Enqueue(tasks, std::make_shared<Task_JanitorClean>(e, cleanTime, dirt));
        Enqueue(tasks, std::make_shared<Task_WalkTo>(e, task_detail::DeskWaypoint(e)));
        Enqueue(tasks, std::make_shared<Task_WaitForWork>(e, 3.f, "work_janitor", EmployeeState::Work));
    } else {
        Enqueue(tasks, std::make_shared<Task_WaitForWork>(e, 2.f, "still", EmployeeState::WaitingForWork));
    }
}

void Task_JanitorWork::DoTask() { Finished = true; }

Task_JanitorClean::Task_JanitorClean(EmployeeBehaviour* employee, float idleTime, DirtBehaviour* dirt)
    : Task_Idle(employee, idleTime), target(dirt) {
    WorkState = EmployeeState::Work;
    setState = true;
    AnimationName = "trash";
    if (employee) animation = task_detail::SkeletonOf(employee);
}

// The cleaning task exists from the moment the errand is planned, so clearing the queue during the
// walk also ends up here and frees the spot.
Task_JanitorClean::~Task_JanitorClean() {
    // Dropped before the spot was cleaned: another janitor may take it.
    if (removed_) return;
    if (auto* dirt = target.get()) dirt->locked = false;
}

void Task_JanitorClean::PickUp() {
    Task_Idle::PickUp();
    auto* e = Employee.get();
    if (!e) return;
    if (task_detail::RollCrit(Employee::Janitor)) {
        task_detail::ShowCritical(e);
        // A critical roll skips the cleaning time; the next DoTask then sees Finished and removes
        // the spot.
        Finished = true;
    }
    PlayJobSound();
    if (auto* dirt = target.get()) e->set_FacingRight(dirt->FacingRight);
    if (auto* r = animation.get()) {
        // One step above the old order, for example 5 becomes 6, and DoTask puts 5 back after the
        // clean.
        previousSortingOrder = r->sortingOrder;
        r->sortingOrder = previousSortingOrder + 1;
    }
}

void Task_JanitorClean::DoTask() {
    Task_Idle::DoTask();
    if (!Finished || removed_) return;
    // Set before the removal so that a further call does nothing and the destructor leaves the
    // removed spot alone.
    removed_ = true;
    if (auto* dirt = target.get()) dirt->Remove();
    if (auto* r = animation.get()) r->sortingOrder = previousSortingOrder;
}

}  // namespace game
