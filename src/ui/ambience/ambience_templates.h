#pragma once
// The templates of the sky around the tower: one backdrop per town ("Prefabs/Enviroments/<town>",
// which the tower makes as it is created), the moon marker ("Prefabs/Moon") and the clouds.
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace game {

/// Registers the templates once per process (safe to call again).
void RegisterAmbienceTemplates();

/// The five towns whose backdrops exist ("SmallCity", "Backyard", "Beach", "Alps", "City").
const std::vector<std::string>& AmbienceTowns();
/// Template paths of the white clouds and of the dark clouds of the happiness weather.
const std::vector<std::string>& CloudTemplatePaths();
const std::vector<std::string>& DarkCloudTemplatePaths();

/// Holds an object at the camera's place (the sky that stays in view: stars and the sun's path).
class FollowCamera : public engine::Component {
  public:
    void LateUpdate() override;
};

/// Holds an object at a world height: the scrolling rows centre on the camera when they start,
/// but in the tower's scene they belong to the street.
class HoldHeight : public engine::Component {
  public:
    float Height = 0;
    void LateUpdate() override;
};

}  // namespace game
