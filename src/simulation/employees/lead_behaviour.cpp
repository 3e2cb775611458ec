/*
 * Lets a lead wait for idle staff and walk over to wake them. The state setter keeps the shared
 * WaitingLeads list in step: entering WaitingForWork adds the lead, any other state removes it.
 */
#include "simulation/employees/lead_behaviour.h"

#include <memory>
#include <typeinfo>

#include "framework/registry/service_manager.h"
#include "simulation/tasks/task_lead_work.h"
#include "simulation/tasks/task_wait_for_work.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/work_time_service.h"

namespace game {

WaitingList<LeadBehaviour> LeadBehaviour::WaitingLeads;

void LeadBehaviour::Awake() {
    EmployeeBehaviour::Awake();
    noUrgentTask = std::make_shared<Task_LeadWork>(this, tasks);
    workTimeService = ServiceManager::TryGetService<WorkTimeService>();
}

void LeadBehaviour::set_currentState(EmployeeState state) {
    if (state == EmployeeState::WaitingForWork)
        WaitingLeads.Add(this);
    else
        WaitingLeads.Remove(this);
    EmployeeBehaviour::set_currentState(state);
}

bool LeadBehaviour::LeadReady() const {
    // The typeid test accepts no class derived from Task_WaitForWork, which a dynamic_cast would.
    const Task* current = currentTask.get();
    return current && typeid(*current) == typeid(Task_WaitForWork);
}

void LeadBehaviour::GetCalled(EmployeeBehaviour* target) {
    if (!target || target == this || !target->Desk) return;
    Wake();  // a waiting lead may only count its wait
    // Ends whatever is running, even a walk or a wake-up. Tasks already queued stay ahead of the
    // new errand.
    if (currentTask) currentTask->Finished = true;
    // Locked before the walk is queued, so the target is already claimed while the lead is on its
    // way.
    target->LockBy(this);
    float wakeTime = workTimeService ? workTimeService->GetLeadWorkTime(RoomLevel) : 0.f;
    tasks.push_back(std::make_shared<Task_WalkTo>(this, target->Desk->HomeWaypoint.get()));
    tasks.push_back(std::make_shared<Task_LeadWakeUp>(this, target, wakeTime));
    // A lead without a desk returns to its own HomeWaypoint.
    tasks.push_back(std::make_shared<Task_WalkTo>(this, Desk ? Desk->HomeWaypoint.get() : HomeWaypoint.get()));
}

void LeadBehaviour::EmptyCallback() {
    tasks.push_back(std::make_shared<Task_WaitForWork>(this, 1.5f, "still", EmployeeState::WaitingForWork));
}

void LeadBehaviour::OnDestroy() {
    WaitingLeads.Remove(this);
    EmployeeBehaviour::OnDestroy();
}

}  // namespace game
