#pragma once
// Daily projects, their bubbles and the streak calendar.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"
#include "simulation/types/employee.h"

namespace game {

class QuestService : public IService {
  public:
    /// Counts project bubbles of a sub-type produced at a world position (nothing is counted
    /// until the daily projects are built).
    void GenerateBubble(engine::Vector3 /*position*/, EmployeeSubType /*type*/, float amount,
                        bool /*offlineCheck*/) {
        BubblesGenerated += amount;
    }
    /// Every bubble amount reported so far (until the daily projects take them).
    float BubblesGenerated = 0;
};

}  // namespace game
