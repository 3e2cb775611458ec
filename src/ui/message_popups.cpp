#include "ui/message_popups.h"

#include "engine/core/templates.h"
#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "framework/popup/popup_style.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"

namespace game {

using engine::Color;
using engine::RectTransform;
namespace ui = engine::ui;

namespace {
constexpr Color kPanel{0.98f, 0.95f, 0.88f, 1};
constexpr Color kEdge{0.36f, 0.22f, 0.12f, 1};
constexpr Color kInk{0.18f, 0.17f, 0.22f, 1};
constexpr Color kButton{0.27f, 0.66f, 0.33f, 1};

std::string T(const std::string& key) {
    return TranslationManager::GetTranslation(key);
}
}  // namespace

MessagePanel BuildMessagePanel(const std::string& name, engine::Transform* parent, Color headerColor) {
    MessagePanel p;
    p.root = ui::NewUiObject(name, parent);
    static_cast<RectTransform*>(p.root->transform())->StretchToParent();
    ui::NewRect("Frame", p.root->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {472, 452})
        ->gameObject()
        ->AddComponent<ui::Image>()
        ->color = kEdge;
    ui::Image* panel = ui::NewImage("Panel", p.root->transform(), kPanel);
    RectTransform* panelRect = panel->rectTransform();
    panelRect->set_sizeDelta({460, 440});

    RectTransform* header = ui::NewRect("Header", panelRect, {0, 1}, {1, 1}, {0, 0}, {0, 92});
    header->set_pivot({0.5f, 1});
    header->set_anchoredPosition({0, 0});
    header->gameObject()->AddComponent<ui::Image>()->color = headerColor;
    p.title = StyleLabel(ui::NewText("HeadText", header, "", 30), 30, engine::FontStyle::Bold, Color::white(),
                         true, 12);
    p.title->rectTransform()->StretchToParent();
    p.title->rectTransform()->set_offsetMin({70, 6});
    p.title->rectTransform()->set_offsetMax({-70, -6});

    p.body = StyleLabel(ui::NewText("BodyText", panelRect, "", 24), 24, engine::FontStyle::Normal, kInk);
    p.body->rectTransform()->StretchToParent();
    p.body->rectTransform()->set_offsetMin({34, 170});
    p.body->rectTransform()->set_offsetMax({-34, -112});

    p.footnote = StyleLabel(ui::NewText("Footnote", panelRect, "", 20), 20, engine::FontStyle::Italic, kInk);
    RectTransform* noteRect = p.footnote->rectTransform();
    noteRect->set_anchorMin({0, 0});
    noteRect->set_anchorMax({1, 0});
    noteRect->set_pivot({0.5f, 0});
    noteRect->set_sizeDelta({-68, 44});
    noteRect->set_anchoredPosition({0, 122});

    p.button = ui::NewButton("ConfirmButton", panelRect, "", kButton);
    auto* buttonRect = static_cast<RectTransform*>(p.button->transform());
    buttonRect->set_anchorMin({0.5f, 0});
    buttonRect->set_anchorMax({0.5f, 0});
    buttonRect->set_pivot({0.5f, 0});
    buttonRect->set_sizeDelta({280, 82});
    buttonRect->set_anchoredPosition({0, 32});
    p.buttonLabel = StyleLabel(p.button->GetComponentInChildren<ui::Text>(true), 28, engine::FontStyle::Bold,
                               Color::white());

    p.close = ui::NewButton("CloseButton", header, "X", Color{0.78f, 0.25f, 0.22f, 1});
    auto* closeRect = static_cast<RectTransform*>(p.close->transform());
    closeRect->set_anchorMin({1, 0.5f});
    closeRect->set_anchorMax({1, 0.5f});
    closeRect->set_pivot({1, 0.5f});
    closeRect->set_sizeDelta({60, 60});
    closeRect->set_anchoredPosition({-16, 0});
    StyleLabel(p.close->GetComponentInChildren<ui::Text>(true), 30, engine::FontStyle::Bold, Color::white());
    return p;
}

// ---------------------------------------------------------------- no connection

void NoConnectionPopup::OnEnable() {
    if (HeadText) HeadText->set_text(T(TranslationKeys::NoConnectionHead));
    if (BodyText) BodyText->set_text(T(TranslationKeys::NoConnectionText));
    if (ButtonText) ButtonText->set_text(T("ok"));
}

engine::TemplateRef NoConnectionPopup::LoadTemplate() {
    if (!engine::Templates::Load(kTemplatePath))
        engine::Templates::Register(kTemplatePath, [](engine::Transform* parent) {
            MessagePanel p = BuildMessagePanel("NoConnectionPopup", parent, Color{0.30f, 0.45f, 0.75f, 1});
            auto* popup = p.root->AddComponent<NoConnectionPopup>();
            popup->HeadText = p.title;
            popup->BodyText = p.body;
            popup->ButtonText = p.buttonLabel;
            p.button->onClick.Add(popup, &NoConnectionPopup::OnClickClose);
            p.close->onClick.Add(popup, &NoConnectionPopup::OnClickClose);
            return p.root;
        });
    return engine::Templates::Load(kTemplatePath);
}

}  // namespace game
