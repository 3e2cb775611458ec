#pragma once
// Goody boxes at the top of the tower. A scene component of the boot scene.
#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class GoodyBoxService : public engine::Component, public IService {
  public:
    /// Shows or hides the floating goody boxes (the minigames hide them). No boxes fly yet.
    void ChangeBoxesVisibility(bool visible) { (void)visible; }
};

}  // namespace game
