#pragma once
// A timed task: the plain idle break and the base of every timed work cycle.
#include "simulation/tasks/task.h"

namespace game {

class Task_Idle : public Task {
  public:
    Task_Idle(EmployeeBehaviour* employee, float idleTime);

    /// Game seconds elapsed since pick-up, as of the task's last frame of its own; while its
    /// employee waits parked, the running count is ElapsedIdleTime().
    float currentIdleTime = 0;
    float ElapsedIdleTime() const;
    /// Effective duration, computed at each pick-up.
    float IdleTime = 0;
    /// Requested duration in game seconds.
    float idleTime = 0;

    void PickUp() override;
    void DoTask() override;
    /// Ends the task unless the owner is locked (then it ends in the first frame after unlocking).
    virtual void FinishIdle();

  private:
    /// Whether this is a plain break rather than timed work built on it, found at the first
    /// pick-up (a locked employee picks its work up again every frame).
    enum class Kind : uint8_t { Unknown, PlainBreak, TimedWork };
    Kind kind_ = Kind::Unknown;
};

}  // namespace game
