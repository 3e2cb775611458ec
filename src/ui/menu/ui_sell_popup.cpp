/*
 * Builds and drives two popups, a small notice and a confirmation with a price and a confirm
 * button. In both, LoadTemplate registers a builder that creates the widgets and wires the clicks,
 * and OnOpen copies ready-made texts from the data into them. Clicks come out as events without
 * arguments, so the opener has to remember what is being sold. OnDisable clears those events,
 * which means handlers are added anew for the next showing. The notice also listens to the popup
 * module from Awake to OnDestroy and asks to be closed when certain other popups open.
 */
#include "ui/menu/ui_sell_popup.h"

#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "ui/kit/widgets.h"

namespace game {

namespace {

void ReplayOpen(engine::Animator* animator) {
    if (!animator) return;
    animator->SetTrigger("Open");
    animator->ResetTrigger("Open");
}

engine::GameObject* BuildSellPopup(engine::Transform* parent) {
    // A small notice at the top: the tower below stays in view and tappable.
    kit::Panel panel = kit::BuildPanel("UISellPopup", parent, {460, 200}, kit::HeaderColour::Red);
    // Hangs the frame from the middle of the top edge, 120 below it.
    kit::Place(panel.frame, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -120}, {460, 200});
    // Only the panel takes taps: the root is stretched over the screen.
    if (auto* image = panel.root->GetComponent<engine::ui::Image>()) image->raycastTarget = false;
    engine::ui::Text* body = kit::Label(panel.body, "Body", 22, kit::kInk, kit::Wrap::Lines);
    kit::Inset(body->rectTransform(), 14, 8, 14, 4);
    panel.root->AddComponent<engine::Animator>()->set_runtimeAnimatorController(kit::PopupAnimation());
    auto* popup = panel.root->AddComponent<UISellPopup>();
    popup->Title = engine::Ref<engine::ui::Text>(panel.title);
    popup->Body = engine::Ref<engine::ui::Text>(body);
    panel.close->onClick.Add(popup, &UISellPopup::OnClickClose);
    return panel.root;
}

engine::GameObject* BuildConfirmSalePopup(engine::Transform* parent) {
    // Above the bottom bar: the top floor, which the camera shows high on the screen, stays in view.
    kit::Panel panel = kit::BuildPanel("UIConfirmSalePopup", parent, {460, 330}, kit::HeaderColour::Red);
    kit::Place(panel.frame, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 140}, {460, 330});
    engine::ui::Text* body = kit::Label(panel.body, "Body", 24, kit::kInk, kit::Wrap::Lines);
    // The space below the body is stacked from the bottom: the button spans heights 10 to 90, the
    // price 96 to 134, and the body starts at 140. Changing one height means moving the others.
    kit::Inset(body->rectTransform(), 16, 140, 16, 6);
    // The sale's value above the confirm button.
    engine::ui::Text* price = kit::Label(panel.body, "Price", 26, kit::kInk);
    // The width of -32 is relative to the stretched anchors and leaves 16 free on each side, in
    // line with the body's insets.
    kit::Place(price->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 96}, {-32, 38});
    price->fontStyle = engine::FontStyle::Bold;
    // The label is translated once, when the popup is built, whereas title and body are set again
    // in OnOpen.
    engine::ui::Button* confirm = kit::NewButton(panel.body, "ConfirmButton", kit::ButtonColour::Red, {260, 80},
                                                 TranslationManager::GetTranslation(TranslationKeys::Confirm));
    kit::Place(static_cast<engine::RectTransform*>(confirm->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 10},
               {260, 80});
    panel.root->AddComponent<engine::Animator>()->set_runtimeAnimatorController(kit::PopupAnimation());
    auto* popup = panel.root->AddComponent<UIConfirmSalePopup>();
    popup->Title = engine::Ref<engine::ui::Text>(panel.title);
    popup->Body = engine::Ref<engine::ui::Text>(body);
    popup->Price = engine::Ref<engine::ui::Text>(price);
    panel.close->onClick.Add(popup, &UIConfirmSalePopup::OnClickClose);
    confirm->onClick.Add(popup, &UIConfirmSalePopup::OnClickConfirm);
    return panel.root;
}

}  // namespace

