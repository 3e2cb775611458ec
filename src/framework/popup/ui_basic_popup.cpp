/*
 * Builds the shared message popup in code and runs its one-button dialogue. OnOpen checks the
 * record, fills the three labels and sets up ConfirmEvent; the buttons then lead through
 * OnClickConfirm or OnClickClose to OnCloseAnimFinished, where the module hides the popup. Hiding
 * triggers OnDisable, which empties both events, so callers must add their handlers after each
 * opening. The template has to be registered before it can be loaded, which LoadTemplate sees to
 * itself.
 */
#include "framework/popup/ui_basic_popup.h"

#include "engine/anim/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/factory.h"
#include "engine/ui/selectable.h"
#include "framework/popup/popup_errors.h"
#include "framework/popup/popup_style.h"

namespace game {

using engine::Color;
using engine::RectTransform;
using engine::Transform;
namespace ui = engine::ui;

void UIBasicPopup::OnOpen(PopupDataPtr data) {
    if (engine::Animator* animator = Animator()) {
        animator->SetTrigger("Open");
        animator->ResetTrigger("Open");
    }
    // Stricter than the base class, which accepts an empty record. The base OnOpen is not called,
    // so Data() stays null here and popupData() is the one to read.
    if (!data) throw NullReferenceError("UIBasicPopup opened without a UIBasicPopupData record");
    auto record = std::dynamic_pointer_cast<UIBasicPopupData>(data);
    if (!record) throw InvalidCastError("Specified cast is not valid: UIBasicPopup takes a UIBasicPopupData record");
    // Assigned only after both checks, so a rejected record leaves the previous one in place.
    popupData_ = std::move(record);
    if (TitleText) TitleText->set_text(popupData_->HeadText);
    if (BodyText) BodyText->set_text(popupData_->BodyText);
    if (ButtonText) ButtonText->set_text(popupData_->ButtonText);
    ConfirmEvent.Clear();
    // The confirm button thus goes through OnClickClose too, and a handler in ClickCloseEvent can
    // hold the popup open after a confirmation.
    ConfirmEvent.Add(this, &UIBasicPopup::OnClickClose);
}

// Replaces the base version, so closing_ is never set here. Handlers in ClickCloseEvent take over
// the request entirely; to close the popup they must call OnCloseAnimFinished or the like, as
// calling OnClickClose again would only run them again.
void UIBasicPopup::OnClickClose() {
    if (!ClickCloseEvent.empty()) {
        ClickCloseEvent.Invoke();
        return;
    }
    // The message popup never plays a close animation.
    OnCloseAnimFinished();
}

void UIBasicPopup::OnClickConfirm() {
    if (!ConfirmEvent.empty()) {
        ConfirmEvent.Invoke();
        return;
    }
    // Reached only if the event was emptied after OnOpen. It closes directly, without asking
    // ClickCloseEvent.
    OnCloseAnimFinished();
}

void UIBasicPopup::OnDisable() {
    ClickCloseEvent.Clear();
    // When the confirm button closes the popup, this runs in the middle of ConfirmEvent's own
    // Invoke. The caller's handlers further down the list rely on Invoke carrying on after the
    // clear.
    ConfirmEvent.Clear();
}

namespace {

// Only kBodyInk shows as written. The face uses kPanel with alpha 0, and the other three are
// starting colours that white replaces once the pictures are set.
constexpr Color kPanel{0.98f, 0.95f, 0.88f, 1};
constexpr Color kPanelEdge{0.36f, 0.22f, 0.12f, 1};
constexpr Color kBodyInk{0.18f, 0.17f, 0.22f, 1};
constexpr Color kConfirm{0.27f, 0.66f, 0.33f, 1};
constexpr Color kCloseButton{0.78f, 0.25f, 0.22f, 1};

// The interface kit's pictures (nine-sliced as the kit cuts them): the message has the framed look
// of every other popup.
engine::SpritePtr KitArt(const char* name, engine::Vector4 border) {
    engine::SpritePtr sprite = engine::Sprites::Load(std::string("Graphics/UI/") + name);
    // The border is written to the loaded sprite itself; a placeholder keeps its own.
    if (sprite && !sprite->isPlaceholder) sprite->border = border;
    return sprite;
}

ui::Image* Framed(ui::Image* image, const char* sprite, engine::Vector4 border) {
    image->sprite = KitArt(sprite, border);
    image->type = ui::Image::Type::Sliced;
    image->color = Color::white();
    return image;
}

// Every opening pops the panel in; the popup closes without an animation.
engine::AnimatorControllerPtr OpenAnimation() {
    // One controller serves all instances. It has no "Close" state, which fits a popup that
    // finishes closing at once.
    static const engine::AnimatorControllerPtr controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("UIBasicPopup");
        // Scales the child named "Panel" from 0.85 to 1 in 0.18 seconds. The name must match the
        // image made in BuildBasicPopup; the full-size root keeps its scale.
        c->AddState("Open", 0.18f)
            .Curve(engine::AnimatedProperty::ScaleUniform, engine::AnimationCurve::EaseInOut(0, 0.85f, 0.18f, 1),
                   "Panel");
        c->AddState("Idle", 1, true);
        c->AddExitTransition("Open", "Idle");
        c->AddTriggerTransition("", "Open", "Open");
        return c;
    }();
    return controller;
}

engine::GameObject* BuildBasicPopup(Transform* parent) {
    engine::GameObject* root = ui::NewUiObject("UIBasicPopup", parent);
    auto* rootRect = static_cast<RectTransform*>(root->transform());
    rootRect->StretchToParent();

    // The panel's darker rim gives it an edge on any background; the face carries the content.
    ui::Image* panel = Framed(ui::NewImage("Panel", root->transform(), kPanelEdge), "panel", {30, 30, 30, 30});
    panel->rectTransform()->set_sizeDelta({472, 452});
    // The frame's picture is the face: this one only holds the content.
    ui::Image* face = ui::NewImage("Face", panel->transform(), Color{kPanel.r, kPanel.g, kPanel.b, 0});
    face->raycastTarget = false;
    RectTransform* panelRect = face->rectTransform();
    panelRect->StretchToParent();
    // Insets the face by 6 on each side, so the content area is 460 x 440 inside the 472 x 452
    // panel.
    panelRect->set_offsetMin({6, 6});
    panelRect->set_offsetMax({-6, -6});

    RectTransform* header = ui::NewRect("Header", panelRect, {0, 1}, {1, 1}, {0, 0}, {0, 92});
    header->set_pivot({0.5f, 1});
    header->set_anchoredPosition({0, 0});
    Framed(header->gameObject()->AddComponent<ui::Image>(), "header_orange", {26, 4, 26, 26})->raycastTarget = false;

    ui::Text* title =
        StyleLabel(ui::NewText("TitleText", header, "", 32), 32, engine::FontStyle::Bold, Color::white(), false);
    title->rectTransform()->StretchToParent();
    title->rectTransform()->set_offsetMin({64, 6});
    title->rectTransform()->set_offsetMax({-64, -6});
    // Set after StyleLabel, which puts the maximum at the font size: the title is created at 32
    // but fitted between 18 and 28.
    title->resizeTextForBestFit = true;
    title->resizeTextMinSize = 18;
    title->resizeTextMaxSize = 28;
    auto* shadow = title->gameObject()->AddComponent<ui::Shadow>();
    shadow->effectColor = Color{0.35f, 0.16f, 0.04f, 0.8f};
    shadow->effectDistance = {2, -2};

    ui::Text* body =
        StyleLabel(ui::NewText("BodyText", panelRect, "", 24), 24, engine::FontStyle::Normal, kBodyInk, false);
    body->rectTransform()->StretchToParent();
    // Leaves a box of 392 x 196 in the 460 x 440 face. Its top edge is 20 below the 92 high
    // header, and its bottom edge at 132 is 18 above the confirm button, which ends at 32 + 82 =
    // 114.
    body->rectTransform()->set_offsetMin({34, 132});
    body->rectTransform()->set_offsetMax({-34, -112});
    body->resizeTextForBestFit = true;
    body->resizeTextMinSize = 14;
    body->resizeTextMaxSize = 24;
    body->lineSpacing = 1.1f;

    ui::Button* confirm = ui::NewButton("ConfirmButton", panelRect, "", kConfirm);
    Framed(confirm->GetComponent<ui::Image>(), "button_green", {26, 26, 26, 26});
    auto* confirmRect = static_cast<RectTransform*>(confirm->transform());
    confirmRect->set_anchorMin({0.5f, 0});
    confirmRect->set_anchorMax({0.5f, 0});
    confirmRect->set_pivot({0.5f, 0});
    confirmRect->set_sizeDelta({280, 82});
    confirmRect->set_anchoredPosition({0, 32});
    ui::Text* buttonLabel = confirm->GetComponentInChildren<ui::Text>(true);
    StyleLabel(buttonLabel, 28, engine::FontStyle::Bold, Color::white(), false);
    buttonLabel->resizeTextForBestFit = true;
    buttonLabel->resizeTextMinSize = 14;
    buttonLabel->resizeTextMaxSize = 28;

    // The round close button of the framed popups.
    ui::Button* close = ui::NewButton("CloseButton", header, "", kCloseButton);
    if (ui::Image* x = close->GetComponent<ui::Image>()) {
        x->sprite = KitArt("button_close", {});
        x->color = Color::white();
        x->preserveAspect = true;
    }
    auto* closeRect = static_cast<RectTransform*>(close->transform());
    closeRect->set_anchorMin({1, 0.5f});
    closeRect->set_anchorMax({1, 0.5f});
    closeRect->set_pivot({1, 0.5f});
    closeRect->set_sizeDelta({60, 60});
    closeRect->set_anchoredPosition({-12, 2});
    // The picture alone marks this button, so the label made by NewButton is hidden.
    if (ui::Text* x = close->GetComponentInChildren<ui::Text>(true)) x->gameObject()->SetActive(false);

    // The animator goes on before the popup component, whose Awake looks it up once; in the other
    // order Animator() could stay null and the opening animation would not be triggered.
    root->AddComponent<engine::Animator>()->set_runtimeAnimatorController(OpenAnimation());
    auto* popup = root->AddComponent<UIBasicPopup>();
    popup->TitleText = title;
    popup->BodyText = body;
    popup->ButtonText = buttonLabel;
    // These belong to the buttons and last as long as the instance, unlike handlers in
    // ConfirmEvent, which are emptied at each hiding.
    confirm->onClick.Add(popup, &UIBasicPopup::OnClickConfirm);
    close->onClick.Add(popup, &UIBasicPopup::OnClickClose);
    return root;
}

}  // namespace

void RegisterPopupTemplates() {
    static const bool once = [] {
        engine::Templates::Register(UIBasicPopup::kTemplatePath, BuildBasicPopup);
        return true;
    }();
    (void)once;
}

engine::TemplateRef UIBasicPopup::LoadTemplate() {
    // Makes the path known even when no popup module has been registered yet.
    RegisterPopupTemplates();
    return engine::Templates::Load(kTemplatePath);
}

}  // namespace game
