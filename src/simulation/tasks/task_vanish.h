#pragma once
// Makes an employee who walked out at the end of its day invisible and empties its queue.
#include "engine/core/object.h"
#include "simulation/tasks/task.h"

namespace engine::spine {
class SkeletonAnimation;
}

namespace game {

class Task_Vanish : public Task {
  public:
    /// Clears the owner's own queue.
    explicit Task_Vanish(EmployeeBehaviour* employee);
    Task_Vanish(EmployeeBehaviour* employee, TaskQueue& tasks);

    engine::Ref<engine::spine::SkeletonAnimation> skeleton;
    TaskQueue* tasks = nullptr;

    void PickUp() override;
    void DoTask() override;
};

}  // namespace game
