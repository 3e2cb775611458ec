#pragma once
// What the scene "Game" shows: the tower made from its template (restored from the player's record;
// a new player's first offices come from the tutorial) and a main camera that frames it, scrolls
// over it and follows its height.
#include "engine/core/object.h"

namespace game {

class FactoryBehaviour;
class CameraController;

class TowerView : public engine::Component {
  public:
    /// World width the camera keeps in view (shaft, main rooms and side rooms).
    static constexpr float kViewWidth = 7.4f;
    /// Centre of the tower's columns.
    static constexpr float kViewCentreX = -1.0f;
    /// Sky kept above the goody boxes' height (half a box and a little air).
    static constexpr float kGoodyBoxMargin = 0.8f;

    engine::Ref<FactoryBehaviour> Tower;

    /// Lowest and highest camera height for a tower of the given number of floors and a camera of
    /// the given half height: from the street up to a little sky above the top floor.
    static void ScrollRange(int floors, float halfHeight, float& minY, float& maxY);

    /// Frames the tower: camera size, column, scroll range, and the top of the tower in view.
    void Frame(bool lookAtTop);

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    void OnLevelChanged();
    int framedScreenW_ = 0, framedScreenH_ = 0;
};

/// Builds the scene "Game": the tower from "Prefabs/Factory/Factory" (restored from the save) and
/// its view. Returns the tower (none without a template).
FactoryBehaviour* BuildTowerScene();

}  // namespace game
