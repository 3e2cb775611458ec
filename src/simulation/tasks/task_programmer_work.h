#pragma once
// The work cycle at the desk of programmers, and of artists, which yield happiness instead.
#include "engine/core/event.h"
#include "simulation/tasks/task_idle.h"

namespace game {

class MoneyService;
class TowerBonuses;

class Task_ProgrammerWork : public Task_Idle {
  public:
    Task_ProgrammerWork(EmployeeBehaviour* employee, float idleTime);

    /// Every paid programmer cycle: the owner's Id and whether a designer's buff was on it.
    static inline engine::Event<int, bool> OnTaskFinished;

    /// A cycle at a desk that is not Ok ends at once.
    void PickUp() override;
    /// The timer; once finished, FinishedTask.
    void DoTask() override;
    /// Pays the cycle when the desk is Ok.
    virtual void FinishedTask();
};

class Task_ArtistWork : public Task_ProgrammerWork {
  public:
    Task_ArtistWork(EmployeeBehaviour* employee, float idleTime);

    MoneyService* moneyService = nullptr;
    TowerBonuses* ticketService = nullptr;

    /// The programmer's pick-up, shortened by the artist's ticket work bonus.
    void PickUp() override;
    /// Adds the cycle's happiness when the desk is Ok; raises no event.
    void FinishedTask() override;
};

}  // namespace game
