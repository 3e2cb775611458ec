#include "simulation/tasks/task_technician_work.h"

#include "simulation/tower/desk_behaviour.h"

namespace game {

Task_TechnicianWork::Task_TechnicianWork(EmployeeBehaviour* employee, TaskQueue& queue)
    : Task(employee), tasks(&queue) {
    WorkState = EmployeeState::Work;
    AnimationName = "still";
}

void Task_TechnicianWork::PickUp() { Task::PickUp(); }

void Task_TechnicianWork::DoTask() { Finished = true; }

Task_TechnicianRepair::Task_TechnicianRepair(EmployeeBehaviour* employee, float idleTime, DeskBehaviour* desk)
    : Task_Idle(employee, idleTime), target(desk) {
    WorkState = EmployeeState::Work;
    setState = true;
    AnimationName = "work_technician";
}

void Task_TechnicianRepair::PickUp() { Task_Idle::PickUp(); }

void Task_TechnicianRepair::DoTask() { Task_Idle::DoTask(); }

}  // namespace game
