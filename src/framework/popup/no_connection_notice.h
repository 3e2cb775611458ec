#pragma once
// Asks, from any layer, for the notice that the game has no connection. The game manager (the
// start-up) shows it, once however often it is asked, and installs itself here while it lives.
#include <functional>
#include <utility>

#include "engine/core/object.h"

namespace game {

class NoConnectionNotice {
  public:
    /// Shows the notice; false (nothing shown) while no owner is installed or after it is gone.
    static bool Show() {
        if (!owner_ || !show_) return false;
        show_();
        return true;
    }
    /// show runs for Show() while owner lives.
    static void Install(engine::Component* owner, std::function<void()> show) {
        owner_ = engine::Ref<engine::Component>(owner);
        show_ = std::move(show);
    }

  private:
    static inline engine::Ref<engine::Component> owner_;
    static inline std::function<void()> show_;
};

}  // namespace game
