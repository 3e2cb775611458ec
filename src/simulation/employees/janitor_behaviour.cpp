#include "simulation/employees/janitor_behaviour.h"

#include <memory>

#include "framework/registry/service_manager.h"
#include "simulation/tasks/task_janitor_work.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/dirt_behaviour.h"
#include "simulation/work_time_service.h"

namespace game {

WaitingList<JanitorBehaviour> JanitorBehaviour::WaitingJanitors;

void JanitorBehaviour::Awake() {
    EmployeeBehaviour::Awake();
    workTimeService = ServiceManager::TryGetService<WorkTimeService>();
    ChangeState(EmployeeState::Home);
    workStartHourMax = 23.99f;
    workStartHourMin = 0.01f;
    noUrgentTask = std::make_shared<Task_JanitorWork>(this, tasks);
}

void JanitorBehaviour::set_currentState(EmployeeState state) {
    if (state == EmployeeState::WaitingForWork)
        WaitingJanitors.Add(this);
    else
        WaitingJanitors.Remove(this);
    EmployeeBehaviour::set_currentState(state);
}

void JanitorBehaviour::GetCalled(DirtBehaviour* dirt) {
    if (!dirt) return;
    Wake();
    // A janitor on its way to a spot, or cleaning one, keeps at it: the new errand follows, so that
    // each spot is cleaned where it lies. Anything else (a wait) is dropped at once.
    Task* current = currentTask.get();
    bool onErrand = dynamic_cast<Task_WalkTo*>(current) || dynamic_cast<Task_JanitorClean*>(current);
    if (current && !onErrand) current->Finished = true;
    dirt->locked = true;
    float cleanTime = workTimeService ? workTimeService->GetJanitorWorkTime(RoomLevel) : 0.f;
    tasks.push_back(std::make_shared<Task_WalkTo>(this, dirt->DirtWaypoint.get()));
    tasks.push_back(std::make_shared<Task_JanitorClean>(this, cleanTime, dirt));
    tasks.push_back(std::make_shared<Task_WalkTo>(this, Desk ? Desk->HomeWaypoint.get() : HomeWaypoint.get()));
}

void JanitorBehaviour::OnDestroy() {
    WaitingJanitors.Remove(this);
    EmployeeBehaviour::OnDestroy();
}

}  // namespace game
