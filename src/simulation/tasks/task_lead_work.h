#pragma once
// The lead's errand: find the nearest idle employee, walk over and wake it; the beating the
// woken employee receives.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "simulation/tasks/task_helpers.h"
#include "simulation/tasks/task_idle.h"

namespace game {

class FactoryService;
class WorkTimeService;

/// The lead's default task; plans the errand and ends in its first frame.
class Task_LeadWork : public Task {
  public:
    Task_LeadWork(EmployeeBehaviour* employee, TaskQueue& tasks);

    FactoryService* factoryService = nullptr;
    TaskQueue* tasks = nullptr;
    WorkTimeService* workTimeService = nullptr;

    void PickUp() override;
    void DoTask() override;
};

/// The lead beside the idle employee. Dropped before it forced the beating, it unlocks the
/// target again.
class Task_LeadWakeUp : public Task_Idle {
  public:
    Task_LeadWakeUp(EmployeeBehaviour* employee, EmployeeBehaviour* target, float workTime);
    ~Task_LeadWakeUp() override;

    engine::Ref<EmployeeBehaviour> target;
    engine::Vector3 hitPosition{};
    float wakeUpTime = 0;

    void PickUp() override;
    void DoTask() override;
    /// One bubble for the lead.
    void WakeUp();

  private:
    bool handedOver_ = false;
    bool wokeUp_ = false;
    task_detail::StepMemo stepMemo_;
};

/// The woken employee's beating; its end unlocks the employee.
class Task_GetBeaten : public Task_Idle {
  public:
    Task_GetBeaten(EmployeeBehaviour* employee, float beatTime);
    /// A beating dropped before its end unlocks the employee all the same.
    ~Task_GetBeaten() override;

    void PickUp() override;
    void DoTask() override;
    void FinishIdle() override;
};

}  // namespace game
