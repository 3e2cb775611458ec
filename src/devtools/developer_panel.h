#pragma once
// The developer panel of the scene "Game": a small "DEV" button that unfolds the panel. Its
// header names the folder whose save the tools change; it holds the cheat buttons, the speed
// control, the switches of the desk and dirt labels and of the waypoint view, and the number
// self-test.
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace game {

class DEBUG_Currencys;
class DEBUG_SpeedUI;
class DEBUGNUMBERTEST;
class PATHFINDING_DEBUG;

class DeveloperPanel : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Panel;
    engine::Ref<engine::ui::Text> HeadText;
    engine::Ref<DEBUG_Currencys> Currencys;
    engine::Ref<DEBUG_SpeedUI> Speed;
    engine::Ref<DEBUGNUMBERTEST> NumberTest;
    /// The waypoint view's object, active while the view is on.
    engine::Ref<engine::GameObject> Pathfinding;
    engine::Ref<engine::ui::Button> DeskLabelsButton, DirtLabelsButton, WaypointsButton;

    void TogglePanel();
    void ToggleDeskLabels();
    void ToggleDirtLabels();
    void ToggleWaypoints();
    bool deskLabels() const { return deskLabels_; }
    bool dirtLabels() const { return dirtLabels_; }

    /// Puts a label over every desk and dirt spot that has none while its switch is on.
    void LateUpdate() override;

  private:
    void RefreshLabels();
    bool deskLabels_ = false, dirtLabels_ = false;
};

/// Builds the panel on an overlay canvas of its own, below the popups, folded.
DeveloperPanel* BuildDeveloperPanel();

}  // namespace game
