#include "ui/popups/system_popups.h"

#include "engine/ui/factory.h"
#include "engine/ui/selectable.h"
#include "framework/popup/popup_style.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"

namespace game {

namespace ui = engine::ui;
using engine::Color;
using engine::RectTransform;

void UIWaitingForPayment::Awake() {
    // No base creation step: no animator, the popup closes at once.
    bodyTranslation = TranslationManager::GetTranslation(TranslationKeys::WaitingForPaymentBody);
    titleTranslation = TranslationManager::GetTranslation(TranslationKeys::WaitingForPaymentHead);
    errorTitleTranslation = TranslationManager::GetTranslation(TranslationKeys::PaymentErrorHead);
    if (ConfirmButtonText) ConfirmButtonText->set_text(TranslationManager::GetTranslation(TranslationKeys::Confirm));
}

void UIWaitingForPayment::OnOpen(PopupDataPtr data) {
    UIPopup<UIBasicPopupData>::OnOpen(std::move(data));
    if (ConfirmButtonObject) ConfirmButtonObject->SetActive(false);
    if (NyanMarketing) NyanMarketing->SetActive(true);
    if (TitleText) TitleText->set_text(titleTranslation);
    if (BodyText) BodyText->set_text(bodyTranslation);
}

void UIWaitingForPayment::PaymentError(const std::string& error) {
    if (TitleText) TitleText->set_text(errorTitleTranslation);
    if (BodyText) BodyText->set_text(error);
    if (ConfirmButtonObject) ConfirmButtonObject->SetActive(true);
    if (NyanMarketing) NyanMarketing->SetActive(false);
}

namespace {

ui::Text* Label(RectTransform* parent, const char* name, int size, engine::Vector2 min, engine::Vector2 max) {
    ui::Text* text =
        StyleLabel(ui::NewText(name, parent, ""), size, engine::FontStyle::Bold, Color{0.16f, 0.16f, 0.22f, 1});
    text->rectTransform()->StretchToParent();
    text->rectTransform()->set_offsetMin(min);
    text->rectTransform()->set_offsetMax(max);
    return text;
}

engine::GameObject* BuildWaiting(engine::Transform* parent) {
    engine::GameObject* root = ui::NewUiObject("UIWaitingForPayment", parent);
    static_cast<RectTransform*>(root->transform())->StretchToParent();
    ui::Image* panel = ui::NewImage("Panel", root->transform(), Color{0.95f, 0.95f, 0.97f, 1});
    panel->rectTransform()->set_sizeDelta({440, 400});
    RectTransform* rect = panel->rectTransform();
    auto* popup = root->AddComponent<UIWaitingForPayment>();
    popup->TitleText = Label(rect, "TitleText", 30, {24, 320}, {-24, -16});
    popup->BodyText = Label(rect, "BodyText", 24, {24, 110}, {-24, -90});
    ui::Image* waiting = ui::NewImage("NyanMarketing", rect, Color{0.85f, 0.55f, 0.15f, 1});
    waiting->rectTransform()->set_sizeDelta({90, 90});
    popup->NyanMarketing = waiting->gameObject();
    ui::Button* confirm = ui::NewButton("ConfirmButton", rect, "", Color{0.30f, 0.60f, 0.30f, 1});
    auto* confirmRect = static_cast<RectTransform*>(confirm->transform());
    confirmRect->set_anchorMin({0.5f, 0});
    confirmRect->set_anchorMax({0.5f, 0});
    confirmRect->set_pivot({0.5f, 0});
    confirmRect->set_sizeDelta({260, 84});
    confirmRect->set_anchoredPosition({0, 20});
    popup->ConfirmButtonText =
        StyleLabel(confirm->GetComponentInChildren<ui::Text>(true), 24, engine::FontStyle::Bold, Color::white());
    popup->ConfirmButtonObject = confirm->gameObject();
    confirm->onClick.Add(popup, &UIWaitingForPayment::ErrorConfirmClick);
    return root;
}

}  // namespace

engine::TemplateRef UIWaitingForPayment::LoadTemplate() {
    static const bool once = [] {
        engine::Templates::Register(kTemplatePath, BuildWaiting);
        return true;
    }();
    (void)once;
    return engine::Templates::Load(kTemplatePath);
}

}  // namespace game
