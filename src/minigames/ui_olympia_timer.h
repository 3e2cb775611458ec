#pragma once
// The no-attempts popup ("Prefabs/Popups/UIOlympiaTimer", layer 3): its texts and a countdown to the
// coming midnight. Nothing in the game opens it (the olympia menu counts down itself).
#include <string>

#include "engine/core/templates.h"
#include "engine/io/datetime.h"
#include "engine/ui/graphic.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/popup/ui_popup.h"

namespace game {

/// The countdown text to a moment: hours, minutes and seconds with two digits each ("07:05:09"),
/// "00:00:00" once the moment has come; taken as a time of day, so it wraps after 24 hours.
std::string OlympiaCountdown(engine::DateTime target, engine::DateTime now);

class UIOlympiaTimer : public UIPopup<UIBasicPopupData> {
  public:
    engine::Ref<engine::ui::Text> TimerText, HeadText, BodyText, ButtonText;
    engine::DateTime tomorrow;

    void OnOpen(PopupDataPtr data) override;
    void Update() override;
    /// The button.
    void OnClickConfirm() { OnClickClose(); }

    static engine::TemplateRef LoadTemplate();
};

}  // namespace game
