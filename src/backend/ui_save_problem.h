#pragma once
// The save-problem screen: Continue loads the save anyway, Quit closes the application.
#include "engine/core/application.h"
#include "engine/core/object.h"

namespace game {

class UISaveProblem : public engine::Component {
  public:
    void OnClickQuit() { engine::Application::Quit(); }
};

}  // namespace game
