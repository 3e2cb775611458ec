#include "ui/popups/ui_offline_cash_popup.h"

#include "engine/ui/factory.h"
#include "engine/ui/selectable.h"
#include "framework/popup/popup_style.h"

namespace game {

namespace ui = engine::ui;
using engine::Color;
using engine::RectTransform;

void UIOfflineCashPopup::OnOpen(PopupDataPtr data) {
    UIPopup<UIOfflineCashPopupData>::OnOpen(std::move(data));
    answered_ = false;
    if (const auto& d = Data()) {
        if (HeadText) HeadText->set_text(d->HeadText);
        if (CashValue) CashValue->set_text(d->CashValue);
        if (ScienceValue) ScienceValue->set_text(d->ScienceValue);
        if (PremiumText) PremiumText->set_text(d->PremiumText);
        if (ButtonText) ButtonText->set_text(d->ButtonText);
    }
}

bool UIOfflineCashPopup::Showing() const { return !answered_ && gameObject()->activeInHierarchy(); }

void UIOfflineCashPopup::OnClickClose() {
    if (!answered_) {
        answered_ = true;
        EventCollect.Invoke();
    }
    UIPopup<UIOfflineCashPopupData>::OnClickClose();
}

void UIOfflineCashPopup::OnClickCollect() {
    if (answered_) return;
    answered_ = true;
    EventCollect.Invoke();
    UIPopup<UIOfflineCashPopupData>::OnClickClose();
}

void UIOfflineCashPopup::OnClickDoubleCollect() {
    if (answered_) return;
    answered_ = true;
    EventPremiumSubmitClick.Invoke(false);
    UIPopup<UIOfflineCashPopupData>::OnClickClose();
}

namespace {

ui::Text* Label(RectTransform* parent, const char* name, int size, Color color, engine::Vector2 min,
                engine::Vector2 max) {
    ui::Text* text = StyleLabel(ui::NewText(name, parent, ""), size, engine::FontStyle::Bold, color);
    text->rectTransform()->StretchToParent();
    text->rectTransform()->set_offsetMin(min);
    text->rectTransform()->set_offsetMax(max);
    return text;
}

ui::Button* BottomButton(RectTransform* parent, const char* name, Color color, float x) {
    ui::Button* button = ui::NewButton(name, parent, "", color);
    auto* rect = static_cast<RectTransform*>(button->transform());
    rect->set_anchorMin({0.5f, 0});
    rect->set_anchorMax({0.5f, 0});
    rect->set_pivot({0.5f, 0});
    rect->set_sizeDelta({200, 76});
    rect->set_anchoredPosition({x, 30});
    return button;
}

engine::GameObject* BuildOfflineCashPopup(engine::Transform* parent) {
    engine::GameObject* root = ui::NewUiObject("UIOfflineCashPopup", parent);
    static_cast<RectTransform*>(root->transform())->StretchToParent();
    ui::Image* panel = ui::NewImage("Panel", root->transform(), Color{0.95f, 0.95f, 0.97f, 1});
    panel->rectTransform()->set_sizeDelta({480, 400});
    RectTransform* rect = panel->rectTransform();
    const Color dark{0.16f, 0.16f, 0.22f, 1};

    auto* popup = root->AddComponent<UIOfflineCashPopup>();
    popup->HeadText = Label(rect, "HeadText", 30, dark, {24, 320}, {-24, -16});
    popup->CashValue = Label(rect, "CashValue", 28, Color{0.20f, 0.55f, 0.25f, 1}, {30, 240}, {-30, -90});
    popup->ScienceValue = Label(rect, "ScienceValue", 28, Color{0.25f, 0.35f, 0.70f, 1}, {30, 170}, {-30, -160});
    ui::Button* collect = BottomButton(rect, "CollectButton", Color{0.30f, 0.60f, 0.30f, 1}, -110);
    popup->ButtonText =
        StyleLabel(collect->GetComponentInChildren<ui::Text>(true), 24, engine::FontStyle::Bold, Color::white());
    ui::Button* twice = BottomButton(rect, "PremiumButton", Color{0.85f, 0.55f, 0.15f, 1}, 110);
    popup->PremiumText =
        StyleLabel(twice->GetComponentInChildren<ui::Text>(true), 24, engine::FontStyle::Bold, Color::white());
    collect->onClick.Add(popup, &UIOfflineCashPopup::OnClickCollect);
    twice->onClick.Add(popup, &UIOfflineCashPopup::OnClickDoubleCollect);
    return root;
}

}  // namespace

engine::TemplateRef UIOfflineCashPopup::LoadTemplate() {
    static const bool once = [] {
        engine::Templates::Register(kTemplatePath, BuildOfflineCashPopup);
        return true;
    }();
    (void)once;
    return engine::Templates::Load(kTemplatePath);
}

}  // namespace game
