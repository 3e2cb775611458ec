#pragma once
// The bottom menu's view: the olympia-currency anchor sparkles fly to and the holder of the project
// bubbles.
#include "engine/core/object.h"

namespace game {

class UIMainBottom : public engine::Component {
  public:
    engine::Ref<engine::Transform> OlympiaAnchor;
    engine::Ref<engine::Transform> BubbleHolder;
};

}  // namespace game
