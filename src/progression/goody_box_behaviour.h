#pragma once
// One floating goody box: flies in from ten units away to its place in the goody-box container,
// plays its sound once on arrival, and on a tap reports its reward and goes.
#include "engine/audio/audio.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"

namespace engine::ui {
class Canvas;
}

namespace game {

class GoodyBoxBehaviour : public engine::Component {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Factory/GoodieBox";
    static constexpr const char* kSpritePath = "Graphics/Tower/goody_box";
    static constexpr const char* kSoundPath = "Sounds/Factory/goody_box";
    /// Start distance from the target, in units.
    static constexpr float kFlightDistance = 10.f;
    /// Closer than this (squared: 0.25) counts as arrived.
    static constexpr float kArrivalDistance = 0.5f;

    /// Where the box floats, local to the container.
    engine::Vector3 targetPosition{};
    /// Tapped: (reward id, start-box number or -1).
    engine::Event<int, int> EventGoodieBoxClicked;
    int GoodyId = 0;
    engine::Ref<engine::ui::Canvas> Canvas;
    /// The start-box number; -1 for a drawn box.
    int FirstBoxesId = -1;
    engine::AudioClipPtr BoxAppearClip;
    /// Units per second of scaled time.
    float Speed = 0.5f;
    bool goalReached = false;

    /// Stores the target and puts the box ten units away from it on the upper side.
    void SetTargetPosition(engine::Vector3 position);
    /// Raises EventGoodieBoxClicked and destroys the box (once).
    void OnGoodieBoxClick();

    void Awake() override;
    void Update() override;

    /// Registers the box template when none is registered at its path.
    static engine::TemplateRef LoadTemplate();

  private:
    bool clicked_ = false;
};

}  // namespace game
