#pragma once
// Money yields and spending.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class MoneyService : public IService {
  public:
};

}  // namespace game
