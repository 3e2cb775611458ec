#pragma once
// Waypoint paths between floors.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class PathfindingService : public IService {
  public:
};

}  // namespace game
