// hollowmarch-services-screens: pictures of the video-ad prompt, the desktop's no-video message
// and the rating prompt for docs/screens (tools/make_screens.sh). It runs the game's own start-up
// headless on a temporary game folder; once the tower stands it asks for a video as the party
// boost does, agrees in the prompt, and then opens the rating prompt as a reset does.
//
//   build/tools/hollowmarch-services-screens OUT_DIR
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "engine/core/engine.h"
#include "engine/gfx/frame_renderer.h"
#include "engine/sdl/backends.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/startup/game_entry.h"
#include "services/ad_service.h"
#include "services/marlix_video_ad_handler.h"
#include "simulation/factory_service.h"
#include "simulation/user_service.h"
#include "tutorial/tutorial_service.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: hollowmarch-services-screens OUT_DIR\n";
        return 2;
    }
    const std::filesystem::path out = std::filesystem::absolute(argv[1]);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "hollowmarch-services-screens";
    std::filesystem::remove_all(data);
    engine::Application::SetPersistentDataPath(data);
    if (engine::Application::LockGameFolder() != engine::Application::FolderLock::Taken) return 1;
    engine::Log::SetLogFile(engine::Application::persistentDataPath() / "hollowmarch.log");
    engine::sdl::InstallHeadlessBackend();
    game::RegisterGameContent();
    engine::SceneManager::LoadSceneImmediate(game::StartSceneName());

    engine::HeadlessDriver driver;
    int rc = 0;
    auto shot = [&](const std::string& name) {
        std::string error;
        if (!engine::gfx::FrameRenderer::SaveScreenshot((out / name).string(), &error)) {
            std::cerr << "could not write " << name << ": " << error << "\n";
            rc = 1;
        } else {
            std::cout << name << "\n";
        }
    };
    auto until = [&](const std::function<bool()>& done, int frames) { return driver.RunUntil(done, frames); };
    auto* users = static_cast<game::UserService*>(nullptr);
    const bool up = until(
        [&] {
            users = game::ServiceManager::TryGetService<game::UserService>();
            auto* factory = game::ServiceManager::TryGetService<game::FactoryService>();
            return users && users->User() && factory && factory->CurrentFactory;
        },
        3600);
    if (!up) {
        std::cerr << "the game did not start\n";
        return 1;
    }
    driver.RunFrames(260);  // the loading screen has gone
    auto* ads = game::ServiceManager::GetService<game::AdService>();
    ads->ShowAd([] {});
    driver.RunFrames(30);
    shot("services-video-prompt.png");
    if (auto* prompt = Marlix::MarlixVideoAdHandler::Instance()) prompt->OnClickedActivate();
    driver.RunFrames(30);
    shot("services-no-video.png");
    if (auto* popups = game::ModuleManager::GetModule<game::IPopupModule>()) popups->CloseAllPopups();
    driver.RunFrames(30);
    game::TutorialService::TutorialDone = true;
    users->CheckForRating();
    driver.RunFrames(30);
    shot("services-rating.png");

    engine::World::Get().SendApplicationQuit();
    engine::World::Reset();
    engine::sdl::ShutdownBackends();
    engine::Log::SetLogFile({});
    engine::Application::UnlockGameFolder();
    std::filesystem::remove_all(data);
    return rc;
}
