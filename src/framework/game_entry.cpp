#include "framework/game_entry.h"

#include "engine/core/scene.h"

namespace game {

void RegisterGameContent() {
    if (!engine::SceneManager::IsRegistered("Boot")) engine::SceneManager::Register("Boot", [](engine::Scene&) {});
}

std::string StartSceneName() { return "Boot"; }

}  // namespace game
