// hollowmarch: runs the game's frame loop, headless or in a window.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "devtools/developer_run.h"
#include "engine/core/engine.h"
#include "engine/gfx/backend.h"
#include "engine/gfx/frame_renderer.h"
#include "engine/input/input.h"
#include "engine/io/files.h"
#include "engine/io/settings.h"
#include "engine/sdl/backends.h"
#include "framework/startup/command_line.h"
#include "framework/startup/game_entry.h"
#include "ui/script/ui_script.h"

int main(int argc, char** argv) {
    // First: a signal or a file-size limit met at any later point takes the quit path.
    engine::Application::InstallQuitSignals();
    const game::CommandLineResult parsed = game::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.ok()) {
        std::cerr << "hollowmarch: " << parsed.error << "\n" << game::CommandLineUsage();
        return 2;
    }
    game::CommandLineOptions opt = parsed.options;
    if (opt.help) {
        std::cout << game::CommandLineUsage();
        return 0;
    }
    // The screenshot replaces what is at its path: only a file, or nothing yet, may be there.
    if (!opt.screenshot.empty()) {
        std::error_code ec;
        const auto status = std::filesystem::status(opt.screenshot, ec);
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            std::cerr << "hollowmarch: --screenshot " << opt.screenshot << ": "
                      << (std::filesystem::is_directory(status) ? "a folder is at that path"
                                                                : "that path is not a regular file")
                      << "\n";
            return 2;
        }
    }
    // A script that does not read is a usage error, found before anything is started.
    std::optional<game::UiScript> script;
    if (!opt.uiScript.empty()) {
        std::string error;
        script = game::UiScript::Load(opt.uiScript, &error);
        if (!script) {
            std::cerr << "hollowmarch: " << error << "\n";
            return 2;
        }
    }
    if (!opt.dataDir.empty()) engine::Application::SetPersistentDataPath(opt.dataDir);
    if (opt.developer) {
        // A developer run counts as a development build (the delete button works) and keeps its
        // files apart from the player's own unless told where.
        engine::Application::SetDevelopmentBuild(true);
        game::DeveloperRun::SetActive(true);
        if (opt.dataDir.empty())
            engine::Application::SetPersistentDataPath(
                game::DeveloperRun::FolderFor(engine::Application::persistentDataPath()));
    }
    std::string lockError;
    switch (engine::Application::LockGameFolder(&lockError)) {
        case engine::Application::FolderLock::Taken:
            break;
        case engine::Application::FolderLock::HeldByAnotherProcess:
            std::cerr << "hollowmarch: the game is already running here (" << lockError << ")\n";
            return 1;
        case engine::Application::FolderLock::Unusable:
            std::cerr << "hollowmarch: " << lockError << "\n";
            return 1;
    }
    engine::Log::SetLogFile(engine::Application::persistentDataPath() / "hollowmarch.log");
    if (const std::string problem = engine::Settings::Problem(); !problem.empty()) {
        // Without them the save would be signed with other keys and refused at the next start.
        std::cerr << "hollowmarch: start-up stopped: the game's settings (settings.json) cannot be read: " << problem
                  << "\n";
        engine::Log::Error("Start-up stopped: the game's settings cannot be read: " + problem);
        engine::Log::SetLogFile({});
        engine::Application::UnlockGameFolder();
        return 1;
    }
    if (opt.developer)
        engine::Log::Info("Developer run: the developer tools are on; the game's files are in " +
                          engine::Application::persistentDataPath().string());
    // The folder is ours alone now: what interrupted writes of earlier runs left is stale.
    if (const int stale = engine::files::RemoveStaleTemporaryFiles(engine::Application::persistentDataPath()))
        engine::Log::Info("Removed " + std::to_string(stale) + " temporary files of interrupted writes");

    // A screenshot path on the command line is relative to where the game was started.
    if (!opt.screenshot.empty()) opt.screenshot = std::filesystem::absolute(opt.screenshot).string();

    bool window = false;
    if (!opt.headless) {
        window = engine::sdl::InstallWindowBackend();
        if (!window) std::cerr << "No display for a window; running headless.\n";
    }
    if (!window) engine::sdl::InstallHeadlessBackend();

    game::RegisterGameContent();
    engine::World::Get().SetTimeScale(opt.timeScale);
    // A frame's ticks stay within most of a 60th of a second, also on a slow machine or build.
    engine::World::Get().SetTickBudget(0.012);
    engine::SceneManager::LoadSceneImmediate(game::StartSceneName());

    auto more = [&](long frame) {
        return !engine::Application::quitRequested() && (!opt.frames || frame < *opt.frames) &&
               (!script || script->BeforeFrame());
    };
    long frame = 0;
    int rc = 0;
    if (window) {
        // Real time: 60 frames a second while the player uses the window, 30 while nobody touches
        // it (an idle tower needs no more, and a software display costs a core at full rate).
        using clock = std::chrono::steady_clock;
        auto last = clock::now();
        while (more(frame)) {
            // A minimised window is a game left in the background: it stands still (the time away
            // is paid as offline earnings when it comes back), and only the window's events are read.
            if (engine::Application::isPaused()) {
                if (auto* display = engine::gfx::Backends::display()) display->PumpEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                last = clock::now();
                continue;
            }
            auto now = clock::now();
            double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            engine::World::Get().Advance(dt > 0 ? dt : 1.0 / 60.0);
            ++frame;
            const std::chrono::duration<double> frameTime(engine::Input::secondsSinceInput() < 2.0 ? 1.0 / 60
                                                                                                   : 1.0 / 30);
            if (const auto spent = clock::now() - now; spent < frameTime)
                std::this_thread::sleep_for(frameTime - spent);
        }
    } else {
        // Nobody looks at a headless run's frames: one is drawn only when a picture is due.
        engine::gfx::FrameRenderer::SetDrawOnlyWhenAsked(true);
        engine::HeadlessDriver driver;
        while (more(frame)) {
            if (!opt.screenshot.empty() && opt.frames && frame + 1 == *opt.frames)
                engine::gfx::FrameRenderer::RequestFrame();
            driver.RunFrames(1);
            ++frame;
            // Nobody reads a headless loading screen: a start-up that stopped ends the run.
            if (frame % 30 == 1 && !game::StartupError().empty()) break;
        }
    }
    if (script) {
        char ran[160];
        std::snprintf(ran, sizeof ran, "Script ran %ld frames, %.0f s of game time", frame,
                      engine::World::Get().time());
        engine::Log::Info(ran);
    }
    if (script && script->failed()) {
        std::cerr << "hollowmarch: " << opt.uiScript << ": " << script->error() << "\n";
        // A wait that ran out is the game not getting there; any other failure is the script's.
        rc = script->timedOut() ? 1 : 2;
    }
    if (const std::string error = game::StartupError(); !error.empty()) {
        std::cerr << "hollowmarch: start-up stopped: " << error << "\n";
        rc = 1;
    }
    if (!opt.screenshot.empty()) {
        // A headless run stopped before its last frame (a quit) has not drawn that frame yet.
        if (!window && !(opt.frames && frame == *opt.frames)) engine::gfx::FrameRenderer::RenderNow();
        std::string error;
        if (engine::gfx::FrameRenderer::SaveScreenshot(opt.screenshot, &error)) {
            std::cout << "screenshot written to " << opt.screenshot << "\n";
        } else {
            std::cerr << "could not write the screenshot " << opt.screenshot << ": " << error << "\n";
            rc = 1;
        }
    }
    engine::World::Get().SendApplicationQuit();
    if (const std::string error = game::SaveError(); !error.empty()) {
        std::cerr << "hollowmarch: the game could not be saved: " << error << "\n";
        // Started from a desktop menu, nobody reads the terminal: the window says it before it closes.
        if (window) engine::sdl::ShowMessage("Hollowmarch", game::SaveErrorMessage());
        rc = 1;
    }
    engine::PlayerPrefs::Save();
    // Objects and routines go first, while the HTTP client, physics, audio and drawing they use
    // still exist, not in the static teardown of the process's exit.
    engine::World::Reset();
    engine::sdl::ShutdownBackends();
    engine::Log::SetLogFile({});
    engine::Application::UnlockGameFolder();
    return rc;
}
