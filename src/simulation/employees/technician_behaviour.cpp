/*
 * Sends technicians to broken desks. The state setter keeps the shared WaitingTechnicians list to
 * those in WaitingForWork, and GetCalled queues a walk, a repair and a walk back.
 */
#include "simulation/employees/technician_behaviour.h"

#include <memory>

#include "framework/registry/service_manager.h"
#include "simulation/tasks/task_technician_work.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/work_time_service.h"

namespace game {

WaitingList<TechnicianBehaviour> TechnicianBehaviour::WaitingTechnicians;

void TechnicianBehaviour::Awake() {
    EmployeeBehaviour::Awake();
    noUrgentTask = std::make_shared<Task_TechnicianWork>(this, tasks);
    // Set after the base Awake so that these limits replace whatever it left: nearly the whole
    // day, from 0.01 to 23.99.
    workStartHourMax = 23.99f;
    workStartHourMin = 0.01f;
    workTimeService = ServiceManager::TryGetService<WorkTimeService>();
}

void TechnicianBehaviour::set_currentState(EmployeeState state) {
    if (state == EmployeeState::WaitingForWork)
        WaitingTechnicians.Add(this);
    else
        WaitingTechnicians.Remove(this);
    EmployeeBehaviour::set_currentState(state);
}

void TechnicianBehaviour::GetCalled(DeskBehaviour* desk) {
    // Tested before Wake, so a desk already being served does not disturb the technician.
    if (!desk || desk->GetRepairOnTheWay()) return;
    Wake();
    // As with janitors: a technician walking to a desk, or repairing one, finishes that errand
    // first, so that every desk is repaired from its own place.
    Task* current = currentTask.get();
    // The walk home is a Task_WalkTo too, so a technician called on the way back first arrives and
    // then sets out again.
    bool onErrand = dynamic_cast<Task_WalkTo*>(current) || dynamic_cast<Task_TechnicianRepair*>(current);
    if (current && !onErrand) current->Finished = true;
    // Without the service the repair takes 0 time but is still queued.
    float repairTime = workTimeService ? workTimeService->GetTechnicianWorkTime(RoomLevel) : 0.f;
    auto walk = std::make_shared<Task_WalkTo>(this, desk->HomeWaypoint.get());
    auto repair = std::make_shared<Task_TechnicianRepair>(this, repairTime, desk);
    tasks.push_back(walk);
    tasks.push_back(repair);
    // The desk is given the very task objects that were queued, which is why both are held in
    // locals first.
    desk->RegisterRepair(this, walk, repair);
    tasks.push_back(std::make_shared<Task_WalkTo>(this, Desk ? Desk->HomeWaypoint.get() : HomeWaypoint.get()));
}

void TechnicianBehaviour::OnDestroy() {
    WaitingTechnicians.Remove(this);
    EmployeeBehaviour::OnDestroy();
}

}  // namespace game
