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
    GameManager* manager = GameManager::StoredInstance();
    return manager ? manager->startupError() : std::string();
}

}  // namespace game
