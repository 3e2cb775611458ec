#pragma once
// The technician's errand: find the nearest broken desk nobody is on the way to and repair it.
#include "engine/core/object.h"
#include "simulation/tasks/task_idle.h"

namespace engine {
class Renderer;
}

namespace game {

class FactoryService;
class WorkTimeService;
class DeskBehaviour;

/// The technician's default task; plans the errand and ends in its first frame.
class Task_TechnicianWork : public Task {
  public:
    Task_TechnicianWork(EmployeeBehaviour* employee, TaskQueue& tasks);

    TaskQueue* tasks = nullptr;
    FactoryService* factoryService = nullptr;
    WorkTimeService* workTimeService = nullptr;

    void PickUp() override;
    void DoTask() override;
};

/// Repairing one desk.
class Task_TechnicianRepair : public Task_Idle {
  public:
    Task_TechnicianRepair(EmployeeBehaviour* employee, float idleTime, DeskBehaviour* target);

    engine::Ref<DeskBehaviour> target;
    engine::Ref<engine::Renderer> animation;
    int previousSortingOrder = 0;

    void PickUp() override;
    void DoTask() override;

  private:
    bool repaired_ = false;
};

}  // namespace game
