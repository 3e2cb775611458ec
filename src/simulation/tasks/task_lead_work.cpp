#include "simulation/tasks/task_lead_work.h"

#include "simulation/employees/employee_behaviour.h"

namespace game {

Task_LeadWork::Task_LeadWork(EmployeeBehaviour* employee, TaskQueue& queue) : Task(employee), tasks(&queue) {
    AnimationName = "still";
}

void Task_LeadWork::PickUp() { Task::PickUp(); }

void Task_LeadWork::DoTask() { Finished = true; }

Task_LeadWakeUp::Task_LeadWakeUp(EmployeeBehaviour* employee, EmployeeBehaviour* wakeTarget, float workTime)
    : Task_Idle(employee, workTime), target(wakeTarget), wakeUpTime(workTime) {
    WorkState = EmployeeState::Work;
    setState = true;
    AnimationName = "beatothers_lead";
}

Task_LeadWakeUp::~Task_LeadWakeUp() = default;

void Task_LeadWakeUp::PickUp() { Task_Idle::PickUp(); }

void Task_LeadWakeUp::DoTask() { Task_Idle::DoTask(); }

void Task_LeadWakeUp::WakeUp() {}

Task_GetBeaten::Task_GetBeaten(EmployeeBehaviour* employee, float beatTime) : Task_Idle(employee, beatTime) {
    WorkState = EmployeeState::Default;
    setState = true;
    AnimationName = "beat";
}

void Task_GetBeaten::PickUp() { Task_Idle::PickUp(); }

void Task_GetBeaten::DoTask() { Task_Idle::DoTask(); }

void Task_GetBeaten::FinishIdle() { Task_Idle::FinishIdle(); }

}  // namespace game
