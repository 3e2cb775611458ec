#pragma once
// Arrival from the street: queues the walk to the desk and the boot, costs a little happiness.
#include "engine/core/object.h"
#include "simulation/tasks/task.h"

namespace engine::spine {
class SkeletonAnimation;
}

namespace game {

class Task_WorkStart : public Task {
  public:
    /// Queues into the owner's own queue.
    explicit Task_WorkStart(EmployeeBehaviour* employee);
    Task_WorkStart(EmployeeBehaviour* employee, TaskQueue& tasks);

    /// The owner's queue.
    TaskQueue* tasks = nullptr;
    /// The owner's skeletal animation.
    engine::Ref<engine::spine::SkeletonAnimation> skeleton;

    void PickUp() override;
    /// Finishes and makes the owner opaque again.
    void DoTask() override;
};

}  // namespace game
