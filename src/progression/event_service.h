#pragma once
// Purchase-investment events between configured dates.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class EventService : public IService {
  public:
};

}  // namespace game
