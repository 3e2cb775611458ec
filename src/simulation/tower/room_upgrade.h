#pragma once
// The tap on an office: opens the office popup that fits the office's state, catches a spy sitting
// in it, or does nothing when the touch was a drag or employees are being repositioned.
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "simulation/tower/tower_tap.h"

namespace engine::ui {
class Canvas;
}

namespace game {

class OfficeRoomBehaviour;
class IPopupModule;
class UserService;
class BossShopBonuses;

class RoomUpgrade : public engine::Component, public ITowerTapHandler {
  public:
    static constexpr const char* kRoomUIPath = "Prefabs/Popups/UIRoomPopupBasic";
    static constexpr const char* kRoomUIAdvancedPath = "Prefabs/Popups/UIRoomPopupAdvanced";
    static constexpr const char* kRoomUIMaxPath = "Prefabs/Popups/UIRoomPopupMax";
    /// A touch that lasted longer is a drag.
    static constexpr float kMaxTapSeconds = 0.25f;
    /// The first office level that has no further upgrade.
    static constexpr int kMaxOfficeLevel = 3;

    /// Office not specialised.
    engine::TemplateRef RoomUITemplate;
    /// Specialised office below the last level.
    engine::TemplateRef RoomUITemplateAdvanced;
    /// Specialised office at the last level.
    engine::TemplateRef RoomUITemplateMax;
    engine::Ref<engine::GameObject> ButtonGroup;
    /// World-space canvas of the office's buttons; may be none.
    engine::Ref<engine::ui::Canvas> ButtonCanvas;
    engine::Ref<OfficeRoomBehaviour> Office;
    IPopupModule* popupModule = nullptr;
    UserService* userService = nullptr;
    BossShopBonuses* bossService = nullptr;

    /// A tap released on the office.
    void OnTapped() override;
    void OnShowRoomUIClick();
    void OnButtonClick() {}

    void Awake() override;
    void Start() override;
};

}  // namespace game
