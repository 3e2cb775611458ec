#pragma once
// Dismissal: the employee leaves its need room, walks out to the street and is removed there.
#include "simulation/tasks/task.h"

namespace game {

class Task_GetFired : public Task {
  public:
    Task_GetFired(EmployeeBehaviour* employee, TaskQueue& allTasks);

    TaskQueue* employeeTasks = nullptr;

    void PickUp() override;
    void DoTask() override;
};

/// Removes the owner from the tower and destroys it.
class Task_KillSelf : public Task {
  public:
    explicit Task_KillSelf(EmployeeBehaviour* employee);

    void PickUp() override;
    void DoTask() override {}
};

}  // namespace game
