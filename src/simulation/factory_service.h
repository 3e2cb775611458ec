#pragma once
// The tower's balances, floor counts and employee slots.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class FactoryService : public IService {
  public:
};

}  // namespace game
