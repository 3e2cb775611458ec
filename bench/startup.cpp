// Time from loading the boot scene to "configuration ready", headless, with no configuration
// or translation server (a refused loopback port), sheets from the shipped copies.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/io/resources.h"
#include "engine/io/settings.h"
#include "engine/sdl/backends.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/startup/game_entry.h"
#include "framework/startup/game_manager.h"
#include "framework/translation/translation_manager.h"
#include "framework/translation/translation_module.h"

namespace {
void BM_LaunchToConfigurationReady(benchmark::State& state) {
    engine::Log::SetEcho(false);
    auto dir = std::filesystem::temp_directory_path() / "hm-bench-startup";
    engine::sdl::InstallHeadlessBackend();
    auto settings = nlohmann::json::parse(engine::Resources::LoadText("settings.json").value_or("{}"));
    settings["config"]["baseUrl"] = "http://127.0.0.1:9";
    settings["config"]["allowPlainHttp"] = true;
    settings["translation"]["baseUrl"] = "http://127.0.0.1:9";
    // Must be in place before the scene loads, so that what the scene starts finds these
    // addresses.
    engine::Settings::SetDocumentForTests(settings.dump());
    game::RegisterGameContent();
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every round starts cold: the data folder is emptied and the managers and the world are
        // reset, all while the clock is stopped, so nothing kept from the round before shortens
        // the launch.
        std::filesystem::remove_all(dir);
        engine::Application::SetPersistentDataPath(dir);
        game::ServiceManager::ResetForTests();
        game::ModuleManager::ResetForTests();
        game::TranslationManager::ResetForTests();
        engine::World::Reset();
        state.ResumeTiming();
        engine::SceneManager::LoadSceneImmediate(game::StartSceneName());
        auto* manager = engine::Object::FindObjectOfType<game::GameManager>();
        frames = 0;
        // The cap ends a launch that never gets ready after 2,000 ticks, about 33 seconds of game
        // time; the frames counter then reads 2000.
        while (!manager->configModuleReady() && frames < 2000) {
            engine::World::Get().Tick(1.0 / 60);
            ++frames;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Holds the last round's ticks only, since the count restarts at 0 in each round.
    state.counters["frames"] = frames;
    // On Linux ru_maxrss is in kilobytes. It is the peak of the whole process, so benchmarks run
    // earlier in it count too.
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    engine::World::Reset();
}
BENCHMARK(BM_LaunchToConfigurationReady)->Unit(benchmark::kMillisecond)->Iterations(10);
}  // namespace
