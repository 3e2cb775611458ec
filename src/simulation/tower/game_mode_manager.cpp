/*
 * Keeps the class-wide chosen desk and raises OnDeskChange on every assignment, even an unchanged
 * one. Starting a reposition sets the desk first, so listeners still see the previous mode.
 */
#include "simulation/tower/game_mode_manager.h"

#include "simulation/tower/desk_behaviour.h"

namespace game {

DeskBehaviour* GameModeManager::ChosenDesk() { return chosenDesk_.get(); }

void GameModeManager::SetChosenDesk(DeskBehaviour* desk) {
    chosenDesk_ = engine::Ref<DeskBehaviour>(desk);
    if (!OnDeskChange.empty()) OnDeskChange.Invoke();
}

void GameModeManager::SetRepositionEmployee(DeskBehaviour* desk) {
    SetChosenDesk(desk);
    CurrentMode = GameMode::RepositionEmployee;
}

}  // namespace game
