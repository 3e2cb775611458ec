#pragma once
// Small popups other parts open for system situations: a confirm-or-decline question, the summary
// of collected offline earnings and the wait for a store payment. Each only shows its texts and
// raises events; the opener acts on them. (The no-connection notice is in ui/message_popups.h, the
// quit confirmation in ui/popups/ui_close_game_popup.h, the offline earnings in
// ui/popups/ui_offline_cash_popup.h.)
#include <memory>
#include <string>

#include "backend/payment_wait_popup.h"
#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/popup/ui_popup.h"

namespace game {

class FactoryPopups;

class UIConfirmPopupData : public IPopupData {
  public:
    std::string HeadText, BodyText, ConfirmButtonText, DeclineButtonText;
};

/// A question with a confirm and a decline button ("Prefabs/Popups/UIConfirmPopup"). Either button
/// raises its event (when it has subscribers) and closes the popup; hiding it drops every
/// subscriber. It closes through its "Close" animation.
class UIConfirmPopup : public UIPopup<UIConfirmPopupData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIConfirmPopup";
    static engine::TemplateRef LoadTemplate();

    engine::Event<> ClickConfirmEvent, ClickDeclineEvent;
    /// Never raised by the popup (kept for callers that subscribe to it).
    engine::Event<> ClickCloseEvent;
    engine::Ref<engine::ui::Text> HeadText, BodyText, ConfirmButtonText, DeclineButtonText;

    void OnOpen(PopupDataPtr data) override;
    void OnClickConfirm();
    void OnClickDecline();
    void OnDisable() override;
};

class UICollectedOfflineData : public IPopupData {
  public:
    HexavigesimalNumber Money, Science;
};

/// What was collected while away ("Prefabs/Popups/UICollectedOffline", layer 3). Nothing in the
/// game opens it today.
class UICollectedOffline : public UIPopup<UICollectedOfflineData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UICollectedOffline";
    static engine::TemplateRef LoadTemplate();

    engine::Ref<engine::ui::Text> MoneyText, ScienceText;
    void OnOpen(PopupDataPtr data) override;
};

/// The wait for a store payment ("Prefabs/Popups/UIWaitingForPayment", layer 5): a waiting
/// animation, or an error text with a confirm button. No animator: it closes at once.
class UIWaitingForPayment : public UIPopup<UIBasicPopupData>, public PaymentWaitPopup {
  public:
    static constexpr const char* kTemplatePath = PaymentWaitPopup::kTemplatePath;
    static engine::TemplateRef LoadTemplate();

    engine::Ref<engine::ui::Text> TitleText, BodyText, ConfirmButtonText;
    engine::Ref<engine::GameObject> ConfirmButtonObject, NyanMarketing;
    std::string bodyTranslation, titleTranslation, errorTitleTranslation;
    /// Never set.
    std::shared_ptr<UIBasicPopupData> ownData;

    /// Creation step: caches the texts (no animator).
    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    /// Shows the error and the confirm button instead of the waiting animation.
    void PaymentError(const std::string& error) override;
    /// The confirm button.
    void ErrorConfirmClick() { OnClickClose(); }
};

/// Registers the templates of every system popup (once per process).
void RegisterSystemPopupTemplates();

/// Sets up the game's popup module: the interface's layer blocker on every layer and the quit
/// confirmation for the back key. Call before the module is registered.
void UseGamePopupParts(FactoryPopups* module);

}  // namespace game
