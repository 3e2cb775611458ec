#pragma once
// Per-floor walking slowdowns.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class SlowdownService : public IService {
  public:
};

}  // namespace game
