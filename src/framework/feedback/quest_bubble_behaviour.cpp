/*
 * Puts a finished bubble into the shared pool and hides it for PlayBubbleAnimation to reuse.
 */
#include "framework/feedback/quest_bubble_behaviour.h"

#include "framework/feedback/screen_animation_service.h"

namespace game {

void QuestBubbleBehaviour::OnEndAnimationOver() {
    ScreenAnimationService::BubblePool.emplace_back(this);
    gameObject()->SetActive(false);
}

}  // namespace game
