#pragma once
// What a tap beside a popup does: the click blocker of every popup layer carries this component.
//
// During a hire (the reposition mode) a tap on the bottom bar's employees menu (an element tagged
// "EmployeeMenu") passes on to that menu, a tap on a room's status display does nothing, and any
// other tap closes the current popup. Otherwise a tap over another element of the interface (not
// tagged "ignore"; other layers' blockers do not count) does nothing, nor does one while the
// current popup is tagged "IgnoreEscClose"; any other tap closes the current popup.
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/ui/event_system.h"

namespace game {

class IPopupModule;

class CloseCurrentMenu : public engine::Component, public engine::ui::IPointerClickHandler {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/LayerBlocker";
    static constexpr const char* kEmployeeMenuTag = "EmployeeMenu";

    IPopupModule* popupModule = nullptr;

    void Awake() override;
    void OnPointerClick(engine::ui::PointerEventData& e) override;
    void OnLayerBlockerClick();

    /// The blocker template: a dimming full-screen image with this component (registered once).
    static engine::TemplateRef LoadTemplate();

  private:
    /// Whether the pointer is over an element of the interface other than a layer blocker.
    static bool OverOtherUi();
};

}  // namespace game
