#pragma once
// The save-problem screen: shown when the game starts offline, the local save is lost and the
// player's progress is only on the server. Continue loads anyway (what local save there is, or a
// new player, kept apart from the server's save until that can be loaded); Quit closes the game
// without writing anything.
//
//   engine::GameObject* screen = UISaveProblem::Create();   // inactive until the start-up shows it
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace game {

class BackendCoreModule;

class UISaveProblem : public engine::Component {
  public:
    /// The screen on a canvas of its own in front of the loading screen, inactive.
    static engine::GameObject* Create();

    engine::ui::Text* HeadText = nullptr;
    engine::ui::Text* ExplanationText = nullptr;
    engine::ui::Text* QuitButtonText = nullptr;
    engine::ui::Text* ContinueButtonText = nullptr;

    /// Shown: the texts in the loaded language and the backend module.
    void OnEnable() override;
    void OnContinueClick();
    void OnQuitClick();

  private:
    BackendCoreModule* backendCoreModule = nullptr;
};

}  // namespace game
