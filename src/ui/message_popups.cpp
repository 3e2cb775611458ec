/*
 * Lays out the shared message panel and fills the no-connection notice built on it. LoadTemplate
 * registers a builder that calls BuildMessagePanel, adds the popup component, points its text
 * fields at the panel's parts and wires both buttons to OnClickClose. Awake writes the translated
 * texts into those fields, so it finds something to fill only once the builder has set them.
 */
#include "ui/message_popups.h"

#include "engine/core/templates.h"
#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "ui/kit/widgets.h"

namespace game {

using engine::Color;
namespace ui = engine::ui;

namespace {
std::string T(const std::string& key) { return TranslationManager::GetTranslation(key); }

// Red is tested first and needs r more than 0.2 above b with g under 0.45; equal r and b that fail
// it end in orange. {0.30, 0.45, 0.75} fails the red test (0.30 is not above 0.95) and gives Blue;
// {0.70, 0.20, 0.25} passes it and gives Red.
kit::HeaderColour NearestHeader(Color c) {
    if (c.r > c.b + 0.2f && c.g < 0.45f) return kit::HeaderColour::Red;
    if (c.b > c.r) return kit::HeaderColour::Blue;
    return kit::HeaderColour::Orange;
}
}  // namespace

MessagePanel BuildMessagePanel(const std::string& name, engine::Transform* parent, Color headerColor) {
    MessagePanel p;
    kit::Panel panel = kit::BuildPanel(name, parent, {460, 440}, NearestHeader(headerColor));
    p.root = panel.root;
    p.title = panel.title;
    p.close = panel.close;
    p.body = kit::Label(panel.body, "BodyText", 24, kit::kInk, kit::Wrap::Lines, engine::TextAnchor::MiddleCenter, 14);
    // The parts stack from the bottom up without overlap: button 4 to 88, footnote 96 to 144, body
    // from 150. Changing one height means shifting the parts above it.
    kit::Inset(p.body->rectTransform(), 10, 150, 10, 0);
    p.body->lineSpacing = 1.1f;
    p.footnote =
        kit::Label(panel.body, "Footnote", 20, kit::kInk, kit::Wrap::Lines, engine::TextAnchor::MiddleCenter, 12);
    p.footnote->fontStyle = engine::FontStyle::Italic;
    kit::Place(p.footnote->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 96}, {-20, 48});
    p.button = kit::NewButton(panel.body, "ConfirmButton", kit::ButtonColour::Green, {280, 84});
    kit::Place(static_cast<engine::RectTransform*>(p.button->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 4},
               {280, 84});
    p.buttonLabel = kit::ButtonLabel(p.button);
    return p;
}

// ---------------------------------------------------------------- no connection

void NoConnectionPopup::Awake() {
    // No base creation step: no animator, the popup closes at once.
    if (HeadText) HeadText->set_text(T(TranslationKeys::NoConnectionHead));
    if (DescriptionText) DescriptionText->set_text(T(TranslationKeys::NoConnectionText));
    if (ButtonText) ButtonText->set_text(T("ok"));
}

engine::TemplateRef NoConnectionPopup::LoadTemplate() {
    // The builder is registered only while nothing loads from the path, so repeated calls keep the
    // first registration.
    if (!engine::Templates::Load(kTemplatePath))
        engine::Templates::Register(kTemplatePath, [](engine::Transform* parent) {
            MessagePanel p = BuildMessagePanel("NoConnectionPopup", parent, Color{0.30f, 0.45f, 0.75f, 1});
            auto* popup = p.root->AddComponent<NoConnectionPopup>();
            popup->HeadText = p.title;
            popup->DescriptionText = p.body;
            popup->ButtonText = p.buttonLabel;
            p.button->onClick.Add(popup, &NoConnectionPopup::OnClickClose);
            p.close->onClick.Add(popup, &NoConnectionPopup::OnClickClose);
            return p.root;
        });
    return engine::Templates::Load(kTemplatePath);
}

}  // namespace game
