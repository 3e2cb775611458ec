#include "ui/popups/ui_close_game_popup.h"

#include "engine/ui/factory.h"
#include "engine/ui/selectable.h"
#include "framework/popup/popup_style.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"

namespace game {

namespace ui = engine::ui;
using engine::Color;
using engine::RectTransform;

void UICloseGamePopup::Awake() {
    if (HeadText) HeadText->set_text(TranslationManager::GetTranslation(TranslationKeys::CloseGameHead));
    if (BodyText) BodyText->set_text(TranslationManager::GetTranslation(TranslationKeys::CloseGameBody));
    if (ButtonText)
        ButtonText->set_text(TranslationManager::GetTranslation(TranslationKeys::CloseGameButton));
}

namespace {

engine::GameObject* BuildCloseGamePopup(engine::Transform* parent) {
    engine::GameObject* root = ui::NewUiObject("UICloseGamePopup", parent);
    static_cast<RectTransform*>(root->transform())->StretchToParent();

    ui::NewRect("Frame", root->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {452, 352})
        ->gameObject()
        ->AddComponent<ui::Image>()
        ->color = Color{0.20f, 0.20f, 0.26f, 1};
    ui::Image* panel = ui::NewImage("Panel", root->transform(), Color{0.95f, 0.95f, 0.97f, 1});
    panel->rectTransform()->set_sizeDelta({440, 340});
    RectTransform* panelRect = panel->rectTransform();

    ui::Text* head = StyleLabel(ui::NewText("HeadText", panelRect, ""), 30, engine::FontStyle::Bold,
                                Color{0.16f, 0.16f, 0.22f, 1});
    head->rectTransform()->StretchToParent();
    head->rectTransform()->set_offsetMin({24, 250});
    head->rectTransform()->set_offsetMax({-24, -16});

    ui::Text* body = StyleLabel(ui::NewText("BodyText", panelRect, ""), 22, engine::FontStyle::Normal,
                                Color{0.25f, 0.25f, 0.30f, 1});
    body->rectTransform()->StretchToParent();
    body->rectTransform()->set_offsetMin({30, 120});
    body->rectTransform()->set_offsetMax({-30, -96});

    ui::Button* quit = ui::NewButton("QuitButton", panelRect, "", Color{0.80f, 0.28f, 0.24f, 1});
    auto* quitRect = static_cast<RectTransform*>(quit->transform());
    quitRect->set_anchorMin({0.5f, 0});
    quitRect->set_anchorMax({0.5f, 0});
    quitRect->set_pivot({0.5f, 0});
    quitRect->set_sizeDelta({260, 76});
    quitRect->set_anchoredPosition({0, 30});
    ui::Text* label =
        StyleLabel(quit->GetComponentInChildren<ui::Text>(true), 26, engine::FontStyle::Bold, Color::white());

    auto* popup = root->AddComponent<UICloseGamePopup>();
    popup->HeadText = head;
    popup->BodyText = body;
    popup->ButtonText = label;
    quit->onClick.Add(popup, &UICloseGamePopup::OnQuitButtonClick);
    return root;
}

}  // namespace

engine::TemplateRef UICloseGamePopup::LoadTemplate() {
    static const bool once = [] {
        engine::Templates::Register(kTemplatePath, BuildCloseGamePopup);
        return true;
    }();
    (void)once;
    return engine::Templates::Load(kTemplatePath);
}

}  // namespace game
