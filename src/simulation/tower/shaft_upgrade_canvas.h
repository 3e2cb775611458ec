#pragma once
// The clickable area over the transport shaft: it grows with the shaft and opens the transport popup.
#include "engine/core/object.h"
#include "engine/core/templates.h"

#include "engine/ui/rect_transform.h"

namespace game {

class FactoryService;
class IPopupModule;
class FactoryBehaviour;

class ShaftUpgradeCanvas : public engine::Component {
  public:
    static constexpr const char* kUpgradePopupPath = "Prefabs/Popups/UIUpgradeElevator";
    static constexpr const char* kLiftPopupPath = "Prefabs/Popups/UIUpgradeElevatorLift";

    engine::Ref<engine::ui::RectTransform> CanvasSize;
    engine::TemplateRef UIUpgradePrefab;
    engine::TemplateRef UIUpgradePrefabElevator;
    engine::TemplateRef UIMaxElevatorLevel;
    FactoryService* factoryService = nullptr;
    IPopupModule* popupModule = nullptr;

    void ShaftSizeChanged(int level);
    void OnShaftClicked();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Ref<FactoryBehaviour> tower_;
};

}  // namespace game
