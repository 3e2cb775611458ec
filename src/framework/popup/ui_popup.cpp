/*
 * Passes the animation event "OnCloseAnimFinished" on to components that are popups and declines
 * others; a static initialiser adds the handler once per process.
 */
#include "framework/popup/ui_popup.h"

namespace game::detail {

void RegisterPopupAnimationEvents() {
    static const bool once = [] {
        engine::AnimationEvents::Add("OnCloseAnimFinished", [](engine::Component* c, const engine::AnimationEvent&) {
            auto* popup = dynamic_cast<IPopupCloseAnimation*>(c);
            if (!popup) return false;
            popup->OnCloseAnimFinished();
            return true;
        });
        return true;
    }();
    (void)once;
}

}  // namespace game::detail
