#pragma once
// The base of every job an employee or investor does, and the record of the day plan.
//
// Tasks are shared objects: the owner's queue, its current task and (for the default task) its
// noUrgentTask hold the same object. A task is never shared between owners.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "framework/types/employee.h"

namespace game {

class EmployeeBehaviour;
class Task;

using TaskPtr = std::shared_ptr<Task>;
/// An owner's pending tasks, first in first out; callers enqueue with push_back.
using TaskQueue = std::deque<TaskPtr>;

class Task {
  public:
    explicit Task(EmployeeBehaviour* employee);
    virtual ~Task();
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    /// The owner; reads as none once the owner's object is gone.
    engine::Ref<EmployeeBehaviour> Employee;
    bool Finished = false;
    std::string AnimationName = "walk";
    EmployeeState WorkState = EmployeeState::Work;
    bool setState = true;

    /// What the owner's frame does while this task runs and nothing else happens to it: nothing
    /// but wait for the transport, or nothing but count a timer up to its end. The owner leaves
    /// the Update calls meanwhile (EmployeeBehaviour::Wake).
    enum class Parking : uint8_t { None, WaitsForTransport, Timer };
    Parking parking = Parking::None;
    /// The employee whose list of counted timers holds this task's timer: a task dropped while it
    /// is listed takes its entry with it, so that no step writes into it and no later task at the
    /// same address is taken for it.
    EmployeeBehaviour* timerListedBy = nullptr;

    /// One frame of work.
    virtual void DoTask() = 0;
    /// Called each time the task is taken from the queue: clears Finished, plays the animation
    /// looping at the game's time scale, sets the owner's state when setState.
    virtual void PickUp();

    /// The owner's job sound at its position.
    void PlayJobSound();
};

/// An entry of an owner's day plan: the task becomes due once the clock reaches Time.
struct TaskTimeStruct {
    TaskTimeStruct() = default;
    TaskTimeStruct(float time, TaskPtr taskToDo) : Time(time), Task(std::move(taskToDo)) {}
    float Time = 0;
    TaskPtr Task;
    bool done = false;
    bool operator==(const TaskTimeStruct& o) const { return Time == o.Time && Task == o.Task && done == o.done; }
};

}  // namespace game
