#pragma once
// The designer's errand: find the nearest programmer at work, walk over and boost it.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "simulation/tasks/task.h"
#include "simulation/tasks/task_helpers.h"

namespace game {

class FactoryService;
class WorkTimeService;
class ProgrammerBehaviour;

/// The designer's default task; plans the errand into the owner's queue and ends in its first
/// frame.
class Task_DesignerWork : public Task {
  public:
    Task_DesignerWork(EmployeeBehaviour* employee, TaskQueue& employeeTasks);

    FactoryService* factoryService = nullptr;
    TaskQueue* tasks = nullptr;

    void PickUp() override;
    void DoTask() override;
};

/// Standing beside a locked programmer until the buff is applied. A buff dropped before it
/// was applied unlocks the programmer again.
class Task_DesignerBuff : public Task {
  public:
    Task_DesignerBuff(EmployeeBehaviour* employee, ProgrammerBehaviour* target, float timeToBuff);
    ~Task_DesignerBuff() override;

    engine::Ref<ProgrammerBehaviour> target;
    float currentChannelTime = 0;
    float maxChannelTime = 0;
    WorkTimeService* workTimeService = nullptr;
    engine::Vector3 hitPosition{};

    void PickUp() override;
    void DoTask() override;

  private:
    bool applied_ = false;
    task_detail::StepMemo stepMemo_;
};

}  // namespace game
