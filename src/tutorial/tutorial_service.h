#pragma once
// The scripted tutorial. A scene component of the boot scene.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"
#include "simulation/types/room_type.h"

namespace game {

class TutorialService : public engine::Component, public IService {
  public:
    static inline bool TutorialDone = false;
    /// Whether the clock's day plan may schedule dirt spots and computer breakdowns.
    static inline bool SpawnDirt = false;
    static inline bool BreakComputer = false;
    /// Whether employees may use need rooms of the type yet (every type until the tutorial
    /// holds them back).
    static bool CanUseNeedRoom(RoomType) { return true; }
};

}  // namespace game
