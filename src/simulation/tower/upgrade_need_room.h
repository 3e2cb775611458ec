#pragma once
// The tap on a need room that opens its popup.
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "simulation/tower/tower_tap.h"

namespace game {

class NeedRoomBehaviour;
class IPopupModule;

class UpgradeNeedRoom : public engine::Component, public ITowerTapHandler {
  public:
    static constexpr const char* kPopupPath = "Prefabs/Popups/UISpecialRoomPopup";
    /// A touch that lasted longer is a drag.
    static constexpr float kMaxTapSeconds = 0.1f;

    engine::Ref<NeedRoomBehaviour> Room;
    engine::TemplateRef UpgradeUIPrefab;
    IPopupModule* popupModule = nullptr;

    void OnTapped() override;
    void OnShowRoomUIClick();

    void Awake() override;
};

}  // namespace game
