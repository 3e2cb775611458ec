#pragma once
// What the screen effects aim at in the head-up display: the counters a reward flies to, the
// buttons a reset locks, the places of the bottom bar, and the end of the reset screen. The
// interface's bars and reset screen derive from these, so that the effects find them without
// knowing the interface.
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace game {

class TopBarAnchors : public engine::Component {
  public:
    // ---- balances (fly-in targets: the three images and the worker text)
    engine::Ref<engine::ui::Image> MoneyImage, PremiumImage, BossImage;
    engine::Ref<engine::ui::Text> ScienceText;
    /// Where the video boost's picture flies when a boost starts.
    engine::Ref<engine::RectTransform> ProductivityAnchor;

    /// The button of an object name, or null.
    virtual engine::ui::Button* Button(const std::string& name) const = 0;
};

class BottomBarAnchors : public engine::Component {
  public:
    engine::Ref<engine::Transform> OlympiaAnchor;
    engine::Ref<engine::RectTransform> QuestAnchor;
    /// Where the quest bubbles show.
    engine::Ref<engine::Transform> BubbleHolder;
};

class ResetScreenEffect : public engine::Component {
  public:
    /// Raised once, when the screen ends.
    engine::Event<> EventAnimationDone;
};

}  // namespace game
