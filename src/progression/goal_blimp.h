#pragma once
// A height-goal blimp as the goals drive it: where it flies, the record on its sign, whether the
// sign shows. The blimps are drawn by the interface (ui/blimp_behaviour.h), which registers their
// templates at the paths below; the goals build them from those.
#include <functional>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "framework/feedback/blimp_data_block.h"

namespace game {

class GoalBlimp : public engine::Component {
  public:
    static constexpr const char* kBlimpTemplatePath = "Prefabs/Ambience/Blimp";
    static constexpr const char* kGreatBlimpTemplatePath = "Prefabs/Ambience/GreatBlimp";

    /// The airship's body (moved by the idle animation).
    engine::Ref<engine::Transform> BlimpTransform;
    /// Which lane (0 for the first blimp).
    int Lane = 0;
    /// The record on the sign.
    BlimpDataBlock currentData;
    /// (body position, record shown, completion) when the sign next turns off; emptied then.
    engine::Event<engine::Vector3, const BlimpDataBlock&, std::function<void()>> EventTriggerAnimation;

    /// At once with force; otherwise flown there while the blimp is active (nothing while not).
    virtual void SetNewPosition(engine::Vector3 position, bool force) = 0;
    /// At once with force; otherwise the sign turns off, takes the record and turns on.
    virtual void SetNewText(const BlimpDataBlock& record, bool force) = 0;
    /// Turns the sign off (or on) by a routine unless it already is.
    virtual void HideBlimp() = 0;
    virtual void ShowBlimp() = 0;
    /// Whether the sign is on (or turning on).
    virtual bool DisplayShown() const = 0;
    /// Restarts the idle flight at a point of its cycle (0 to 1).
    virtual void PlayIdle(float normalizedTime) = 0;
};

}  // namespace game
