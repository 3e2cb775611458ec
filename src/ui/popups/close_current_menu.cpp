#include "ui/popups/close_current_menu.h"

#include "engine/core/log.h"
#include "engine/ui/factory.h"
#include "framework/popup/popup_module.h"
#include "framework/registry/module_manager.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/room_status_script.h"
#include "ui/camera_controller.h"
#include "ui/hud/ui_main_bottom.h"
#include "ui/kit/widgets.h"
#include "ui/touch_service.h"

namespace game {

void CloseCurrentMenu::Awake() { popupModule = ModuleManager::GetModule<IPopupModule>(); }

void CloseCurrentMenu::OnPointerClick(engine::ui::PointerEventData&) { OnLayerBlockerClick(); }

bool CloseCurrentMenu::OverOtherUi() {
    for (engine::GameObject* go : CameraController::ElementsUnderPointer()) {
        if (go->CompareTag(TouchService::kIgnoreTag)) continue;
        if (go->GetComponent<CloseCurrentMenu>()) continue;
        // The bottom bar's own blocker is a blocker too: its project and shop buttons leave it
        // shown behind the popup they open, and a tap beside that popup still closes it.
        if (auto* bar = go->GetComponentInParent<UIMainBottom>(true); bar && bar->LayerBlocker.get() == go) continue;
        return true;
    }
    return false;
}

void CloseCurrentMenu::OnLayerBlockerClick() {
    if (!popupModule) popupModule = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule) popupModule = GetComponentInParent<PopupModule>(true);
    if (!popupModule) return;
    IPopup* current = popupModule->CurrentPopup();
    if (GameModeManager::CurrentMode == GameMode::RepositionEmployee) {
        engine::GameObject* menu = nullptr;
        if (CameraController::IsOverTag(kEmployeeMenuTag, &menu)) {
            // The employees fold-out answers although the hire popup's blocker covers it.
            engine::Log::Info(menu->name());
            if (auto* bar = menu->GetComponentInParent<UIMainBottom>(true)) bar->OnClickEmployeesMenu();
            return;
        }
        if (CameraController::IsOverType<RoomStatusScript>()) return;
        if (current) current->OnClickClose();
        return;
    }
    if (OverOtherUi()) return;
    if (!current) return;
    if (engine::GameObject* go = current->GetGameObject(); go && go->CompareTag(PopupModule::kIgnoreEscCloseTag))
        return;
    current->OnClickClose();
}

engine::TemplateRef CloseCurrentMenu::LoadTemplate() {
    static const bool once = [] {
        engine::Templates::Register(kTemplatePath, [](engine::Transform* parent) {
            // Dims what lies behind the layer and takes every tap aimed at it.
            engine::ui::Image* img = engine::ui::NewImage("ClickBlocker", parent, kit::kDim);
            img->raycastTarget = true;
            img->gameObject()->AddComponent<CloseCurrentMenu>();
            return img->gameObject();
        });
        return true;
    }();
    (void)once;
    return engine::Templates::Load(kTemplatePath);
}

}  // namespace game
