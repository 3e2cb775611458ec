/*
 * Builds the save-problem screen on its own canvas and answers its two buttons. Create wires texts
 * and handlers while the screen is inactive; each activation then writes the translated texts and
 * fetches the backend module, which the continue button uses to resume loading.
 */
#include "ui/popups/ui_save_problem.h"

#include "backend/backend_core_module.h"
#include "engine/core/application.h"
#include "engine/ui/factory.h"
#include "framework/registry/module_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "ui/kit/widgets.h"

namespace game {

namespace ui = engine::ui;

engine::GameObject* UISaveProblem::Create() {
    ui::Canvas* canvas = ui::NewCanvas("SaveProblem", ui::RenderMode::ScreenSpaceOverlay, {540, 960}, 0.5f);
    // In front of the loading screen, which stays up behind it.
    canvas->sortingOrder = 1100;
    engine::GameObject* root = canvas->gameObject();
    // Made before the panel and stretched over the whole canvas, so it lies behind the panel and
    // covers what is below.
    ui::Image* dim = ui::NewImage("Dim", root->transform(), kit::kDim);
    kit::Inset(dim->rectTransform(), 0, 0, 0, 0);

    kit::Panel panel = kit::BuildPanel("UISaveProblem", root->transform(), {480, 460}, kit::HeaderColour::Red, false);
    ui::Text* body = kit::Label(panel.body, "ExplanationText", 24, kit::kInk, kit::Wrap::Lines,
                                engine::TextAnchor::MiddleCenter, 14);
    // The text keeps 104 units free at the bottom: the buttons stand at 4 and are 84 high, so they
    // end at 88 and 16 remain.
    kit::Inset(body->rectTransform(), 12, 104, 12, 4);
    ui::Button* quit = kit::NewButton(panel.body, "QuitButton", kit::ButtonColour::Red, {200, 84});
    kit::Place(static_cast<engine::RectTransform*>(quit->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-110, 4},
               {200, 84});
    ui::Button* next = kit::NewButton(panel.body, "ContinueButton", kit::ButtonColour::Green, {200, 84});
    kit::Place(static_cast<engine::RectTransform*>(next->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {110, 4},
               {200, 84});

    // Deactivated before the component is added, so OnEnable waits for the first showing, when the
    // text pointers set below are in place. The component sits on the canvas root, so hiding that
    // object hides dimmer and panel together.
    root->SetActive(false);
    auto* screen = root->AddComponent<UISaveProblem>();
    screen->HeadText = panel.title;
    screen->ExplanationText = body;
    screen->QuitButtonText = kit::ButtonLabel(quit);
    screen->ContinueButtonText = kit::ButtonLabel(next);
    quit->onClick.Add(screen, &UISaveProblem::OnQuitClick);
    next->onClick.Add(screen, &UISaveProblem::OnContinueClick);
    return root;
}

void UISaveProblem::OnEnable() {
    if (HeadText) HeadText->set_text(TranslationManager::GetTranslation(TranslationKeys::SaveProblemHead));
    if (ExplanationText)
        ExplanationText->set_text(TranslationManager::GetTranslation(TranslationKeys::SaveProblemBody));
    if (QuitButtonText) QuitButtonText->set_text(TranslationManager::GetTranslation(TranslationKeys::CloseGameButton));
    if (ContinueButtonText) ContinueButtonText->set_text(TranslationManager::GetTranslation(TranslationKeys::Continue));
    // Looked up at each showing rather than in Create, so building the screen does not need the
    // module to exist yet.
    backendCoreModule = ModuleManager::GetModule<BackendCoreModule>();
}

void UISaveProblem::OnContinueClick() {
    // Hidden first: a second press finds no button.
    gameObject()->SetActive(false);
    if (backendCoreModule) backendCoreModule->TriggerLoadPartOnRegisterManually();
}

void UISaveProblem::OnQuitClick() { engine::Application::Quit(); }

}  // namespace game
