#include "simulation/tasks/task_programmer_work.h"

namespace game {

Task_ProgrammerWork::Task_ProgrammerWork(EmployeeBehaviour* employee, float idleTime)
    : Task_Idle(employee, idleTime) {
    WorkState = EmployeeState::Work;
    setState = true;
}

void Task_ProgrammerWork::PickUp() { Task_Idle::PickUp(); }

void Task_ProgrammerWork::DoTask() {
    Task_Idle::DoTask();
    if (Finished) FinishedTask();
}

void Task_ProgrammerWork::FinishedTask() {}

Task_ArtistWork::Task_ArtistWork(EmployeeBehaviour* employee, float idleTime)
    : Task_ProgrammerWork(employee, idleTime) {}

void Task_ArtistWork::PickUp() { Task_ProgrammerWork::PickUp(); }

void Task_ArtistWork::FinishedTask() {}

}  // namespace game
