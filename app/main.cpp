// hollowmarch: runs the game's frame loop, headless or in a window.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "engine/core/engine.h"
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
        if (a == "--headless") o.headless = true;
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

    game::RegisterGameContent();
    engine::World::Get().SetTimeScale(opt.timeScale);
    engine::SceneManager::LoadSceneImmediate(game::StartSceneName());

    if (!opt.headless) {
        std::cerr << "The window backend is not built yet; running headless.\n";
    }
    engine::HeadlessDriver driver;
    long frame = 0;
    while (!engine::Application::quitRequested() && (opt.frames < 0 || frame < opt.frames)) {
        driver.RunFrames(1);
        ++frame;
    }
    engine::World::Get().SendApplicationQuit();
    engine::PlayerPrefs::Save();
    return 0;
}
