/*
 * Gives the executable free functions in place of the game's classes; the two error queries look
 * up the live manager or backend on each call and return an empty text while there is none.
 */
#include "framework/game_entry.h"

#include "backend/backend_core_module.h"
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

std::string SaveError() {
    const BackendCoreModule* backend = BackendCoreModule::Current();
    return backend ? backend->LastSaveError() : std::string();
}

}  // namespace game
