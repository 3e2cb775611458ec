/*
 * Sets up a designer's default task and plans its working day. The plan goes into timedTasks, from
 * which the base class queues entries as they come due; with none due, it falls back on
 * noUrgentTask.
 */
#include "simulation/employees/designer_behaviour.h"

#include <memory>

#include "engine/core/random.h"
#include "simulation/progress_effects.h"
#include "simulation/tasks/task_designer_work.h"
#include "simulation/tasks/task_need_room.h"
#include "simulation/tasks/task_wait_for_work.h"
#include "simulation/tasks/task_work_end.h"
#include "simulation/tasks/task_work_start.h"
#include "simulation/time_service.h"

namespace game {

void DesignerBehaviour::Awake() {
    EmployeeBehaviour::Awake();
    noUrgentTask = std::make_shared<Task_DesignerWork>(this, tasks);
}

void DesignerBehaviour::GenerateDailyTasks() {
    minWorkstart = TimeService::GetTimeAtHour(workStartHourMin);
    maxWorkstart = TimeService::GetTimeAtHour(workStartHourMax);
    float start = engine::Random::Range(minWorkstart, maxWorkstart);
    float end = start + TimeService::GetTimeForMinutes((workingHours + StaffBuffs::AdditionalWorkingHours) * 60.f);
    float day = TimeService::MaximumTimeDay;
    // A shift reaching the day's end moves earlier: with a day of 1000, 700 to 1050 becomes 650 to
    // 999.
    if (end >= day) {
        start -= end - day;
        end = day - 1.f;
    }
    float now = timeService ? timeService->CurrentTime() : 0.f;
    if (end <= now) return;
    timedTasks.emplace_back(start, std::make_shared<Task_WorkStart>(this, tasks));
    // The need tasks keep this callback, so it holds a Ref and does nothing once the designer is
    // gone.
    engine::Ref<DesignerBehaviour> self(this);
    auto fallback = [self] {
        if (auto* d = self.get()) d->EmptyCallback();
    };
    for (RoomType type : {RoomType::Diner, RoomType::Funzone, RoomType::Toilet})
        timedTasks.emplace_back(engine::Random::Range(start, end),
                                std::make_shared<Task_NeedRoom>(this, tasks, type, fallback, 0));
    // Added last because CheckNextTask takes the first due entry in list order.
    timedTasks.emplace_back(end, std::make_shared<Task_WorkEnd>(this, tasks));
}

void DesignerBehaviour::EmptyCallback() {
    tasks.push_back(std::make_shared<Task_WaitForWork>(this, 1.5f, "work", EmployeeState::WaitingForWork));
}

}  // namespace game
