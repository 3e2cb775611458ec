/*
 * Turns a released tap on an office into one of three results: a caught spy, a request for the
 * office popup, or nothing. OnTapped drops taps that belong to the interface or to the floor sale,
 * then OnShowRoomUIClick applies the remaining checks in order and picks the popup template. The
 * popup is not opened here; the choice goes out through TowerPopupRequest::Wanted.
 */
#include "simulation/tower/room_upgrade.h"

#include <string>

#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/io/culture.h"
#include "engine/ui/canvas.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "simulation/progress_effects.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/office_spy.h"
#include "simulation/tower/tower_popup_request.h"
#include "simulation/tutorial_gates.h"
#include "simulation/user_service.h"

namespace game {

void RoomUpgrade::Awake() {
    popupModule = ModuleManager::GetModule<IPopupModule>();
    userService = ServiceManager::TryGetService<UserService>();
    bossService = ServiceManager::TryGetService<BossShopBonuses>();
    // An Office that is already set is kept; otherwise the one on the same object is used.
    if (!Office) Office = engine::Ref<OfficeRoomBehaviour>(GetComponent<OfficeRoomBehaviour>());
}

void RoomUpgrade::Start() {
    if (auto* canvas = ButtonCanvas.get()) canvas->worldCamera = engine::Ref<engine::Camera>(engine::Camera::main());
}

void RoomUpgrade::OnTapped() {
    // A tap through the interface (a popup above the office) is not a tap on the office, and in
    // the room-selling mode the tap belongs to the sale of the floor.
    if (TowerTap::OverUi()) return;
    if (GameModeManager::CurrentMode == GameMode::SellRooms) return;
    OnShowRoomUIClick();
}

void RoomUpgrade::OnShowRoomUIClick() {
    if (!TutorialGates::Done) return;
    const float touchTime = TowerTap::HeldSeconds;
    // Exactly 0.25 s still counts as a tap; 0.3 s is logged and dropped.
    if (touchTime > kMaxTapSeconds) {
        engine::Log::Warning("TOUCH: Break Touchtime " + engine::culture::FormatGeneral(touchTime));
        return;
    }
    if (TowerTap::Moved ||
        (engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Moved)) {
        engine::Log::Warning("TOUCH: Break Moved " + engine::culture::FormatGeneral(touchTime));
        return;
    }
    OfficeRoomBehaviour* office = Office.get();
    // Comes before the repositioning check, so a spy can be caught in that mode too.
    if (office && office->ActiveSpy) {
        office->ActiveSpy->FoundSpy();
        return;
    }
    if (GameModeManager::CurrentMode == GameMode::RepositionEmployee) {
        engine::Log::Warning("TOUCH: Repositioning Employee");
        return;
    }
    if (!office) return;
    engine::TemplateRef* chosen = &RoomUITemplate;
    const char* path = kRoomUIPath;
    // A Default office gets the basic popup whatever its level; a specialised one gets the
    // advanced popup at level 2 and the max popup at level 3.
    if (office->OfficeType != OfficeType::Default) {
        const bool max = office->OfficeLevel() >= kMaxOfficeLevel;
        chosen = max ? &RoomUITemplateMax : &RoomUITemplateAdvanced;
        path = max ? kRoomUIMaxPath : kRoomUIAdvancedPath;
    }
    // Passes the address of this component's own template field, so a template loaded into it
    // stays for the next tap.
    TowerPopupRequest::Wanted.Invoke({TowerPopupKind::Office, office, chosen, path});
}

}  // namespace game
