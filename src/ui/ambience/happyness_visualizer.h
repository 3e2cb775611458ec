#pragma once
// The happiness weather: dark clouds drift across the sky, as many as happiness falls short of
// 100, and thunder flashes now and then while happiness is below 20. Present for a scene to use;
// the game itself fills no clouds and starts neither routine.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Camera;
}

namespace game {

class HappinessService;

struct CloudStruct {
    engine::Ref<engine::GameObject> refCloud;
    float speed = 0;
    float depth = 0;
    bool Running = false;
};

class HappynessVisualizer : public engine::Component {
  public:
    static constexpr float y_limit = 18.0f;
    static constexpr float x_limit = 16.0f;
    /// Clouds hurry while the running count is farther than this from the target.
    static constexpr int kCalmBand = 24;
    static constexpr float kThunderBelow = 20.f;

    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Transform> cameraTransform;
    HappinessService* happinessService = nullptr;
    std::vector<CloudStruct> AllClouds;
    int runningclouds = 0;
    int targetClouds = 50;
    bool thunder = false;

    float Happiness() const;
    /// Starts clouds until as many run as happiness falls short of 100 (truncated), and sets
    /// that as the target.
    void CheckForHappiness();
    /// CheckForHappiness once a second of real time, for ever.
    engine::Routine StartCloudsRoutine();
    /// Every 10 to 25 s of real time: a flash of the sky while happiness is below 20.
    engine::Routine ThunderRoutine();
    /// A cloud that left on the right comes back on the left at a new height, speed and depth;
    /// it stops there when enough clouds run for today's happiness.
    void ResetCloud(CloudStruct& cloud);

    void Awake() override;
    void Update() override;
};

}  // namespace game
