#pragma once
// What a tap on a room or desk does, and the desks chosen for hiring, repositioning or firing.
// Held class-wide: the menus switch the mode, the rooms and desks read it.
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "ui/types/ui_types.h"

namespace game {

class DeskBehaviour;

class GameModeManager {
  public:
    static inline GameMode CurrentMode = GameMode::Default;
    /// The desk chosen for firing, or none.
    static inline engine::Ref<DeskBehaviour> ChosenDeskSell;

    static DeskBehaviour* ChosenDesk();
    /// Raises EventChosenDeskChanged.
    static void SetChosenDesk(DeskBehaviour* desk);
    static inline engine::Event<DeskBehaviour*> EventChosenDeskChanged;

    /// Back to the start state (a new game scene, tests).
    static void Reset() {
        CurrentMode = GameMode::Default;
        ChosenDeskSell.reset();
        chosenDesk_.reset();
        EventChosenDeskChanged.Clear();
    }

  private:
    static inline engine::Ref<DeskBehaviour> chosenDesk_;
};

}  // namespace game
