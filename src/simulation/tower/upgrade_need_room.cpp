/*
 * Turns a tap on a need room into a request for its popup: OnTapped drops touches that are not
 * plain taps and passes the rest to OnShowRoomUIClick, which raises TowerPopupRequest::Wanted
 * rather than opening the popup itself.
 */
#include "simulation/tower/upgrade_need_room.h"

#include "engine/input/input.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/tower/tower_popup_request.h"
#include "simulation/tutorial_gates.h"

namespace game {

void UpgradeNeedRoom::Awake() { popupModule = ModuleManager::GetModule<IPopupModule>(); }

void UpgradeNeedRoom::OnTapped() {
    if (!TutorialGates::Done) return;
    // A hold of exactly kMaxTapSeconds still counts as a tap; only a longer one is dropped.
    if (TowerTap::HeldSeconds > kMaxTapSeconds) return;
    if (TowerTap::Moved) return;
    if (engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Moved) return;
    if (TowerTap::OverUi()) return;
    OnShowRoomUIClick();
}

void UpgradeNeedRoom::OnShowRoomUIClick() {
    TowerPopupRequest::Wanted.Invoke({TowerPopupKind::NeedRoom, Room.get(), &UpgradeUIPrefab, kPopupPath});
}

}  // namespace game
