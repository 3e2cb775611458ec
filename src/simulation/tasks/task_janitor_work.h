#pragma once
// The janitor's errand: find the nearest free dirt spot, walk there and clean it.
#include "engine/core/object.h"
#include "simulation/tasks/task_idle.h"

namespace engine {
class Renderer;
}

namespace game {

class FactoryService;
class WorkTimeService;
class DirtBehaviour;

/// The janitor's default task; plans the errand and ends in its first frame.
class Task_JanitorWork : public Task {
  public:
    Task_JanitorWork(EmployeeBehaviour* employee, TaskQueue& tasks);

    TaskQueue* tasks = nullptr;
    FactoryService* factoryService = nullptr;
    WorkTimeService* workTimeService = nullptr;

    void PickUp() override;
    void DoTask() override;
};

/// Cleaning one spot. Dropped before it is done, it unlocks the spot for another janitor.
class Task_JanitorClean : public Task_Idle {
  public:
    Task_JanitorClean(EmployeeBehaviour* employee, float idleTime, DirtBehaviour* target);
    ~Task_JanitorClean() override;

    engine::Ref<DirtBehaviour> target;
    /// The owner's renderer, drawn in front of the spot while cleaning.
    engine::Ref<engine::Renderer> animation;
    int previousSortingOrder = 0;

    void PickUp() override;
    void DoTask() override;

  private:
    bool removed_ = false;
};

}  // namespace game
