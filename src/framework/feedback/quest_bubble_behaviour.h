#pragma once
// One project bubble in the bottom menu. Its animation shows it and, at its end, calls
// OnEndAnimationOver, which hands the bubble back to the screen animations' pool.
#include "engine/core/object.h"
#include "engine/gfx/texture.h"
#include "engine/ui/graphic.h"

namespace game {

class QuestBubbleBehaviour : public engine::Component {
  public:
    engine::Ref<engine::RectTransform> BubblePosition;
    engine::Ref<engine::ui::Image> BubbleImage;

    void SetBubbleType(const engine::SpritePtr& sprite) {
        if (BubbleImage) BubbleImage->sprite = sprite;
    }
    void OnEndAnimationOver();
};

}  // namespace game
