#pragma once
// Two small helpers of the skeleton figures: one keeps a skeleton's tint equal to a colour field
// (which the scene or an animation sets), the other gives a figure of the interface one of four
// colourful skins when it is made and then removes itself.
#include <string>

#include "engine/anim/skeleton.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace Marlix::MarlixFactory::Various {

class SkeletonAnimationColorController : public engine::Component {
  public:
    engine::Ref<engine::spine::SkeletonAnimation> skeletonAnimation;
    engine::Color SkeletonColor = engine::Color::white();

    void Awake() override;

  private:
    engine::Routine ChangeColor();
};

}  // namespace Marlix::MarlixFactory::Various

namespace game {

using Marlix::MarlixFactory::Various::SkeletonAnimationColorController;

class ChoseRandomSkin : public engine::Component {
  public:
    static constexpr int kFirstSkin = 1, kLastSkin = 4;
    /// "colourful_1" to "colourful_4".
    static std::string SkinName(int number) { return "colourful_" + std::to_string(number); }

    engine::Ref<engine::spine::SkeletonGraphic> skeletonGraphic;

    void Awake() override;
};

}  // namespace game
