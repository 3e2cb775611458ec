#pragma once
// The bottom menu's view: the olympia-currency anchor sparkles fly to, the holder of the project
// bubbles and the project button's anchor they fly to.
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace game {

class UIMainBottom : public engine::Component {
  public:
    engine::Ref<engine::Transform> OlympiaAnchor;
    engine::Ref<engine::Transform> BubbleHolder;
    engine::Ref<engine::RectTransform> QuestAnchor;
};

}  // namespace game
