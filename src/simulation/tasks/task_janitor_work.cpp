#include "simulation/tasks/task_janitor_work.h"

#include "simulation/tower/dirt_behaviour.h"

namespace game {

Task_JanitorWork::Task_JanitorWork(EmployeeBehaviour* employee, TaskQueue& queue) : Task(employee), tasks(&queue) {
    AnimationName = "still";
}

void Task_JanitorWork::PickUp() { Task::PickUp(); }

void Task_JanitorWork::DoTask() { Finished = true; }

Task_JanitorClean::Task_JanitorClean(EmployeeBehaviour* employee, float idleTime, DirtBehaviour* dirt)
    : Task_Idle(employee, idleTime), target(dirt) {
    WorkState = EmployeeState::Work;
    setState = true;
    AnimationName = "trash";
}

Task_JanitorClean::~Task_JanitorClean() = default;

void Task_JanitorClean::PickUp() { Task_Idle::PickUp(); }

void Task_JanitorClean::DoTask() { Task_Idle::DoTask(); }

}  // namespace game
