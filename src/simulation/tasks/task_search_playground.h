#pragma once
// An investor's planning step: a random ready playground to walk to and play at, or the way out.
#include "engine/core/object.h"
#include "simulation/tasks/task.h"

namespace game {

class FactoryBehaviour;
class InvestorRoomBehaviour;

class Task_SearchPlayground : public Task {
  public:
    Task_SearchPlayground(EmployeeBehaviour* employee, TaskQueue& tasks);

    engine::Ref<FactoryBehaviour> factory;
    engine::Ref<InvestorRoomBehaviour> chosenRoom;
    TaskQueue* Tasks = nullptr;

    void DoTask() override { Finished = true; }
    void PickUp() override;
};

}  // namespace game
