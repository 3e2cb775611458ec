#pragma once
// The shared message popup ("Prefabs/Popups/UIBasicPopup", opened on layer 4 as a rule): a head
// text, a body text and one button, for not-enough-currency, not-possible and confirmation messages.
//
//   auto data = std::make_shared<UIBasicPopupData>();
//   data->HeadText = ...; data->BodyText = ...; data->ButtonText = ...;
//   auto* popup = dynamic_cast<UIBasicPopup*>(module->OpenPopup(UIBasicPopup::LoadTemplate(), data,
//   popup_layer::kMessage)); popup->ConfirmEvent.RemoveThenAdd(this, &Caller::OnConfirmed);   // runs after the popup
//   closed
//
// Opening empties ConfirmEvent and adds the popup's own OnClickClose first, so handlers added by
// the caller run after the popup has closed. Hiding empties both events, so no handler of one
// opening survives into the next.
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "framework/popup/ui_popup.h"

namespace game {

class UIBasicPopupData : public IPopupData {
  public:
    std::string HeadText;
    std::string BodyText;
    std::string ButtonText;
};

class UIBasicPopup : public UIPopup<UIBasicPopupData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIBasicPopup";

    /// When it has handlers, a close request runs them instead of closing.
    engine::Event<> ClickCloseEvent;
    /// Run by the confirm button.
    engine::Event<> ConfirmEvent;
    engine::Ref<engine::ui::Text> TitleText;
    engine::Ref<engine::ui::Text> BodyText;
    engine::Ref<engine::ui::Text> ButtonText;

    /// The record of the last opening.
    const std::shared_ptr<UIBasicPopupData>& popupData() const { return popupData_; }

    void OnOpen(PopupDataPtr data) override;
    void OnClickClose() override;
    /// The confirm button.
    void OnClickConfirm();
    void OnDisable() override;

    /// Registers the template (once per process) and returns it.
    static engine::TemplateRef LoadTemplate();

  private:
    std::shared_ptr<UIBasicPopupData> popupData_;
};

/// Registers the popup templates of the framework ("Prefabs/Popups/UIBasicPopup"). Safe to call
/// again; later calls change nothing.
void RegisterPopupTemplates();

}  // namespace game
