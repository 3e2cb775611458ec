#pragma once
// The bottom menu's view: the olympia-currency anchor sparkles fly to, the holder of the project
// bubbles and the project button's anchor they fly to, and the employees menu's click (the layer
// blocker passes a tap on the menu on during a hire). The view only raises events; the game menu
// decides.
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace game {

class UIMainBottom : public engine::Component {
  public:
    engine::Ref<engine::Transform> OlympiaAnchor;
    engine::Ref<engine::Transform> BubbleHolder;
    engine::Ref<engine::RectTransform> QuestAnchor;

    engine::Event<> EmployeesMenuClickEvent;
    /// The employees menu button: raises EmployeesMenuClickEvent.
    void OnClickEmployeesMenu() {
        if (!EmployeesMenuClickEvent.empty()) EmployeesMenuClickEvent.Invoke();
    }
};

}  // namespace game
