// hollowmarch: runs the game's frame loop, headless or in a window.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include <chrono>
#include <thread>

#include "engine/core/engine.h"
#include "engine/gfx/frame_renderer.h"
#include "engine/sdl/backends.h"
#include "framework/game_entry.h"

namespace {
struct Options {
    bool headless = false;
    long frames = -1;  // -1: until quit
    std::string dataDir;
    float timeScale = 1;
    std::string screenshot;
};

void Usage() {
    std::cout << "usage: hollowmarch [--headless] [--frames N] [--data-dir DIR] [--time-scale S]\n"
                 "                   [--screenshot PATH]\n";
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::cerr << a << " needs " << what << "\n";
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--frames") {
            const char* v = next("a number");
            if (!v) return false;
            o.frames = std::strtol(v, nullptr, 10);
        } else if (a == "--data-dir") {
            const char* v = next("a folder");
            if (!v) return false;
            o.dataDir = v;
        } else if (a == "--time-scale") {
            const char* v = next("a number");
            if (!v) return false;
            o.timeScale = std::strtof(v, nullptr);
        } else if (a == "--screenshot") {
            const char* v = next("a file path");
            if (!v) return false;
            o.screenshot = v;
        } else if (a == "--help" || a == "-h") {
            Usage();
            std::exit(0);
        } else {
            std::cerr << "unknown option " << a << "\n";
            Usage();
            return false;
        }
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!Parse(argc, argv, opt)) return 2;
    if (!opt.dataDir.empty()) engine::Application::SetPersistentDataPath(opt.dataDir);
    engine::Log::SetLogFile(engine::Application::persistentDataPath() / "hollowmarch.log");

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
    engine::SceneManager::LoadSceneImmediate(game::StartSceneName());

    long frame = 0;
    if (window) {
        // Real time, paced by the display's vertical sync (and never faster than 120 frames a second).
        using clock = std::chrono::steady_clock;
        auto last = clock::now();
        while (!engine::Application::quitRequested() && (opt.frames < 0 || frame < opt.frames)) {
            auto now = clock::now();
            double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            engine::World::Get().Tick(dt > 0 ? dt : 1.0 / 60.0);
            ++frame;
            auto spent = clock::now() - now;
            if (spent < std::chrono::milliseconds(8))
                std::this_thread::sleep_for(std::chrono::milliseconds(8) - spent);
        }
    } else {
        engine::HeadlessDriver driver;
        while (!engine::Application::quitRequested() && (opt.frames < 0 || frame < opt.frames)) {
            driver.RunFrames(1);
            ++frame;
        }
    }
    int rc = 0;
    if (!opt.screenshot.empty()) {
        std::string error;
        if (engine::gfx::FrameRenderer::SaveScreenshot(opt.screenshot, &error)) {
            std::cout << "screenshot written to " << opt.screenshot << "\n";
        } else {
            std::cerr << "could not write the screenshot " << opt.screenshot << ": " << error << "\n";
            rc = 1;
        }
    }
    engine::World::Get().SendApplicationQuit();
    engine::PlayerPrefs::Save();
    // Objects go while the engine's systems (physics, audio) still stand, not in static teardown.
    engine::World::Reset();
    engine::sdl::ShutdownBackends();
    return rc;
}
