#pragma once
// The offline-earnings popup ("Prefabs/Popups/UIOfflineCashPopup"): the money and science points
// earned while the game was closed, a collect button and a doubled collect after a rewarded video.
// Closing it without an answer counts as collecting, so an offered period is never lost.
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "framework/popup/ui_popup.h"

namespace game {

class UIOfflineCashPopupData : public IPopupData {
  public:
    std::string SubmitText;
    std::string CashValue;
    std::string ScienceValue;
    std::string PremiumText;
    std::string HeadText;
    /// Not shown by the popup.
    std::string BodyText;
};

class UIOfflineCashPopup : public UIPopup<UIOfflineCashPopupData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIOfflineCashPopup";

    /// The collect button, and once a close without an answer (close button, back key, blocker).
    engine::Event<> SubmitClickEvent;
    /// The doubled collect: false when a rewarded video is ready (the listener shows it), true
    /// when none is (the listener pays the doubled amount at once).
    engine::Event<bool> PremiumSubmitClickEvent;
    /// Answered since the last opening.
    bool clicked = true;

    engine::Ref<engine::ui::Text> SubmitText, PremiumText, BodyText, CashValueText, ScienceValueText, HeadText;

    void OnOpen(PopupDataPtr data) override;
    void OnClickClose() override;
    /// The collect button.
    void OnSubmitClick();
    /// The doubling button.
    void OnPremiumSubmitClick();
    /// Whether the popup is open and not answered yet.
    bool Showing() const;

    /// Registers the template (once per process) and returns it.
    static engine::TemplateRef LoadTemplate();
};

}  // namespace game
