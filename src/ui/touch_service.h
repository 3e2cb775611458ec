#pragma once
// Touch timing. A scene component of the boot scene.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class TouchService : public engine::Component, public IService {
  public:
    /// Seconds the current touch has lasted (0 while nothing touches).
    static inline float TouchTime = 0;
};

}  // namespace game
