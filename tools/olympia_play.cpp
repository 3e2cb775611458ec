// hollowmarch-olympia: the game in a window with the olympia menu open, to play the two minigames
// with the mouse before the head-up display that opens the menu exists. It runs the game's own
// start-up on a game folder of its own (a temporary one unless told); once the tower is up it unlocks both games in the
// profile and opens the menu, and whenever the player is back in the tower it opens the menu again.
//
//   build/tools/hollowmarch-olympia [--data-dir DIR] [--frames N] [--headless]
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "engine/core/engine.h"
#include "engine/sdl/backends.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/startup/game_entry.h"
#include "minigames/olympia_service.h"
#include "minigames/ui_olympia_skills.h"
#include "simulation/factory_service.h"
#include "simulation/user_service.h"

namespace {

bool MenuOpen(game::IPopupModule* popups) {
    for (game::IPopup* popup : popups->ActivePopups())
        if (dynamic_cast<game::UIOlympiaSkills*>(popup)) return true;
    return false;
}

/// Opens the menu once the tower stands and no game runs; true once it has been opened.
void KeepMenuAtHand(long frame, long& lastOpened) {
    auto* users = game::ServiceManager::TryGetService<game::UserService>();
    auto* factory = game::ServiceManager::TryGetService<game::FactoryService>();
    auto* olympia = game::ServiceManager::TryGetService<game::OlympiaService>();
    auto* popups = game::ModuleManager::GetModule<game::IPopupModule>();
    if (!users || !users->User() || !factory || !factory->CurrentFactory || !olympia || !popups) return;
    if (olympia->GameRunning() || MenuOpen(popups) || frame - lastOpened < 60) return;
    users->User()->OlympiaUnlocked = true;
    users->User()->OlympiaRowUnlocked = true;
    popups->OpenPopup(game::UIOlympiaSkills::LoadTemplate(), nullptr, game::popup_layer::kScreen, game::kKeepOthers,
                      game::kShowBlocker);
    lastOpened = frame;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir;
    long frames = 0;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--data-dir" && i + 1 < argc) {
            dataDir = argv[++i];
        } else if (a == "--frames" && i + 1 < argc) {
            frames = std::atol(argv[++i]);
        } else if (a == "--headless") {
            headless = true;
        } else {
            std::cerr << "usage: hollowmarch-olympia [--data-dir DIR] [--frames N] [--headless]\n";
            return 2;
        }
    }
    // The menu is unlocked in the tool's own save, never in the player's game folder.
    if (dataDir.empty()) dataDir = (std::filesystem::temp_directory_path() / "hollowmarch-olympia").string();
    engine::Application::SetPersistentDataPath(dataDir);
    std::string lockError;
    if (engine::Application::LockGameFolder(&lockError) != engine::Application::FolderLock::Taken) {
        std::cerr << "hollowmarch-olympia: cannot use the game folder " << dataDir << " (" << lockError << ")\n";
        return 1;
    }
    engine::Log::SetLogFile(engine::Application::persistentDataPath() / "hollowmarch.log");
    engine::Application::InstallQuitSignals();
    const bool window = !headless && engine::sdl::InstallWindowBackend();
    if (!window) engine::sdl::InstallHeadlessBackend();
    game::RegisterGameContent();
    engine::SceneManager::LoadSceneImmediate(game::StartSceneName());

    long frame = 0, lastOpened = -1000;
    bool wasRunning = false;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    engine::HeadlessDriver driver;
    while (!engine::Application::quitRequested() && (!frames || frame < frames)) {
        if (window) {
            auto now = clock::now();
            double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            engine::World::Get().Tick(dt > 0 ? dt : 1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(8));
        } else {
            driver.RunFrames(1);
        }
        ++frame;
        KeepMenuAtHand(frame, lastOpened);
        // Says what happens, for a run under a virtual display.
        if (auto* olympia = game::ServiceManager::TryGetService<game::OlympiaService>();
            olympia && olympia->GameRunning() != wasRunning) {
            wasRunning = olympia->GameRunning();
            auto* users = game::ServiceManager::TryGetService<game::UserService>();
            const int currency = users && users->User() ? users->User()->CurrentOlympiaCurrency : 0;
            if (wasRunning)
                std::cout << "minigame " << olympia->CurrentGameRoot()->name() << " started" << std::endl;
            else
                std::cout << "back in the tower with " << currency << " olympia currency" << std::endl;
        }
    }
    engine::World::Get().SendApplicationQuit();
    engine::PlayerPrefs::Save();
    // Objects go while the physics, audio and drawing they use still exist.
    engine::World::Reset();
    engine::sdl::ShutdownBackends();
    engine::Log::SetLogFile({});
    engine::Application::UnlockGameFolder();
    return 0;
}
