#include "simulation/tasks/task_need_room.h"

namespace game {

Task_NeedRoom::Task_NeedRoom(EmployeeBehaviour* employee, TaskQueue& employeeTasks, RoomType roomType,
                             std::function<void()> fallbackTask, int failcounter)
    : Task(employee), tasks(&employeeTasks), type(roomType), fallback(std::move(fallbackTask)),
      failCounter(failcounter) {}

void Task_NeedRoom::PickUp() { Finished = true; }

void Task_NeedRoom::DoTask() { Finished = true; }

void Task_NeedRoom::SetOverheadBubble(int) {}

void Task_NeedRoom::SetEmployeeState() {
    WorkState = EmployeeState::Needs;
    Task::PickUp();
}

}  // namespace game
