#include "simulation/tower/upgrade_need_room.h"

#include "engine/input/input.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/tutorial_gates.h"
#include "ui/camera_controller.h"
#include "ui/rooms/tower_popups.h"
#include "ui/rooms/ui_side_room_popups.h"

namespace game {

void UpgradeNeedRoom::Awake() {
    popupModule = ModuleManager::GetModule<IPopupModule>();
}

void UpgradeNeedRoom::OnTapped() {
    if (!TutorialGates::Done) return;
    if (TowerTap::HeldSeconds > kMaxTapSeconds) return;
    if (TowerTap::Moved) return;
    if (engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Moved) return;
    if (CameraController::NewOverUi()) return;
    OnShowRoomUIClick();
}

void UpgradeNeedRoom::OnShowRoomUIClick() {
    if (!popupModule) popupModule = ModuleManager::GetModule<IPopupModule>();
    if (!UpgradeUIPrefab) UpgradeUIPrefab = LoadTowerPopupTemplate(kPopupPath);
    if (!popupModule || !UpgradeUIPrefab) return;
    IPopup* opened = popupModule->OpenPopup(UpgradeUIPrefab, nullptr, popup_layer::kScreen, kKeepOthers, kShowBlocker);
    if (auto* popup = opened ? dynamic_cast<UISpecialRoomPopup*>(opened->PopupComponent()) : nullptr)
        popup->SetRoom(Room.get());
}

}  // namespace game
