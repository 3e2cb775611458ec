#pragma once
// The scripted tutorial. A scene component of the boot scene.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class TutorialService : public engine::Component, public IService {
  public:
    static inline bool TutorialDone = false;
    /// Whether the clock's day plan may schedule dirt spots and computer breakdowns.
    static inline bool SpawnDirt = false;
    static inline bool BreakComputer = false;
};

}  // namespace game
