#include "framework/game_entry.h"

#include "framework/startup/boot_scene.h"

namespace game {

void RegisterGameContent() {
    RegisterStartupScenes();
}

std::string StartSceneName() {
    return "Boot";
}

}  // namespace game
