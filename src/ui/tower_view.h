#pragma once
// The main camera's framing of the tower: it keeps the tower's width in view, scrolls over it and
// follows its height.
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
    /// Share of the screen's height the top bar covers: the sky kept above the tower's top lies
    /// below it, so that the next floor's panel, the goody boxes and the blimps stay in sight.
    static constexpr float kTopBarShare = 0.15f;
    /// Share of the screen's height the bottom bar covers, and a few pixels more (the street an
    /// empty tower shows).
    static constexpr float kBottomBarShare = 0.13f;

    engine::Ref<FactoryBehaviour> Tower;

    /// Lowest and highest camera height for a tower of the given number of floors and a camera of
    /// the given half height: from the street up to a little sky above the top floor.
    static void ScrollRange(int floors, float halfHeight, float& minY, float& maxY);

    /// Frames the tower: camera size, column, scroll range, and the top of the tower in view.
    void Frame(bool lookAtTop);

    /// Frames another tower (the next run's after a reset).
    void SetTower(FactoryBehaviour* tower);

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    /// Moves the camera to a height the tower asks for.
    void OnCameraTarget(float y);

  private:
    void OnLevelChanged();
    int framedScreenW_ = 0, framedScreenH_ = 0;
};

/// The main camera's controller and the tower's templates, before the tower is made.
void PrepareTowerScene();
/// A view that frames the tower.
TowerView* AttachTowerView(FactoryBehaviour* tower);
/// The parts of the head-up display the scene shows until the display makes them (the floor counter).
void AddSceneHudStandIns();

/// Builds the tower and its view without the game menu (tools and tests of the simulation); the
/// scene "Game" has its game menu make them. The tower comes from "Prefabs/Factory/Factory"
/// (restored from the save). Returns the tower (none without a template).
FactoryBehaviour* BuildTowerScene();

}  // namespace game
