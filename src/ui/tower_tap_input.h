#pragma once
// Taps on the tower's objects (rooms, desks): a press and a release of the first touch (the held
// left mouse button on the desktop) on the same collider. The object whose collider lies nearest
// the camera under the pointer is hit; its tap handlers are called on the release. A touch that
// began over the interface is never a tap, whatever the release hides or shows.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "simulation/tower/tower_tap.h"

namespace game {

class FactoryBehaviour;

class TowerTapInput : public engine::Component {
  public:
    /// The object with a tap handler and a 2D box collider under a screen point (pixels, origin
    /// bottom left), or none.
    engine::GameObject* HitAt(engine::Vector2 screenPoint) const;

    /// Whether the tap being handled moved farther than the interface's drag threshold between
    /// press and release (handlers that want a still finger ask).
    static bool TapMoved() { return TowerTap::Moved; }

    void Awake() override;
    void Update() override;

  private:
    engine::Ref<engine::GameObject> pressed_;
    engine::Vector2 pressPoint_;
    bool moved_ = false;
};

/// Gives a tower its tap input (once): the interface does so for every tower it shows.
TowerTapInput* AttachTowerTapInput(FactoryBehaviour* tower);

}  // namespace game
