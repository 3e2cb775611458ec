/*
 * Fills the offline-earnings popup, turns its buttons into events and builds its template in code.
 * Opening copies the record's texts and clears the shared clicked flag; the collect, doubling and
 * close buttons all end in OnClickClose, which raises the plain collect if nothing was answered
 * before. Each path sets the flag before raising its event, so one opening gives at most one
 * answer.
 */
#include "ui/popups/ui_offline_cash_popup.h"

#include "engine/anim/animator.h"
#include "engine/gfx/texture.h"
#include "engine/ui/factory.h"
#include "engine/ui/selectable.h"
#include "framework/registry/service_manager.h"
#include "simulation/i_rewarded_videos.h"
#include "ui/kit/widgets.h"

namespace game {

namespace ui = engine::ui;
using engine::Color;
using engine::RectTransform;

void UIOfflineCashPopup::OnOpen(PopupDataPtr data) {
    // The base call comes first: data is moved into it, so the record can only be read through
    // Data() afterwards.
    UIPopup<UIOfflineCashPopupData>::OnOpen(std::move(data));
    // The flag starts as true, so a popup that was never opened counts as answered and its closing
    // pays nothing.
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
        // Set before the event, so a listener that closes the popup again cannot collect twice.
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
    // With the flag set this only closes; with no listener it is still clear, and OnClickClose
    // marks the answer.
    OnClickClose();
}

void UIOfflineCashPopup::OnPremiumSubmitClick() {
    if (!clicked) {
        auto* ads = ServiceManager::TryGetService<IRewardedVideos>();
        if (ads && ads->IsVideoReady()) {
            // With a video ready but no listener the flag stays clear, so OnClickClose below falls
            // back to the plain collect.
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

engine::GameObject* BuildOfflineCashPopup(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIOfflineCashPopup", parent, {470, 430}, kit::HeaderColour::Blue);
    auto* popup = panel.root->AddComponent<UIOfflineCashPopup>();
    popup->HeadText = panel.title;
    // The amounts, each beside its currency's picture.
    auto amount = [&](const char* name, const char* icon, float y, engine::Color colour) {
        RectTransform* row =
            kit::Place(ui::NewRect(std::string(name) + "Row", panel.body, {0, 1}, {1, 1}, {0, 0}, {0, 0}), {0, 1},
                       {1, 1}, {0.5f, 1}, {0, y}, {0, 76});
        ui::Image* img = ui::NewImage("Icon", row, Color::white(), engine::Sprites::Load(icon));
        // The picture spans 24 to 88 from the row's left edge; the text starts at 104, leaving a
        // gap of 16.
        kit::Place(img->rectTransform(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {24, 0}, {64, 64});
        img->preserveAspect = true;
        img->raycastTarget = false;
        ui::Text* text = kit::Label(row, name, 36, colour, kit::Wrap::OneLine, engine::TextAnchor::MiddleLeft, 14);
        kit::Inset(text->rectTransform(), 104, 0, 16, 0);
        text->fontStyle = engine::FontStyle::Bold;
        return text;
    };
    // Rows are 76 high and hang from the top: this one covers 6 to 82, the next starts at 90, so 8
    // units separate them.
    popup->CashValueText = amount("CashValue", "Graphics/Icons/BossShop/Coin", -6, Color{0.20f, 0.50f, 0.22f, 1});
    popup->ScienceValueText =
        amount("ScienceValue", "Graphics/Icons/NewLevel/employee_training", -90, Color{0.30f, 0.28f, 0.62f, 1});
    // Not shown (the record's body text), kept for the screens that show it.
    popup->BodyText = kit::Label(panel.body, "BodyText", 20, kit::kInk, kit::Wrap::Lines);
    popup->BodyText->gameObject()->SetActive(false);
    ui::Button* collect = kit::NewButton(panel.body, "CollectButton", kit::ButtonColour::Green, {200, 84});
    // Offsets of 108 either side of the centre with a width of 200 put the buttons at -208 to -8
    // and 8 to 208, 16 apart.
    kit::Place(static_cast<RectTransform*>(collect->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-108, 4},
               {200, 84});
    ui::Button* twice = kit::NewButton(panel.body, "PremiumButton", kit::ButtonColour::Orange, {200, 84});
    kit::Place(static_cast<RectTransform*>(twice->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {108, 4}, {200, 84});
    popup->SubmitText = kit::ButtonLabel(collect);
    popup->PremiumText = kit::ButtonLabel(twice);
    collect->onClick.Add(popup, &UIOfflineCashPopup::OnSubmitClick);
    twice->onClick.Add(popup, &UIOfflineCashPopup::OnPremiumSubmitClick);
    panel.close->onClick.Add(popup, &UIOfflineCashPopup::OnClickClose);
    // It keeps the popup base's animator: it pops in and closes through "Close".
    panel.root->AddComponent<engine::Animator>()->set_runtimeAnimatorController(kit::PopupAnimation());
    return panel.root;
}

}  // namespace

engine::TemplateRef UIOfflineCashPopup::LoadTemplate() {
    // The static's initialiser runs on the first call only, so the builder is registered before
    // the first Load and not again later.
    static const bool once = [] {
        engine::Templates::Register(kTemplatePath, BuildOfflineCashPopup);
        return true;
    }();
    (void)once;
    return engine::Templates::Load(kTemplatePath);
}

}  // namespace game
