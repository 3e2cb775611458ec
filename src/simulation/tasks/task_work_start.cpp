/*
 * Brings an employee to work: PickUp readies the skeleton, queues the walk to the desk and then
 * the boot, and charges some happiness, while DoTask ends the task at once and leaves the rest to
 * the queued tasks.
 */
#include "simulation/tasks/task_work_start.h"

#include "config/load_parts_of_config.h"
#include "engine/anim/skeleton.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/happiness_service.h"
#include "simulation/tasks/task_boot_pc.h"
#include "simulation/tasks/task_helpers.h"
#include "simulation/tasks/task_walk_to.h"

namespace game {

Task_WorkStart::Task_WorkStart(EmployeeBehaviour* employee) : Task_WorkStart(employee, employee->GetTasks()) {}

Task_WorkStart::Task_WorkStart(EmployeeBehaviour* employee, TaskQueue& queue)
    : Task(employee), tasks(&queue), skeleton(task_detail::SkeletonOf(employee)) {
    WorkState = EmployeeState::Home;
    setState = true;
    AnimationName = "walk";
}

void Task_WorkStart::PickUp() {
    Task::PickUp();
    auto* e = Employee.get();
    if (!e) return;
    // The constructor may have found no skeleton, so the lookup is tried once more here.
    if (!skeleton) skeleton = task_detail::SkeletonOf(e);
    if (auto* s = skeleton.get()) {
        // Puts slot attachments and colours back to the setup pose, so that nothing from an
        // earlier animation stays on show.
        s->skeleton().SetSlotsToSetupPose();
        s->loop = true;
    }
    task_detail::Enqueue(tasks, std::make_shared<Task_WalkTo>(e, task_detail::DeskWaypoint(e)));
    task_detail::Enqueue(tasks, std::make_shared<Task_BootPc>(e));
    if (auto* happiness = ServiceManager::TryGetService<HappinessService>())
        happiness->ConsumeHappiness(e, LoadPartsOfConfig::Happiness.DecreaseWorkStart);
}

void Task_WorkStart::DoTask() {
    Finished = true;
    task_detail::TintSkeleton(skeleton.get(), 1);
}

}  // namespace game
