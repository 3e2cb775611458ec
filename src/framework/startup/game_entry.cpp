/*
 * Small free functions that register the scenes, name the first one and report start-up and save
 * errors, where an empty text means that there is none.
 */
#include "framework/startup/game_entry.h"

#include "backend/backend_core_module.h"
#include "framework/startup/boot_scene.h"
#include "framework/startup/game_manager.h"
#include "simulation/user_service.h"

namespace game {

void RegisterGameContent() { RegisterStartupScenes(); }

std::string StartSceneName() { return "Boot"; }

std::string StartupError() {
    // As long as no GameManager exists, there is no start-up error to report.
    const GameManager* manager = engine::Object::FindObjectOfType<GameManager>();
    return manager ? manager->startupError() : std::string();
}

std::string SaveError() {
    const BackendCoreModule* backend = BackendCoreModule::Current();
    return backend ? backend->LastSaveError() : std::string();
}

std::string SaveErrorMessage() {
    const std::string error = SaveError();
    return error.empty() ? std::string() : UserService::SaveProblemText(error);
}

}  // namespace game
