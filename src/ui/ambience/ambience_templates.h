#pragma once
// The templates of the sky around the tower: one backdrop per town ("Prefabs/Enviroments/<town>",
// which the tower makes as it is created), the moon marker ("Prefabs/Moon") and the clouds.
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace game {

class BackgroundTimeController;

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

/// The sky's colour behind the backdrop: day blue, fading to night blue with the backdrop's night
/// (after the clock's own tint of the camera, which it replaces while the town is shown).
class SkyTint : public engine::Component {
  public:
    engine::Color DayColor{0.525f, 0.773f, 0.925f, 1};
    engine::Color NightColor{0.094f, 0.129f, 0.290f, 1};
    engine::Ref<BackgroundTimeController> Backdrop;
    /// The colour at a day fraction.
    engine::Color ColorAt(float dayFraction) const;
    void LateUpdate() override;
};

/// Draws its object at the nearest whole screen pixel to its parent's place: a sun that creeps
/// across the sky then changes the picture only when it has moved a pixel, so that the frames in
/// between come out unchanged and are not drawn again.
class PixelSnap : public engine::Component {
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
