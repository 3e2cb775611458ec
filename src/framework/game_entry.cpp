#include "framework/game_entry.h"

#include "framework/startup/boot_scene.h"
#include "framework/startup/game_manager.h"

namespace game {

void RegisterGameContent() {
    RegisterStartupScenes();
}

std::string StartSceneName() {
    return "Boot";
}

std::string StartupError() {
    const GameManager* manager = engine::Object::FindObjectOfType<GameManager>();
    return manager ? manager->startupError() : std::string();
}

}  // namespace game
