#pragma once
// The world-space button in a free side-room slot: opens the add-side-room popup for its floor and
// goes away once a side room is bought there or the slot is filled.
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/templates.h"

namespace engine::ui {
class Canvas;
}

namespace game {

class IPopupModule;
class NeedRoomBehaviour;

class UIAddRoomPillar : public engine::Component {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Factory/UIAddRoomPillar";
    static constexpr const char* kBuildRoomPopupPath = "Prefabs/Popups/UIAddSideRoom";

    engine::Ref<engine::ui::Canvas> Canvas;
    engine::TemplateRef BuildRoomTemplate;
    IPopupModule* popupModule = nullptr;
    /// The floor the button stands on; -1 until set.
    int YPosition = -1;
    engine::Ref<NeedRoomBehaviour> ConnectedRoom;

    void SetCameraToCanvas();
    void OnClickButton();
    void ReplaceWithAir();
    engine::Routine WaitForMachineRoutine();

    void Awake() override;
    void Start() override;
};

/// Registers the add-room button template when none is there yet.
void RegisterAddRoomPillarTemplate();

}  // namespace game
