/*
 * Builds and drives the confirm question, the offline-earnings summary and the payment wait, and
 * equips the popup module with the game's templates. A LoadTemplate call registers all the
 * builders here on first use and then loads its own path. The builder wires labels and buttons to
 * the popup component, and OnOpen fills the labels for each showing. The confirm popup reports
 * back through events, while the payment popup is switched to its error state from outside through
 * PaymentError.
 */
#include "ui/popups/system_popups.h"

#include "engine/anim/animator.h"
#include "engine/gfx/texture.h"
#include "engine/ui/factory.h"
#include "framework/popup/popup_module.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "ui/kit/format.h"
#include "ui/kit/widgets.h"
#include "ui/popups/close_current_menu.h"
#include "ui/popups/ui_close_game_popup.h"
#include "ui/progress/event_screens.h"
#include "ui/progress/quest_screens.h"
#include "ui/shop/ui_complete_shop_controller.h"

namespace game {

using engine::RectTransform;
namespace ui = engine::ui;

namespace {

std::string T(const std::string& key) { return TranslationManager::GetTranslation(key); }

// Puts a button 4 above the bottom edge of its parent. With the pivot at the bottom centre, x is
// the distance of the button's middle from the parent's middle.
RectTransform* Bottom(ui::Button* b, float x, engine::Vector2 size) {
    return kit::Place(static_cast<RectTransform*>(b->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, 4}, size);
}

void ShowOpening(engine::Animator* animator) {
    if (!animator) return;
    animator->SetTrigger("Open");
    animator->ResetTrigger("Open");
}

}  // namespace

// ---------------------------------------------------------------- confirm

void UIConfirmPopup::OnOpen(PopupDataPtr data) {
    UIPopup<UIConfirmPopupData>::OnOpen(std::move(data));
    ShowOpening(Animator());
    // The parameter has been moved into the base call and is empty by now, so the texts are read
    // through Data(). Without data the labels keep what they showed before.
    if (const auto& d = Data()) {
        if (HeadText) HeadText->set_text(d->HeadText);
        if (BodyText) BodyText->set_text(d->BodyText);
        if (ConfirmButtonText) ConfirmButtonText->set_text(d->ConfirmButtonText);
        if (DeclineButtonText) DeclineButtonText->set_text(d->DeclineButtonText);
    }
}

void UIConfirmPopup::OnClickConfirm() {
    // While the popup is closing its buttons can still be tapped; this check keeps a second tap
    // from raising the event again.
    if (IsClosing()) return;
    // The event is raised before the close because OnDisable clears the subscribers; in the
    // reverse order a popup that is disabled at once would lose them before they were told.
    if (!ClickConfirmEvent.empty()) ClickConfirmEvent.Invoke();
    OnClickClose();
}

void UIConfirmPopup::OnClickDecline() {
    if (IsClosing()) return;
    if (!ClickDeclineEvent.empty()) ClickDeclineEvent.Invoke();
    OnClickClose();
}

// Subscriptions last for one showing only. An opener that shows the same object again must
// subscribe again, and handlers of an earlier opener cannot answer a later question.
void UIConfirmPopup::OnDisable() {
    ClickConfirmEvent.Clear();
    ClickDeclineEvent.Clear();
    ClickCloseEvent.Clear();
}

engine::TemplateRef UIConfirmPopup::LoadTemplate() {
    RegisterSystemPopupTemplates();
    return engine::Templates::Load(kTemplatePath);
}

// ---------------------------------------------------------------- collected offline

void UICollectedOffline::OnOpen(PopupDataPtr data) {
    UIPopup<UICollectedOfflineData>::OnOpen(std::move(data));
    ShowOpening(Animator());
    if (const auto& d = Data()) {
        // The amounts are HexavigesimalNumber values, turned into display text by kit::Amount at
        // each opening.
        if (MoneyText) MoneyText->set_text(kit::Amount(d->Money));
        if (ScienceText) ScienceText->set_text(kit::Amount(d->Science));
    }
}

engine::TemplateRef UICollectedOffline::LoadTemplate() {
    RegisterSystemPopupTemplates();
    return engine::Templates::Load(kTemplatePath);
}

// ---------------------------------------------------------------- waiting for payment

void UIWaitingForPayment::Awake() {
    // No base creation step: no animator, the popup closes at once.
    bodyTranslation = T(TranslationKeys::WaitingForPaymentBody);
    titleTranslation = T(TranslationKeys::WaitingForPaymentHead);
    errorTitleTranslation = T(TranslationKeys::PaymentErrorHead);
    if (ConfirmButtonText) ConfirmButtonText->set_text(T(TranslationKeys::Confirm));
}

// Puts the popup back into its waiting state, which also undoes an earlier PaymentError on the
// same object. The texts come from the strings cached in Awake, not from the data.
void UIWaitingForPayment::OnOpen(PopupDataPtr data) {
    UIPopup<UIBasicPopupData>::OnOpen(std::move(data));
    if (ConfirmButtonObject) ConfirmButtonObject->SetActive(false);
    if (NyanMarketing) NyanMarketing->SetActive(true);
    if (TitleText) TitleText->set_text(titleTranslation);
    if (BodyText) BodyText->set_text(bodyTranslation);
}

// The error is shown exactly as passed in, so the caller supplies a text fit for the player. The
// state lasts until the next OnOpen.
void UIWaitingForPayment::PaymentError(const std::string& error) {
    if (TitleText) TitleText->set_text(errorTitleTranslation);
    if (BodyText) BodyText->set_text(error);
    if (ConfirmButtonObject) ConfirmButtonObject->SetActive(true);
    if (NyanMarketing) NyanMarketing->SetActive(false);
}

engine::TemplateRef UIWaitingForPayment::LoadTemplate() {
    RegisterSystemPopupTemplates();
    return engine::Templates::Load(kTemplatePath);
}

// ---------------------------------------------------------------- templates

namespace {

engine::GameObject* BuildConfirm(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIConfirmPopup", parent, {460, 400}, kit::HeaderColour::Orange);
    ui::Text* body =
        kit::Label(panel.body, "BodyText", 24, kit::kInk, kit::Wrap::Lines, engine::TextAnchor::MiddleCenter, 14);
    kit::Inset(body->rectTransform(), 8, 104, 8, 0);
    ui::Button* confirm = kit::NewButton(panel.body, "ConfirmButton", kit::ButtonColour::Green, {190, 84});
    // Two buttons 190 wide centred at 100 and -100 cover 5 to 195 and -195 to -5, which leaves a
    // gap of 10. They reach up to 88, below the body text, which starts at 104.
    Bottom(confirm, 100, {190, 84});
    ui::Button* decline = kit::NewButton(panel.body, "DeclineButton", kit::ButtonColour::Red, {190, 84});
    Bottom(decline, -100, {190, 84});
    // ShowOpening works on an animator, so this popup gets one on its root; the payment popup's
    // root has none.
    panel.root->AddComponent<engine::Animator>()->set_runtimeAnimatorController(kit::PopupAnimation());
    auto* popup = panel.root->AddComponent<UIConfirmPopup>();
    popup->HeadText = panel.title;
    popup->BodyText = body;
    popup->ConfirmButtonText = kit::ButtonLabel(confirm);
    popup->DeclineButtonText = kit::ButtonLabel(decline);
    confirm->onClick.Add(popup, &UIConfirmPopup::OnClickConfirm);
    decline->onClick.Add(popup, &UIConfirmPopup::OnClickDecline);
    panel.close->onClick.Add(popup, &UIConfirmPopup::OnClickClose);
    return panel.root;
}

// Adds one line with an icon and an amount, and returns the amount's label. The row hangs from the
// top of the body, so y is negative downwards: rows 72 high at -10 and -92 end at -82 and -164, 10
// apart. The icon covers 20 to 84 from the left and the text starts at 100.
ui::Text* AmountRow(RectTransform* body, const char* name, const char* icon, float y) {
    RectTransform* row = kit::Place(ui::NewRect(std::string(name) + "Row", body, {0, 1}, {1, 1}, {0, 0}, {0, 0}),
                                    {0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {0, 72});
    ui::Image* img = ui::NewImage("Icon", row, engine::Color::white(), engine::Sprites::Load(icon));
    kit::Place(img->rectTransform(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {64, 64});
    img->preserveAspect = true;
    img->raycastTarget = false;
    ui::Text* text = kit::Label(row, name, 34, kit::kInk, kit::Wrap::OneLine, engine::TextAnchor::MiddleLeft, 14);
    kit::Inset(text->rectTransform(), 100, 0, 16, 0);
    text->fontStyle = engine::FontStyle::Bold;
    return text;
}

engine::GameObject* BuildCollectedOffline(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UICollectedOffline", parent, {440, 380}, kit::HeaderColour::Blue);
    // The title and the button caption do not depend on the data, so they are set while building;
    // OnOpen writes only the amounts.
    panel.title->set_text(T(TranslationKeys::Collect));
    ui::Text* money = AmountRow(panel.body, "MoneyText", "Graphics/Icons/BossShop/Coin", -10);
    ui::Text* science = AmountRow(panel.body, "ScienceText", "Graphics/Icons/NewLevel/employee_training", -92);
    ui::Button* ok =
        kit::NewButton(panel.body, "ConfirmButton", kit::ButtonColour::Green, {260, 84}, T(TranslationKeys::OK));
    Bottom(ok, 0, {260, 84});
    panel.root->AddComponent<engine::Animator>()->set_runtimeAnimatorController(kit::PopupAnimation());
    auto* popup = panel.root->AddComponent<UICollectedOffline>();
    popup->MoneyText = money;
    popup->ScienceText = science;
    ok->onClick.Add(popup, &UICollectedOffline::OnClickClose);
    panel.close->onClick.Add(popup, &UICollectedOffline::OnClickClose);
    return panel.root;
}

engine::AnimatorControllerPtr WaitingAnimation() {
    // The controller is made on the first call and shared by every waiting popup after that.
    static const engine::AnimatorControllerPtr controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("Waiting");
        // The picture swings from 0 up to 10, down to -10 and back to 0 in 1.2 seconds. The first
        // and last keys are equal, so a repeat starts without a jump.
        c->AddState("Fly", 1.2f, true)
            .Curve(engine::AnimatedProperty::AnchoredY,
                   engine::AnimationCurve({{0, 0}, {0.3f, 10}, {0.6f, 0}, {0.9f, -10}, {1.2f, 0}}));
        return c;
    }();
    return controller;
}

engine::GameObject* BuildWaiting(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIWaitingForPayment", parent, {440, 400}, kit::HeaderColour::Blue, false);
    ui::Text* body =
        kit::Label(panel.body, "BodyText", 24, kit::kInk, kit::Wrap::Lines, engine::TextAnchor::MiddleCenter, 14);
    kit::Inset(body->rectTransform(), 8, 110, 8, 0);
    ui::Image* nyan = ui::NewImage("NyanMarketing", panel.body, engine::Color::white(),
                                   engine::Sprites::Load("Graphics/Effects/NyanMarketing"));
    // The picture (10 to 100 from the bottom) and the confirm button (4 to 88) occupy the same
    // place. This works because OnOpen and PaymentError show one and hide the other.
    kit::Place(nyan->rectTransform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 10}, {180, 90});
    nyan->preserveAspect = true;
    nyan->raycastTarget = false;
    auto* fly = nyan->gameObject()->AddComponent<engine::Animator>();
    // Unscaled time keeps the picture moving even when game time is slowed or stopped.
    fly->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    fly->set_runtimeAnimatorController(WaitingAnimation());
    ui::Button* confirm = kit::NewButton(panel.body, "ConfirmButton", kit::ButtonColour::Green, {260, 84});
    Bottom(confirm, 0, {260, 84});
    auto* popup = panel.root->AddComponent<UIWaitingForPayment>();
    popup->TitleText = panel.title;
    popup->BodyText = body;
    popup->ConfirmButtonText = kit::ButtonLabel(confirm);
    popup->ConfirmButtonObject = confirm->gameObject();
    popup->NyanMarketing = nyan->gameObject();
    // This is the only click handler wired here, and its button stays hidden until PaymentError,
    // so a waiting player gets no working button.
    confirm->onClick.Add(popup, &UIWaitingForPayment::ErrorConfirmClick);
    return panel.root;
}

}  // namespace

void RegisterSystemPopupTemplates() {
    // The initialiser of a function-local static runs once, so the LoadTemplate functions can call
    // this freely without registering a path twice.
    static const bool once = [] {
        engine::Templates::Register(UIConfirmPopup::kTemplatePath, BuildConfirm);
        engine::Templates::Register(UICollectedOffline::kTemplatePath, BuildCollectedOffline);
        engine::Templates::Register(UIWaitingForPayment::kTemplatePath, BuildWaiting);
        return true;
    }();
    (void)once;
}

// A null module ends the call before anything is registered. Otherwise the module receives its
// blocker and quit popup, and the shop, quest and event screens register their templates along
// with the system popups.
void UseGamePopupParts(FactoryPopups* module) {
    if (!module) return;
    module->LayerBlockerTemplate = CloseCurrentMenu::LoadTemplate();
    module->CloseGamePopup = UICloseGamePopup::LoadTemplate();
    RegisterSystemPopupTemplates();
    RegisterShopTemplates();
    RegisterQuestScreenTemplates();
    RegisterEventScreenTemplates();
}

}  // namespace game
