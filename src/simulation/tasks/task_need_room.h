#pragma once
// A visit to a kitchen, toilet or fun zone: the nearest free room of the type, or home.
#include <functional>

#include "engine/core/object.h"
#include "framework/types/room_type.h"
#include "simulation/tasks/task.h"

namespace game {

class FactoryBehaviour;
class TowerBonuses;
class WorkTimeService;

class Task_NeedRoom : public Task {
  public:
    Task_NeedRoom(EmployeeBehaviour* employee, TaskQueue& employeeTasks, RoomType roomType,
                  std::function<void()> fallbackTask, int failcounter);

    TaskQueue* tasks = nullptr;
    RoomType type = RoomType::Diner;
    engine::Ref<FactoryBehaviour> factory;
    std::function<void()> fallback;
    int failCounter = 0;
    TowerBonuses* ticketService = nullptr;
    WorkTimeService* workTimeService = nullptr;

    /// Queues the visit (or the home visit); DoTask then finishes.
    void PickUp() override;
    void DoTask() override;
    /// Shows the need bubble of the id over the owner.
    void SetOverheadBubble(int ID);
    /// State Needs and the base pick-up.
    void SetEmployeeState();
};

}  // namespace game
