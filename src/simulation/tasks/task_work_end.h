#pragma once
// Leaving at the end of a working day: walk out to the street and vanish there.
#include "simulation/tasks/task.h"

namespace game {

class Task_WorkEnd : public Task {
  public:
    /// Queues into the owner's own queue.
    explicit Task_WorkEnd(EmployeeBehaviour* employee);
    Task_WorkEnd(EmployeeBehaviour* employee, TaskQueue& tasks);

    TaskQueue* tasks = nullptr;

    void PickUp() override;
    void DoTask() override;
};

}  // namespace game
