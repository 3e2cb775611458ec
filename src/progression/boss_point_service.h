#pragma once
// Boss points and the boss shop.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class BossPointService : public IService {
  public:
};

}  // namespace game
