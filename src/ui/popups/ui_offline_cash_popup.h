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
    std::string HeadText;
    std::string CashValue;
    std::string ScienceValue;
    std::string PremiumText;
    std::string ButtonText;
};

class UIOfflineCashPopup : public UIPopup<UIOfflineCashPopupData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIOfflineCashPopup";

    /// The collect button, and a close without an answer.
    engine::Event<> EventCollect;
    /// The doubled collect; true skips the video.
    engine::Event<bool> EventPremiumSubmitClick;

    engine::Ref<engine::ui::Text> HeadText, CashValue, ScienceValue, PremiumText, ButtonText;

    void OnOpen(PopupDataPtr data) override;
    void OnClickClose() override;
    void OnClickCollect();
    void OnClickDoubleCollect();
    /// Whether the popup is open and not answered yet.
    bool Showing() const;

    /// Registers the template (once per process) and returns it.
    static engine::TemplateRef LoadTemplate();

  private:
    bool answered_ = true;
};

}  // namespace game
