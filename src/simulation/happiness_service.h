#pragma once
// Tower-wide happiness.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class HappinessService : public IService {
  public:
};

}  // namespace game
