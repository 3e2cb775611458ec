#pragma once
// The framework's own effect templates: reward sparkle, purchase sparkle, icon fly-in, quest bubble,
// marketing flyer and the two full-screen effects. Their animations call the effects' animation
// events, so every flight ends (and pays) headless too.
#include "engine/core/object.h"

namespace game {

struct FeedbackTemplates {
    static constexpr const char* kBlimpSparkle = "Prefabs/Effects/BlimpSparkle";
    static constexpr const char* kPurchaseSparkle = "Prefabs/Effects/PurchaseSparkle";
    static constexpr const char* kUIFlowAnimation = "Prefabs/Effects/UIFlowAnimation";
    static constexpr const char* kQuestBubble = "Prefabs/Effects/QuestBubble";
    static constexpr const char* kNyanMarketing = "Prefabs/Effects/NyanMarketing";
    static constexpr const char* kTripleAEffect = "Graphics/Effects/TripleAEffect";
    static constexpr const char* kResetEffect = "Graphics/Effects/ScreenAnimationReset";
};

/// A full-screen effect that removes itself when its animation calls "DestroyEffect".
class BigEffect : public engine::Component {
  public:
    void DestroyEffect() { engine::Object::Destroy(gameObject()); }
};

/// Registers the templates above and the animation events they use (once per process).
void RegisterFeedbackTemplates();

}  // namespace game
