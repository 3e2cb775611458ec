#include "ui/popups/ui_offline_cash_popup.h"

#include "engine/ui/factory.h"
#include "engine/ui/selectable.h"
#include "framework/popup/popup_style.h"
#include "framework/registry/service_manager.h"
#include "services/ad_service.h"

namespace game {

namespace ui = engine::ui;
using engine::Color;
using engine::RectTransform;

void UIOfflineCashPopup::OnOpen(PopupDataPtr data) {
    UIPopup<UIOfflineCashPopupData>::OnOpen(std::move(data));
    clicked = false;
    if (const auto& d = Data()) {
        if (SubmitText) SubmitText->set_text(d->SubmitText);
        if (PremiumText) PremiumText->set_text(d->PremiumText);
        if (CashValueText) CashValueText->set_text(d->CashValue);
        if (ScienceValueText) ScienceValueText->set_text(d->ScienceValue);
        if (HeadText) HeadText->set_text(d->HeadText);
    }
}

bool UIOfflineCashPopup::Showing() const { return !clicked && gameObject()->activeInHierarchy(); }

void UIOfflineCashPopup::OnClickClose() {
    UIPopup<UIOfflineCashPopupData>::OnClickClose();
    // However the popup closes, the plain amount is collected exactly once.
    if (!clicked) {
        clicked = true;
        SubmitClickEvent.Invoke();
    }
}

void UIOfflineCashPopup::OnSubmitClick() {
    // A second press while the popup closes answers nothing more.
    if (!clicked && !SubmitClickEvent.empty()) {
        clicked = true;
        SubmitClickEvent.Invoke();
    }
    OnClickClose();
}

void UIOfflineCashPopup::OnPremiumSubmitClick() {
    if (!clicked) {
        auto* ads = ServiceManager::TryGetService<AdService>();
        if (ads && ads->IsVideoReady()) {
            if (!PremiumSubmitClickEvent.empty()) {
                clicked = true;
                PremiumSubmitClickEvent.Invoke(false);
            }
        } else {
            clicked = true;
            PremiumSubmitClickEvent.Invoke(true);
        }
    }
    OnClickClose();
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
    popup->CashValueText = Label(rect, "CashValue", 28, Color{0.20f, 0.55f, 0.25f, 1}, {30, 240}, {-30, -90});
    popup->ScienceValueText = Label(rect, "ScienceValue", 28, Color{0.25f, 0.35f, 0.70f, 1}, {30, 170}, {-30, -160});
    ui::Button* collect = BottomButton(rect, "CollectButton", Color{0.30f, 0.60f, 0.30f, 1}, -110);
    popup->SubmitText =
        StyleLabel(collect->GetComponentInChildren<ui::Text>(true), 24, engine::FontStyle::Bold, Color::white());
    ui::Button* twice = BottomButton(rect, "PremiumButton", Color{0.85f, 0.55f, 0.15f, 1}, 110);
    popup->PremiumText =
        StyleLabel(twice->GetComponentInChildren<ui::Text>(true), 24, engine::FontStyle::Bold, Color::white());
    collect->onClick.Add(popup, &UIOfflineCashPopup::OnSubmitClick);
    twice->onClick.Add(popup, &UIOfflineCashPopup::OnPremiumSubmitClick);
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
