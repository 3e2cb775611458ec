#pragma once
// The popups of tearing down: the small notice of the firing mode (the tower stays tappable
// behind it) and the confirmation of a sale (the top floor, or the employee at a tapped desk).
// Both only raise events; the opener wires them and acts.
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "framework/popup/ui_popup.h"

namespace game {

class IPopupModule;

class UISellPopupData : public IPopupData {
  public:
    std::string TitleText, BodyText;
};

/// "Prefabs/Popups/UISellPopup": shown while the firing mode runs; closes when another popup
/// (other than a sale confirmation) opens.
class UISellPopup : public UIPopup<UISellPopupData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UISellPopup";
    static engine::TemplateRef LoadTemplate();

    engine::Event<> ClickCloseEvent;
    engine::Ref<engine::ui::Text> Title, Body;
    std::shared_ptr<UISellPopupData> popupData;
    IPopupModule* popupModule = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void OnDisable() override;
    void OnOpen(PopupDataPtr data) override;
    /// The close button: raises ClickCloseEvent only.
    void OnClickClose() override;
    void OnOtherPopupOpened(IPopup* openedPopup);
};

class UIConfirmSalePopupData : public IPopupData {
  public:
    std::string TitleText, BodyText;
    /// Shown as the sale's price ("-205,-").
    int SaleValue = 0;
};

/// "Prefabs/Popups/UIConfirmSalePopup": asks before the top floor is sold or an employee fired.
class UIConfirmSalePopup : public UIPopup<UIConfirmSalePopupData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIConfirmSalePopup";
    static engine::TemplateRef LoadTemplate();

    engine::Event<> ClickCloseEvent, ConfirmEvent;
    engine::Ref<engine::ui::Text> Title, Body, Price;
    std::shared_ptr<UIConfirmSalePopupData> popupData;

    void OnDisable() override;
    void OnOpen(PopupDataPtr data) override;
    /// The close button: raises ClickCloseEvent only; the popup does not close itself.
    void OnClickClose() override;
    /// The confirm button: raises ConfirmEvent.
    void OnClickConfirm();
};

}  // namespace game
