/*
 * Plans a designer's errand as a chain of queued tasks. On pick-up, the planning task chooses the
 * nearest programmer that qualifies, locks it and queues the walk there, the buff and the walk
 * back; with no candidate it queues a two-second wait instead. The lock ties the two classes
 * together: it is taken while planning and given back by the buff task, either when the buff is
 * applied or in its destructor.
 */
#include "simulation/tasks/task_designer_work.h"

#include "config/load_parts_of_config.h"
#include "engine/core/world.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/programmer_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/tasks/task_helpers.h"
#include "simulation/tasks/task_wait_for_work.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/time_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/work_time_service.h"

namespace game {

using task_detail::Enqueue;

Task_DesignerWork::Task_DesignerWork(EmployeeBehaviour* employee, TaskQueue& employeeTasks)
    : Task(employee), factoryService(ServiceManager::TryGetService<FactoryService>()), tasks(&employeeTasks) {
    AnimationName = "work_designer-programmer";
    setState = true;
}

void Task_DesignerWork::PickUp() {
    Task::PickUp();
    auto* e = Employee.get();
    if (!e) return;
    // The constructor may have run before the service was registered, so a missing one is looked
    // up again.
    if (!factoryService) factoryService = ServiceManager::TryGetService<FactoryService>();
    auto* tower = factoryService ? factoryService->CurrentFactory.get() : nullptr;

    task_detail::Nearest<ProgrammerBehaviour> nearest;
    const auto here = task_detail::PositionOf(e);
    if (tower) {
        for (auto& ref : tower->AllEmployees) {
            auto* candidate = ref.get();
            if (!candidate || candidate->Type != Employee::Programmer) continue;
            auto* programmer = dynamic_cast<ProgrammerBehaviour*>(candidate);
            // The buff is walked to at the programmer's desk.
            if (!programmer || !programmer->Desk) continue;
            // A locked programmer is already reserved by someone, so passing over it keeps two
            // designers from planning the same errand.
            if (programmer->currentState() != EmployeeState::Work || programmer->Buffed || programmer->Locked) continue;
            nearest.Offer(programmer, engine::Vector3::Distance(here, task_detail::PositionOf(programmer)));
        }
    }

    if (auto* target = nearest.best) {
        // Locked before the walk starts, not on arrival, so that other planners pass over this
        // programmer in the meantime.
        target->LockBy(e);
        Enqueue(tasks, std::make_shared<Task_WalkTo>(e, target->Desk->HomeWaypoint.get()));
        Enqueue(tasks,
                std::make_shared<Task_DesignerBuff>(
                    e, target, TimeService::GetTimeForMinutes(LoadPartsOfConfig::GeneralEmployee.DesignerBuffTime)));
        Enqueue(tasks, std::make_shared<Task_WalkTo>(e, task_detail::DeskWaypoint(e)));
    } else {
        Enqueue(tasks,
                std::make_shared<Task_WaitForWork>(e, 2.f, "work_designer-programmer", EmployeeState::WaitingForWork));
        e->GenerateBubble();
    }
}

// The errand is already queued by PickUp; ending here lets the owner move on to it.
void Task_DesignerWork::DoTask() { Finished = true; }

Task_DesignerBuff::Task_DesignerBuff(EmployeeBehaviour* employee, ProgrammerBehaviour* buffTarget, float timeToBuff)
    : Task(employee), target(buffTarget), workTimeService(ServiceManager::TryGetService<WorkTimeService>()) {
    // The duration is fixed when the errand is planned: a timeToBuff of 10 with a multiplier of
    // 0.5 gives 5, and a later change of the multiplier does not alter it. Without an employee the
    // factor is 1.
    maxChannelTime = (employee ? employee->WorkTimeMultiplier() : 1.f) * timeToBuff;
    WorkState = EmployeeState::Work;
    setState = true;
    AnimationName = "entertainother_designer";
}

Task_DesignerBuff::~Task_DesignerBuff() {
    // The programmer was reserved for this buff; a designer that never got to apply it (fired,
    // destroyed or called away) must not leave it locked for good.
    if (applied_) return;
    auto* programmer = target.get();
    // Releases the lock only if this designer holds it or its holder reads as none; a lock held by
    // another employee stays.
    if (programmer && programmer->Locked && (!programmer->LockedBy || programmer->LockedBy == Employee))
        programmer->Unlock();
}

void Task_DesignerBuff::PickUp() {
    Task::PickUp();
    currentChannelTime = 0;
    Finished = false;
    // The designer stands 0.6 to the right of the desk's waypoint, so a waypoint at x = 3 gives
    // 3.6, and turns left towards the desk on getting there.
    if (auto* programmer = target.get())
        if (auto* desk = programmer->Desk.get())
            if (auto* waypoint = desk->HomeWaypoint.get())
                hitPosition = task_detail::PositionOf(waypoint) + engine::Vector3{0.6f, 0, 0};
    PlayJobSound();
}

void Task_DesignerBuff::DoTask() {
    auto* e = Employee.get();
    if (!e) return;
    // Time counts from pick-up, whether or not the designer has reached its spot. With
    // maxChannelTime 2 and frames of 0.5, the fourth frame applies the buff.
    currentChannelTime += static_cast<float>(engine::World::Get().deltaTime());
    if (task_detail::StepTowards(e, hitPosition, 0.05f, &stepMemo_)) e->set_FacingRight(false);
    if (currentChannelTime < maxChannelTime || Finished) return;
    Finished = true;
    // Tells the destructor to leave the lock alone, since after the Unlock below another employee
    // may have taken it.
    applied_ = true;
    if (!workTimeService) workTimeService = ServiceManager::TryGetService<WorkTimeService>();
    bool crit = false;
    const float buffTime = workTimeService ? workTimeService->GetDesignerBuffTime(e->RoomLevel, crit) : 0.f;
    if (auto* programmer = target.get()) {
        programmer->BuffProgrammer(buffTime, LoadPartsOfConfig::GeneralEmployee.DesignerBuffMulti);
        programmer->Unlock();
    }
    if (crit) task_detail::ShowCritical(e);
    e->GenerateBubble();
}

}  // namespace game
