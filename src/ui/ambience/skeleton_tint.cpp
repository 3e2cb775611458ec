/*
 * Applies colour and skin to skeleton figures: one component corrects the tint from a routine for
 * as long as its skeleton exists, the other acts once in Awake.
 */
#include "ui/ambience/skeleton_tint.h"

#include "engine/core/random.h"

namespace Marlix::MarlixFactory::Various {

void SkeletonAnimationColorController::Awake() {
    skeletonAnimation = engine::Ref<engine::spine::SkeletonAnimation>(GetComponent<engine::spine::SkeletonAnimation>());
    StartRoutine(ChangeColor());
}

engine::Routine SkeletonAnimationColorController::ChangeColor() {
    while (skeletonAnimation) {
        co_await engine::WaitUntil([this] {
            engine::spine::SkeletonAnimation* s = skeletonAnimation.get();
            // A vanished skeleton also ends the wait, so that the routine can finish.
            return !s || s->skeleton().color() != SkeletonColor;
        });
        // Fetched again because the skeleton may have gone during the wait.
        engine::spine::SkeletonAnimation* s = skeletonAnimation.get();
        if (!s) break;
        s->skeleton().SetColor(SkeletonColor);
    }
}

}  // namespace Marlix::MarlixFactory::Various

namespace game {

void ChoseRandomSkin::Awake() {
    if (!skeletonGraphic)
        skeletonGraphic = engine::Ref<engine::spine::SkeletonGraphic>(GetComponent<engine::spine::SkeletonGraphic>());
    if (engine::spine::SkeletonGraphic* graphic = skeletonGraphic.get()) {
        graphic->Initialize();
        graphic->skeleton().SetSkin(SkinName(engine::Random::Range(kFirstSkin, kLastSkin + 1)));
    }
    // Removes this component only; the figure keeps its skin.
    engine::Object::Destroy(this);
}

}  // namespace game
