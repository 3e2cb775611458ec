#pragma once
// The few animator calls the popups make, in one place: whether the popup's animator has a state,
// and setting or resetting a trigger.
#include <string_view>

#include "engine/core/object.h"

namespace game::popup_anim {

/// The animator on the object itself, or null.
engine::Component* FindAnimator(engine::GameObject* go);
/// Whether the animator's given layer has a state of that name.
bool HasState(engine::Component* animator, int layer, std::string_view state);
void SetTrigger(engine::Component* animator, std::string_view trigger);
void ResetTrigger(engine::Component* animator, std::string_view trigger);

}  // namespace game::popup_anim
