#pragma once
// Daily projects, their bubbles and the streak calendar.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class QuestService : public IService {
  public:
};

}  // namespace game
