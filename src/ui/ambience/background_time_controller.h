#pragma once
// Day and night around the tower. BackgroundTimeController moves the sun along its curve during
// the daytime window of the game day, fades black "_shadow" copies of the backdrop and the
// night-only sprites in at dusk and out at dawn, and places the moon marker at the height of the
// highest floor; SunMovement only moves a sun. Both read the clock and write no game state.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/gfx/renderer.h"

namespace game {

class TimeService;

/// The day fraction of the clock (0 at the start of a game day, 1 at its end); 0 without a clock.
float DayFraction(const TimeService* clock);

class BackgroundTimeController : public engine::Component {
  public:
    engine::Ref<engine::Transform> Sun;
    std::vector<engine::Ref<engine::SpriteRenderer>> BackgroundElements;
    std::vector<engine::Ref<engine::SpriteRenderer>> NightSprites;
    engine::Vector3 StartPosition{}, EndPosition{}, HelpVector{};
    float StartTime = 0.106f, EndTime = 0.744f;
    float BackgroundFadeNightTime = 0.8f;
    float BackgroundFadePercent = 0.2f;
    std::vector<engine::Ref<engine::SpriteRenderer>> backgroundShadows;
    float durationValue = 0;

    TimeService* timeService = nullptr;
    /// The moon marker made at creation.
    engine::Ref<engine::GameObject> Moon;

    /// Local height of the moon marker: the floor limit's height (floors are 1.5 high) and a bit.
    static float MoonHeight(int maxLevelMoon) { return static_cast<float>(maxLevelMoon) * 1.5f + 0.85f; }

    /// The window parameter of a day fraction: 0 to 1 across the daytime window, 0 outside it.
    float WindowParameter(float dayFraction) const;
    /// How much night the backdrop shows at a window parameter: 1 at either end of the window,
    /// falling to 0 over the dawn and dusk fades and 0 between them.
    float NightShare(float a) const;
    float NightShareAt(float dayFraction) const;
    /// The whole look of a day fraction: shadows, night sprites and the sun.
    void Apply(float dayFraction);

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void MakeShadows();
};

class SunMovement : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Sun;
    engine::Vector3 StartPosition{}, EndPosition{}, HelpVector{};
    float StartTime = 0.106f, EndTime = 0.744f;
    float durationValue = 0;
    TimeService* timeService = nullptr;

    void Start() override;
    void Update() override;
};

}  // namespace game
