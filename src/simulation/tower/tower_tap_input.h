#pragma once
// Taps on the tower's objects (rooms, desks): a press and a release of the pointer on the same
// collider, read from the engine's input each frame. The object whose collider lies nearest the
// camera under the pointer is hit; its tap handlers are called on the release.
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace game {

/// A component that reacts to a tap released on its object's collider.
struct ITowerTapHandler {
    virtual ~ITowerTapHandler() = default;
    virtual void OnTapped() = 0;
};

class TowerTapInput : public engine::Component {
  public:
    /// The object with a tap handler and a 2D box collider under a screen point (pixels, origin
    /// bottom left), or none.
    engine::GameObject* HitAt(engine::Vector2 screenPoint) const;

    void Update() override;

  private:
    engine::Ref<engine::GameObject> pressed_;
};

}  // namespace game
