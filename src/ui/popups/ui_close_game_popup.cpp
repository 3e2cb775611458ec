/*
 * Builds the quit question and fills in its translated texts. The quit button and the close button
 * lead to different ends: one raises the popup's event for its listeners, the other just closes
 * the popup.
 */
#include "ui/popups/ui_close_game_popup.h"

#include "engine/ui/factory.h"
#include "engine/ui/selectable.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "ui/kit/widgets.h"

namespace game {

namespace ui = engine::ui;
using engine::RectTransform;

// The texts are fetched here and not on opening, so an instance keeps the wording it was created
// with.
void UICloseGamePopup::Awake() {
    if (HeadText) HeadText->set_text(TranslationManager::GetTranslation(TranslationKeys::CloseGameHead));
    if (BodyText) BodyText->set_text(TranslationManager::GetTranslation(TranslationKeys::CloseGameBody));
    if (ButtonText) ButtonText->set_text(TranslationManager::GetTranslation(TranslationKeys::CloseGameButton));
}

namespace {

engine::GameObject* BuildCloseGamePopup(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UICloseGamePopup", parent, {440, 380}, kit::HeaderColour::Red);
    ui::Text* body =
        kit::Label(panel.body, "BodyText", 24, kit::kInk, kit::Wrap::Lines, engine::TextAnchor::MiddleCenter, 14);
    // The button stands 4 above the bottom and is 84 high, so it ends at 88; the inset of 104
    // keeps the text 16 clear of it.
    kit::Inset(body->rectTransform(), 8, 104, 8, 0);
    ui::Button* quit = kit::NewButton(panel.body, "QuitButton", kit::ButtonColour::Red, {260, 84});
    kit::Place(static_cast<RectTransform*>(quit->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 4}, {260, 84});

    auto* popup = panel.root->AddComponent<UICloseGamePopup>();
    popup->HeadText = panel.title;
    popup->BodyText = body;
    popup->ButtonText = kit::ButtonLabel(quit);
    // The click does not close the popup itself; what follows is up to the listeners of the event.
    quit->onClick.Add(popup, &UICloseGamePopup::OnQuitButtonClick);
    // Closing it goes on with the game.
    panel.close->onClick.Add(popup, &UICloseGamePopup::OnClickClose);
    return panel.root;
}

}  // namespace

engine::TemplateRef UICloseGamePopup::LoadTemplate() {
    // The initialiser of a function's static runs on the first call alone, so later calls go
    // straight to Load.
    static const bool once = [] {
        engine::Templates::Register(kTemplatePath, BuildCloseGamePopup);
        return true;
    }();
    (void)once;
    return engine::Templates::Load(kTemplatePath);
}

}  // namespace game
