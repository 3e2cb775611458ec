#pragma once
// Opens the popups the tower's objects ask for (simulation/tower/tower_popup_request.h) and binds
// each to its object.
namespace game {

struct TowerPopupRequest;

/// Opens the requested popup on the tower's popup layer.
void OpenTowerPopup(const TowerPopupRequest& request);
/// Subscribes OpenTowerPopup to the rooms' requests (once, however often called).
void InstallTowerPopupOpener();

}  // namespace game
