/*
 * Sends a lead to wake the nearest idle employee that has a desk and is not locked. The planning
 * task locks that employee and queues the walk there, the wake-up and the walk back, or a
 * two-second wait if there is nobody. On pick-up the wake-up forces a beating on the target, and
 * the two then run on timers of their own. The duty to unlock the target passes along the same
 * way, from the wake-up to the beating, and the destructor of either one covers an early end.
 */
#include "simulation/tasks/task_lead_work.h"

#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/tasks/task_helpers.h"
#include "simulation/tasks/task_wait_for_work.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/work_time_service.h"

namespace game {

using task_detail::Enqueue;

Task_LeadWork::Task_LeadWork(EmployeeBehaviour* employee, TaskQueue& queue)
    : Task(employee),
      factoryService(ServiceManager::TryGetService<FactoryService>()),
      tasks(&queue),
      workTimeService(ServiceManager::TryGetService<WorkTimeService>()) {
    AnimationName = "still";
}

void Task_LeadWork::PickUp() {
    Task::PickUp();
    auto* e = Employee.get();
    if (!e) return;
    if (!factoryService) factoryService = ServiceManager::TryGetService<FactoryService>();
    if (!workTimeService) workTimeService = ServiceManager::TryGetService<WorkTimeService>();
    auto* tower = factoryService ? factoryService->CurrentFactory.get() : nullptr;

    // The wake-up is walked to at the idle employee's desk.
    EmployeeBehaviour* target =
        tower ? task_detail::NearestIn<EmployeeBehaviour>(
                    tower->AllEmployees, task_detail::PositionOf(e),
                    [e](EmployeeBehaviour* c) {
                        // The list may hold the lead itself, which at distance 0 would beat every
                        // other candidate.
                        return c != e && c->Desk && c->currentState() == EmployeeState::Idle && !c->Locked;
                    })
              : nullptr;
    if (target) {
        // Reserves the target before the walk, so that another lead planning meanwhile does not
        // choose it too.
        target->LockBy(e);
        const float workTime = workTimeService ? workTimeService->GetLeadWorkTime(e->RoomLevel) : 0.f;
        Enqueue(tasks, std::make_shared<Task_WalkTo>(e, target->Desk->HomeWaypoint.get()));
        Enqueue(tasks, std::make_shared<Task_LeadWakeUp>(e, target, workTime));
        Enqueue(tasks, std::make_shared<Task_WalkTo>(e, task_detail::DeskWaypoint(e)));
    } else {
        e->GenerateBubble();
        Enqueue(tasks, std::make_shared<Task_WaitForWork>(e, 2.f, "still", EmployeeState::WaitingForWork));
    }
}

void Task_LeadWork::DoTask() { Finished = true; }

Task_LeadWakeUp::Task_LeadWakeUp(EmployeeBehaviour* employee, EmployeeBehaviour* wakeTarget, float workTime)
    : Task_Idle(employee, workTime), target(wakeTarget), wakeUpTime(workTime) {
    WorkState = EmployeeState::Work;
    setState = true;
    AnimationName = "beatothers_lead";
    parking = Parking::None;  // walks to its target every frame
}

Task_LeadWakeUp::~Task_LeadWakeUp() {
    // The target was reserved for this wake-up; once the beating is forced on it, the beating
    // unlocks it. A lead that never got there must not leave it locked for good.
    if (handedOver_) return;
    auto* t = target.get();
    // A lock that another employee holds is left in place.
    if (t && t->Locked && (!t->LockedBy || t->LockedBy == Employee)) t->Unlock();
}

void Task_LeadWakeUp::PickUp() {
    auto* e = Employee.get();
    auto* t = target.get();
    const bool targetGone = !t || t->Fired;
    if (targetGone) Finished = true;
    // The lead stands 0.3 to the left of the waypoint, so x = 3 gives 2.7, and faces right towards
    // the desk.
    if (t)
        if (auto* desk = t->Desk.get())
            if (auto* waypoint = desk->HomeWaypoint.get())
                hitPosition = task_detail::PositionOf(waypoint) + engine::Vector3{-0.3f, 0, 0};
    // A critical roll shortens only the target's beating, which then ends in its first counted
    // frame; the lead's own timer still runs from the requested time.
    if (e && task_detail::RollCrit(Employee::Lead)) {
        task_detail::ShowCritical(e);
        wakeUpTime = 0;
    }
    PlayJobSound();
    if (t && !t->Fired) {
        // Each side scales the time by its own multiplier: with a work time of 4, a lead at 0.5 is
        // done after 2 while a target at 1 is beaten for 4.
        t->ForceTask(std::make_shared<Task_GetBeaten>(t, wakeUpTime));
        // From here on the beating does the unlocking; a second unlock from this task's destructor
        // could release a lock taken since.
        handedOver_ = true;
    }
    wokeUp_ = false;
    Task_Idle::PickUp();
}

void Task_LeadWakeUp::DoTask() {
    Task_Idle::DoTask();
    auto* t = target.get();
    // The target can be fired or destroyed during the wake-up, so it is checked each frame; its
    // loss ends the task even when the lead is locked.
    if (!t || t->Fired) {
        Finished = true;
        WakeUp();
    } else if (Finished) {
        WakeUp();
    }
    if (auto* e = Employee.get())
        if (task_detail::StepTowards(e, hitPosition, 0.05f, &stepMemo_)) e->set_FacingRight(true);
}

void Task_LeadWakeUp::WakeUp() {
    // Keeps it to one bubble per pick-up, even if DoTask runs again after the end.
    if (wokeUp_) return;
    wokeUp_ = true;
    if (auto* e = Employee.get()) e->GenerateBubble();
}

Task_GetBeaten::Task_GetBeaten(EmployeeBehaviour* employee, float beatTime) : Task_Idle(employee, beatTime) {
    WorkState = EmployeeState::Default;
    setState = true;
    AnimationName = "beat";
    parking = Parking::None;  // its end unlocks the employee
}

// A finished beating has already unlocked its owner in FinishIdle, so only an unfinished one does
// it here.
Task_GetBeaten::~Task_GetBeaten() {
    // A beating cut off before its end (the queue cleared, a new day) still ends the lead's hold.
    if (Finished) return;
    if (auto* e = Employee.get()) e->Unlock();
}

void Task_GetBeaten::PickUp() {
    AnimationName = "beat";
    Task_Idle::PickUp();
}

void Task_GetBeaten::DoTask() { Task_Idle::DoTask(); }

// Replaces the base ending, which waits while the owner is locked. Here the lock is the lead's
// hold and this very step lifts it, so waiting for it would leave the beating without an end.
void Task_GetBeaten::FinishIdle() {
    if (auto* e = Employee.get()) e->Unlock();
    Finished = true;
}

}  // namespace game
