#pragma once
// Height goals and their blimps. A scene component of the boot scene.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class HeightGoalService : public engine::Component, public IService {
  public:
    /// Called once the scene "Game" has loaded; sets the goals up in that scene.
    void InitializeInScene() { ++initializedInScene; }
    int initializedInScene = 0;
    /// Hides (true) or shows the great blimp and every height-goal blimp (the minigames hide
    /// them). No blimps fly yet.
    void DisableAllBlimps(bool disable) { (void)disable; }
};

}  // namespace game
