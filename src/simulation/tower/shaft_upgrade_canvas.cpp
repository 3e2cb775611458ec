/*
 * Keeps a world-space tap area as tall as the tower's shaft and answers taps on it according to
 * the tower's current elevator. Awake finds the tower and subscribes to its size event, Start
 * removes the component if that tower is missing or inactive, and OnDestroy ends the subscription.
 */
#include "simulation/tower/shaft_upgrade_canvas.h"

#include "engine/ui/rect_transform.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "simulation/factory_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/tower_popup_request.h"

namespace game {

void ShaftUpgradeCanvas::Awake() {
    factoryService = ServiceManager::TryGetService<FactoryService>();
    popupModule = ModuleManager::GetModule<IPopupModule>();
    if (!UIMaxElevatorLevel) UIMaxElevatorLevel = UIBasicPopup::LoadTemplate();
    // The tower that owns the area, else the current one.
    FactoryBehaviour* tower = GetComponentInParent<FactoryBehaviour>(true);
    // The service is asked only when no parent holds a tower; with neither, tower_ stays empty and
    // Start destroys this component.
    if (!tower && factoryService) tower = factoryService->CurrentFactory.get();
    tower_ = engine::Ref<FactoryBehaviour>(tower);
    if (tower) {
        // Removing before adding leaves one subscription even if this handler was already
        // registered.
        tower->EventShaftSizeChanged.RemoveThenAdd(this, &ShaftUpgradeCanvas::ShaftSizeChanged);
        // A shaft built before the area woke (a restore during the tower's creation).
        if (tower->elevatorShaftTop) ShaftSizeChanged(tower->BuildingLevel() - 1);
    }
}

void ShaftUpgradeCanvas::Start() {
    if (!tower_ || !tower_->gameObject()->activeInHierarchy()) engine::Object::Destroy(this);
}

void ShaftUpgradeCanvas::OnDestroy() {
    if (tower_) tower_->EventShaftSizeChanged.Remove(this, &ShaftUpgradeCanvas::ShaftSizeChanged);
}

void ShaftUpgradeCanvas::ShaftSizeChanged(int level) {
    // The width stays at 400 and each level adds 450 to a base of 900: level 0 gives 900, level 2
    // gives 1800.
    if (CanvasSize) CanvasSize->set_sizeDelta({400.f, 450.f * static_cast<float>(level) + 900.f});
}

void ShaftUpgradeCanvas::OnShaftClicked() {
    // The module may not have been available in Awake, so it is looked up again on the click.
    if (!popupModule) popupModule = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule || !tower_) return;
    switch (tower_->CurrentElevator) {
        // A Hypertube tower has nothing further to offer, so this case opens a plain message
        // directly instead of raising a request.
        case ElevatorType::Hypertube: {
            auto data = std::make_shared<UIBasicPopupData>();
            data->BodyText = TranslationManager::GetTranslation(TranslationKeys::MaxElevatorReached);
            data->ButtonText = TranslationManager::GetTranslation(TranslationKeys::Confirm);
            data->HeadText = TranslationManager::GetTranslation(TranslationKeys::ElevatorHypertube);
            popupModule->OpenPopup(UIMaxElevatorLevel ? UIMaxElevatorLevel : UIBasicPopup::LoadTemplate(), data,
                                   popup_layer::kScreen, kKeepOthers, kShowBlocker);
            break;
        }
        case ElevatorType::Lift:
            TowerPopupRequest::Wanted.Invoke({TowerPopupKind::Shaft, this, &UIUpgradePrefabElevator, kLiftPopupPath});
            break;
        // Every elevator other than Lift and Hypertube ends here and gets the general upgrade
        // popup.
        default:
            TowerPopupRequest::Wanted.Invoke({TowerPopupKind::Shaft, this, &UIUpgradePrefab, kUpgradePopupPath});
            break;
    }
}

}  // namespace game
