/*
 * Answers each animator query with nothing found, null or false, and lets trigger calls pass
 * without effect.
 */
#include "framework/popup/popup_animator.h"

namespace game::popup_anim {

engine::Component* FindAnimator(engine::GameObject*) {
    return nullptr;
}
bool HasState(engine::Component*, int, std::string_view) {
    return false;
}
void SetTrigger(engine::Component*, std::string_view) {}
void ResetTrigger(engine::Component*, std::string_view) {}

}  // namespace game::popup_anim
