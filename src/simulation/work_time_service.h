#pragma once
// Work start and end hours of the staff. A scene component of the boot scene.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class WorkTimeService : public engine::Component, public IService {
  public:
};

}  // namespace game
