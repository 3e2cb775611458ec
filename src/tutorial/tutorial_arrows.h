#pragma once
// The tutorial's three arrow templates. Each carries a canvas of its own, so that a step can raise
// an arrow above open popups by its sorting order; an arrow takes no taps, so the button or tower
// object under it gets them. The arrow bobs towards its target on unscaled time.
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/ui/canvas.h"

namespace game {

class TutorialArrow : public engine::Component {
  public:
    engine::Ref<engine::ui::Canvas> Canvas;
    /// Bob distance in the arrow's own units.
    float Amplitude = 10;
    void Update() override;
    /// The rest position the bob is taken from (after a step's adjustment).
    void SetRest(engine::Vector3 local);

  private:
    engine::Vector3 rest_{};
};

/// "Not yet": a short shake of a button the tutorial holds locked, when it is pressed, so the
/// player sees the press arrived. Removes itself when done and puts the button back.
class NotYetShake : public engine::Component {
  public:
    static constexpr float kSeconds = 0.3f;
    static constexpr float kPixels = 6;
    void Start() override;
    void Update() override;
    bool Done() const { return elapsed_ >= kSeconds; }

  private:
    engine::Vector3 rest_{};
    float elapsed_ = 0;
};

/// Registers the three templates (once).
void RegisterTutorialArrowTemplates();

}  // namespace game
