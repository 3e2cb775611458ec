#pragma once
// Attribution tracking. A scene component of the boot scene.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class TrackingService : public engine::Component, public IService {
  public:
    /// Tracking starts when the services are initialised; this call only marks the request.
    void StartTracking() { ++startCalls; }
    int startCalls = 0;
};

}  // namespace game
