/*
 * Shows an unlocked reward and builds the template it is shown from. The builder extends the
 * shared message panel with a picture and a name and stores the widgets on the popup; OnOpen later
 * fills those widgets from the opening data.
 */
#include "ui/popups/ui_blimp_unlock.h"

#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "ui/message_popups.h"

namespace game {

namespace ui = engine::ui;

void UIBlimpUnlock::OnOpen(PopupDataPtr data) {
    UIPopup<UIBlimpUnlockData>::OnOpen(std::move(data));
    // Without data the widgets keep what they already hold. A widget that was never wired is
    // skipped, so a template may leave some out.
    const auto& d = Data();
    if (!d) return;
    if (HeadText) HeadText->set_text(d->HeadText);
    if (NameText) NameText->set_text(d->Name);
    if (DescriptionText) DescriptionText->set_text(d->Description);
    if (ConfirmText) ConfirmText->set_text(d->ConfirmText);
    if (Image) Image->sprite = d->Image;
}

namespace {

engine::GameObject* BuildBlimpUnlock(engine::Transform* parent) {
    MessagePanel p = BuildMessagePanel("UIBlimpUnlock", parent, engine::Color{0.30f, 0.55f, 0.80f, 1});
    auto* popup = p.root->AddComponent<UIBlimpUnlock>();
    popup->HeadText = p.title;
    engine::Transform* panel = p.body->transform()->parent();
    // Taller than a message: the picture and the name stand above the description, which needs
    // its own band between the name and the button.
    static_cast<engine::RectTransform*>(panel->parent())->set_sizeDelta({460, 560});
    // With centred pivots the picture covers 50 to 170 (110 ± 60) and the name below it 12 to 48
    // (30 ± 18), so moving or enlarging either one closes the gap of 2.
    ui::Image* image = ui::NewImage("Image", panel, engine::Color::white());
    image->rectTransform()->set_sizeDelta({120, 120});
    image->rectTransform()->set_anchoredPosition({0, 110});
    image->preserveAspect = true;
    image->raycastTarget = false;
    popup->Image = image;
    ui::Text* name = ui::NewText("NameText", panel, "", 26);
    name->fontStyle = p.title->fontStyle;
    name->color = p.body->color;
    name->alignment = engine::TextAnchor::MiddleCenter;
    name->raycastTarget = false;
    name->rectTransform()->set_sizeDelta({400, 36});
    name->rectTransform()->set_anchoredPosition({0, 30});
    popup->NameText = name;
    // From above the button (84 high) to below the name.
    p.body->rectTransform()->set_offsetMin({10, 96});
    p.body->rectTransform()->set_offsetMax({-10, -238});
    popup->DescriptionText = p.body;
    popup->ConfirmText = p.buttonLabel;
    // Both buttons end in the same close, and the message panel may come without a close button.
    p.button->onClick.Add(popup, &UIBlimpUnlock::OnConfirmClick);
    if (p.close) p.close->onClick.Add(popup, &UIBlimpUnlock::OnConfirmClick);
    return p.root;
}

}  // namespace

engine::TemplateRef UIBlimpUnlock::LoadTemplate() {
    // A template already registered under this path wins over the one built here.
    if (!engine::Templates::Load(kTemplatePath)) engine::Templates::Register(kTemplatePath, BuildBlimpUnlock);
    return engine::Templates::Load(kTemplatePath);
}

}  // namespace game
