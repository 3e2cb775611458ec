#pragma once
// The screen shown from launch until the game scene is ready: the game's name, a progress hint
// and, when start-up cannot go on, the reason.
#include <string>

#include "engine/core/object.h"

namespace engine::ui {
class Text;
}

namespace game {

class LoadingScreen : public engine::Component {
  public:
    /// Builds the screen on its own canvas, kept across scene loads.
    static engine::GameObject* Create();

    void Update() override;
    void ShowError(const std::string& message);
    /// The start of a long reason, as the screen shows it.
    static std::string ShownErrorText(const std::string& message);
    const std::string& error() const { return error_; }

    engine::Ref<engine::ui::Text> hint;
    engine::Ref<engine::ui::Text> errorText;

  private:
    std::string error_;
    float dots_ = 0;
};

}  // namespace game
