#pragma once
// The developer run: the executable started with --developer. Only a developer run has the
// developer tools (the error window of the boot scene, the developer panel of the scene "Game",
// the waypoint view, the inactive-office key). Without --data-dir it keeps its files in the
// sub-folder "developer" of the game folder, so cheats, the delete button and the experiments
// never reach the player's own save. A normal run creates none of these objects.
#include <filesystem>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace game {

class DeveloperRun {
  public:
    static constexpr const char* kFolderName = "developer";

    static bool Active();
    /// Switches the developer run on or off for this process (the executable's --developer, tests).
    static void SetActive(bool on);
    /// Where a developer run keeps its files when the game folder is gameFolder.
    static std::filesystem::path FolderFor(const std::filesystem::path& gameFolder);
};

/// Boot scene: the error window's manager, which waits for the start-up (manager, raising
/// initialized) to know the popups, and the debug lines drawn over the tower. Nothing in a normal run.
void AddDeveloperToolsToBootScene(engine::Component* manager, engine::Event<>& initialized);
/// Scene "Game": the folded developer panel. Nothing in a normal run.
void AddDeveloperToolsToGameScene();
/// The developer services (the inactive-office experiment). Nothing in a normal run.
void RegisterDeveloperServices();

}  // namespace game
