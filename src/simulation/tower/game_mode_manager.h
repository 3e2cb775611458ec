#pragma once
// What a tap on a room or desk does, and the desks chosen for hiring, repositioning or firing.
// Held class-wide: the menus switch the mode, the rooms and desks read it.
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "framework/types/ui_types.h"

namespace game {

class DeskBehaviour;

class GameModeManager {
  public:
    static inline GameMode CurrentMode = GameMode::Default;
    /// The desk chosen for firing, or none.
    static inline engine::Ref<DeskBehaviour> ChosenDeskSell;

    /// The desk chosen for the running hire, or none (also once it is gone).
    static DeskBehaviour* ChosenDesk();
    /// Sets the chosen desk and raises OnDeskChange.
    static void SetChosenDesk(DeskBehaviour* desk);
    /// Raised whenever the chosen desk is set.
    static inline engine::Event<> OnDeskChange;

    /// The hire's first desk: sets it (raising OnDeskChange), then the mode RepositionEmployee.
    static void SetRepositionEmployee(DeskBehaviour* desk);

    /// Back to the start state (a new game scene, tests).
    static void Reset() {
        CurrentMode = GameMode::Default;
        ChosenDeskSell.reset();
        chosenDesk_.reset();
        OnDeskChange.Clear();
    }

  private:
    static inline engine::Ref<DeskBehaviour> chosenDesk_;
};

}  // namespace game
