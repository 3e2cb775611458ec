#pragma once
// Two rows of repeating backdrop tiles and a far backdrop kept around the main camera as it pans
// sideways, with random clouds scattered whenever a new far tile comes into place. Clouds far out
// of reach of the camera are removed at each shift, so that a camera that keeps panning (the
// minigames follow their objects) does not grow the scene without end.
#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/gfx/texture.h"

namespace game {

class InfiniteBackgroundScroll : public engine::Component {
  public:
    static constexpr int kMaxCloudsPerSpawn = 6;
    /// The largest distance a cloud is scattered from its spawn point.
    static constexpr float kCloudSpread = 30.f;

    std::vector<engine::TemplateRef> Clouds;
    engine::SpritePtr Foreground, Background, FarBackground;
    float ForegroundYPosition = 0, BackgroundYPosition = 0, FarBackgroundYPosition = 0;
    engine::Ref<engine::Transform> CameraPosition;

    /// Left to right.
    std::array<engine::Ref<engine::GameObject>, 3> foregroundObjects, backgroundObjects;
    engine::Ref<engine::GameObject> farBackgroundObject;
    float foregroundSize = 0, backgroundSize = 0;
    engine::Vector3 lastFramePosition{};

    /// The clouds this backdrop made that still exist.
    std::vector<engine::GameObject*> LiveClouds() const;
    /// How far (in x) a cloud may be from the camera before a shift removes it.
    float CloudReach() const { return 2.f * backgroundSize + kCloudSpread; }

    /// 0 to 6 random clouds around a local point.
    void SpawnClouds(engine::Vector3 localPoint);

    void Start() override;
    void LateUpdate() override;

  private:
    using Row = std::array<engine::Ref<engine::GameObject>, 3>;
    static void ShiftLeft(Row& row, float width);
    static void ShiftRight(Row& row, float width);
    void MakeRow(Row& row, const char* name, const engine::SpritePtr& sprite, float width, float y, float z, int order);
    void RemoveCloudsOutOfReach();
    std::vector<engine::Ref<engine::GameObject>> clouds_;
};

}  // namespace game