// ---------------------------------------------------------------- the firing notice

engine::TemplateRef UISellPopup::LoadTemplate() {
    if (!engine::Templates::Load(kTemplatePath)) engine::Templates::Register(kTemplatePath, BuildSellPopup);
    return engine::Templates::Load(kTemplatePath);
}

void UISellPopup::Awake() {
    UIPopup::Awake();
    popupModule = ModuleManager::GetModule<IPopupModule>();
    // RemoveThenAdd keeps a single subscription even if this handler was already registered. It
    // stays in place while the notice is hidden, which is why the handler checks activeSelf.
    if (popupModule) popupModule->EventPopupOpened().RemoveThenAdd(this, &UISellPopup::OnOtherPopupOpened);
}

void UISellPopup::OnDestroy() {
    // Compares the stored pointer with the module registered now before using it; if the module
    // has been removed or replaced in the meantime, the old pointer is not touched.
    if (popupModule && ModuleManager::GetModule<IPopupModule>() == popupModule)
        popupModule->EventPopupOpened().Remove(this, &UISellPopup::OnOtherPopupOpened);
}

// Clears only the notice's own event; the subscription to the module has to outlast hiding, as
// Awake does not run again on the next showing.
void UISellPopup::OnDisable() { ClickCloseEvent.Clear(); }

void UISellPopup::OnOpen(PopupDataPtr data) {
    ReplayOpen(Animator());
    UIPopup::OnOpen(data);
    popupData = Data();
    if (!popupData) return;
    if (Title) Title->set_text(popupData->TitleText);
    if (Body) Body->set_text(popupData->BodyText);
}

// Serves both the close button and OnOtherPopupOpened, so the opener handles both cases with one
// handler.
void UISellPopup::OnClickClose() {
    if (!ClickCloseEvent.empty()) ClickCloseEvent.Invoke();
}

// The module's event can also report this notice itself, which must not close it. A hidden notice
// has nothing to close, and a sale confirmation is let through because it belongs to the same mode
// and the notice should still be there after it.
void UISellPopup::OnOtherPopupOpened(IPopup* openedPopup) {
    if (!openedPopup || openedPopup == this) return;
    if (!gameObject()->activeSelf()) return;
    if (dynamic_cast<UIConfirmSalePopup*>(openedPopup)) return;
    OnClickClose();
}

// ---------------------------------------------------------------- the sale confirmation

engine::TemplateRef UIConfirmSalePopup::LoadTemplate() {
    if (!engine::Templates::Load(kTemplatePath)) engine::Templates::Register(kTemplatePath, BuildConfirmSalePopup);
    return engine::Templates::Load(kTemplatePath);
}

void UIConfirmSalePopup::OnDisable() {
    ClickCloseEvent.Clear();
    ConfirmEvent.Clear();
}

// With no data of the expected type, the method leaves the earlier texts as they are.
void UIConfirmSalePopup::OnOpen(PopupDataPtr data) {
    ReplayOpen(Animator());
    UIPopup::OnOpen(data);
    popupData = Data();
    if (!popupData) return;
    if (Title) Title->set_text(popupData->TitleText);
    if (Body) Body->set_text(popupData->BodyText);
    // The sign is printed as it comes: -205 gives "-205,-" and 205 gives "205,-".
    if (Price) Price->set_text(std::to_string(popupData->SaleValue) + ",-");
}

void UIConfirmSalePopup::OnClickClose() {
    if (IsClosing()) return;
    if (!ClickCloseEvent.empty()) ClickCloseEvent.Invoke();
}

// The closing check keeps a second tap during the closing animation from confirming the sale
// twice. Like the close button, this leaves the popup open until the opener closes it.
void UIConfirmSalePopup::OnClickConfirm() {
    if (IsClosing()) return;
    if (!ConfirmEvent.empty()) ConfirmEvent.Invoke();
}

}  // namespace game
