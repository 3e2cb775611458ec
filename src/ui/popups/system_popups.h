#pragma once
// Small popups other parts open for system situations. For now the wait for a store payment.
#include <memory>
#include <string>

#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/popup/ui_popup.h"

namespace game {

/// The wait for a store payment ("Prefabs/Popups/UIWaitingForPayment", layer 5): a waiting
/// animation, or an error text with a confirm button. No animator: it closes at once.
class UIWaitingForPayment : public UIPopup<UIBasicPopupData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIWaitingForPayment";
    static engine::TemplateRef LoadTemplate();

    engine::Ref<engine::ui::Text> TitleText, BodyText, ConfirmButtonText;
    engine::Ref<engine::GameObject> ConfirmButtonObject, NyanMarketing;
    std::string bodyTranslation, titleTranslation, errorTitleTranslation;

    /// Creation step: caches the texts (no animator).
    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    /// Shows the error and the confirm button instead of the waiting animation.
    void PaymentError(const std::string& error);
    /// The confirm button.
    void ErrorConfirmClick() { OnClickClose(); }
};

}  // namespace game
